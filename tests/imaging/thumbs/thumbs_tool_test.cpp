/*
 * Runs the image tool's "thumbs" command as a separate process and checks its output folder, its
 * console report and the shared thumbnail cache. The tool helper starts the program at
 * LUMORA_IMG_PATH with "thumbs" put in front of the arguments, waits for it and collects the exit
 * code and both output streams. The first test fills a folder with two pictures, a damaged file, a
 * text file and a subfolder, then runs the tool twice. The second test checks the exit codes for
 * bad usage and for a missing input folder.
 */
#include "imaging/codecs/codecs.h"
#include "imaging/thumbs/thumbcache.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

using testsupport::TempProgramFolder;

namespace {

struct ToolRun
{
    // The -1 stays when the process does not finish in time, so a timeout fails every check made
    // on the code.
    int code = -1;
    QString out, err;
};

ToolRun tool(const QStringList& args)
{
    QProcess p;
    p.start(LUMORA_IMG_PATH, QStringList{"thumbs"} + args);
    ToolRun r;
    // After the 60-second wait runs out, the output and error strings are returned empty along
    // with code -1.
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

TEST(ThumbsCommand, WritesOneThumbnailPerPictureAndFillsTheCache)
{
    TempProgramFolder in, out;
    ASSERT_TRUE(imaging::saveImage(testsupport::photoLike(1600, 1200), in.filePath("a.jpg")));
    ASSERT_TRUE(imaging::saveImage(testsupport::photoLike(300, 600), in.filePath("b.png")));
    ASSERT_TRUE(in.writeFile("c.bmp", "damaged"));
    ASSERT_TRUE(in.writeFile("notes.txt", "not a picture"));
    ASSERT_TRUE(in.makeDir("sub"));

    const ToolRun r = tool({in.path(), out.filePath("thumbs"), "--size", "64"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("2 thumbnails in ")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("c.bmp")) << r.err.toStdString();
    EXPECT_EQ(QDir(out.filePath("thumbs")).entryList(QDir::Files), (QStringList{"a.png", "b.png"}));
    // The longer side becomes the size and the ratio is kept: 1600x1200 into 64 gives 64x48.
    EXPECT_EQ(QImage(out.filePath("thumbs/a.png")).size(), QSize(64, 48));
    // Here the height is the longer side: 300x600 into 64 gives 32x64.
    EXPECT_EQ(QImage(out.filePath("thumbs/b.png")).size(), QSize(32, 64));
    // The process shares this test's XDG_CACHE_HOME, so its cache entries are where we look.
    const imaging::thumbs::ThumbnailCache cache;
    const QImage entry(cache.pathFor(in.filePath("a.jpg"), imaging::thumbs::CacheFlavour::Normal));
    // The cache entry is bounded at 128 pixels (1600x1200 gives 128x96), not at the 64 asked for
    // on the command line.
    EXPECT_EQ(entry.size(), QSize(128, 96));
    EXPECT_EQ(entry.text("Thumb::URI"), imaging::thumbs::ThumbnailCache::uriFor(in.filePath("a.jpg")));

    // On a second run a cache entry that is the thumbnail asked for is copied as it is.
    const ToolRun again = tool({in.path(), out.filePath("again"), "--size", "128"});
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // With --size 128 the wanted thumbnail matches the normal cache entry, so the output must be
    // byte for byte the cached file.
    EXPECT_EQ(bytes(out.filePath("again/a.png")),
              bytes(cache.pathFor(in.filePath("a.jpg"), imaging::thumbs::CacheFlavour::Normal)));
    // b.png is still scaled from its picture: 300x600 into 128 gives 64x128.
    EXPECT_EQ(QImage(out.filePath("again/b.png")).size(), QSize(64, 128));
}

TEST(ThumbsCommand, RefusesBadUsage)
{
    TempProgramFolder in;
    // No arguments, only one path, a size of 0, a size that is not a number and an unknown option
    // are all usage errors.
    for (const QStringList& args : {QStringList{}, QStringList{in.path()}, QStringList{in.path(), "o", "--size", "0"},
                                    QStringList{in.path(), "o", "--size", "x"}, QStringList{in.path(), "o", "--fast"}})
        EXPECT_EQ(tool(args).code, 2) << args.join(' ').toStdString();
    // An input folder that does not exist fails the run with code 1, which is kept apart from the
    // usage code 2.
    EXPECT_EQ(tool({in.filePath("missing"), in.filePath("o")}).code, 1);
}
