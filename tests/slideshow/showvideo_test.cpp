// A show as a video: the frames as the runner shows them, and a real MP4 written through FFmpeg
// (H.264 and AAC), read back with ffprobe and ffmpeg.
#include "slideshow/model/showvideo.h"
#include "slideshow/model/slideshowfile.h"
#include "support/imagebuilders.h"
#include "support/mediabuilders.h"
#include "support/tempprogramfolder.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace slideshow;
using testsupport::TempProgramFolder;

namespace {

// Opaque colours for the two solid test pictures, so a frame's centre pixel shows which picture is
// on screen.
constexpr QRgb kRed = 0xffff0000, kBlue = 0xff0000ff;

// True when the red, green and blue channels each differ by at most tolerance; alpha is not
// compared. Encoded H.264 frames do not keep exact colours, so the video checks use this with a
// tolerance of 24 instead of equality.
bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class ShowVideo : public ::testing::Test
{
protected:
    // Both pictures are 64 by 48 and are written before every test. A failed save stops the test,
    // since each later case expects these files to exist.
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::solid(64, 48, kRed).save(dir.filePath("red.png")));
        ASSERT_TRUE(testsupport::solid(64, 48, kBlue).save(dir.filePath("blue.png")));
    }

    // One second a picture, no effects, no frame.
    QString writeShow(const QStringList& pictures, const QStringList& audio = {})
    {
        SlideShowFile show;
        // One second a picture is what the frame counts rely on: at 10 frames a second each
        // picture fills 10 frames.
        show.settings.seconds = 1;
        show.settings.omitFrame = true;
        for (const QString& p : pictures)
            show.pictures << dir.filePath(p);
        show.audio = audio;
        // The show file goes next to the pictures. A failed write is only reported: the path is
        // still returned, so the caller fails later when it uses the file.
        const QString path = dir.filePath("show.Sls");
        QString error;
        EXPECT_TRUE(show.write(path, &error)) << error.toStdString();
        return path;
    }

    // ffmpeg's select filter keeps only frame number `frame`, counted from 0, and writes it as a
    // PNG named after that number. The comma in eq(n,…) is escaped so the filter graph does not
    // split there. The result is the centre pixel of that PNG.
    QRgb centreOfFrame(const QString& video, int frame)
    {
        const QString png = dir.filePath(QString("frame%1.png").arg(frame));
        QString error;
        EXPECT_TRUE(testsupport::media::runTool(
            "ffmpeg",
            {"-v", "error", "-y", "-i", video, "-vf", QString("select=eq(n\\,%1)").arg(frame), "-frames:v", "1", png},
            nullptr, &error))
            << error.toStdString();
        const QImage image(png);
        // When the PNG cannot be loaded, 0 is returned instead of a pixel.
        return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
    }

    // Every path used by the tests is built from this folder.
    TempProgramFolder dir;
};

} // namespace

TEST_F(ShowVideo, TimelineFollowsTheRunner)
{
    // The timeline is given a Show directly, not a file, and draws its frames at 32 by 24.
    Show show;
    show.settings.seconds = 2;
    show.settings.omitFrame = true;
    // The second entry names a file that does not exist, and the fourth is an empty path. The
    // red.png after the empty entry is never reached.
    show.pictures = {dir.filePath("red.png"), dir.filePath("gone.png"), dir.filePath("blue.png"), "",
                     dir.filePath("red.png")};
    ShowTimeline timeline(show, {32, 24});
    QImage frame;
    // Each case gives a time in ms, whether frameAt should report the show still running, and the
    // expected centre pixel. Traced: one second of black comes first, then each loadable picture
    // for two seconds (red from 1000 to 3000 ms, blue from 3000 to 5000 ms). At exactly 1000 ms
    // the centre is still black, and from 5000 ms frameAt returns false.
    struct Case
    {
        qint64 ms;
        bool running;
        QRgb centre;
    } cases[] = {
        {0, true, 0xff000000}, {999, true, 0xff000000}, {1000, true, 0xff000000}, // time 0 of its effect
        {1100, true, kRed},    {2999, true, kRed},      {3100, true, kBlue},      // "gone" passed over
        {4999, true, kBlue},   {5000, false, 0},                                  // the empty entry ends it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        // ASSERT stops the loop on a wrong running flag before the pixels of a frame that was not
        // drawn are read.
        ASSERT_EQ(timeline.frameAt(c.ms, &frame), c.running);
        if (c.running) {
            EXPECT_EQ(frame.size(), QSize(32, 24));
            EXPECT_EQ(frame.pixel(16, 12), c.centre);
        }
    }
    // Only red and blue were put on screen, so shown is 2. The missing file is counted in skipped
    // instead.
    EXPECT_EQ(timeline.shown(), 2);
    ASSERT_EQ(timeline.skipped().size(), 1);
    // The note starts with the missing file's path; the text after it is not checked.
    EXPECT_TRUE(timeline.skipped().first().startsWith(dir.filePath("gone.png")))
        << timeline.skipped().first().toStdString();
}

