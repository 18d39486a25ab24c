/*
 * Produces media fixtures in a cache shared by test programs. makeClip writes solid-colour raw RGB
 * frames, optionally with a sine tone, and has ffmpeg encode them; makeFile stores given bytes.
 * Both go through cached, which names a folder after a hash of the recipe and builds it only when
 * missing. frameColour and frameIndexOf map frame numbers to palette colours and back, so a test
 * can tell which frame it decoded. midiBytes and rmiBytes assemble small MIDI files in memory, and
 * prepareMediaTests sets the GStreamer registry variable for later GStreamer use.
 */
#include "support/mediabuilders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>
#include <array>
#include <gtest/gtest.h>
#include <unistd.h>

namespace testsupport::media {

namespace {

// Distinct after lossy coding: saturated colours at least 120 apart in some channel, no black
// (what an empty picture looks like).
constexpr std::array<QRgb, 10> kPalette = {
    0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00, 0xffff00ff,
    0xff00ffff, 0xffffffff, 0xffff8000, 0xff8000ff, 0xff808080,
};

QString cacheFolder()
{
    return QStringLiteral(LUMORA_MEDIA_CACHE);
}

// Builds a file into a private folder and moves it into the cache in one rename, so test
// programs running side by side never see a half-made file.
QString cached(const QString& fileName, const QByteArray& key, const std::function<bool(const QString&)>& make)
{
    // The folder is named by the first 12 hex digits of the key's SHA-1; the "v1" prefixes in the
    // keys change the name, which forces a rebuild.
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(12));
    const QString folder = cacheFolder() + '/' + hash;
    const QString path = folder + '/' + fileName;
    // An existing file is reused with no rebuild.
    if (QFileInfo::exists(path))
        return path;
    QDir().mkpath(cacheFolder());
    // The scratch name carries the process id, and leftovers under that name are cleared first.
    const QString scratch = folder + QStringLiteral(".part-%1").arg(::getpid());
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch);
    // A failed build leaves nothing in the cache and returns an empty string.
    if (!make(scratch + '/' + fileName)) {
        QDir(scratch).removeRecursively();
        return {};
    }
    if (!QDir().rename(scratch, folder))
        QDir(scratch).removeRecursively(); // another program made it first
    return path;
}

QByteArray varLength(quint32 value)
{
    // Seven bits a byte, with the high bit on every byte but the last: 200 becomes 0x81 0x48, and
    // 0 becomes one zero byte.
    QByteArray bytes(1, char(value & 0x7f));
    while (value >>= 7)
        bytes.prepend(char((value & 0x7f) | 0x80));
    return bytes;
}

// Big-endian for the MIDI chunk lengths.
QByteArray be32(quint32 v)
{
    QByteArray b(4, 0);
    qToBigEndian(v, b.data());
    return b;
}

// Little-endian for the RIFF sizes.
QByteArray le32(quint32 v)
{
    QByteArray b(4, 0);
    qToLittleEndian(v, b.data());
    return b;
}

} // namespace

void prepareMediaTests()
{
    qputenv("GST_REGISTRY_1_0", QByteArrayLiteral(LUMORA_GST_REGISTRY));
}

QRgb frameColour(int index)
{
    // Indices wrap around the palette: 12 gives entry 2.
    return kPalette[size_t(index) % kPalette.size()];
}

int frameIndexOf(QRgb seen, int* distance)
{
    int best = -1;
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < kPalette.size(); ++i) {
        const QRgb p = kPalette[i];
        // Distance is the largest difference in red, green or blue, and alpha is ignored; the
        // strict "<" gives ties to the earlier entry.
        const int d = std::max(
            {std::abs(qRed(p) - qRed(seen)), std::abs(qGreen(p) - qGreen(seen)), std::abs(qBlue(p) - qBlue(seen))});
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    if (distance)
        *distance = bestDistance;
    return best;
}

bool runTool(const QString& tool, const QStringList& args, QByteArray* out, QString* error)
{
    QProcess process;
    process.start(tool, args);
    if (!process.waitForStarted(10000)) {
        if (error)
            *error = tool + QStringLiteral(" did not start: ") + process.errorString();
        return false;
    }
    // Closing standard input lets a tool that reads it see end of input instead of waiting.
    process.closeWriteChannel();
    // The tool gets 60 seconds; a timeout, crash or nonzero exit code counts as failure, with its
    // standard error in the message.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = tool + ' ' + args.join(' ') + QStringLiteral(" failed: ") +
                     QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    if (out)
        *out = process.readAllStandardOutput();
    return true;
}

