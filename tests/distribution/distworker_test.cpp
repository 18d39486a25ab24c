// The distribution worker on real files: moves, renumbering, conversions, zip, a full disk and
// cancelled runs.
#include "distribution/model/distworker.h"

#include "core/fileops.h"
#include "imaging/codecs/codecs.h"
#include "platform/libzip/libziparchive.h"
#include "support/imagebuilders.h"
#include "support/signalwait.h"
#include "support/tempprogramfolder.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using namespace distribution;
using testsupport::TempProgramFolder;

namespace {

// Lists the hidden files in a folder that match the worker's working-file pattern. The tests
// expect none after a run, so any file left behind by a finished or stopped write shows up here.
QStringList hiddenLeft(const QString& folder)
{
    return QDir(folder).entryList({".lumora-*"}, QDir::Files | QDir::Hidden);
}

// Runs a plan on the calling thread with a local cancel flag that is never set, so each run goes
// to its end. The archive is only used by Zip plans, and `replace` set to true lets existing
// targets be replaced, as ConvertNeverOverwritesUnasked shows.
RunOutcome run(const Plan& plan, platform::Archive* archive = nullptr, int depth = 0, bool replace = false)
{
    std::atomic<bool> cancel{false};
    // The request is built by position: the plan, a fixed 75, the depth and the replace flag.
    return runPlan({plan, 75, depth, replace}, cancel, archive);
}

// Reads three EXIF keys of a file with the exiv2 command line tool and returns its printed lines.
// A key the file lacks is simply missing from the text, so callers test with `contains`.
QString exivTags(const QString& path)
{
    QProcess p;
    p.start("exiv2", {"-pa", "-K", "Exif.Photo.DateTimeOriginal", "-K", "Exif.Image.Model", "-K",
                      "Exif.Image.Orientation", path});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Three moves into a folder that already holds a b.jpg. Without the replace flag the clashing move
// is skipped, not forced, so only two are done and both copies of b keep their own content.
TEST(Worker, ThreeMovesWithOneTargetPresent)
{
    TempProgramFolder dir;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        dir.writeFile(QString("in/") + name, name);
    dir.writeFile("out/b.jpg", "older b");
    const QStringList files = {dir.filePath("in/a.jpg"), dir.filePath("in/b.jpg"), dir.filePath("in/c.jpg")};
    const RunOutcome o = run(makePlan({Operation::Move, files, dir.filePath("out"), 0, {}}));
    EXPECT_EQ(outcomeText(o), "Moved 2 of 3 Files - 1 not Moved (see list)");
    // `doneSources` holds only the sources that were actually moved, in plan order, and leaves out
    // the skipped b.jpg.
    EXPECT_EQ(o.doneSources, (QStringList{files[0], files[2]}));
    EXPECT_EQ(dir.readFile("in/b.jpg"), "b.jpg");
    EXPECT_EQ(dir.readFile("out/b.jpg"), "older b");
    EXPECT_EQ(dir.readFile("out/a.jpg"), "a.jpg");
    EXPECT_FALSE(dir.exists("in/a.jpg"));

    // All done: the long-standing text, two blanks after "Successfully"; into its own folder: 0.
    const RunOutcome copy = run(makePlan({Operation::Copy, {files[1]}, dir.filePath("out/../in"), 0, {}}));
    EXPECT_EQ(outcomeText(copy), "Successfully  Copied 0 Files");
    // This copy goes onto the existing out/b.jpg with replace left false, yet it is counted as
    // done and leaves the source's bytes there, unlike the move above.
    const RunOutcome copy2 = run(makePlan({Operation::Copy, {files[1]}, dir.filePath("out"), 0, {}}));
    EXPECT_EQ(outcomeText(copy2), "Successfully  Copied 1 Files");
    EXPECT_EQ(dir.readFile("out/b.jpg"), "b.jpg");
}

// Twelve files are renamed to a numbered pattern in shuffled order, so most targets are names
// still held by other sources. The final count of twelve shows that no file was lost to such a
// clash.
TEST(Worker, RenumberingInAnyOrderAndSwappingReplaceNothing)
{
    TempProgramFolder dir;
    QStringList files;
    for (int i = 1; i <= 12; ++i) {
        const QString name = QString("Beach%1.jpg").arg(i, 2, 10, QChar('0'));
        dir.writeFile(name, name.toUtf8());
        files << dir.filePath(name);
    }
    // The fixed seed 7 gives the same shuffle, and so the same pattern of clashes, on every run.
    std::mt19937 random(7);
    std::shuffle(files.begin(), files.end(), random);
    // The asterisk in "Beach*" takes each file's place in the list, padded to two digits, so the
    // fifth listed file becomes Beach05.jpg whatever its old number was.
    const RunOutcome o = run(makePlan({Operation::Rename, files, dir.filePath("Beach*"), 0, {}}));
    EXPECT_FALSE(o.cancelled);
    // Each file now carries the number of its place in the list.
    for (int i = 0; i < files.size(); ++i) {
        // Each file's content is its original name, so stripping the folder gives the bytes the
        // renamed file must hold.
        const QString oldName = files[i].mid(files[i].lastIndexOf('/') + 1);
        EXPECT_EQ(dir.readFile(QString("Beach%1.jpg").arg(i + 1, 2, 10, QChar('0'))), oldName.toUtf8());
    }
    // Hidden files are counted too, so exactly twelve means no source was lost and no working copy
    // stayed behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 12);

    TempProgramFolder two;
    two.writeFile("1.jpg", "one");
    two.writeFile("2.jpg", "two");
    const RunOutcome swap =
        run(makePlan({Operation::Rename, {two.filePath("2.jpg"), two.filePath("1.jpg")}, two.path() + "/", 0, {}}));
    EXPECT_EQ(outcomeText(swap), "Successfully  Renamed 2 Files");
    EXPECT_EQ(two.readFile("1.jpg"), "two");
    EXPECT_EQ(two.readFile("2.jpg"), "one");
    EXPECT_TRUE(hiddenLeft(two.path()).isEmpty());
}

// Converts one PNG through every convert row the plan does not block. Each result is read back to
// check its size and that it carries the source's permission bits.
TEST(Worker, EveryWritableConvertRowRoundTrips)
{
    TempProgramFolder dir;
    const QImage picture = testsupport::photoLike(40, 30);
    ASSERT_TRUE(picture.save(dir.filePath("pic.png")));
    // What the source allows to whom, the converted picture allows too (not the private mode its
    // hidden working file was made with).
    const QFileDevice::Permissions shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                            QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("pic.png"), shared));
    dir.makeDir("out");
    int written = 0;
    // Rows the plan marks Blocked are skipped rather than failed, so only `written` shows how many
    // formats were really covered.
    for (int row = 0; row < convertFormats().size(); ++row) {
        const Plan plan = makePlan({Operation::Convert, {dir.filePath("pic.png")}, dir.filePath("out"), row, {}});
        if (plan.rows[0].action == RowAction::Blocked)
            continue;
        const RunOutcome o = run(plan, nullptr, 24);
        ASSERT_EQ(o.done, 1) << convertFormats()[row].ext.toStdString();
        QString error;
        // The target is read back with the program's own loader, and `error` collects its message
        // for the failure text.
        const QImage back = imaging::loadImage(plan.rows[0].target, {}, &error);
        // Photo CD and fax pages come in sizes of their own.
        const bool fixedSize = convertFormats()[row].ext == "PCD" || convertFormats()[row].ext == "FAX";
        EXPECT_TRUE(fixedSize ? !back.isNull() : back.size() == picture.size())
            << convertFormats()[row].ext.toStdString() << error.toStdString();
        // Execute bits are masked off before the compare, so only the read and write bits must
        // match the source's.
        EXPECT_EQ(QFile::permissions(plan.rows[0].target) & ~(QFileDevice::ExeOwner | QFileDevice::ExeUser), shared)
            << convertFormats()[row].ext.toStdString();
        ++written;
    }
    // At least 15 written rows, so the loop cannot pass because almost every row was blocked.
    EXPECT_GE(written, 15);
    EXPECT_TRUE(hiddenLeft(dir.filePath("out")).isEmpty()) << hiddenLeft(dir.filePath("out")).join(",").toStdString();

