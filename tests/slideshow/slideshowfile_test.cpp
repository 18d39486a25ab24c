// The ".Sls" file: what the editor writes and both readers read.
#include "slideshow/model/slideshowfile.h"
#include "support/asnobody.h"
#include "support/tempprogramfolder.h"

#include <QFile>
#include <QPalette>
#include <gtest/gtest.h>

using namespace slideshow;
using testsupport::TempProgramFolder;

namespace {

// Writes the bytes as show.Sls and reads them with the runner's defaults filling any values the
// line lacks. A failed read fails the expectation and returns an empty SlideShowFile, so the
// case's checks still run.
SlideShowFile read(const TempProgramFolder& dir, const QByteArray& bytes, QString* error = nullptr)
{
    dir.writeFile("show.Sls", bytes);
    QString why;
    const auto file = SlideShowFile::read(dir.filePath("show.Sls"), SlideShowSettings::runnerDefaults(), &why);
    if (error)
        *error = why;
    EXPECT_TRUE(file.has_value()) << why.toStdString();
    return file.value_or(SlideShowFile{});
}

// Thirteen values with a trailing comma, so whatever a case appends becomes value 13 (counted from
// 0) and the values after it.
const QByteArray kDefaultsLine = "1,1000,10,10,1000,5,10,10,0,2,1,1000,256,";

} // namespace

TEST(SlideShowFile, WritesTheEditorsShowByteForByte)
{
    TempProgramFolder dir;
    SlideShowFile show;
    // The same window values as the editor's new show, with the paint and transition effects then
    // set by hand.
    show.settings = SlideShowSettings::newShow(2, true);
    show.settings.paintEffect = 13001;
    show.settings.transitionEffect = 4000;
    show.pictures = {"/home/ann/Pictures/Beach.jpg", "/home/ann/Pictures/Café.BMP"};
    show.audio = {"/home/ann/Music/Waves.mp3"};
    QString error;
    ASSERT_TRUE(show.write(dir.filePath("show.Sls"), &error)) << error.toStdString();
    // The expected line holds 34 values, then each picture path and each audio path on its own
    // line, all ending in CRLF. The non-ASCII file name is written as UTF-8.
    const QByteArray expected = "1,13001,10,10,4000,5,10,10,0,2,1,5000,256,3,32768,32768,0,255,16711680,255,16711680,"
                                "255,32768,16711680,8421504,16777215,2,1,3,2,FALSE,FALSE,FALSE,TRUE\r\n"
                                "/home/ann/Pictures/Beach.jpg\r\n"
                                "/home/ann/Pictures/Caf\xc3\xa9.BMP\r\n"
                                "/home/ann/Music/Waves.mp3\r\n";
    EXPECT_EQ(dir.readFile("show.Sls"), expected);

    // Read and written again: the same bytes, the same show.
    const auto back = SlideShowFile::read(dir.filePath("show.Sls"), SlideShowSettings::runnerDefaults(), &error);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pictures, show.pictures);
    EXPECT_EQ(back->audio, show.audio);
    ASSERT_TRUE(back->write(dir.filePath("again.Sls"), &error));
    EXPECT_EQ(dir.readFile("again.Sls"), expected);
}

