// The picture in a QVideoWidget, as the multimedia tab shows it: the player finds the widget's
// video sink, so a frame can be captured from what the widget shows.
#include "mediatest.h"
#include "platform/qtmultimedia/qtmediaplayer.h"
#include "support/tempprogramfolder.h"

#include <QImage>
#include <QVideoWidget>

using namespace testsupport::media;
using platform::MediaPlayer;

namespace {

class VideoWidget : public mediatest::MediaTest
{
};

TEST_F(VideoWidget, CapturesTheFrameTheWidgetShows)
{
    Clip c;
    c.colours = {7, 7, 7, 7, 7, 4, 4, 4, 4, 4};
    c.outputArgs = {"-c:v", "mjpeg", "-q:v", "2"};
    const QString clip = makeClip("widget.avi", c);

    QVideoWidget widget;
    widget.resize(320, 240);
    widget.show();
    platform::QtMediaPlayer player;
    player.setVideoOutput(&widget); // before the first source: kept until the player is made
    player.setSourcefile(clip);
    ASSERT_TRUE(mediatest::waitForState(player, MediaPlayer::Stopped));
    mediatest::FrameRecorder recorder(widget.videoSink());
    player.Pause();
    ASSERT_TRUE(mediatest::waitForState(player, MediaPlayer::Paused));
    player.setCurrentTrackingPosition(7000);
    QRgb shown = 0;
    ASSERT_TRUE(recorder.waitForFrameAfter(0, &shown));
    EXPECT_EQ(frameIndexOf(shown), 4);

    testsupport::TempProgramFolder folder;
    QString reason;
    ASSERT_TRUE(player.SaveFrameBitmap(folder.filePath("a.Bmp"), -1, &reason)) << reason.toStdString();
    const QImage saved(folder.filePath("a.Bmp"));
    EXPECT_EQ(saved.size(), QSize(160, 120)) << "the video's own size, not the widget's";
    EXPECT_EQ(frameIndexOf(saved.pixel(80, 60)), 4);
}

} // namespace
