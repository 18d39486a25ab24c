/*
 * Tests the undo store on its own, without any window: `VersionHistory` is pointed at a folder and
 * a file name by `reset`, and each `SaveSnapshot` of changed pixels writes the next numbered
 * version file there in the background. `undo` and `redo` move `UndoIndex` and read the pictures
 * back losslessly, whatever the extension. A new edit after an undo replaces the versions above
 * it. The tests also cover the 301-version limit, skipped unchanged pictures, animations, failed
 * writes reported by signal, compression, and a free-space probe that stops recording.
 */
#include "imaging/codecs/codecs.h"
#include "pictures/model/versionhistory.h"
#include "support/imagebuilders.h"
#include "support/signalwait.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace pictures;
using testsupport::TempProgramFolder;

// The version number goes before the last dot, so "a.b.jpg" keeps its inner dot; a name with no
// dot gets `@n` appended.
TEST(VersionFiles, NamesFollowTheOpenFile)
{
    struct Case
    {
        const char* name;
        int n;
        const char* expected;
    } const cases[] = {{"IMG_0001.JPG", 1, "IMG_0001@1.JPG"},
                       {"IMG_0001.JPG", 12, "IMG_0001@12.JPG"},
                       {"a.b.jpg", 2, "a.b@2.jpg"},
                       {"Beach.jpg", 3, "Beach@3.jpg"},
                       {"noext", 1, "noext@1"}};
    for (const auto& c : cases)
        EXPECT_EQ(VersionHistory::versionFileName(c.name, c.n), c.expected);
}

TEST(VersionHistory, VersionsRestoreExactPixelsEvenUnderAJpegName)
{
    TempProgramFolder temp;
    VersionHistory h;
    // The last argument is false, so versions are recorded; the animation test passes true.
    h.reset(temp.path(), "Beach.jpg", false);
    const QImage v1 = testsupport::noise(64, 48, QImage::Format_RGB32, 1);
    const QImage v2 = testsupport::noise(64, 48, QImage::Format_RGB32, 2);
    const QImage v3 = testsupport::noise(32, 20, QImage::Format_RGB32, 3);
    for (const QImage& v : {v1, v2, v3})
        ASSERT_TRUE(h.SaveSnapshot(v));
    h.waitForWrites();
    // Versions are stored without loss even under a ".jpg" name, since every comparison below
    // allows zero difference.
    EXPECT_TRUE(temp.exists("Beach@1.jpg"));
    EXPECT_TRUE(temp.exists("Beach@3.jpg"));
    EXPECT_EQ(h.UndoIndex(), 3);

    QString error;
    auto shown = h.undo(&error);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(testsupport::compareImages(v2, *shown, 0, "undo-v2"), "");
    EXPECT_TRUE(temp.exists("Beach@3.jpg")); // kept for redo until the next edit
    // Only two steps lie below version 3, so after the first undo in this loop reaches version 1
    // the further undos stay there.
    for (int i = 0; i < 3; ++i)
        shown = h.undo(&error);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(testsupport::compareImages(v1, *shown, 0, "undo-v1"), "");
    EXPECT_TRUE(temp.exists("Beach@1.jpg"));
    EXPECT_EQ(h.UndoIndex(), 1);
}

