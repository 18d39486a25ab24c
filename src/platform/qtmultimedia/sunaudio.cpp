/*
 * Turns Sun/NeXT sound into WAV without decoding it: rewrapAsWav reads the 24-byte big-endian
 * header, looks the encoding up in kEncodings, builds a 44-byte WAV header and changes only the
 * byte order and the sign of 8-bit PCM. isSunAudio checks just the magic word.
 */
#include "platform/qtmultimedia/sunaudio.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>

namespace platform::sunaudio {

namespace {

// A Sun encoding code with the WAV format tag and sample width that carry its samples unchanged.
struct Encoding
{
    quint32 code;
    quint16 wavFormat; // 1 PCM, 3 IEEE float, 6 A-law, 7 mu-law
    int bytes;         // per sample
};

// The encodings WAV holds sample for sample (G.72x ADPCM and the rest are left to the player).
constexpr Encoding kEncodings[] = {
    {1, 7, 1}, {2, 1, 1}, {3, 1, 2}, {4, 1, 3}, {5, 1, 4}, {6, 3, 4}, {7, 3, 8}, {27, 6, 1},
};

void putLe16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void putLe32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

} // namespace

bool isSunAudio(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayLiteral(".snd");
}

bool rewrapAsWav(const QString& path, const QString& wavPath, QString* reason)
{
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    const QByteArray header = in.read(24);
    if (header.size() < 24 || !header.startsWith(".snd"))
        return fail(QStringLiteral("The file is not Sun/NeXT sound."));
    // Header word i, read big-endian: 1 is the data offset, 2 the data length, 3 the encoding, 4
    // the rate, 5 the channel count.
    const auto field = [&header](int i) { return qFromBigEndian<quint32>(header.constData() + 4 * i); };
    const quint32 offset = field(1);
    const quint32 declared = field(2);
    const quint32 code = field(3);
    const quint32 rate = field(4);
    const quint32 channels = field(5);
    const Encoding* enc = nullptr;
    for (const Encoding& e : kEncodings)
        if (e.code == code)
            enc = &e;
    if (!enc)
        return fail(QStringLiteral("The sound encoding %1 is not rewrapped.").arg(code));
    // Besides rejecting an offset inside the header, these bounds keep rate * frame below 2^32: at
    // most 1000000 * 8 * 64 = 512000000.
    if (offset < 24 || rate == 0 || rate > 1000000 || channels == 0 || channels > 64 || !in.seek(offset))
        return fail(QStringLiteral("The sound file's header is damaged."));
    // A length of all ones means "up to the end of the file"; a damaged one is cut to the file.
    const qint64 available = in.size() - offset;
    qint64 length = declared == 0xffffffffu ? available : qMin<qint64>(declared, available);
    const int frame = enc->bytes * int(channels);
    // Only whole frames are kept: 1003 bytes of 16-bit stereo (frame 4) become 1000.
    length -= length % frame;
    // The RIFF size field holds 36 + length, which must fit 32 bits.
    if (length <= 0 || length > 0xffffffffLL - 44)
        return fail(QStringLiteral("The sound file holds no sound WAV can take."));

    QByteArray out;
    out.append("RIFF");
    putLe32(out, quint32(36 + length));
    out.append("WAVEfmt ");
    putLe32(out, 16);
    putLe16(out, enc->wavFormat);
    putLe16(out, quint16(channels));
    putLe32(out, rate);
    putLe32(out, rate * quint32(frame));
    putLe16(out, quint16(frame));
    putLe16(out, quint16(enc->bytes * 8));
    out.append("data");
    putLe32(out, quint32(length));
    QByteArray samples = in.read(length);
    if (samples.size() != length)
        return fail(in.errorString());
    // Sun sound is big-endian and its 8-bit PCM signed; WAV is little-endian, its 8-bit unsigned.
    char* p = samples.data();
    // Flipping the top bit adds 128 to a signed byte, so -128 (0x80) becomes 0 and 0 becomes 128;
    // A-law and mu-law bytes are left alone.
    if (enc->wavFormat == 1 && enc->bytes == 1) {
        for (qint64 i = 0; i < length; ++i)
            p[i] = char(quint8(p[i]) ^ 0x80);
    } else if (enc->bytes > 1) {
        // Reversing each sample's bytes turns big-endian into little-endian for every width from 2
        // to 8.
        for (qint64 i = 0; i < length; i += enc->bytes)
            std::reverse(p + i, p + i + enc->bytes);
    }

    // QSaveFile replaces wavPath only on commit, so a failed write leaves it as it was.
    QSaveFile wav(wavPath);
    if (!wav.open(QIODevice::WriteOnly) || wav.write(out) != out.size() || wav.write(samples) != samples.size() ||
        !wav.commit())
        return fail(wav.errorString());
    return true;
}

} // namespace platform::sunaudio
