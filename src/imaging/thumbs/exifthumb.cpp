/*
 * Finds the camera thumbnail inside a JPEG file. readEmbeddedThumbnail walks the marker segments
 * at the head of the file and hands each APP1 body to embeddedThumbnailFromApp1, which parses the
 * TIFF structure through Tiff. IFD0 supplies the orientation, and its next-IFD link leads to IFD1.
 * The offset and length tags of IFD1 locate the thumbnail bytes inside the same segment.
 */
#include "imaging/thumbs/exifthumb.h"

#include <QFile>

namespace imaging::thumbs {

namespace {

// Reads TIFF fields of either byte order with every offset checked against the block.
struct Tiff
{
    const QByteArray& b;
    int base; // offset of the TIFF header inside the segment
    bool little;

    // u16 and u32 do no bounds checks of their own, so every read must be covered by an earlier
    // has().
    bool has(qint64 at, int n) const { return at >= 0 && at + n <= b.size(); }
    quint32 u16(qint64 at) const
    {
        const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
        return little ? quint32(p[0] | p[1] << 8) : quint32(p[0] << 8 | p[1]);
    }
    quint32 u32(qint64 at) const
    {
        const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
        return little ? quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24
                      : quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
    }
};

} // namespace

EmbeddedThumbnail embeddedThumbnailFromApp1(const QByteArray& app1)
{
    EmbeddedThumbnail result;
    // 14 bytes cover the 6-byte signature plus the 8-byte TIFF header: the byte order, 42 and the
    // IFD0 offset.
    if (!app1.startsWith(QByteArray("Exif\0\0", 6)) || app1.size() < 14)
        return result;
    const int base = 6;
    // "II" marks little-endian fields and "MM" big-endian ones; anything else is rejected.
    const bool little = app1.at(base) == 'I';
    if ((little && app1.at(base + 1) != 'I') || (!little && (app1.at(base) != 'M' || app1.at(base + 1) != 'M')))
        return result;
    const Tiff t{app1, base, little};
    if (t.u16(base + 2) != 42)
        return result;

    // IFD0 holds the orientation and links to IFD1, which describes the thumbnail.
    const qint64 ifd0 = base + qint64(t.u32(base + 4));
    if (!t.has(ifd0, 2))
        return result;
    const quint32 count0 = t.u16(ifd0);
    // Each entry is 12 bytes and the 4-byte next-IFD offset follows them. All of this is checked
    // here, so the loop and the read after it need no further tests.
    if (!t.has(ifd0 + 2, int(count0) * 12 + 4))
        return result;
    for (quint32 i = 0; i < count0; ++i) {
        const qint64 e = ifd0 + 2 + qint64(i) * 12;
        // Tag 0x0112 is the orientation, read as a short at the start of the entry's value field,
        // 8 bytes in. Values outside 1..8 leave the default 1.
        if (t.u16(e) == 0x0112) {
            const quint32 o = t.u16(e + 8);
            if (o >= 1 && o <= 8)
                result.orientation = int(o);
        }
    }
    const quint32 next = t.u32(ifd0 + 2 + qint64(count0) * 12);
    // With no IFD1, the orientation comes back with an empty jpeg.
    if (next == 0)
        return result;
    const qint64 ifd1 = base + qint64(next);
    if (!t.has(ifd1, 2))
        return result;
    const quint32 count1 = t.u16(ifd1);
    if (!t.has(ifd1 + 2, int(count1) * 12))
        return result;
    qint64 offset = -1, length = 0;
    for (quint32 i = 0; i < count1; ++i) {
        const qint64 e = ifd1 + 2 + qint64(i) * 12;
        // Tag 0x0201 gives the thumbnail offset relative to the TIFF header and 0x0202 gives its
        // length; a later duplicate overrides an earlier one.
        if (t.u16(e) == 0x0201)
            offset = base + qint64(t.u32(e + 8));
        else if (t.u16(e) == 0x0202)
            length = qint64(t.u32(e + 8));
    }
    if (offset < 0 || length < 4 || !t.has(offset, int(length)))
        return result;
    const QByteArray jpeg = app1.mid(offset, length);
    // The bytes are kept only when they start with the JPEG start-of-image marker FF D8; length >=
    // 4 made both bytes readable.
    if (uchar(jpeg.at(0)) == 0xFF && uchar(jpeg.at(1)) == 0xD8)
        result.jpeg = jpeg;
    return result;
}

EmbeddedThumbnail readEmbeddedThumbnail(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The EXIF block comes before the picture data; a segment is at most 64 KB and it follows at most a JFIF one.
    const QByteArray head = file.read(2 * 65536 + 4);
    if (head.size() < 4 || uchar(head.at(0)) != 0xFF || uchar(head.at(1)) != 0xD8)
        return {};
    // After the start-of-image marker, each segment is FF, a marker byte, and a big-endian length
    // that counts itself but not the marker.
    qint64 at = 2;
    while (at + 4 <= head.size()) {
        if (uchar(head.at(at)) != 0xFF)
            return {};
        const uchar marker = uchar(head.at(at + 1));
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // scan data starts: no EXIF block came
            return {};
        const qint64 length = (uchar(head.at(at + 2)) << 8) | uchar(head.at(at + 3));
        // The whole segment must lie inside the bytes read.
        if (length < 2 || at + 2 + length > head.size())
            return {};
        if (marker == 0xE1) {
            EmbeddedThumbnail t = embeddedThumbnailFromApp1(head.mid(at + 4, length - 2));
            // An APP1 without a thumbnail does not stop the search, and any orientation it held is
            // dropped.
            if (!t.jpeg.isEmpty())
                return t;
        }
        at += 2 + length;
    }
    return {};
}

} // namespace imaging::thumbs