TEST(VersionHistory, RedoStepsForwardUntilANewEditDropsTheVersionsAbove)
{
    TempProgramFolder temp;
    VersionHistory h;
    h.reset(temp.path(), "Beach.jpg", false);
    QList<QImage> v;
    for (int seed = 1; seed <= 5; ++seed)
        v << testsupport::noise(24, 16, QImage::Format_RGB32, seed);
    // Opened (version 1) and three edits.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(h.SaveSnapshot(v[i]));
    // Redo has nothing to give before any undo.
    EXPECT_FALSE(h.redo().has_value()); // nothing undone yet
    // Two undos: version 2 shows, 3 and 4 stay on disk.
    h.undo();
    const auto two = h.undo();
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(testsupport::compareImages(v[1], *two, 0, "undo-twice"), "");
    EXPECT_TRUE(temp.exists("Beach@3.jpg"));
    EXPECT_TRUE(temp.exists("Beach@4.jpg"));
    // One redo: version 3 again.
    const auto three = h.redo();
    ASSERT_TRUE(three.has_value());
    EXPECT_EQ(testsupport::compareImages(v[2], *three, 0, "redo"), "");
    EXPECT_EQ(h.UndoIndex(), 3);
    EXPECT_TRUE(h.canRedo());
    // The redone pixels are the current version: the same picture again is no edit.
    EXPECT_FALSE(h.SaveSnapshot(v[2]));
    EXPECT_TRUE(h.canRedo());
    // A new edit: version 4 of the old line is gone, the new one takes its number.
    ASSERT_TRUE(h.SaveSnapshot(v[4]));
    h.waitForWrites();
    EXPECT_FALSE(h.canRedo());
    EXPECT_FALSE(h.redo().has_value());
    EXPECT_EQ(h.UndoIndex(), 4);
    EXPECT_EQ(h.newestVersion(), 4);
    // The dropped line never pushes numbering past 4.
    EXPECT_FALSE(temp.exists("Beach@5.jpg"));
    const auto back = h.undo();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(testsupport::compareImages(v[2], *back, 0, "undo-after-new-edit"), "");
    // Redo after the new edit returns the new version 4, not the old one.
    const auto forward = h.redo();
    ASSERT_TRUE(forward.has_value());
    EXPECT_EQ(testsupport::compareImages(v[4], *forward, 0, "redo-new-edit"), "");
}

TEST(VersionHistory, IndexedAndMonoPicturesComeBackExactly)
{
    TempProgramFolder temp;
    // Indexed, one-bit, grey and alpha formats must all survive a round trip through a version
    // file.
    for (const auto format :
         {QImage::Format_Indexed8, QImage::Format_Mono, QImage::Format_Grayscale8, QImage::Format_ARGB32}) {
        SCOPED_TRACE(int(format));
        VersionHistory h;
        h.reset(temp.path(), "p.gif", false);
        const QImage v1 = testsupport::photoLike(33, 17, format);
        h.SaveSnapshot(v1);
        h.SaveSnapshot(testsupport::solid(33, 17, qRgb(1, 2, 3), format));
        const auto back = h.undo();
        ASSERT_TRUE(back && !back->isNull());
        // The maximum channel difference is zero, so even palette pictures come back with
        // identical colours.
        EXPECT_EQ(testsupport::maxChannelDifference(v1, *back), 0);
    }
}

TEST(VersionHistory, KeepsAtMost301Versions)
{
    TempProgramFolder temp;
    VersionHistory h;
    h.reset(temp.path(), "x.png", false);
    // Red takes `i % 256` and green `i / 256`, so the 301 pictures are all different and each one
    // counts as an edit.
    auto tiny = [](int i) { return testsupport::solid(2, 2, qRgb(i % 256, i / 256, 9)); };
    for (int i = 0; i < 301; ++i)
        ASSERT_TRUE(h.SaveSnapshot(tiny(i)));
    // The 302nd snapshot is refused, so `UndoIndex` stops at 301.
    EXPECT_FALSE(h.SaveSnapshot(tiny(301)));
    h.waitForWrites();
    EXPECT_EQ(h.UndoIndex(), 301);
    EXPECT_TRUE(temp.exists("x@301.png"));
    EXPECT_FALSE(temp.exists("x@302.png"));
}

TEST(VersionHistory, AnEditThatChangedNoPixelIsNoVersion)
{
    TempProgramFolder temp;
    VersionHistory h;
    h.reset(temp.path(), "x.png", false);
    const QImage a = testsupport::noise(8, 8, QImage::Format_RGB32, 1);
    QImage sameButCopied = a.copy();
    ASSERT_TRUE(h.SaveSnapshot(a));
    // Pixels are compared, not image identity, so a copy with the same content is no new version.
    EXPECT_FALSE(h.SaveSnapshot(sameButCopied));
    EXPECT_TRUE(h.SaveSnapshot(testsupport::noise(8, 8, QImage::Format_RGB32, 2)));
    // Going back to pixels seen earlier is still an edit, because only the current version is
    // compared.
    EXPECT_TRUE(h.SaveSnapshot(a));
    EXPECT_EQ(h.UndoIndex(), 3);
    h.undo();
    // After the undo, version 2 is current, so saving its pixels again is refused and the index
    // stays 2.
    EXPECT_FALSE(h.SaveSnapshot(testsupport::noise(8, 8, QImage::Format_RGB32, 2))); // what undo showed
    EXPECT_EQ(h.UndoIndex(), 2);
}

