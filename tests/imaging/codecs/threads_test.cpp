// Loading from several threads at once, from the first call on: the backends' one-time setup
// (ImageMagick, the FFmpeg module, Qt's allocation limit) must be safe to race into.
// Its own executable, so that nothing has been loaded before.
#include "fixtures.h"

#include "imaging/codecs/codecs.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QtConcurrent/QtConcurrentMap>
#include <gtest/gtest.h>

namespace {

TEST(Threads, ConcurrentFirstLoadsOfEveryBackendAgree)
{
    testsupport::TempProgramFolder dir;
    const QImage photo = testsupport::photoLike(64, 40);
    const QImage palette = imaging::convertToBitsPerPixel(photo, 8);
    // Files written without the registry, so the first registry call happens in the threads.
    ASSERT_TRUE(photo.save(dir.filePath("a.png")));
    ASSERT_TRUE(photo.save(dir.filePath("a.jpg"), "jpg", 95));
    ASSERT_TRUE(dir.writeFile("a.flc", codectest::flcFile({palette, palette}, 40)));
    ASSERT_TRUE(photo.save(dir.filePath("a.bmp")));
    ASSERT_TRUE(photo.save(dir.filePath("a.tif")));
    QStringList jobs;
    for (int round = 0; round < 6; ++round)
        for (const char* name : {"a.png", "a.jpg", "a.flc", "a.bmp", "a.tif"})
            jobs << dir.filePath(QString::fromLatin1(name));
    QThreadPool pool;
    pool.setMaxThreadCount(6);
    const QList<QImage> loaded =
        QtConcurrent::blockingMapped(&pool, jobs, [](const QString& path) { return imaging::loadImage(path); });
    for (int i = 0; i < loaded.size(); ++i) {
        ASSERT_FALSE(loaded[i].isNull()) << jobs[i].toStdString();
        const QImage& same = loaded[i % 5];
        EXPECT_EQ(testsupport::maxChannelDifference(loaded[i], same), 0) << jobs[i].toStdString();
    }
    // PCX goes through ImageMagick, whose setup is the other one-time step.
    const QList<QString> saves = {dir.filePath("b1.pcx"), dir.filePath("b2.pcx"), dir.filePath("b3.pcx")};
    const QList<bool> written = QtConcurrent::blockingMapped(
        &pool, saves, [&](const QString& path) { return imaging::saveImage(photo, path); });
    for (bool ok : written)
        EXPECT_TRUE(ok);
}

} // namespace