    // PBM is a real portable bitmap.
    const QByteArray pbm = dir.readFile("out/pic.PBM");
    // P1 is the plain-text form and P4 the binary form of a portable bitmap; either one is
    // accepted.
    EXPECT_TRUE(pbm.startsWith("P1") || pbm.startsWith("P4")) << pbm.left(2).toStdString();
}

// Gives a JPEG a capture date, a camera model and orientation 6 (a quarter turn) with exiv2, then
// converts it to three formats. Each result must keep the date and the model, and must have its
// pixels turned with the orientation reset to 1.
TEST(Worker, ConvertCarriesDateAndCameraUprightAndKeepsColours)
{
    TempProgramFolder dir;
    ASSERT_TRUE(testsupport::photoLike(64, 48).save(dir.filePath("photo.jpg"), "JPEG", 95));
    // exiv2 must exit with 0, so a machine without the tool fails here instead of skipping.
    ASSERT_EQ(QProcess::execute("exiv2", {"-M", "set Exif.Photo.DateTimeOriginal 2019:07:14 09:08:07", "-M",
                                          "set Exif.Image.Model Test Camera", "-M", "set Exif.Image.Orientation 6",
                                          dir.filePath("photo.jpg")}),
              0);
    for (const char* ext : {"JPG", "TIF", "PNG"}) {
        int row = 0;
        while (convertFormats()[row].ext != ext)
            ++row;
        // A separate output folder per format keeps the three targets, all named after photo, from
        // meeting each other.
        const QString out = dir.filePath(QString("out") + ext);
        dir.makeDir(QString("out") + ext);
        const Plan plan = makePlan({Operation::Convert, {dir.filePath("photo.jpg")}, out, row, {}});
        ASSERT_EQ(run(plan).done, 1) << ext;
        const QString tags = exivTags(plan.rows[0].target);
        EXPECT_TRUE(tags.contains("2019:07:14 09:08:07")) << ext << tags.toStdString();
        EXPECT_TRUE(tags.contains("Test Camera")) << ext;
        // The pattern matches exiv2's line for a Short value of 1, the upright orientation.
        EXPECT_TRUE(tags.contains(QRegularExpression("Orientation\\s+Short\\s+1\\s"))) << ext << tags.toStdString();
        // Turned upright once: 48 x 64 now, and not turned again by a viewer.
        EXPECT_EQ(imaging::loadImage(plan.rows[0].target).size(), QSize(48, 64)) << ext;
    }

    // A picture in Adobe RGB looks the same after conversion.
    QImage adobe = testsupport::solid(16, 16, qRgb(30, 160, 60));
    adobe.setColorSpace(QColorSpace::AdobeRgb);
    ASSERT_TRUE(adobe.save(dir.filePath("adobe.jpg"), "JPEG", 100));
    dir.makeDir("adobe");
    const Plan plan = makePlan({Operation::Convert, {dir.filePath("adobe.jpg")}, dir.filePath("adobe"), 17, {}});
    ASSERT_EQ(run(plan).done, 1);
    const QImage before = imaging::loadImage(dir.filePath("adobe.jpg"));
    const QImage after = imaging::loadImage(plan.rows[0].target);
    // Source and result are both loaded through the program's loader, which applies their
    // profiles. Their displayed values must stay within 3 per channel.
    EXPECT_LE(testsupport::maxChannelDifference(before, after), 3);
    // The untagged solid must differ from the result by more than 5, so the check above can only
    // pass if the profile was taken into account.
    EXPECT_GT(testsupport::maxChannelDifference(testsupport::solid(16, 16, qRgb(30, 160, 60)), after), 5)
        << "the profile was not applied: the fixture does not show the fault";
}