TEST(VersionHistory, AnimationsAndEmptyHistoriesDoNothing)
{
    TempProgramFolder temp;
    VersionHistory h;
    // With the animation flag set, nothing is recorded and the folder stays empty.
    h.reset(temp.path(), "spin.ani", true);
    EXPECT_FALSE(h.SaveSnapshot(testsupport::solid(4, 4, qRgb(1, 1, 1))));
    EXPECT_FALSE(h.undo().has_value());
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

TEST(VersionHistory, AWriteThatFailsIsReported)
{
    TempProgramFolder temp;
    VersionHistory h;
    // The folder does not exist, so the background write fails.
    h.reset(temp.filePath("missing-folder"), "x.png", false);
    QSignalSpy failed(&h, &VersionHistory::writeFailed);
    h.SaveSnapshot(testsupport::solid(4, 4, qRgb(1, 1, 1)));
    // The failure arrives by signal after the asynchronous write, so the test waits up to 5
    // seconds.
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_TRUE(failed.first().first().toString().contains("x@1.png"));
}

TEST(VersionHistory, VersionFilesAreCompressedAtEveryDepth)
{
    TempProgramFolder temp;
    VersionHistory h;
    h.reset(temp.path(), "photo.jpg", false);
    const QImage colour = testsupport::photoLike(400, 300);
    const QImage indexed = colour.convertToFormat(QImage::Format_Indexed8);
    ASSERT_TRUE(h.SaveSnapshot(colour));
    ASSERT_TRUE(h.SaveSnapshot(indexed));
    h.waitForWrites();
    // Stored (uncompressed) blocks would take at least the raw pixel bytes.
    EXPECT_LT(QFileInfo(h.versionPath(1)).size(), 400 * 300 * 3 * 7 / 10);
    EXPECT_LT(QFileInfo(h.versionPath(2)).size(), 400 * 300 * 7 / 10);
    EXPECT_EQ(testsupport::compareImages(indexed, imaging::loadImage(h.versionPath(2)), 0, "indexed"), "");
}

TEST(VersionHistory, RecordingStopsBeforeTheDiskIsFullAndSaysSoOnce)
{
    TempProgramFolder temp;
    VersionHistory h;
    qint64 free = qint64(1) << 40;
    // The probe replaces the real disk query, so the test controls the free space through `free`.
    h.setFreeSpaceProbe([&](const QString&) { return free; });
    h.reset(temp.path(), "big.png", false);
    QSignalSpy stopped(&h, &VersionHistory::recordingStopped);
    const QImage picture = testsupport::noise(200, 100, QImage::Format_RGB32, 1);
    ASSERT_TRUE(h.SaveSnapshot(testsupport::noise(200, 100, QImage::Format_RGB32, 2)));

    // One byte short of the reserve plus the raw picture size is enough to refuse the snapshot.
    free = VersionHistory::kReserveBytes + picture.sizeInBytes() - 1;
    EXPECT_FALSE(h.SaveSnapshot(picture));
    EXPECT_FALSE(h.SaveSnapshot(picture));
    EXPECT_EQ(h.UndoIndex(), 1);
    // Two refused snapshots raise the signal only once.
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_TRUE(stopped.first().first().toString().contains("no more undo versions"))
        << stopped.first().first().toString().toStdString();

    // Once the probe reports room again, recording resumes without a new `reset`.
    free = qint64(1) << 40; // room again: versions are kept again
    EXPECT_TRUE(h.SaveSnapshot(picture));
    EXPECT_EQ(h.UndoIndex(), 2);
    h.waitForWrites();
}
