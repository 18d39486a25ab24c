// The MCI player: CD rules, an audio CD read by libcdio from a BIN/CUE image made here, and a
// Video CD's ".DAT".
#include "mediatest.h"
#include "platform/mci/cddisc.h"
#include "platform/mci/cdrules.h"
#include "platform/mci/systemmciplayer.h"
#include "support/tempprogramfolder.h"

#include <QFile>
#include <QtEndian>

using namespace platform::mci;
using platform::MciPlayer;
using platform::SystemMciPlayer;

namespace {

// Three four-second tracks.
CdToc threeTracks()
{
    CdToc toc;
    toc.tracks = {{1, 0, 300, true}, {2, 300, 600, true}, {3, 600, 900, true}};
    return toc;
}

TEST(CdRules, GoToStartAndGoToEnd)
{
    const CdToc toc = threeTracks();
    const struct
    {
        int at;
        int toStart;
        std::optional<int> toEnd;
        int playEnd;
    } rows[] = {
        {0, 0, 300, 900},              // first track, first second: nothing before it
        {200, 0, 300, 900},            //
        {300, 0, 600, 900},            // start of track 2: back to track 1
        {374, 0, 600, 900},            // still within its first second
        {375, 300, 600, 900},          // a second in: its own start
        {599, 300, 600, 900},          //
        {650, 300, std::nullopt, 900}, // within track 3's first second: track 2
        {899, 600, std::nullopt, 900}, // late in the last track: its start; nothing after it
    };
    for (const auto& row : rows) {
        EXPECT_EQ(toStartTarget(toc, row.at), row.toStart) << row.at;
        EXPECT_EQ(toEndTarget(toc, row.at), row.toEnd) << row.at;
        EXPECT_EQ(playEnd(toc, row.at), row.playEnd) << row.at;
    }
    // Data tracks are skipped and end the play.
    CdToc mixed = threeTracks();
    mixed.tracks[1].audio = false;
    EXPECT_EQ(toEndTarget(mixed, 10), 600);
    EXPECT_EQ(toStartTarget(mixed, 610), 0);
    EXPECT_EQ(playEnd(mixed, 10), 300);
    EXPECT_EQ(mixed.indexOf(3), 2);
    EXPECT_EQ(mixed.indexOf(4), -1);
}

class AudioCd : public mediatest::MediaTest
{
protected:
    void SetUp() override
    {
        // Three one-second tracks of ffmpeg's PCM, 75 sectors each, at different pitches.
        for (int t = 1; t <= 3; ++t) {
            testsupport::media::Clip c;
            c.video = false;
            c.sampleRate = 44100;
            c.channels = 2;
            c.frequency = 220 * t;
            c.outputArgs = {"-f", "s16le", "-c:a", "pcm_s16le"};
            QFile pcm(testsupport::media::makeClip(QString("track%1.pcm").arg(t), c));
            ASSERT_TRUE(pcm.open(QIODevice::ReadOnly));
            tracks << pcm.readAll();
            ASSERT_EQ(tracks.last().size(), 75 * kSectorBytes);
        }
        folder.writeFile("disc.bin", tracks.join());
        folder.writeFile("disc.cue", "FILE \"disc.bin\" BINARY\r\n"
                                     "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                                     "  TRACK 02 AUDIO\r\n    INDEX 01 00:01:00\r\n"
                                     "  TRACK 03 AUDIO\r\n    INDEX 01 00:02:00\r\n");
    }

    QString cue() const { return folder.filePath("disc.cue"); }

    // A ".CDA" record naming `track`.
    QString cda(int track)
    {
        QByteArray b(44, 0);
        std::memcpy(b.data(), "RIFF$\0\0\0CDDAfmt \x18\0\0\0\x01\0", 22);
        qToLittleEndian<quint16>(quint16(track), b.data() + 22);
        const QString name = QString("Track%1.cda").arg(track);
        folder.writeFile(name, b);
        return folder.filePath(name);
    }

