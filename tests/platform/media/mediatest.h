#pragma once
// What the media tests share: GStreamer's registry in the build folder, and waits on a player.
#include "platform/api/mediaplayer.h"
#include "support/mediabuilders.h"
#include "support/signalwait.h"

#include <QSignalSpy>
#include <QVideoFrame>
#include <QVideoSink>
#include <gtest/gtest.h>

namespace mediatest {

class MediaTest : public ::testing::Test
{
public:
    static void SetUpTestSuite() { testsupport::media::prepareMediaTests(); }
};

template <typename Param> class MediaTestWithParam : public ::testing::TestWithParam<Param>
{
public:
    static void SetUpTestSuite() { testsupport::media::prepareMediaTests(); }
};

// Waits until the player reaches `state`; fails early when loading fails.
inline ::testing::AssertionResult waitForState(platform::MediaPlayer& player, int state, int timeoutMs = 10000)
{
    QString failure;
    auto c = QObject::connect(&player, &platform::MediaPlayer::LoadFailed,
                              [&failure](const QString& reason) { failure = reason; });
    const bool reached =
        testsupport::waitUntil([&] { return player.State() == state || !failure.isEmpty(); }, timeoutMs);
    QObject::disconnect(c);
    if (!failure.isEmpty())
        return ::testing::AssertionFailure() << "LoadFailed: " << failure.toStdString();
    if (!reached)
        return ::testing::AssertionFailure() << "state " << player.State() << " instead of " << state;
    return ::testing::AssertionSuccess();
}

// Records the frames a video sink receives, on the test's thread.
class FrameRecorder : public QObject
{
public:
    explicit FrameRecorder(QVideoSink* sink)
    {
        connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            if (frame.isValid())
                frames.append(frame);
        });
    }
    // Waits for a frame after the first `seen` ones and returns its centre colour.
    bool waitForFrameAfter(qsizetype seen, QRgb* colour, int timeoutMs = 10000)
    {
        if (!testsupport::waitUntil([&] { return frames.size() > seen; }, timeoutMs))
            return false;
        const QImage image = frames.last().toImage();
        *colour = image.pixel(image.width() / 2, image.height() / 2);
        return true;
    }
    QList<QVideoFrame> frames;
};

} // namespace mediatest
