/*
 * Tests the shell's handling of scanned pages: each page is named by the time and a running
 * counter, the program's fixed messages are checked, the chosen scanner is kept in a one-line
 * file, and each page is saved as a 24-bit JPEG that carries its scan resolution. AcquiredPages
 * takes a clock function, so names are checked against a time the test controls. save takes a
 * confirm callback, which is called with the path whenever the file already exists. A second
 * anonymous namespace tests which resolutions are offered from a scanner's options, either from a
 * list or from a range.
 */
#include "imaging/codecs/codecs.h"
#include "shell/model/acquiredpages.h"
#include "shell/model/scanchoices.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

using shell::AcquiredPages;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file never compares equal to
// non-empty expected content.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a white 64×48 page whose dpi is stored as dots per metre so that the saved file can carry
// it. For example, 300 dpi gives 300 / 0.0254 ≈ 11811.
QImage page(QImage::Format format, int dpi)
{
    QImage image(64, 48, format);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

TEST(AcquiredPages, EveryPageIsNamedByItsTimeAndARunningCounter)
{
    // Two pages in the same second, then one later: the counter keeps the names apart, and a
    // language with its own digits still gives plain ones.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The clock lambda reads now by reference, so moving now forward changes the time that the
    // next name gets.
    AcquiredPages pages([&now] { return now; });
    const AcquiredPages::Page first = pages.next("/p/Pictures");
    const AcquiredPages::Page second = pages.next("/p/Pictures");
    now = now.addSecs(3600);
    const AcquiredPages::Page third = pages.next("/p/Pictures");
    // The Arabic default is needed only while the names are made. Restoring the C locale here
    // keeps it from leaking into later tests.
    QLocale::setDefault(QLocale::c());
    // The number after the dot runs 0, 1, 2 across calls and does not restart when the time moves
    // on, while the caption counts from 1.
    EXPECT_EQ(first.path, "/p/Pictures/Twn20260304050607.0.JPG");
    EXPECT_EQ(first.caption, "Twain Acquired Image1");
    EXPECT_EQ(second.path, "/p/Pictures/Twn20260304050607.1.JPG");
    EXPECT_EQ(second.caption, "Twain Acquired Image2");
    EXPECT_EQ(third.path, "/p/Pictures/Twn20260304060607.2.JPG");
    // After three pages the counter stands at 3.
    EXPECT_EQ(pages.counter(), 3);
}

TEST(AcquiredPages, MessagesReadAsTheProgramShowsThem)
{
    EXPECT_EQ(shell::replaceQuestion("/p/Pictures/Twn1.0.JPG"),
              "File - /p/Pictures/Twn1.0.JPG - Already Exists. Do you want to Replace");
    EXPECT_EQ(shell::scanErrorMessage("Document feeder jammed"),
              "An error occured in your application ...,\nError: Document feeder jammed");
}

TEST(AcquiredPages, TheChosenScannerIsKeptInOneLine)
{
    testsupport::TempProgramFolder program;
    // With no file written yet, the choice reads as an empty string.
    EXPECT_EQ(shell::readScannerChoice(program.path()), QString());
    ASSERT_TRUE(shell::writeScannerChoice(program.path(), "test:1"));
    // The file holds the name followed by CRLF, and reading the choice back strips that line
    // ending.
    EXPECT_EQ(bytesOf(program.filePath("Scanner.Ini")), "test:1\r\n");
    EXPECT_EQ(shell::readScannerChoice(program.path()), "test:1");
    // A name containing colons is stored and read back whole, and it replaces the previous choice.
    ASSERT_TRUE(shell::writeScannerChoice(program.path(), "epson2:libusb:001:004"));
    EXPECT_EQ(shell::readScannerChoice(program.path()), "epson2:libusb:001:004");
}

TEST(AcquiredPages, APageIsAJpegOf24BitsWithItsScanResolution)
{
    testsupport::TempProgramFolder program;
    const struct
    {
        const char* name;
        QImage::Format format;
    } cases[] = {{"mono", QImage::Format_Mono},
                 {"grey16", QImage::Format_Grayscale16},
                 {"colour16", QImage::Format_RGBX64},
                 {"colour8", QImage::Format_RGB888}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = program.filePath(QString("Pictures/%1.JPG").arg(c.name));
        // Each source format, whether 1-bit, 16-bit grey, 16-bit colour or 8-bit colour, must come
        // out as a 24-bit JPEG at 300 dpi. The Pictures folder does not exist beforehand, and an
        // empty confirm callback is passed.
        const auto result = AcquiredPages::save(page(c.format, 300), path, 9, {});
        ASSERT_EQ(result.saved, AcquiredPages::Saved::Yes) << result.error.toStdString();
        imaging::FileInfo info;
        ASSERT_TRUE(imaging::getFileInfo(path, info));
        EXPECT_EQ(info.formatCode, imaging::FormatCode::Jpeg);
        EXPECT_EQ(info.bitsPerPixel, 24);
        EXPECT_EQ(info.xResolution, 300);
        EXPECT_EQ(info.yResolution, 300);
    }
    // Exactly four files are present, hidden ones included, so the saves leave no other file
    // beside the pages.
    EXPECT_EQ(QDir(program.filePath("Pictures")).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST(AcquiredPages, AnExistingFileIsReplacedOnlyWhenConfirmed)
{
    testsupport::TempProgramFolder program;
    program.writeFile("Pictures/Twn1.0.JPG", "earlier page");
    const QString path = program.filePath("Pictures/Twn1.0.JPG");
    QStringList asked;
    // Makes a confirm callback that records each path it is asked about and always gives the fixed
    // answer.
    auto answer = [&asked](bool yes) {
        return [&asked, yes](const QString& p) {
            asked << p;
            return yes;
        };
    };
    auto result = AcquiredPages::save(page(QImage::Format_RGB888, 100), path, 9, answer(false));
    EXPECT_EQ(result.saved, AcquiredPages::Saved::Declined);
    // A declined replacement leaves the earlier bytes in place.
    EXPECT_EQ(bytesOf(path), "earlier page");
    result = AcquiredPages::save(page(QImage::Format_RGB888, 100), path, 9, answer(true));
    EXPECT_EQ(result.saved, AcquiredPages::Saved::Yes);
    EXPECT_EQ(imaging::loadImage(path).size(), QSize(64, 48));
    // The confirm callback is asked once per save, because the file existed both times.
    EXPECT_EQ(asked, QStringList({path, path}));
}

TEST(AcquiredPages, AFolderThatCannotBeWrittenFailsWithAReasonAndLeavesNothing)
{
    testsupport::TempProgramFolder program;
    // A file where the folder should be: root ignores permission bits, this fails for everyone.
    program.writeFile("Pictures", "not a folder");
    const QString path = program.filePath("Pictures/Twn1.0.JPG");
    const auto result = AcquiredPages::save(page(QImage::Format_RGB888, 100), path, 9, {});
    EXPECT_EQ(result.saved, AcquiredPages::Saved::Failed);
    EXPECT_FALSE(result.error.isEmpty());
    // The file that blocks the folder is left untouched.
    EXPECT_EQ(bytesOf(program.filePath("Pictures")), "not a folder");
    const QString message = shell::pageNotSavedMessage(path, result.error);
    // The message shows the path with the platform's native separators.
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path)));
    EXPECT_TRUE(message.contains(result.error));
}

} // namespace

