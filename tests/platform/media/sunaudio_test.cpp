// Sun/NeXT sound goes to the player rewrapped as WAV: the samples must come out the same, and
// the player must load it, file after file, with its length.
#include "mediatest.h"
#include "platform/qtmultimedia/qtmediaplayer.h"
#include "platform/qtmultimedia/sunaudio.h"
#include "support/tempprogramfolder.h"

#include <QFile>

using namespace testsupport::media;
using mediatest::waitForState;
using platform::MediaPlayer;
using platform::QtMediaPlayer;
namespace sunaudio = platform::sunaudio;

namespace {

// Builds a sound-only clip that the tool writes into the au container with the given sample codec.
// The 5 frames at 8000 Hz make the half second that the duration check below expects.
Clip sunSound(const char* codec, int channels = 1)
{
    Clip c;
    c.video = false;
    c.frames = 5; // half a second
    c.sampleRate = 8000;
    c.channels = channels;
    c.outputArgs = {"-f", "au", "-c:a", codec};
    return c;
}

// The samples ffmpeg decodes from `path`, as 32-bit floats.
QByteArray decoded(const QString& path)
{
    QByteArray out;
    QString error;
    // Both files are decoded to one raw float format, so files that differ in container and in
    // stored sample encoding can still be compared byte for byte. If the run fails, whatever was
    // captured is still returned, and the caller's isEmpty check catches it.
    EXPECT_TRUE(runTool("ffmpeg", {"-v", "error", "-i", path, "-f", "f32le", "-c:a", "pcm_f32le", "-"}, &out, &error))
        << error.toStdString();
    return out;
}

class SunAudio : public mediatest::MediaTest
{
};

TEST_F(SunAudio, RewrapKeepsEverySampleOfEachEncoding)
{
    // Each row pairs a codec with a channel count. The two-channel rows check that interleaved
    // samples survive the rewrap as well as mono ones do.
    const struct
    {
        const char* codec;
        int channels;
    } rows[] = {
        {"pcm_mulaw", 1}, {"pcm_alaw", 1},  {"pcm_s8", 1},    {"pcm_s16be", 2},
        {"pcm_s24be", 1}, {"pcm_s32be", 1}, {"pcm_f32be", 1}, {"pcm_f64be", 2},
    };
    testsupport::TempProgramFolder folder;
    // One player serves every row, so each setSourcefile must replace the previous file and reach
    // Stopped again with the new file's length.
    QtMediaPlayer player;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.codec);
        const QString au =
            makeClip(QString("%1-%2.au").arg(row.codec).arg(row.channels), sunSound(row.codec, row.channels));
        // Detection is checked before rewrapping, so that a failure further down points at the
        // conversion and not at recognising the file.
        ASSERT_TRUE(sunaudio::isSunAudio(au));
        const QString wav = folder.filePath(QString(row.codec) + ".wav");
        QString reason;
        ASSERT_TRUE(sunaudio::rewrapAsWav(au, wav, &reason)) << reason.toStdString();
        const QByteArray expected = decoded(au);
        ASSERT_FALSE(expected.isEmpty());
        // The samples are compared after decoding, not the raw bytes, because the WAV header and
        // container differ from the au file while the audio must not.
        EXPECT_EQ(decoded(wav), expected);

        player.setSourcefile(au);
        // Stopped is read as the state that follows a successful load. The wait is bounded at 3000
        // ms.
        ASSERT_TRUE(waitForState(player, MediaPlayer::Stopped, 3000));
        EXPECT_NEAR(player.duration(), 0.5, 0.05);
        // The player must keep reporting the .au path, whatever file it actually reads.
        EXPECT_EQ(player.sourcefile(), au) << "callers still see the file they opened";
    }
}

TEST_F(SunAudio, DamagedOrForeignFilesAreRefused)
{
    testsupport::TempProgramFolder folder;
    // Builds a header of 24 bytes: the 4-byte magic followed by five big-endian words. The 16 zero
    // bytes appended after it match the declared offset of 24 and size of 16, so only the encoding
    // word makes this file unacceptable.
    QByteArray header(".snd", 4);
    // Appends v most significant byte first. For example, 8000 (0x00001F40) appends 00 00 1F 40.
    auto be32 = [&header](quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            header.append(char((v >> shift) & 0xff));
    };
    be32(24);   // data offset
    be32(16);   // data size
    be32(23);   // G.721 ADPCM: not rewrapped
    be32(8000); // rate
    be32(1);    // channels
    header.append(16, '\0');
    const struct
    {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"adpcm.au", header},
        {"short.au", header.left(20)},
        {"text.au", "not sound at all, just words"},
    };
    // Every row writes to the same out.wav path, so the exists check also confirms that no earlier
    // row left a file behind.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(folder.writeFile(row.name, row.bytes));
        const QString path = folder.filePath(row.name);
        QString reason;
        EXPECT_FALSE(sunaudio::rewrapAsWav(path, folder.filePath("out.wav"), &reason));
        EXPECT_FALSE(reason.isEmpty());
        // A refused conversion must leave no partial WAV behind.
        EXPECT_FALSE(QFile::exists(folder.filePath("out.wav")));
    }
}

} // namespace