TEST_F(ShowVideo, WritesH264AndTheMusicFileAfterFile)
{
    testsupport::media::Clip tone;
    // Audio-only clips stored as 16-bit PCM WAV at 8000 samples a second.
    tone.video = false;
    tone.frames = 4; // 0.4 s
    tone.sampleRate = 8000;
    tone.outputArgs = {"-c:a", "pcm_s16le"};
    const QString clip1 = testsupport::media::makeClip("video-clip1.wav", tone);
    // The second clip differs from the first only in its tone.
    tone.frequency = 660;
    const QString clip2 = testsupport::media::makeClip("video-clip2.wav", tone);
    ASSERT_FALSE(clip1.isEmpty());
    ASSERT_FALSE(clip2.isEmpty());
    // A missing MP3 sits between the two clips in the audio list, so the export has to pass over
    // it and keep going.
    const QString show = writeShow({"red.png", "blue.png"}, {clip1, dir.filePath("missing.mp3"), clip2});
    const QString out = dir.filePath("show.mp4");
    QString error;
    QStringList notes;
    // Options are a frame size of 160 by 120 and 10 frames a second, as the probe checks below
    // show. Problems that do not stop the export go into notes, one line each.
    ASSERT_TRUE(exportShowVideo(show, out, {{160, 120}, 10}, &error, &notes)) << error.toStdString();
    EXPECT_EQ(notes, QStringList({dir.filePath("missing.mp3") + ": cannot be played."}));

    QByteArray probe;
    // With nk=1 ffprobe prints only values, separated by '|', one line per stream. The checks read
    // the video line as codec, width, height, duration and frame count, and the audio line with
    // its duration second.
    ASSERT_TRUE(testsupport::media::runTool("ffprobe",
                                            {"-v", "error", "-show_entries",
                                             "stream=codec_name,width,height,nb_frames,duration", "-of",
                                             "compact=p=0:nk=1", out},
                                            &probe, &error))
        << error.toStdString();
    const QStringList streams = QString::fromUtf8(probe).trimmed().split('\n');
    ASSERT_EQ(streams.size(), 2) << probe.toStdString();
    EXPECT_TRUE(streams[0].startsWith("h264|160|120|")) << streams[0].toStdString();
    EXPECT_TRUE(streams[0].endsWith("|30"))
        << "1 s black and two pictures of 1 s at 10 frames a second: " << streams[0].toStdString();
    ASSERT_TRUE(streams[1].startsWith("aac|")) << streams[1].toStdString();
    // The audio is both 0.4 s clips played once each, so the duration should be about 0.8 s.
    const double audioSeconds = streams[1].section('|', 1, 1).toDouble();
    EXPECT_NEAR(audioSeconds, 0.8, 0.1) << "both clips once, the missing file passed over";

    // At 10 frames a second, frames 5, 15 and 25 fall in the middle of the black second, the red
    // second and the blue second.
    EXPECT_TRUE(near(centreOfFrame(out, 5), 0xff000000, 24));
    EXPECT_TRUE(near(centreOfFrame(out, 15), kRed, 24));
    EXPECT_TRUE(near(centreOfFrame(out, 25), kBlue, 24));
}

TEST_F(ShowVideo, FailuresSayWhyAndKeepTheOldFile)
{
    const QString out = dir.filePath("old.mp4");
    // old.mp4 holds the text "old". After each failure its contents are read back to show that a
    // failed export leaves it unchanged.
    ASSERT_TRUE(dir.writeFile("old.mp4", "old"));
    QString error;
    // A missing show file with default options; the error is the system's message for a missing
    // file.
    EXPECT_FALSE(exportShowVideo(dir.filePath("gone.Sls"), out, {}, &error));
    EXPECT_EQ(error, "No such file or directory");

    // A show whose only picture is missing fails before old.mp4 is touched.
    EXPECT_FALSE(exportShowVideo(writeShow({"gone.png"}), out, {{160, 120}, 10}, &error));
    EXPECT_EQ(error, "None of the show's pictures can be loaded.");
    EXPECT_EQ(dir.readFile("old.mp4"), "old");

    EXPECT_FALSE(
        exportShowVideo(writeShow({"red.png"}), dir.filePath("no/such/folder/a.mp4"), {{160, 120}, 10}, &error));
    EXPECT_EQ(error, "No such file or directory");

    // A zero width is refused. Only that some error text is given is checked, along with the old
    // file being intact and no ".old.mp4.part" file being left beside it.
    EXPECT_FALSE(exportShowVideo(writeShow({"red.png"}), out, {{0, 120}, 10}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(dir.readFile("old.mp4"), "old");
    EXPECT_FALSE(dir.exists(".old.mp4.part"));
}