namespace {

TEST(ScanChoices, ResolutionsComeFromTheDevicesListOrItsRange)
{
    platform::ScannerOptions list;
    list.resolutions = {300, 75, 150};
    list.resolution = 150;
    // Values from the device's list are offered in ascending order.
    EXPECT_EQ(shell::resolutionChoices(list), QList<int>({75, 150, 300}));

    platform::ScannerOptions range;
    range.minResolution = 1;
    range.maxResolution = 1200;
    range.resolutionStep = 1;
    range.resolution = 50;
    // From a range, the offered values lie within it, and the current resolution of 50 is among
    // them.
    EXPECT_EQ(shell::resolutionChoices(range), QList<int>({50, 75, 100, 150, 200, 300, 400, 600, 1200}));

    platform::ScannerOptions stepped; // 100..600 in steps of 100: 75 and 150 are not settable
    stepped.minResolution = 100;
    stepped.maxResolution = 600;
    stepped.resolutionStep = 100;
    stepped.resolution = 100;
    // 1200 lies outside 100..600, so it is dropped as well.
    EXPECT_EQ(shell::resolutionChoices(stepped), QList<int>({100, 200, 300, 400, 600}));

    EXPECT_TRUE(shell::resolutionChoices({}).isEmpty()); // a camera without the option
}

} // namespace
