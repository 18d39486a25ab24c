// Saving a piece of a video: real sources made by ffmpeg, the result read back by the ffmpeg
// command (independent of the converter) and played by the program's own player.
#include "mediatest.h"
#include "platform/ffmpeg/ffmpegconverter.h"
#include "platform/qtmultimedia/qtmediaplayer.h"
#include "support/mediaprobe.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <unistd.h>

using namespace testsupport::media;
using platform::FfmpegConverter;
using platform::MediaPlayer;

namespace {

// By default the clip is one second long (10 frames at 10 fps) with 8000 Hz sound. The
// OddSizeIsPadded row passes a rate of 0 and expects no sound stream.
Clip clip(QStringList args, int sampleRate = 8000, int frames = 10, int fps = 10)
{
    Clip c;
    c.frames = frames;
    c.fps = fps;
    c.sampleRate = sampleRate;
    c.outputArgs = std::move(args);
    return c;
}

// In MJPEG every frame is a key frame, so a piece can be copied from any marked frame. The
// MjpegAviToAviIsCopied row copies from 0.2 s.
QString mjpegAvi()
{
    return makeClip("mjpeg.avi", clip({"-c:v", "mjpeg", "-q:v", "3", "-c:a", "pcm_s16le"}));
}

// At 10 fps the key frames fall at 0.0 s and 0.5 s. A start of 0.3 s therefore lands inside a
// group and must be encoded again, while a start of 0.5 s can be copied. With -bf 0 there are no
// B-frames, so packets come in display order.
QString mpeg4Groups()
{
    // A key frame every 5 frames: 0 and 5 (every frame is a new picture, so scene cuts must not
    // make more).
    return makeClip("groups.avi", clip({"-c:v", "mpeg4", "-q:v", "3", "-g", "5", "-bf", "0", "-sc_threshold",
                                        "1000000000", "-c:a", "mp2"},
                                       44100));
}

struct ConvertRow
{
    const char* name;
    std::function<QString()> source;
    const char* target;
    // Times are in seconds. With -1, the start means the beginning of the media and the end means
    // its end.
    double start; // negative: unmarked
    double end;
    bool copied;       // the video stream went in as it was
    const char* codec; // video codec of the result, "" for none
    const char* tag;   // its fourcc, "" for the container's own
    // Marked 0.2 to 0.7 s of a 10 fps source gives 5 frames. The mpg rows expect 30 frames because
    // one second at 10 fps goes out at a standard 30 fps.
    int frames;        // decoded frames of the result
    // Each source frame is drawn in its own palette colour, so the first frame's colour gives back
    // its source index: a start of 0.2 s at 10 fps is index 2.
    int firstColour;   // palette index of its first frame
    const char* audioCodec;
    int sampleRate;
    // Zero or below skips the sample-rate and duration checks; the OddSizeIsPadded row uses -1.
    double audioSeconds;
};

void PrintTo(const ConvertRow& row, std::ostream* os)
{
    *os << row.name;
}

// The list is built once, as a function-local static. Its sources are functions, so a clip is made
// only when a test case runs, not when cases are registered.
const QList<ConvertRow>& rows()
{
    static const QList<ConvertRow> rows = {
        {"MjpegAviToAviIsCopied", mjpegAvi, "piece.avi", 0.2, 0.7, true, "mjpeg", "", 5, 2, "pcm_s16le", 8000, 0.5},
        {"StartInsideAGroupIsEncodedFromTheMarkedFrame", mpeg4Groups, "piece.avi", 0.3, 0.8, false, "mpeg4", "DIVX", 5,
         3, "mp2", 44100, 0.5},
        {"StartOnAKeyFrameIsCopied", mpeg4Groups, "piece.avi", 0.5, -1, true, "mpeg4", "", 5, 5, "mp2", 44100, 0.5},
        {"TenFramesASecondToMpgTakesAStandardRate", mjpegAvi, "piece.mpg", -1, -1, false, "mpeg2video", "", 30, 0,
         "mp2", 32000, 1.0},
        {"H264MovToWmv",
         [] {
             // A GOP of 5 gives H.264 key frames every half second. The WMV target takes no H.264,
             // so the video is encoded again as WMV2.
             return makeClip("h264.mov",
                             clip({"-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "5", "-c:a", "aac"}, 44100));
         },
         "piece.wmv", 0.2, 0.6, false, "wmv2", "", 4, 2, "wmav2", 44100, 0.4},
        {"Mp3ToWmvHasOnlySound",
         [] {
             // A sound-only MP3: the result is expected to carry WMAV2 sound and no video.
             Clip c = clip({"-c:a", "libmp3lame"}, 22050);
             c.video = false;
             return makeClip("sound.mp3", c);
         },
         "piece.wmv", 0.25, 0.75, false, "", "", 0, 0, "wmav2", 22050, 0.5},
        {"OddSizeIsPadded",
         [] {
             // The 161×121 size is expected to come out as mpeg2video with an even width, which
             // needs the padding tested in convertplan_test.
             Clip c = clip({"-c:v", "mjpeg", "-q:v", "3"}, 0);
             c.size = {161, 121};
             return makeClip("odd.avi", c);
         },
         "piece.mpg", -1, -1, false, "mpeg2video", "", 30, 0, "", 0, -1},
    };
    return rows;
}

class Conversion : public mediatest::MediaTestWithParam<ConvertRow>
{
};

// Runs a conversion to its end; the last signal's arguments.
struct Finish
{
    // This flag is set by Complete. The `code` and `reason` fields below are set by ErrorAbort,
    // and a nonzero `code` ends the wait in convert().
    bool complete = false;
    int code = 0;
    QString reason;
    // Every Progress value, in the order it arrived.
    QList<int> progress;
};

// The lambdas capture the local `finish` by reference. After connecting them it starts the
// conversion and waits up to 30 s.
Finish convert(FfmpegConverter& converter)
{
    Finish finish;
    QObject::connect(&converter, &FfmpegConverter::Progress, [&](int p) { finish.progress << p; });
    QObject::connect(&converter, &FfmpegConverter::Complete, [&] { finish.complete = true; });
    QObject::connect(&converter, &FfmpegConverter::ErrorAbort, [&](int code, const QString& reason) {
        finish.code = code;
        finish.reason = reason;
    });
    converter.StartConversion();
    // The wait's result is ignored. A timeout shows as a Finish with `complete` false and `code`
    // 0, which the callers' checks then reject.
    testsupport::waitUntil([&] { return finish.complete || finish.code != 0; }, 30000);
    return finish;
}

TEST_P(Conversion, SavesThePieceFromTheMarkedFrame)
{
    const ConvertRow& row = GetParam();
    testsupport::TempProgramFolder folder;
    const QString source = row.source();
    const QString target = folder.filePath(row.target);

    FfmpegConverter converter;
    converter.setSourcefile(source);
    converter.setTargetFile(target);
    converter.setSelectionStart(row.start);
    converter.setSelectionEnd(row.end);
    const Finish finish = convert(converter);
    ASSERT_TRUE(finish.complete) << finish.code << " " << finish.reason.toStdString();
    ASSERT_FALSE(finish.progress.isEmpty());
    EXPECT_EQ(finish.progress.last(), 100);
    // Progress may repeat a value but never goes down, and must end at 100.
    EXPECT_TRUE(std::is_sorted(finish.progress.begin(), finish.progress.end()));
    // Only the target may be left in the folder. Hidden dot-named temporary files would show up
    // here too.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{row.target});

    const Probe p = probe(target);
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    EXPECT_EQ(p.video.codec, QString(row.codec));
    // An empty tag leaves the fourcc unchecked, since `*row.tag` is the string's first character.
    if (*row.tag)
        EXPECT_EQ(p.video.tag, QString(row.tag));
    EXPECT_EQ(converter.lastOutcome().videoCopied, row.copied);
    if (p.video.present) {
        EXPECT_EQ(p.video.width % 2, 0);
        const QList<QRgb> colours = frameColours(target);
        EXPECT_EQ(colours.size(), row.frames);
        ASSERT_FALSE(colours.isEmpty());
        int distance = 0;
        // Lossy encoders shift colours slightly, so a distance of up to 40 from the palette colour
        // is still accepted.
        EXPECT_EQ(frameIndexOf(colours.first(), &distance), row.firstColour);
        EXPECT_LE(distance, 40);
    }
    if (row.copied) {
        // Copied means the very packets of the source, from the marked frame on.
        const QStringList in = packetHashes(source);
        const QStringList out = packetHashes(target);
        ASSERT_FALSE(out.isEmpty());
        // Copied packets must equal the source's from the marked frame on. For
        // StartOnAKeyFrameIsCopied that is source packets 5 through 9, one per frame.
        EXPECT_EQ(out, in.mid(row.firstColour, out.size()));
    }
    EXPECT_EQ(p.audio.codec, QString(row.audioCodec));
    // A positive length gates both the sample-rate check and the duration check. The duration is
    // allowed 0.08 s either way.
    if (row.audioSeconds > 0) {
        EXPECT_EQ(p.audio.sampleRate, row.sampleRate);
        EXPECT_NEAR(audioSeconds(target), row.audioSeconds, 0.08);
    }

    // Sound-only results have no picture for the player to show.
    if (!p.video.present)
        return;
    // The program's own player shows the marked frame first.
    platform::QtMediaPlayer player;
    QVideoSink sink;
    mediatest::FrameRecorder recorder(&sink);
    player.setVideoOutput(&sink);
    player.setSourcefile(target);
    // Pause is sent only once loading has reached Stopped, so the later seek acts on a loaded,
    // paused source.
    ASSERT_TRUE(mediatest::waitForState(player, MediaPlayer::Stopped));
    player.Pause();
    ASSERT_TRUE(mediatest::waitForState(player, MediaPlayer::Paused));
    // The frames counted before the seek let the wait take the first frame delivered after it.
    const qsizetype seen = recorder.frames.size();
    player.SeekToStart();
    QRgb colour = 0;
    ASSERT_TRUE(recorder.waitForFrameAfter(seen, &colour));
    EXPECT_EQ(frameIndexOf(colour), row.firstColour);
}

INSTANTIATE_TEST_SUITE_P(Table, Conversion, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return std::string(info.param.name); });

class ConversionFailure : public mediatest::MediaTest
{
protected:
    testsupport::TempProgramFolder folder;
};

// The same converter is reused for three empty selections: equal times, an end before the start,
// and an unmarked start (-1, meaning the beginning) with an end at 0.
TEST_F(ConversionFailure, EmptySelectionIsRefusedBeforeAnythingIsWritten)
{
    FfmpegConverter converter;
    converter.setSourcefile(mjpegAvi());
    converter.setTargetFile(folder.filePath("piece.avi"));
    for (const auto& [start, end] : {std::pair{0.5, 0.5}, std::pair{0.6, 0.2}, std::pair{-1.0, 0.0}}) {
        converter.setSelectionStart(start);
        converter.setSelectionEnd(end);
        const Finish finish = convert(converter);
        EXPECT_FALSE(finish.complete);
        EXPECT_LT(finish.code, 0);
        EXPECT_EQ(finish.reason, "The selection is empty.");
    }
    // A start at or past the end of the media leaves nothing either.
    converter.setSelectionStart(1.5);
    converter.setSelectionEnd(-1);
    EXPECT_EQ(convert(converter).reason, "The selection is empty.");
    // The clips are made outside this folder, so any file here would come from the refused
    // conversions.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The source is named in three ways: directly, through "sub/..", and through a symbolic link. Each
// must be refused, the source's bytes must be untouched, and the folder must still hold exactly
// two files: own.avi and the link. The folder "sub" is not a file, so it is not counted.
TEST_F(ConversionFailure, TheSourceItselfIsRefusedAsTarget)
{
    const QString source = folder.filePath("own.avi");
    ASSERT_TRUE(QFile::copy(mjpegAvi(), source));
    const QByteArray before = folder.readFile("own.avi");
    ASSERT_TRUE(QFile::link(source, folder.filePath("alias.avi")));
    ASSERT_TRUE(folder.makeDir("sub"));
    for (const QString& target : {source, folder.filePath("sub/../own.avi"), folder.filePath("alias.avi")}) {
        FfmpegConverter converter;
        converter.setSourcefile(source);
        converter.setTargetFile(target);
        const Finish finish = convert(converter);
        EXPECT_FALSE(finish.complete) << target.toStdString();
        EXPECT_LT(finish.code, 0);
        EXPECT_EQ(folder.readFile("own.avi"), before);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
    }
}

TEST_F(ConversionFailure, AFolderThatTakesNoFilesLeavesNoFile)
{
    // Root writes into any folder it owns, whatever its mode; the kernel's own folders refuse it.
    QString readOnly = folder.filePath("locked");
    folder.makeDir("locked");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // When the folder is still writable, as it is for root, the test falls back to /proc/self.
    if (::access(QFile::encodeName(readOnly).constData(), W_OK) == 0)
        readOnly = QStringLiteral("/proc/self");
    // The listing taken before the attempt is compared afterwards, so any file the conversion
    // created would show.
    const QStringList before = QDir(readOnly).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    FfmpegConverter converter;
    converter.setSourcefile(mjpegAvi());
    converter.setTargetFile(readOnly + "/piece.avi");
    const Finish finish = convert(converter);
    EXPECT_FALSE(finish.complete);
    EXPECT_LT(finish.code, 0);
    EXPECT_FALSE(finish.reason.isEmpty());
    EXPECT_EQ(QDir(readOnly).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
    // Write permission is restored so the temporary folder can be removed afterwards.
    QFile::setPermissions(folder.filePath("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(ConversionFailure, StopLeavesTheExistingTargetAsItWas)
{
    // Long enough to be stopped halfway: a minute of pictures, encoded again (the start is
    // inside a group).
    Clip c = clip({"-c:v", "mjpeg", "-q:v", "5", "-c:a", "pcm_s16le"}, 8000, 1500, 25);
    c.size = {320, 240};
    const QString source = makeClip("minute.avi", c);
    const QString target = folder.filePath("keep.wmv");
    ASSERT_TRUE(folder.writeFile("keep.wmv", "the user's own file"));

    FfmpegConverter converter;
    converter.setSourcefile(source);
    converter.setTargetFile(target);
    converter.setSelectionStart(0.1);
    QSignalSpy progress(&converter, &FfmpegConverter::Progress);
    QSignalSpy complete(&converter, &FfmpegConverter::Complete);
    QSignalSpy aborted(&converter, &FfmpegConverter::ErrorAbort);
    converter.StartConversion();
    // The first nonzero progress means the piece has begun to be written.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !progress.isEmpty() && progress.last().first().toInt() > 0; }));
    ASSERT_TRUE(complete.isEmpty()) << "the conversion ended before it could be stopped";
    // The piece is written in the same folder as a hidden file named after the target, so an
    // existing keep.wmv stays intact until the piece replaces it.
    EXPECT_EQ(QDir(folder.path()).entryList({".keep.wmv.*.part"}, QDir::Files | QDir::Hidden).size(), 1)
        << "the piece is written under a temporary name";
    converter.StopConversion();
    // StopConversion is expected to have finished, with the temporary file gone, by the time it
    // returns.
    EXPECT_FALSE(converter.isConverting());
    EXPECT_EQ(folder.readFile("keep.wmv"), "the user's own file");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.wmv"});
    // The 200 ms wait gives any queued Complete or ErrorAbort time to arrive, where the spies
    // would catch it.
    QTest::qWait(200);
    EXPECT_TRUE(complete.isEmpty());
    EXPECT_TRUE(aborted.isEmpty());

    // Stopping after the end changes nothing (the multimedia tab stops on Complete).
    converter.setSelectionStart(0.2);
    // A short piece finishes normally and replaces keep.wmv. The StopConversion call after
    // Complete must then change nothing.
    converter.setSelectionEnd(0.4);
    converter.StartConversion();
    ASSERT_TRUE(complete.wait(30000));
    converter.StopConversion();
    EXPECT_NE(folder.readFile("keep.wmv"), "the user's own file");
    EXPECT_EQ(probe(target).video.codec, "wmv2");
}

} // namespace