// Row 3 writes .BMP files. Two sources share the base name "beach" (the name up to its first dot),
// and a third, x.png, meets an unrelated x.BMP already in the folder.
TEST(Worker, ConvertNeverOverwritesUnasked)
{
    TempProgramFolder dir;
    ASSERT_TRUE(testsupport::photoLike(8, 8).save(dir.filePath("beach.day.jpg")));
    ASSERT_TRUE(testsupport::photoLike(8, 8, QImage::Format_RGB32, 2).save(dir.filePath("beach.night.jpg")));
    dir.writeFile("out/x.BMP", "someone else's");
    ASSERT_TRUE(testsupport::photoLike(8, 8).save(dir.filePath("x.png")));
    const QStringList files = {dir.filePath("beach.day.jpg"), dir.filePath("beach.night.jpg"), dir.filePath("x.png")};
    const Plan plan = makePlan({Operation::Convert, files, dir.filePath("out"), 3, {}});
    const RunOutcome o = run(plan);
    EXPECT_EQ(o.done, 2);
    // The second "beach" gets the " (2)" suffix instead of replacing the first.
    EXPECT_TRUE(dir.exists("out/beach.BMP") && dir.exists("out/beach (2).BMP"));
    EXPECT_EQ(dir.readFile("out/x.BMP"), "someone else's");
    EXPECT_EQ(outcomeText(o), "Converted 2 of 3 Files - 1 not Converted (see list)");
    // Once asked: replaced.
    EXPECT_EQ(run(makePlan({Operation::Convert, files, dir.filePath("out"), 3, {}}), nullptr, 0, true).done, 3);
    EXPECT_NE(dir.readFile("out/x.BMP"), "someone else's");
}

