/*
 * Tests PreviewRunner. A later request supersedes earlier ones that have not finished. A throwing
 * job reports through failed instead of ready. reduced scales down and keeps the aspect ratio.
 * Destroying the runner cancels a running job and waits for it.
 */
#include "pictures/model/previewrunner.h"
#include "support/signalwait.h"

#include <QSignalSpy>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using pictures::PreviewRunner;

namespace {

QImage filled(QRgb colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(PreviewRunner, OnlyTheNewestOfQuickRequestsLands)
{
    PreviewRunner runner;
    runner.setSource(filled(0xff000000));
    QSignalSpy ready(&runner, &PreviewRunner::ready);
    std::atomic<bool> release{false};
    std::atomic<int> started{0};
    // The first job blocks until released, so the next two arrive while it runs: the second is
    // superseded by the third before it ever starts.
    runner.request([&](const QImage& source, const imaging::ops::Context& ctx) {
        ++started;
        while (!release.load() && !ctx.cancelled())
            std::this_thread::yield();
        if (ctx.cancelled())
            throw imaging::ops::Cancelled();
        return source;
    });
    // Red arrives first and is replaced by green before it starts, so started ends at 2 and the
    // single ready signal carries green.
    for (QRgb colour : {0xffff0000u, 0xff00ff00u})
        runner.request([&, colour](const QImage&, const imaging::ops::Context&) {
            ++started;
            return filled(colour);
        });
    runner.waitForIdle();
    ASSERT_EQ(ready.count(), 1);
    EXPECT_EQ(ready.at(0).at(0).value<QImage>().pixel(0, 0), 0xff00ff00u);
    EXPECT_EQ(started.load(), 2);
}

TEST(PreviewRunner, AFailingJobReportsAndKeepsNoResult)
{
    PreviewRunner runner;
    runner.setSource(filled(0xff000000));
    QSignalSpy ready(&runner, &PreviewRunner::ready);
    QSignalSpy failed(&runner, &PreviewRunner::failed);
    runner.request([](const QImage&, const imaging::ops::Context&) -> QImage {
        throw imaging::ops::BadParameter("size out of range");
    });
    runner.waitForIdle();
    EXPECT_EQ(ready.count(), 0);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), "size out of range");
}

TEST(PreviewRunner, ReducedKeepsShapeAndNeverEnlarges)
{
    // 4000 by 3000 is scaled so the longer side is 480, giving 480 by 360; 100 by 50 is already
    // smaller and keeps its size.
    EXPECT_EQ(PreviewRunner::reduced(QImage(4000, 3000, QImage::Format_RGB32), 480).size(), QSize(480, 360));
    EXPECT_EQ(PreviewRunner::reduced(QImage(100, 50, QImage::Format_RGB32), 480).size(), QSize(100, 50));
}

TEST(PreviewRunner, DestroyingWhileAJobRunsWaitsForIt)
{
    std::atomic<bool> finished{false};
    {
        PreviewRunner runner;
        runner.setSource(filled(0xff000000));
        // This job loops until cancelled, so finished is true after the scope only if the
        // destructor cancels it and waits for it to return.
        runner.request([&](const QImage& source, const imaging::ops::Context& ctx) {
            while (!ctx.cancelled())
                std::this_thread::yield();
            finished = true;
            return source;
        });
    }
    EXPECT_TRUE(finished.load());
}
