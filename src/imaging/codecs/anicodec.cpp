// Windows animated cursors: a RIFF "ACON" file holding a header, optional step rates and order,
// and a list of icon or cursor files (one per frame), which Qt's icon reader decodes.
#include "imaging/codecs/bytereader.h"
#include "imaging/codecs/codec.h"

#include <QBuffer>
#include <QImageReader>

namespace imaging::detail {

namespace {

// Caps the rate and sequence entries read from one chunk and the frames taken from the frame list,
// so a length field in a damaged file cannot make these lists grow without bound.
constexpr quint32 kMaxSteps = 4096;

// What parse collects from the chunks: each frame's icon or cursor file bytes, per-step rates and
// the play order. playOrder turns these into frames.
struct Animation
{
    quint32 steps = 0;
    // Used for any step without its own entry in rates; 10 jiffies become 10 * 1000 / 60 = 166 ms.
    quint32 defaultRate = 10; // in jiffies of 1/60 s
    QList<QByteArray> icons;
    QList<quint32> rates;
    QList<quint32> sequence;
};

// Packs four characters into the value ByteReader::le32 returns for them in the file, so chunk ids
// compare as plain integers.
quint32 tag(const char* s)
{
    return quint32(uchar(s[0])) | quint32(uchar(s[1])) << 8 | quint32(uchar(s[2])) << 16 | quint32(uchar(s[3])) << 24;
}

bool parse(const Source& source, Animation& anim, QString* error)
{
    ByteReader r(source.data);
    if (r.le32(0) != tag("RIFF") || r.le32(8) != tag("ACON"))
        return setError(error, corruptText(source, QStringLiteral("not a RIFF animated cursor")));
    // The RIFF size counts from byte 8, so the chunks end at size + 8, or earlier when the file is
    // shorter.
    const qint64 end = qMin<qint64>(r.size(), qint64(r.le32(4)) + 8);
    qint64 pos = 12;
    bool haveHeader = false;
    while (pos + 8 <= end) {
        const quint32 id = r.le32(pos), length = r.le32(pos + 4);
        const qint64 body = pos + 8;
        if (qint64(length) > end - body)
            break; // a truncated last chunk: keep what came before
        if (id == tag("anih") && length >= 36) {
            anim.steps = r.le32(body + 8);
            anim.defaultRate = r.le32(body + 28);
            // Bit 0 of the header's flags set means each frame is a whole icon or cursor file;
            // clear means raw pixel data, which is refused.
            if ((r.le32(body + 32) & 1) == 0)
                return setError(error, corruptText(source, QStringLiteral("raw frame data is not supported")));
            haveHeader = true;
        } else if (id == tag("rate") || id == tag("seq ")) {
            QList<quint32>& list = id == tag("rate") ? anim.rates : anim.sequence;
            for (quint32 i = 0; i + 4 <= length && i / 4 < kMaxSteps; i += 4)
                list.append(r.le32(body + i));
        } else if (id == tag("LIST") && length >= 4 && r.le32(body) == tag("fram")) {
            qint64 sub = body + 4;
            const qint64 listEnd = body + length;
            while (sub + 8 <= listEnd && anim.icons.size() < qsizetype(kMaxSteps)) {
                const quint32 subLength = r.le32(sub + 4);
                if (qint64(subLength) > listEnd - sub - 8)
                    break;
                if (r.le32(sub) == tag("icon"))
                    anim.icons.append(source.data.mid(sub + 8, subLength));
                sub += 8 + subLength + (subLength & 1);
            }
        }
        // Chunk bodies are padded to an even length: a 7-byte body puts the next chunk at body +
        // 8.
        pos = body + length + (length & 1);
    }
    if (!haveHeader || anim.icons.isEmpty())
        return setError(error, corruptText(source, haveHeader ? QStringLiteral("no frames")
                                                              : QStringLiteral("no animation header")));
    return true;
}

QImage decodeIcon(const QByteArray& icon)
{
    QBuffer buffer;
    buffer.setData(icon);
    buffer.open(QIODevice::ReadOnly);
    // Byte 2 is the low byte of the icon directory's type field, 2 for a cursor, so the matching
    // Qt reader is chosen with content sniffing off.
    QImageReader reader(&buffer, icon.size() > 2 && icon[2] == 2 ? "cur" : "ico");
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

// The frames in play order (the sequence chunk may repeat or reorder them).
QList<AnimationFrame> playOrder(const Source& source, const Animation& anim, QString* error)
{
    QList<QImage> decoded(anim.icons.size());
    QList<AnimationFrame> frames;
    const quint32 steps = anim.sequence.isEmpty() ? quint32(anim.icons.size()) : quint32(anim.sequence.size());
    for (quint32 step = 0; step < steps; ++step) {
        const quint32 index = anim.sequence.isEmpty() ? step : anim.sequence[step];
        // Sequence entries naming a frame that does not exist are dropped rather than failing the
        // whole file.
        if (index >= quint32(anim.icons.size()))
            continue;
        // A frame is decoded once and reused when the sequence repeats it; a frame that fails to
        // decode is skipped.
        if (decoded[index].isNull())
            decoded[index] = decodeIcon(anim.icons[index]);
        if (decoded[index].isNull())
            continue;
        const quint32 jiffies = step < quint32(anim.rates.size()) ? anim.rates[step] : anim.defaultRate;
        // Jiffies become milliseconds, capped at 60000 jiffies (1,000,000 ms) so the product stays
        // within 32 bits; 6 jiffies give 100 ms.
        frames.append({decoded[index], int(qMin<quint32>(jiffies, 60000) * 1000 / 60)});
    }
    if (frames.isEmpty())
        setError(error, corruptText(source, QStringLiteral("no frame could be decoded")));
    return frames;
}

} // namespace

bool aniInfo(const Source& source, FileInfo& info, QString* error)
{
    Animation anim;
    if (!parse(source, anim, error))
        return false;
    // The frames are fully decoded, so size and depth are those of the first frame played, and
    // pageCount is the number of played steps.
    const QList<AnimationFrame> frames = playOrder(source, anim, error);
    if (frames.isEmpty())
        return false;
    const QImage& first = frames.first().image;
    info.width = first.width();
    info.height = first.height();
    info.bitsPerPixel = bitsPerPixelOf(first);
    info.colorCount = first.colorCount();
    info.hasAlpha = first.hasAlphaChannel();
    info.pageCount = int(frames.size());
    info.animated = frames.size() > 1;
    return true;
}

QImage aniLoad(const Source& source, const LoadOptions& options, QString* error)
{
    const QList<AnimationFrame> frames = aniFrames(source, error);
    if (frames.isEmpty())
        return {};
    // Negative pages are rejected by loadFromSource before any backend runs; only pages past the
    // last played step are refused here.
    if (options.page >= frames.size()) {
        setError(error,
                 QStringLiteral("Page %1 does not exist: the file has %2.").arg(options.page + 1).arg(frames.size()));
        return {};
    }
    return frames[options.page].image;
}

QList<AnimationFrame> aniFrames(const Source& source, QString* error)
{
    Animation anim;
    if (!parse(source, anim, error))
        return {};
    return playOrder(source, anim, error);
}

} // namespace imaging::detail