TEST(Worker, ZipStoresBareNamesAndReportsTheFilesLeftOut)
{
    TempProgramFolder dir;
    dir.writeFile("a/beach.jpg", "a");
    dir.writeFile("b/beach.jpg", "b");
    dir.writeFile("b/sea.jpg", "sea");
    dir.makeDir("out");
    const QStringList files = {dir.filePath("a/beach.jpg"), dir.filePath("b/beach.jpg"), dir.filePath("b/sea.jpg")};
    platform::LibzipArchive zip;
    // The archive is named after the first file's base name with an upper-case extension and is
    // placed in the target folder.
    const RunOutcome o = run(makePlan({Operation::Zip, files, dir.filePath("out"), 0, {}}), &zip);
    EXPECT_EQ(o.archive, dir.filePath("out/beach.ZIP"));
    EXPECT_TRUE(outcomeText(o).startsWith("Zip File Created - "));
    dir.makeDir("x");
    // Extracting shows that the entries carry bare names. The two beach.jpg files would clash, and
    // the one from folder a is the one kept.
    const platform::ArchiveResult back = zip.extractAll(o.archive, dir.filePath("x"));
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(dir.readFile("x/beach.jpg"), "a");
    EXPECT_EQ(dir.readFile("x/sea.jpg"), "sea");

    // Duplicates the plan did not see coming are reported by the archive.
    const Plan plan = makePlan({Operation::Zip, files.mid(0, 2), dir.filePath("out/two.zip"), 0, {}});
    Plan forced = plan;
    // This overrides the plan's decision for the second same-named file, so the duplicate reaches
    // the archive itself, which must report it in `leftOut`.
    forced.rows[1].action = RowAction::Zip;
    const RunOutcome dup = run(forced, &zip);
    EXPECT_EQ(dup.leftOut, QStringList{files[1]});
    EXPECT_TRUE(outcomeText(dup).contains("left out")) << outcomeText(dup).toStdString();

    // A failure is shown, not swallowed.
    dir.writeFile("out/photo.jpg", "\xff\xd8 a picture");
    // The target is an existing file that is not a zip. The run reports that no zip was made and
    // leaves the file's bytes as they were.
    const RunOutcome refused = run(makePlan({Operation::Zip, files, dir.filePath("out/photo.jpg"), 0, {}}), &zip);
    EXPECT_TRUE(outcomeText(refused).startsWith("Zip File not Created - "));
    EXPECT_EQ(dir.readFile("out/photo.jpg"), "\xff\xd8 a picture");
}