QString makeClip(const QString& fileName, const Clip& clip)
{
    // The key holds every field that shapes the output, so any change gives a new cache folder.
    QByteArray key = "clip v1|" + fileName.toUtf8();
    key += QStringLiteral("|%1|%2|%3x%4|%5|%6|%7|%8|")
               .arg(clip.frames)
               .arg(clip.fps)
               .arg(clip.size.width())
               .arg(clip.size.height())
               .arg(clip.video)
               .arg(clip.sampleRate)
               .arg(clip.channels)
               .arg(clip.frequency)
               .toUtf8();
    for (int c : clip.colours)
        key += QByteArray::number(c) + ',';
    key += clip.outputArgs.join('|').toUtf8();

    QString failure;
    const QString path = cached(fileName, key, [&](const QString& target) {
        QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                         QStringLiteral("-y")};
        const QString raw = target + QStringLiteral(".rgb");
        if (clip.video) {
            QFile frames(raw);
            if (!frames.open(QIODevice::WriteOnly))
                return false;
            // qsizetype keeps width times height from overflowing int.
            const qsizetype pixels = qsizetype(clip.size.width()) * clip.size.height();
            for (int i = 0; i < clip.frames; ++i) {
                // Without colours, frame i shows colour i; a list shorter than the frame count
                // yields 0 past its end, so {3, 5} over 4 frames gives 3, 5, 0, 0.
                const QRgb c = frameColour(clip.colours.isEmpty() ? i : clip.colours.value(i));
                QByteArray frame(pixels * 3, 0);
                for (qsizetype p = 0; p < pixels; ++p) {
                    frame[p * 3] = char(qRed(c));
                    frame[p * 3 + 1] = char(qGreen(c));
                    frame[p * 3 + 2] = char(qBlue(c));
                }
                frames.write(frame);
            }
            frames.close();
            args << QStringLiteral("-f") << QStringLiteral("rawvideo") << QStringLiteral("-pix_fmt")
                 << QStringLiteral("rgb24") << QStringLiteral("-s")
                 << QStringLiteral("%1x%2").arg(clip.size.width()).arg(clip.size.height()) << QStringLiteral("-r")
                 << QString::number(clip.fps) << QStringLiteral("-i") << raw;
        }
        // The tone lasts frames / fps seconds, for example 25 frames at 25 fps is 1 second, even
        // for a clip with no video.
        if (clip.sampleRate > 0) {
            const double seconds = double(clip.frames) / clip.fps;
            args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                 << QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3")
                        .arg(clip.frequency)
                        .arg(clip.sampleRate)
                        .arg(seconds)
                 << QStringLiteral("-ac") << QString::number(clip.channels);
        }
        // Output arguments come after every input so ffmpeg applies them to the output file.
        args << clip.outputArgs << target;
        const bool ok = runTool(QStringLiteral("ffmpeg"), args, nullptr, &failure);
        // The raw frames go whether or not ffmpeg succeeded.
        QFile::remove(raw);
        return ok;
    });
    // The failure is recorded without stopping the test, and the empty path is returned.
    EXPECT_FALSE(path.isEmpty()) << fileName.toStdString() << ": " << failure.toStdString();
    return path;
}

QString makeFile(const QString& fileName, const QByteArray& bytes)
{
    // The bytes themselves are part of the key, so different content never shares a cache folder.
    return cached(fileName, "file v1|" + fileName.toUtf8() + '|' + bytes, [&](const QString& target) {
        QFile f(target);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    });
}

QByteArray midiBytes(double seconds)
{
    // 96 ticks a quarter note at 120 beats a minute: 192 ticks a second.
    const quint32 ticks = quint32(seconds * 192 + 0.5);
    QByteArray track;
    track += varLength(0) + QByteArray("\xff\x51\x03\x07\xa1\x20", 6); // tempo 500000 us
    track += varLength(0) + QByteArray("\xc0\x00", 2);                 // piano
    track += varLength(0) + QByteArray("\x90\x3c\x64", 3);             // middle C on
    track += varLength(ticks) + QByteArray("\x80\x3c\x00", 3);         // off
    track += varLength(0) + QByteArray("\xff\x2f\x00", 3);             // end of track
    QByteArray header = "MThd" + be32(6) + QByteArray("\x00\x00\x00\x01\x00\x60", 6);
    // The track length is taken from the built track.
    return header + "MTrk" + be32(quint32(track.size())) + track;
}

QByteArray rmiBytes(double seconds)
{
    const QByteArray midi = midiBytes(seconds);
    // For MIDI of N bytes, the data chunk is N + 8 bytes and the RIFF size is N + 12, which counts
    // "RMID" and the data chunk.
    const QByteArray data = "data" + le32(quint32(midi.size())) + midi;
    return "RIFF" + le32(quint32(4 + data.size())) + "RMID" + data;
}

} // namespace testsupport::media