TEST(SlideShowFile, ReadsEveryKindOfLineAsTheOldProgramWroteThem)
{
    TempProgramFolder dir;
    const SlideShowSettings defaults = SlideShowSettings::runnerDefaults();
    struct Case
    {
        const char* what;
        QByteArray bytes;
        std::function<void(const SlideShowFile&)> check;
    };
    // Each case is a file's bytes and a check on what was read.
    const Case cases[] = {
        {"only the first ten values", "3,2000,5,6,3000,7,8,9,1,4\r\na.jpg\r\nb.jpg\r\n",
         [&](const SlideShowFile& f) {
             EXPECT_EQ(f.settings.passes, 3);
             EXPECT_EQ(f.settings.paintEffect, 2000);
             EXPECT_EQ(f.settings.transitionEffect, 3000);
             EXPECT_EQ(f.settings.transitionStyle, 1);
             EXPECT_EQ(f.settings.seconds, 4);
             // Resetting the ten read values to the defaults and comparing whole structs shows
             // that nothing else was taken from the line.
             SlideShowSettings rest = f.settings;
             rest.passes = defaults.passes;
             rest.paintEffect = defaults.paintEffect;
             rest.paintGrain = defaults.paintGrain;
             rest.paintWandWidth = defaults.paintWandWidth;
             rest.transitionEffect = defaults.transitionEffect;
             rest.transitionDelay = defaults.transitionDelay;
             rest.transitionGrain = defaults.transitionGrain;
             rest.transitionWandWidth = defaults.transitionWandWidth;
             rest.transitionStyle = defaults.transitionStyle;
             rest.seconds = defaults.seconds;
             EXPECT_EQ(rest, defaults) << "values the line lacks keep the reader's";
             // Without value 13 every path is a picture.
             EXPECT_EQ(f.pictures, QStringList({"a.jpg", "b.jpg"}));
         }},
        {"booleans by their text", kDefaultsLine + "3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,true,True,1,TRUE\r\n",
         [](const SlideShowFile& f) {
             EXPECT_TRUE(f.settings.omitFrame);
             EXPECT_TRUE(f.settings.paintTransparency);
             EXPECT_FALSE(f.settings.multipleEffects) << "\"1\" is not true";
             EXPECT_TRUE(f.settings.centred);
         }},
        {"value 13 beyond the lines", kDefaultsLine + "9,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\na.jpg\r\nb.mp3\r\n",
         [](const SlideShowFile& f) {
             EXPECT_EQ(f.pictures, QStringList({"a.jpg", "b.mp3"}));
             EXPECT_TRUE(f.audio.isEmpty());
         }},
        {"value 13 of 0: all audio", kDefaultsLine + "0\r\na.mp3\r\nb.mp3\r\n",
         [](const SlideShowFile& f) {
             EXPECT_TRUE(f.pictures.isEmpty());
             EXPECT_EQ(f.audio, QStringList({"a.mp3", "b.mp3"}));
         }},
        {"value 13 of 99", kDefaultsLine + "99\r\na.jpg\r\n",
         [](const SlideShowFile& f) { EXPECT_EQ(f.pictures, QStringList({"a.jpg"})); }},
        {"blue and a system colour", "1,1000,10,10,1000,5,10,10,0,2,1,1000,256,1,0,0,0,0,0,0,0,16711680,-16777201\r\n",
         [](const SlideShowFile& f) {
             EXPECT_EQ(core::resolveColor(f.settings.frameColor, QPalette()), QColor(0, 0, 255));
             EXPECT_EQ(f.settings.innerHighlightColor, -16777201) << "kept as read";
             EXPECT_EQ(f.settings.valueText(22), "-16777201");
         }},
        {"a number only when all of it is one", "12abc, 4,+7,-3,0x10,,99999999999,2147483647,-2147483648\r\n",
         [](const SlideShowFile& f) {
             // The lowest int is written as -2147483647 - 1 because the literal 2147483648 does
             // not fit an int.
             const int expected[] = {0, 0, 7, -3, 0, 0, 0, 2147483647, -2147483647 - 1};
             for (int i = 0; i < 9; ++i)
                 EXPECT_EQ(f.settings.valueText(i).toInt(), expected[i]) << i;
         }},
        {"35 values",
         kDefaultsLine + "2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,FALSE,FALSE,FALSE,TRUE,77\r\na.jpg\r\nb.mp3\r\n",
         [](const SlideShowFile& f) {
             EXPECT_TRUE(f.settings.centred);
             EXPECT_EQ(f.pictures, QStringList({"a.jpg"}));
             EXPECT_EQ(f.audio, QStringList({"b.mp3"}));
         }},
        {"LF alone, empty lines and untrimmed paths", kDefaultsLine + "4\n a.jpg \n\nc.jpg\nd.mp3\n\n",
         [](const SlideShowFile& f) {
             EXPECT_EQ(f.pictures, QStringList({" a.jpg ", "", "c.jpg"}));
             EXPECT_EQ(f.audio, QStringList({"d.mp3", ""}));
         }},
        {"Windows-1252", kDefaultsLine + "2\r\nC:\\Bilder\\Caf\xe9 \x80.jpg\r\n",
         [](const SlideShowFile& f) {
             EXPECT_EQ(f.pictures, QStringList({QString::fromUtf8("C:\\Bilder\\Café €.jpg")}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(read(dir, c.bytes));
    }
}

// Files that are not slide shows at all: read without harm (also under the sanitizers).
TEST(SlideShowFile, DamagedFilesReadWithoutHarm)
{
    TempProgramFolder dir;
    // An empty file still reads: every setting is the runner default, and there are no paths.
    EXPECT_EQ(read(dir, "").settings, SlideShowSettings::runnerDefaults());
    EXPECT_TRUE(read(dir, "").pictures.isEmpty());

    QByteArray binary;
    // A fixed-seed linear congruential step keeps the top byte each time, giving the same 200000
    // noise bytes on every run. Only that the read returns is checked.
    quint32 x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1103515245u + 12345u;
        binary.append(char(x >> 24));
    }
    read(dir, binary);
    // A NUL inside the second value makes it not a number, so it reads as 0. The path containing a
    // NUL is still one picture.
    const SlideShowFile nul = read(dir, QByteArray("1,2\0,3", 6) + "\r\na\0b.jpg\r\n");
    EXPECT_EQ(nul.settings.paintEffect, 0);
    EXPECT_EQ(nul.pictures.size(), 1);
    const SlideShowFile huge =
        read(dir, QByteArray(5 * 1024 * 1024, '7') + "\r\n" + QByteArray(5 * 1024 * 1024, ',') + "\r\nx.jpg\r\n");
    EXPECT_EQ(huge.settings.passes, 0) << "too large for 32 bits";
    EXPECT_EQ(huge.pictures.size(), 2);

    QString error;
    // Here {} serves as the fallback settings. A missing file gives the system's message, and a
    // folder with the show's name is refused with its own message.
    EXPECT_FALSE(SlideShowFile::read(dir.filePath("missing.Sls"), {}, &error));
    EXPECT_EQ(error, "No such file or directory");
    dir.makeDir("folder.Sls");
    EXPECT_FALSE(SlideShowFile::read(dir.filePath("folder.Sls"), {}, &error));
    EXPECT_TRUE(error.contains("is a folder")) << error.toStdString();
}

TEST(SlideShowFile, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    // When rerunAsNobody returns true, this run ends without doing the checks.
    if (testsupport::rerunAsNobody())
        return;
    TempProgramFolder dir;
    dir.makeDir("shows");
    const QByteArray old = "old show\r\n";
    dir.writeFile("shows/show.Sls", old);
    // The folder is left readable and enterable but not writable, so no new file can be made in
    // it. "ermission" matches the message whether it starts with a capital or not.
    QFile::setPermissions(dir.filePath("shows"), QFile::ReadOwner | QFile::ExeOwner);
    SlideShowFile show;
    show.pictures = {"a.jpg"};
    QString error;
    EXPECT_FALSE(show.write(dir.filePath("shows/show.Sls"), &error));
    EXPECT_TRUE(error.contains("ermission denied")) << error.toStdString();
    // Write permission is restored before the old file is read back.
    QFile::setPermissions(dir.filePath("shows"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(dir.readFile("shows/show.Sls"), old);
}

TEST(SlideShowFile, APathWithALineBreakIsRefused)
{
    TempProgramFolder dir;
    const QByteArray old = "old show\r\n";
    // Both LF and CR count as line breaks. Each is tried first in a picture path and then in an
    // audio path.
    for (const char* path : {"two\nlines.jpg", "carriage\rreturn.jpg"}) {
        dir.writeFile("show.Sls", old);
        SlideShowFile show;
        show.pictures = {"a.jpg", path};
        show.audio = {"b.mp3"};
        QString error;
        EXPECT_FALSE(show.write(dir.filePath("show.Sls"), &error));
        EXPECT_TRUE(error.contains("line break")) << error.toStdString();
        // The refused write leaves the old file's bytes unchanged.
        EXPECT_EQ(dir.readFile("show.Sls"), old);
        show.pictures = {"a.jpg"};
        show.audio = {path};
        EXPECT_FALSE(show.write(dir.filePath("show.Sls"), &error));
    }
}

TEST(SlideShowFile, DialogsAndSettingsRanges)
{
    EXPECT_EQ(dialogs::kOpenTitle, "Open Current Slide Show");
    EXPECT_EQ(dialogs::kSaveTitle, "Save Current Slide Show");
    EXPECT_TRUE(dialogs::filters().first().startsWith("Slide Show File ("));
    EXPECT_TRUE(dialogs::filters().first().contains("*.Sls"));
    // The capitalised ".SLS" is added only when the name has no show extension; ".sls" in any
    // letter case is kept.
    EXPECT_EQ(dialogs::withDefaultExtension("/x/Summer"), "/x/Summer.SLS");
    EXPECT_EQ(dialogs::withDefaultExtension("/x/Summer.sls"), "/x/Summer.sls");
    EXPECT_TRUE(dialogs::startFolder("/opt/lumora").endsWith("SlideShow"));

    SlideShowSettings s;
    struct Case
    {
        int seconds, share, passes;
        bool multiple;
        int usableSeconds, usableShare, usablePasses;
    } const cases[] = {
        {2, 1, 5, true, 2, 1, 5},     {0, 0, 5, false, 1, 0, 1}, {-4, 3, 0, true, 1, 3, 1},
        {30, 4, 26, true, 30, 1, 25}, {7, -1, 9, true, 7, 1, 9},
    };
    for (const Case& c : cases) {
        s.seconds = c.seconds;
        s.screenShare = c.share;
        s.passes = c.passes;
        s.multipleEffects = c.multiple;
        EXPECT_EQ(usable::seconds(s), c.usableSeconds);
        EXPECT_EQ(usable::screenShare(s), c.usableShare);
        EXPECT_EQ(usable::passes(s), c.usablePasses);
    }
    // Frame widths are held to 0 to 20.
    EXPECT_EQ(usable::frameWidth(-3), 0);
    EXPECT_EQ(usable::frameWidth(21), 20);
}
