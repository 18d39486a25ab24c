// The player's calls as the multimedia tab and the slide show runner use them, on real media.
#include "imaging/codecs/codecs.h"
#include "mediatest.h"
#include "platform/qtmultimedia/playlist.h"
#include "platform/qtmultimedia/qtmediaplayer.h"
#include "support/tempprogramfolder.h"

#include <QAudioOutput>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

using namespace testsupport::media;
using mediatest::waitForState;
using platform::MediaPlayer;
using platform::QtMediaPlayer;

namespace {

Clip sound(double seconds)
{
    Clip c;
    c.video = false;
    // The frame count scales with the length and is truncated: 0.5 gives 5, 0.3 gives 3, 0.4 gives
    // 4.
    c.frames = int(seconds * 10);
    c.sampleRate = 8000;
    c.outputArgs = {"-c:a", "pcm_s16le"};
    return c;
}

QString redThenBlue()
{
    Clip c;
    // Ten frames: the first five of colour 0, the last five of colour 2. The capture tests read
    // colour 0 as red and colour 2 as blue.
    c.colours = {0, 0, 0, 0, 0, 2, 2, 2, 2, 2};
    c.outputArgs = {"-c:v", "mjpeg", "-q:v", "2"};
    return makeClip("redblue.avi", c);
}

class Player : public mediatest::MediaTest
{
};

// The player's volume is in hundredths of a decibel, kept between -10000 and 0. The audio output
// gets 10^(kept/2000): -600 gives 0.501, -2000 gives 0.1, -1 gives 0.9988, -10000 gives 1e-5.
// -20000 and 500 are clamped to -10000 and 0.
TEST_F(Player, VolumeInHundredthsOfADecibel)
{
    struct Row
    {
        int set;
        int kept;
        float linear;
    };
    const Row rows[] = {
        {-600, -600, 0.501f},    {0, 0, 1.0f},   {-2000, -2000, 0.1f}, {-10000, -10000, 1e-5f}, {-1, -1, 0.9988f},
        {-20000, -10000, 1e-5f}, {500, 0, 1.0f},
    };
    QtMediaPlayer player;
    EXPECT_EQ(player.Volume(), -600) << "the program's default";
    // Set before the first file: the audio output made later takes it.
    player.setVolume(-2000);
    // The audio output exists only once a source is set; it must take the -2000 given before it
    // existed.
    player.setSourcefile(makeClip("volume.wav", sound(0.5)));
    ASSERT_NE(player.audioOutput(), nullptr);
    EXPECT_NEAR(player.audioOutput()->volume(), 0.1f, 1e-4f);
    for (const Row& row : rows) {
        player.setVolume(row.set);
        EXPECT_EQ(player.Volume(), row.kept) << row.set;
        // The tolerance is 0.1% of the expected value, so 1e-5 is checked as tightly as 1.0.
        EXPECT_NEAR(player.audioOutput()->volume(), row.linear, row.linear * 1e-3f) << row.set;
    }
    player.setMute(true);
    EXPECT_TRUE(player.audioOutput()->isMuted());
}

TEST_F(Player, PlayCountZeroRepeatsWithoutEnd)
{
    QtMediaPlayer player;
    player.setPlayCount(0);
    player.setSourcefile(makeClip("loop.wav", sound(0.5)));
    // Connected only after loading, so the states list holds only what Play and the looping cause.
    ASSERT_TRUE(waitForState(player, MediaPlayer::Stopped));
    QList<int> states;
    QObject::connect(&player, &MediaPlayer::StateChanged, [&](int, int s) { states << s; });
    player.Play();
    ASSERT_TRUE(waitForState(player, MediaPlayer::Playing));
    // Twice its length later it still plays.
    QTest::qWait(1100);
    EXPECT_EQ(player.State(), MediaPlayer::Playing);
    // Looping must raise no Stopped between passes; a stop there would start the slide show
    // runner's next file.
    EXPECT_EQ(states, QList<int>{MediaPlayer::Playing});
    // A count of 1 set during play lets the current pass end the playback.
    player.setPlayCount(1);
    ASSERT_TRUE(waitForState(player, MediaPlayer::Stopped, 3000)) << "once again plays to its end";
}

TEST_F(Player, CapturesThePausedFrameAsA24BitBitmap)
{
    testsupport::TempProgramFolder folder;
    QtMediaPlayer player;
    QVideoSink sink;
    mediatest::FrameRecorder recorder(&sink);
    player.setVideoOutput(&sink);
    player.setSourcefile(redThenBlue());
    ASSERT_TRUE(waitForState(player, MediaPlayer::Stopped));
    player.Pause();
    ASSERT_TRUE(waitForState(player, MediaPlayer::Paused));

    const struct
    {
        int position;
        QRgb colour;
    } stops[] = {{2000, frameColour(0)}, {8000, frameColour(2)}};
    for (const auto& stop : stops) {
        // Counted before the seek so that the capture below happens after the new frame arrives.
        const qsizetype seen = recorder.frames.size();
        player.setCurrentTrackingPosition(stop.position);
        QRgb shown = 0;
        ASSERT_TRUE(recorder.waitForFrameAfter(seen, &shown));
        // The clip's own size, 160×120; the saved bitmap must match it.
        EXPECT_EQ(player.videoSize(), QSize(160, 120));
        // A mixed-case ".Bmp" name; the file is still checked to be a BMP.
        const QString path = folder.filePath("a.Bmp");
        QString reason;
        ASSERT_TRUE(player.SaveFrameBitmap(path, -1, &reason)) << reason.toStdString();
        imaging::FileInfo info;
        ASSERT_TRUE(imaging::getFileInfo(path, info));
        EXPECT_EQ(info.formatCode, imaging::FormatCode::Bmp);
        // 24 bits per pixel: no alpha channel in the saved file.
        EXPECT_EQ(info.bitsPerPixel, 24);
        const QImage saved(path);
        ASSERT_EQ(saved.size(), QSize(160, 120));
        const QRgb c = saved.pixel(80, 60);
        // Each channel of the centre pixel may differ by at most 12 from the expected colour, room
        // for MJPEG's loss.
        EXPECT_LE(std::max({std::abs(qRed(c) - qRed(stop.colour)), std::abs(qGreen(c) - qGreen(stop.colour)),
                            std::abs(qBlue(c) - qBlue(stop.colour))}),
                  12)
            << std::hex << c << " at " << std::dec << stop.position;
    }
}

TEST_F(Player, CapturesWhilePlayingAfterAStopAndAtTheEnd)
{
    // While playing, the frame on show is the output's own (the player holds none back from
    // the decoder); a stop blanks the output but not what can be captured, nor does the end.
    testsupport::TempProgramFolder folder;
    QtMediaPlayer player;
    QVideoSink sink;
    mediatest::FrameRecorder recorder(&sink);
    player.setVideoOutput(&sink);
    player.setSourcefile(redThenBlue());
    ASSERT_TRUE(waitForState(player, MediaPlayer::Stopped));
    player.Play();
    ASSERT_TRUE(waitForState(player, MediaPlayer::Playing));
    QRgb first = 0;
    // Any frame counts here, since nothing was recorded before Play.
    ASSERT_TRUE(recorder.waitForFrameAfter(0, &first));
    QString reason;
    EXPECT_TRUE(player.SaveFrameBitmap(folder.filePath("playing.Bmp"), -1, &reason)) << reason.toStdString();
    EXPECT_EQ(QImage(folder.filePath("playing.Bmp")).size(), QSize(160, 120));

    ASSERT_TRUE(waitForState(player, MediaPlayer::Stopped, 5000)) << "plays to its end";
    ASSERT_TRUE(player.SaveFrameBitmap(folder.filePath("end.Bmp"), -1, &reason)) << reason.toStdString();
    // After the natural end the capture still holds the last frame.
    EXPECT_EQ(frameIndexOf(QImage(folder.filePath("end.Bmp")).pixel(80, 60)), 2) << "the last frame is blue";

    player.Play();
    ASSERT_TRUE(waitForState(player, MediaPlayer::Playing));
    // Frames from the first run are counted, so the capture after Stop comes from the new run,
    // which starts again at the beginning.
    const qsizetype seen = recorder.frames.size();
    ASSERT_TRUE(testsupport::waitUntil([&] { return recorder.frames.size() > seen; }));
    player.Stop();
    ASSERT_TRUE(player.SaveFrameBitmap(folder.filePath("stopped.Bmp"), -1, &reason)) << reason.toStdString();
    // Stopped within the first half second, while frames are still red, so frame index 0 shows
    // that Stop kept the current frame and not the last blue one.
    EXPECT_EQ(frameIndexOf(QImage(folder.filePath("stopped.Bmp")).pixel(80, 60)), 0) << "stopped while red";
}

TEST_F(Player, SoundCapturesNothing)
{
    testsupport::TempProgramFolder folder;
    QtMediaPlayer player;
    QVideoSink sink;
    mediatest::FrameRecorder recorder(&sink);
    player.setVideoOutput(&sink);
    QString reason;
    // With no source loaded there is no frame, and the call fails with a fixed reason.
    EXPECT_FALSE(player.SaveFrameBitmap(folder.filePath("none.Bmp"), -1, &reason)) << "nothing loaded";
    EXPECT_EQ(reason, "There is no video frame to capture.");

    // A video shown before, then a sound: the old picture is not the sound's.
    player.setSourcefile(redThenBlue());
    ASSERT_TRUE(waitForState(player, MediaPlayer::Stopped));
    player.Pause();
    player.SeekToStart();
    QRgb shown = 0;
    ASSERT_TRUE(recorder.waitForFrameAfter(0, &shown));
    player.setSourcefile(makeClip("capture.wav", sound(0.5)));
    ASSERT_TRUE(waitForState(player, MediaPlayer::Stopped));
    player.Pause();
    ASSERT_TRUE(waitForState(player, MediaPlayer::Paused));
    reason.clear();
    // A paused sound has no frame of its own: the call fails, and the bitmap file is not created.
    EXPECT_FALSE(player.SaveFrameBitmap(folder.filePath("sound.Bmp"), -1, &reason));
    EXPECT_EQ(reason, "There is no video frame to capture.");
    EXPECT_FALSE(QFile::exists(folder.filePath("sound.Bmp")));
}

TEST_F(Player, LoadsOneFileAfterAnother)
{
    // As the multimedia tab does: one player, a new file each time. Qt 6.4 with GStreamer's own
    // AIFF parser left every other AIFF file loading for ever.
    Clip aiff = sound(0.3);
    aiff.outputArgs = {"-f", "aiff"};
    Clip au = sound(0.3);
    au.outputArgs = {"-f", "au"};
    const QStringList files = {makeClip("row.aif", aiff), makeClip("row.wav", sound(0.3)), makeClip("row.au", au)};
    QtMediaPlayer player;
    // Nine loads on one player, cycling AIFF, WAV, AU three times each; every load must reach
    // Stopped within 2000 ms.
    for (int i = 0; i < 9; ++i) {
        player.setSourcefile(files[i % 3]);
        ASSERT_TRUE(waitForState(player, MediaPlayer::Stopped, 2000)) << files[i % 3].toStdString() << " load " << i;
    }
}

TEST_F(Player, NewSourceClearsTheMarks)
{
    QtMediaPlayer player;
    player.setSourcefile(makeClip("marks.wav", sound(0.5)));
    ASSERT_TRUE(waitForState(player, MediaPlayer::Stopped));
    // Start set directly at 0.1; the end is marked at the current position, so only `>= 0` is
    // checked.
    player.setSelectionStart(0.1);
    player.MarkSelectionEnd();
    EXPECT_DOUBLE_EQ(player.SelectionStart(), 0.1);
    EXPECT_GE(player.SelectionEnd(), 0.0);
    // Checked right after the call, without waiting for the load: the marks are cleared at once.
    player.setSourcefile(makeClip("marks2.wav", sound(0.5)));
    EXPECT_EQ(player.SelectionStart(), MediaPlayer::Unmarked);
    EXPECT_EQ(player.SelectionEnd(), MediaPlayer::Unmarked);
}

TEST_F(Player, M3uPlaysItsEntriesInOrderThenStops)
{
    testsupport::TempProgramFolder folder;
    // The clips are copied into one folder so that the list's relative names resolve against the
    // list's own folder.
    QFile::copy(makeClip("one.wav", sound(0.5)), folder.filePath("one.wav"));
    QFile::copy(makeClip("two.wav", sound(0.4)), folder.filePath("two.wav"));
    // missing.wav sits between the two real files and must be skipped, not played or counted.
    folder.writeFile("list.m3u", "#EXTM3U\r\none.wav\r\nmissing.wav\r\ntwo.wav\r\n");
    QtMediaPlayer player;
    QList<int> entries;
    // Indexes refer to entries(), so index 1 is two.wav.
    QObject::connect(&player, &QtMediaPlayer::EntryStarted, [&](int index) { entries << index; });
    QList<int> states;
    QObject::connect(&player, &MediaPlayer::StateChanged, [&](int, int s) { states << s; });
    player.setSourcefile(folder.filePath("list.m3u"));
    // Read before loading finishes: absolute paths, with the missing entry already dropped.
    EXPECT_EQ(player.entries(), (QStringList{folder.filePath("one.wav"), folder.filePath("two.wav")}));
    ASSERT_TRUE(waitForState(player, MediaPlayer::Stopped));
    player.Play();
    ASSERT_TRUE(waitForState(player, MediaPlayer::Playing));
    // Waits up to 5000 ms until both entries have started.
    ASSERT_TRUE(testsupport::waitUntil([&] { return entries.size() == 2; }, 5000));
    ASSERT_TRUE(waitForState(player, MediaPlayer::Stopped, 5000));
    EXPECT_EQ(entries, (QList<int>{0, 1}));
    // The move to the second entry is not a stop: the slide show runner would start its next file.
    EXPECT_EQ(states, (QList<int>{MediaPlayer::Stopped, MediaPlayer::Playing, MediaPlayer::Stopped}));
}

struct ParseRow
{
    const char* name;
    platform::playlist::Kind kind;
    QByteArray text;
    QStringList expected; // relative to the list's folder "/music"
};

void PrintTo(const ParseRow& row, std::ostream* os)
{
    *os << row.name;
}

class PlayListText : public ::testing::TestWithParam<ParseRow>
{
};

// Entries are resolved against "/music". The candidates of each entry are joined with " | ", so an
// ASX entry with several refs becomes one string.
TEST_P(PlayListText, GivesItsEntriesInOrder)
{
    using platform::playlist::parse;
    const ParseRow& row = GetParam();
    QStringList got;
    for (const auto& entry : parse(row.text, row.kind, "/music"))
        got << entry.candidates.join(" | ");
    EXPECT_EQ(got, row.expected);
}

using K = platform::playlist::Kind;
// Rows cover: M3U comment and blank lines skipped; backslashes become slashes and ".." climbs out
// of /music; file URLs decoded and other URLs kept as they are; a byte-order mark dropped; text
// that is not UTF-8 read as Windows-1252; ASX tags in any letter case; ASX comments, entryref tags
// and entries without a ref giving nothing; entities decoded; unquoted hrefs; an unopened entry
// ending at the next entry; and text that is no list giving no entries.
INSTANTIATE_TEST_SUITE_P(
    Parser, PlayListText,
    ::testing::Values(
        ParseRow{"M3uCommentsAndBlankLines",
                 K::M3u,
                 "#EXTM3U\n#EXTINF:12,Song\na.mp3\n\n   \nb.wav\n",
                 {"/music/a.mp3", "/music/b.wav"}},
        ParseRow{"M3uCrLfAndBackslashes",
                 K::M3u,
                 "Sub\\One.mp3\r\n..\\Other\\Two.wav\r\n",
                 {"/music/Sub/One.mp3", "/Other/Two.wav"}},
        ParseRow{"M3uAbsoluteAndFileUrls",
                 K::M3u,
                 "/srv/a.ogg\nfile:///srv/b%20c.mp3\nhttp://host/radio\n",
                 {"/srv/a.ogg", "/srv/b c.mp3", "http://host/radio"}},
        ParseRow{"M3uUtf8WithBom", K::M3u, "\xef\xbb\xbf#EXTM3U\nCaf\xc3\xa9.mp3\n", {"/music/Caf\u00e9.mp3"}},
        ParseRow{"M3uWindows1252",
                 K::M3u,
                 "Caf\xe9.mp3\r\nNa\xefve.wav\r\n",
                 {"/music/Caf\u00e9.mp3", "/music/Na\u00efve.wav"}},
        ParseRow{"AsxAnyLetterCase",
                 K::Asx,
                 "<ASX version=\"3.0\"><Entry><REF HREF=\"one.wmv\"/></Entry><entry><ref href='two.asf'></entry></asx>",
                 {"/music/one.wmv", "/music/two.asf"}},
        ParseRow{"AsxAlternativesCommentsAndEntities",
                 K::Asx,
                 "<asx><!-- <entry><ref href=\"hidden.wmv\"/></entry> --><entry><title>A &amp; B</title>"
                 "<ref href=\"a&amp;b.wmv\"/><ref href=\"mms://host/a\"/></entry><entryref href=\"more.asx\"/>"
                 "<entry><ref href=unquoted.wma /></entry><entry><title>no ref</title></entry></asx>",
                 {"/music/a&b.wmv | mms://host/a", "/music/unquoted.wma"}},
        ParseRow{"AsxUnclosedEntry",
                 K::Asx,
                 "<asx><entry><ref href=\"x.wmv\"><entry><ref href=\"y.wmv\"></asx>",
                 {"/music/x.wmv", "/music/y.wmv"}},
        ParseRow{"NotAList", K::Asx, "just words", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayListFile, FindsEntriesWhoseNamesDifferInLetterCase)
{
    testsupport::TempProgramFolder folder;
    folder.makeDir("Sub");
    folder.writeFile("Sub/Song.MP3", "x");
    // Two names that differ from the real file only in letter case and slash kind, one missing
    // file, and a folder name.
    folder.writeFile("list.m3u", "sub/song.mp3\r\nSUB\\SONG.mp3\r\nmissing.mp3\r\nSub\r\n");
    const QString song = folder.filePath("Sub/Song.MP3");
    // Both mismatched names resolve to the file's real path, duplicates kept; the missing file and
    // the folder are dropped.
    EXPECT_EQ(platform::playlist::playableEntries(folder.filePath("list.m3u")), (QStringList{song, song}));
}

} // namespace