    testsupport::TempProgramFolder folder;
    QList<QByteArray> tracks;
};

TEST_F(AudioCd, LibcdioReadsTheImage)
{
    QString error;
    const auto disc = CdDisc::open(CdDisc::findDrive(cue(), &error), &error);
    ASSERT_TRUE(disc) << error.toStdString();
    ASSERT_EQ(disc->toc().tracks.size(), 3);
    EXPECT_EQ(disc->toc().tracks[1].number, 2);
    EXPECT_EQ(disc->toc().tracks[1].start, 75);
    EXPECT_EQ(disc->toc().tracks[2].end, 225);
    QByteArray pcm(75 * kSectorBytes, 0);
    ASSERT_TRUE(disc->readSectors(75, 75, pcm.data()));
    EXPECT_TRUE(pcm == tracks[1]) << "track 2 differs from the PCM it was made of";
}

TEST_F(AudioCd, MissingDriveOrDisc)
{
    QString error;
    EXPECT_TRUE(CdDisc::findDrive("/dev/no-such-cdrom", &error).isEmpty());
    EXPECT_EQ(error, "No CD drive was found.");
    SystemMciPlayer player(nullptr, "/dev/no-such-cdrom");
    error.clear();
    EXPECT_FALSE(player.Open(cda(1), MciPlayer::Device::CdAudio, 0, &error));
    EXPECT_EQ(error, "No CD drive was found.");
    EXPECT_EQ(player.State(), MciPlayer::NotReady);

    // A drive with a data disc: known once the disc is read, off the user-interface thread.
    folder.writeFile("data.bin", QByteArray(75 * kSectorBytes, 0));
    folder.writeFile("data.cue", "FILE \"data.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n");
    SystemMciPlayer dataDisc(nullptr, folder.filePath("data.cue"));
    QSignalSpy failed(&dataDisc, &MciPlayer::Failed);
    ASSERT_TRUE(dataDisc.Open(cda(1), MciPlayer::Device::CdAudio, 0, &error));
    dataDisc.Play();
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(failed.first().first().toString(), "No audio CD is in the drive.");
    EXPECT_EQ(dataDisc.State(), MciPlayer::NotReady);
}

TEST_F(AudioCd, OpensTheTrackTheRecordNames)
{
    SystemMciPlayer player(nullptr, cue());
    QString error;
    // Fourth in the file list, but the record says track 2.
    ASSERT_TRUE(player.Open(cda(2), MciPlayer::Device::CdAudio, 3, &error)) << error.toStdString();
    ASSERT_TRUE(testsupport::waitUntil([&] { return player.State() == MciPlayer::Stopped; }));
    EXPECT_EQ(player.track(), 2);
    EXPECT_EQ(player.sector(), 75);
    // No record: the position in the list counts.
    folder.writeFile("plain.cda", "x");
    ASSERT_TRUE(player.Open(folder.filePath("plain.cda"), MciPlayer::Device::CdAudio, 2, &error));
    ASSERT_TRUE(testsupport::waitUntil([&] { return player.State() == MciPlayer::Stopped; }));
    EXPECT_EQ(player.track(), 3);
    QSignalSpy failed(&player, &MciPlayer::Failed);
    ASSERT_TRUE(player.Open(cda(9), MciPlayer::Device::CdAudio, 0, &error));
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(failed.first().first().toString(), "The CD in the drive has no audio track 9.");
}

TEST_F(AudioCd, PlaysOnAcrossTracksAndStopsAfterTheLast)
{
    SystemMciPlayer player(nullptr, cue());
    QString error;
    ASSERT_TRUE(player.Open(cda(2), MciPlayer::Device::CdAudio, 0, &error)) << error.toStdString();
    QList<int> states;
    QObject::connect(&player, &MciPlayer::StateChanged, [&](int, int s) { states << s; });

    player.Play(); // as the open routine does, before the disc has been read
    ASSERT_TRUE(testsupport::waitUntil([&] { return player.State() == MciPlayer::Playing; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return player.sector() > 80; }, 3000)) << "the CD does not move";
    player.ToEnd(); // the next track, still playing
    EXPECT_EQ(player.track(), 3);
    EXPECT_EQ(player.State(), MciPlayer::Playing);
    player.ToStart(); // within track 3's first second: back to track 2
    EXPECT_EQ(player.track(), 2);
    EXPECT_EQ(player.State(), MciPlayer::Playing);

    player.Pause();
    EXPECT_EQ(player.State(), MciPlayer::Paused);
    const int held = player.sector();
    QTest::qWait(150);
    EXPECT_EQ(player.sector(), held) << "a paused CD stands still";
    player.Pause(); // toggles back
    EXPECT_EQ(player.State(), MciPlayer::Playing);

    player.ToEnd();
    player.ToEnd(); // after the last track
    EXPECT_EQ(player.State(), MciPlayer::Stopped);
    EXPECT_EQ(states, (QList<int>{MciPlayer::Stopped, MciPlayer::Playing, MciPlayer::Paused, MciPlayer::Playing,
                                  MciPlayer::Stopped}));

    // Played to the end of the disc, it stops by itself.
    player.Stop();
    ASSERT_TRUE(player.Open(cda(3), MciPlayer::Device::CdAudio, 0, &error));
    player.Play();
    ASSERT_TRUE(testsupport::waitUntil([&] { return player.State() == MciPlayer::Playing; }));
    EXPECT_TRUE(testsupport::waitUntil([&] { return player.State() == MciPlayer::Stopped; }, 4000));
    EXPECT_EQ(player.track(), 3);
}

TEST(VideoCd, DatPlaysAndStops)
{
    testsupport::media::prepareMediaTests();
    testsupport::TempProgramFolder folder;
    const QString mpg = testsupport::media::makeClip("vcd.mpg", [] {
        testsupport::media::Clip c;
        c.frames = 25;
        c.fps = 25;
        c.sampleRate = 44100;
        c.outputArgs = {"-target", "pal-vcd"};
        return c;
    }());
    ASSERT_TRUE(QFile::copy(mpg, folder.filePath("AVSEQ01.DAT")));
    SystemMciPlayer player;
    QString error;
    ASSERT_TRUE(player.Open(folder.filePath("AVSEQ01.DAT"), MciPlayer::Device::DigitalAudioTape, 0, &error));
    QList<int> states;
    QObject::connect(&player, &MciPlayer::StateChanged, [&](int, int s) { states << s; });
    player.Play();
    ASSERT_TRUE(testsupport::waitUntil([&] { return player.State() == MciPlayer::Playing; }, 10000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return player.State() == MciPlayer::Stopped; }, 10000));
    EXPECT_EQ(states.last(), MciPlayer::Stopped);
    EXPECT_FALSE(player.Open(folder.filePath("missing.DAT"), MciPlayer::Device::DigitalAudioTape, 0, &error));
}

} // namespace
