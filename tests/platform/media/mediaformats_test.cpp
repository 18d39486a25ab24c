// Every media extension the program hands to its player, with a real file of that kind: it
// loads, tells its length and whether it has a picture, and shows its first frame.
#include "core/filekinds.h"
#include "mediatest.h"
#include "platform/qtmultimedia/qtmediaplayer.h"
#include "support/mediabuilders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

using namespace testsupport::media;
using mediatest::waitForState;

namespace {

// One row per extension: a builder for the file, the length the player must report in seconds, and
// whether it must report a picture. Only the builder is stored, so a file is made when a test
// calls it, not when the table is built.
struct FormatRow
{
    // Upper case, as core::MediaExtensions gives it. The coverage test compares it
    // case-sensitively, the load test checks it against the made path's suffix ignoring case, and
    // it becomes the test name's suffix.
    const char* ext;
    // Returns the path of the file it made; an empty path stops the load test at once.
    std::function<QString()> make;
    // Compared with the duration read when the player first reaches Stopped, within 0.15, so a 1.0
    // row passes from 0.85 to 1.15.
    double seconds;
    // Must equal hasVideo(); only rows set true go on to the first-frame check.
    bool video;
};

// The frame count is tied to the rate, so every clip built here lasts one second: 10 frames at the
// default 10 fps, 25 at 25 fps.
Clip video(QStringList args, int fps = 10, int sampleRate = 8000)
{
    Clip c;
    c.fps = fps;
    c.frames = fps; // one second
    c.sampleRate = sampleRate;
    c.outputArgs = std::move(args);
    return c;
}

// Leaves the frame count at Clip's own default; the M3U builder lowers it for its shorter entry.
Clip audio(QStringList args, int sampleRate = 8000)
{
    Clip c;
    c.video = false;
    c.sampleRate = sampleRate;
    c.outputArgs = std::move(args);
    return c;
}

QString list(const QString& name, const QByteArray& text)
{
    return makeFile(name, text);
}

QString twoClipM3u()
{
    // The M3U row expects 1.0 seconds, the first entry's length; a half-second second entry makes
    // the sum 1.5, outside the 0.15 tolerance, so a length taken over the whole list would fail.
    const QString a = makeClip("first.wav", audio({"-c:a", "pcm_s16le"}));
    Clip half = audio({"-c:a", "pcm_s16le"});
    half.frames = 5; // half a second
    const QString b = makeClip("second.wav", half);
    // Each line is an absolute path converted with QFile::encodeName, ended by CRLF.
    return list("two.m3u", "#EXTM3U\r\n" + QFile::encodeName(a) + "\r\n" + QFile::encodeName(b) + "\r\n");
}

QString twoClipAsx()
{
    // The two entries differ in container and codec, and the tags and attributes differ in letter
    // case and quote style, so one list tests all of these.
    const QString a = makeClip("first.wmv", video({"-c:v", "wmv2", "-c:a", "wmav2", "-f", "asf"}));
    const QString b = makeClip("second.avi", video({"-c:v", "mjpeg", "-c:a", "pcm_s16le"}));
    return list("two.asx", "<ASX version=\"3.0\">\n <Entry><Ref HREF=\"" + QFile::encodeName(a) +
                               "\"/></Entry>\n <ENTRY><ref href='" + QFile::encodeName(b) + "'/></ENTRY>\n</ASX>\n");
}

const QList<FormatRow>& rows()
{
    // A function-local static, built on the first call. The parameterised instantiation and
    // PlaysToTheEnd both read this list, so they always see the same rows.
    static const QList<FormatRow> rows = {
        {"WAV",
         [] {
             return makeClip("a.wav", audio({"-c:a", "pcm_s16le"}));
         },
         1.0, false},
        {"SND",
         [] {
             return makeClip("a.snd", audio({"-f", "au"}));
         },
         1.0, false},
        {"AU",
         [] {
             return makeClip("a.au", audio({"-f", "au"}));
         },
         1.0, false},
        {"AIF",
         [] {
             return makeClip("a.aif", audio({"-f", "aiff"}));
         },
         1.0, false},
        {"AIFC",
         [] {
             return makeClip("a.aifc", audio({"-f", "aiff", "-c:a", "pcm_s16le"}));
         },
         1.0, false},
        {"AIFF",
         [] {
             return makeClip("a.aiff", audio({"-f", "aiff"}));
         },
         1.0, false},
        {"MID", [] { return makeFile("a.mid", midiBytes(1.0)); }, 1.0, false},
        {"RMI", [] { return makeFile("a.rmi", rmiBytes(1.0)); }, 1.0, false},
        {"MP3",
         [] {
             return makeClip("a.mp3", audio({"-c:a", "libmp3lame"}, 22050));
         },
         1.0, false},
        {"M3U", twoClipM3u, 1.0, false},
        {"AVI",
         [] {
             return makeClip("a.avi", video({"-c:v", "mjpeg", "-c:a", "pcm_s16le"}));
         },
         1.0, true},
        {"MPG",
         [] {
             return makeClip("a.mpg", video({"-c:v", "mpeg1video", "-c:a", "mp2", "-f", "mpeg"}, 25, 44100));
         },
         1.0, true},
        {"MPEG",
         [] {
             return makeClip("a.mpeg", video({"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpeg"}, 25, 44100));
         },
         1.0, true},
        {"MOV",
         [] {
             return makeClip("a.mov", video({"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}));
         },
         1.0, true},
        {"ASX", twoClipAsx, 1.0, true},
        {"ASF",
         [] {
             return makeClip("a.asf", video({"-c:v", "wmv2", "-c:a", "wmav2", "-f", "asf"}));
         },
         1.0, true},
        {"QT",
         [] {
             return makeClip("a.qt", video({"-c:v", "mpeg4", "-c:a", "aac", "-f", "mov"}));
         },
         1.0, true},
        {"WMA",
         [] {
             return makeClip("a.wma", audio({"-c:a", "wmav2", "-f", "asf"}, 22050));
         },
         1.0, false},
        {"WMV",
         [] {
             return makeClip("a.wmv", video({"-c:v", "wmv2", "-c:a", "wmav2", "-f", "asf"}));
         },
         1.0, true},
        {"MPE",
         [] {
             return makeClip("a.mpe", video({"-c:v", "mpeg1video", "-c:a", "mp2", "-f", "mpeg"}, 25, 44100));
         },
         1.0, true},
        {"M1V",
         [] {
             // Options for a video-only stream, passed with a sample rate of 0, unlike every other
             // video row.
             return makeClip("a.m1v", video({"-c:v", "mpeg1video", "-f", "mpeg1video"}, 25, 0));
         },
         1.0, true},
        {"MP2",
         [] {
             return makeClip("a.mp2", audio({"-c:a", "mp2", "-f", "mp2"}, 44100));
         },
         1.0, false},
        {"DIVX",
         [] {
             return makeClip("a.divx",
                             video({"-c:v", "mpeg4", "-vtag", "DIVX", "-c:a", "libmp3lame", "-f", "avi"}, 10, 44100));
         },
         1.0, true},
        {"VOB",
         [] {
             return makeClip("a.vob", video({"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob"}, 25, 48000));
         },
         1.0, true},
    };
    return rows;
}

void PrintTo(const FormatRow& row, std::ostream* os)
{
    *os << row.ext;
}

class MediaFormat : public mediatest::MediaTestWithParam<FormatRow>
{
};

// Fails for each extension the program lists, apart from CDA, that has no row here. A row for an
// extension the program does not list fails nothing.
TEST(MediaFormatTable, HasARowForEveryMediaExtensionButCdAudio)
{
    QStringList covered;
    for (const FormatRow& row : rows())
        covered << row.ext;
    for (const QString& ext : core::MediaExtensions())
        if (ext != QLatin1String("CDA")) // CD audio goes to the MCI player (mci_test)
            EXPECT_TRUE(covered.contains(ext)) << ext.toStdString();
}

TEST(MultimediaSetup, BackendAndDemultiplexersAreChosenBeforeMain)
{
    // GStreamer reads these once, when the first Qt Multimedia object starts it; whatever the
    // program makes first, they must already be set.
    EXPECT_EQ(qgetenv("QT_MEDIA_BACKEND"), "gstreamer");
    // Entries must match whole, so a space after a comma would make them miss.
    const QList<QByteArray> ranks = qgetenv("GST_PLUGIN_FEATURE_RANK").split(',');
    EXPECT_TRUE(ranks.contains("aiffparse:none"));
    EXPECT_TRUE(ranks.contains("fluiddec:primary"));
}

TEST_P(MediaFormat, LoadsWithItsLengthAndFirstFrame)
{
    const FormatRow& row = GetParam();
    // The file is made here, inside the test, so a builder that cannot make its file fails only
    // this row.
    const QString path = row.make();
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(path.endsWith(QLatin1String(row.ext), Qt::CaseInsensitive));

    // The sink comes first, as the multimedia tab's video widget does: it starts GStreamer
    // before any player exists.
    QVideoSink sink;
    platform::QtMediaPlayer player;
    // Connected before the sink gets its output, so no frame delivered to the sink goes
    // unrecorded.
    mediatest::FrameRecorder recorder(&sink);
    player.setVideoOutput(&sink);
    // Ready means the length is known: read at the moment the state turns, not a moment later.
    double lengthWhenReady = -1;
    // The `< 0` guard keeps the first Stopped only; -1 left unchanged fails the length check.
    QObject::connect(&player, &platform::MediaPlayer::StateChanged, [&](int, int state) {
        if (state == platform::MediaPlayer::Stopped && lengthWhenReady < 0)
            lengthWhenReady = player.duration();
    });
    player.setSourcefile(path);
    // Fails at once with the reason if LoadFailed comes first, or after 10 s otherwise.
    ASSERT_TRUE(waitForState(player, platform::MediaPlayer::Stopped));
    EXPECT_NEAR(lengthWhenReady, row.seconds, 0.15);
    EXPECT_EQ(player.hasVideo(), row.video);
    if (!row.video)
        return;
    // A paused player shows the frame at its position; MPEG program streams only show one
    // after a seek.
    player.Pause();
    ASSERT_TRUE(waitForState(player, platform::MediaPlayer::Paused));
    // Frames recorded before the seek are counted, so the wait below takes only a frame that comes
    // after it.
    const qsizetype seen = recorder.frames.size();
    player.SeekToStart();
    QRgb colour = 0;
    ASSERT_TRUE(recorder.waitForFrameAfter(seen, &colour));
    int distance = 0;
    // The centre colour must map to frame 0 of the built clip, within a colour distance of 40; the
    // hex colour is printed on failure.
    EXPECT_EQ(frameIndexOf(colour, &distance), 0) << std::hex << colour;
    EXPECT_LE(distance, 40);
}

// Names each case by its extension, e.g.
// Extensions/MediaFormat.LoadsWithItsLengthAndFirstFrame/AVI.
INSTANTIATE_TEST_SUITE_P(Extensions, MediaFormat, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return std::string(info.param.ext); });

// Played to the end, a file comes back to "stopped", which the slide show runner waits for.
class PlaysToTheEnd : public mediatest::MediaTestWithParam<const char*>
{
};

TEST_P(PlaysToTheEnd, StatesStoppedPlayingStopped)
{
    const QString ext = GetParam();
    QString path;
    // Builds the file of the first row whose extension equals the parameter, comparing QString
    // with the C string.
    for (const FormatRow& row : rows())
        if (ext == row.ext)
            path = row.make();
    platform::QtMediaPlayer player;
    QList<int> states;
    // Collects every state change, including the one the load itself makes.
    QObject::connect(&player, &platform::MediaPlayer::StateChanged, [&](int, int s) { states << s; });
    int furthest = 0;
    // Keeps the highest position reported, in the units setCurrentTrackingPosition takes.
    QObject::connect(&player, &platform::MediaPlayer::TrackingPositionChanged,
                     [&](int p) { furthest = std::max(furthest, p); });
    player.setSourcefile(path);
    ASSERT_TRUE(waitForState(player, platform::MediaPlayer::Stopped));
    player.Play();
    ASSERT_TRUE(waitForState(player, platform::MediaPlayer::Playing));
    // A 5000 ms wait for the return to Stopped after a one-second file.
    ASSERT_TRUE(waitForState(player, platform::MediaPlayer::Stopped, 5000));
    // Raw values in the order the test's name gives: stopped after loading, playing, stopped at
    // the end. Any extra change, such as a stop and restart, fails it.
    EXPECT_EQ(states, (QList<int>{1, 3, 1}));
    EXPECT_GE(furthest, 8000) << "the position never came near the end";
}

// Three of the table's sound rows, one for each kind of builder the table uses for sound: an
// encoded clip, a compressed one and MIDI bytes.
INSTANTIATE_TEST_SUITE_P(Sounds, PlaysToTheEnd, ::testing::Values("WAV", "MP3", "MID"),
                         [](const auto& info) { return std::string(info.param); });

// A file the player must refuse; name is only the test's name.
struct BadFile
{
    const char* name;
    std::function<QString()> make;
};

void PrintTo(const BadFile& file, std::ostream* os)
{
    *os << file.name;
}

class RefusesToLoad : public mediatest::MediaTestWithParam<BadFile>
{
};

TEST_P(RefusesToLoad, LoadFailedAndStateZero)
{
    const QString path = GetParam().make();
    platform::QtMediaPlayer player;
    QSignalSpy failed(&player, &platform::MediaPlayer::LoadFailed);
    player.setSourcefile(path);
    // Waits up to 10 s; a player that loads the file or stays silent fails here.
    ASSERT_TRUE(failed.wait(10000));
    // The first argument of the first emission is the reason, which must not be empty.
    EXPECT_FALSE(failed.first().first().toString().isEmpty());
    EXPECT_EQ(player.State(), platform::MediaPlayer::NoMedia);
    // Play on a refused file must change nothing; the 100 ms wait lets queued events run before
    // the checks.
    player.Play();
    QTest::qWait(100);
    EXPECT_EQ(player.State(), platform::MediaPlayer::NoMedia);
    // Exactly one failure: Play must not try the load again.
    EXPECT_EQ(failed.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, RefusesToLoad,
    ::testing::Values(BadFile{"TextNamedMp3", [] { return makeFile("text.mp3", "These are words, not sound.\n"); }},
                      BadFile{"TruncatedAvi",
                              [] {
                                  // A whole, playable AVI is made first, then only its first 300
                                  // bytes are copied, so the header starts right and the rest is
                                  // missing.
                                  QFile f(makeClip("whole.avi", video({"-c:v", "mjpeg", "-c:a", "pcm_s16le"})));
                                  f.open(QIODevice::ReadOnly);
                                  return makeFile("truncated.avi", f.read(300));
                              }},
                      BadFile{"EmptyWav", [] { return makeFile("empty.wav", {}); }},
                      BadFile{"M3uOfMissingFiles", [] { return makeFile("gone.m3u", "nothing.wav\r\nalso.mp3\r\n"); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