// Run inside `unshare -rm` with a 1 MB tmpfs mounted at LUMORA_FULL_DISK.
TEST(Worker, ChildConvertOntoAFullDisk)
{
    // This child half only runs when the parent test has set the variable. Otherwise it skips, and
    // the parent treats a skip as a failure.
    const QString target = qEnvironmentVariable("LUMORA_FULL_DISK");
    if (target.isEmpty())
        GTEST_SKIP() << "run by AFullDiskStopsTheRunAndKeepsWhatWasDone";
    const QString source = qEnvironmentVariable("LUMORA_FULL_DISK_SOURCES");
    QStringList files;
    // Sources are taken in name order from the folder the parent filled, and converted to BMP (row
    // 3) at depth 24.
    for (const QString& name : QDir(source).entryList({"*.png"}, QDir::Files, QDir::Name))
        files << source + "/" + name;
    const RunOutcome o = run(makePlan({Operation::Convert, files, target, 3, {}}), nullptr, 24);
    EXPECT_TRUE(o.diskFull);
    EXPECT_GT(o.done, 0);
    // Strictly between none and all: the disk filled part-way through the run.
    EXPECT_LT(o.done, files.size());
    EXPECT_TRUE(outcomeText(o).startsWith("The disk is full - ")) << outcomeText(o).toStdString();
    // What was written is whole; nothing partial is left.
    EXPECT_TRUE(hiddenLeft(target).isEmpty());
    // The folder holds exactly `done` files, so a target whose write failed for lack of space was
    // removed.
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), o.done);
    for (const QString& name : QDir(target).entryList(QDir::Files))
        EXPECT_EQ(imaging::loadImage(target + "/" + name).size(), QSize(300, 300)) << name.toStdString();
}

TEST(Worker, AFullDiskStopsTheRunAndKeepsWhatWasDone)
{
    TempProgramFolder dir;
    // Eight targets of about 270 KB against a 1 MB tmpfs leave room for about three whole files,
    // so the child's run has to stop with some but not all done.
    for (int i = 0; i < 8; ++i) // 300 x 300 at 24 bits: 270 KB each as BMP
        ASSERT_TRUE(
            testsupport::noise(300, 300, QImage::Format_RGB32, i + 1).save(dir.filePath(QString("p%1.png").arg(i))));
    dir.makeDir("mnt");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LUMORA_FULL_DISK", dir.filePath("mnt"));
    env.insert("LUMORA_FULL_DISK_SOURCES", dir.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // `unshare -rm` gives the child its own user namespace, mapped to root, and its own mount
    // namespace, so it may mount a private 1 MB tmpfs. The shell then execs this same test binary
    // ("$0", the argument after the script) filtered to the child test. A failed mount exits with
    // 77.
    child.start("unshare", {"-rm", "sh", "-c",
                            "mount -t tmpfs -o size=1m lumora \"$LUMORA_FULL_DISK\" || exit 77; exec \"$0\" "
                            "--gtest_filter=Worker.ChildConvertOntoAFullDisk",
                            QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    // Exit 77 or an unshare refusal means this machine does not allow the mount, so the test skips
    // instead of failing.
    if (child.exitCode() == 77 || output.contains("unshare failed") || output.contains("Operation not permitted"))
        GTEST_SKIP() << "mounting a small tmpfs is not allowed here: " << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The child must have run its test, not skipped it for a missing variable.
    EXPECT_FALSE(output.contains("SKIPPED")) << output.toStdString();
}
