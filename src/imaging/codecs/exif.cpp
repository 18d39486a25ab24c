/*
 * Reads the orientation tag from an EXIF block and turns a picture upright by it. exifOrientation
 * checks the TIFF header and then searches only the first directory. Every reader is
 * bounds-checked, and anything unreadable gives 1. The result can therefore go straight into
 * applyOrientation, whose default case returns the picture unchanged.
 */
#include "imaging/codecs/exif.h"

#include <QTransform>

namespace imaging::detail {

int exifOrientation(const QByteArray& app1)
{
    // Every read is checked against the block's size: the block comes from untrusted files.
    if (app1.size() < 14 || !app1.startsWith(QByteArray("Exif\0\0", 6)))
        return 1;
    // Offsets in the TIFF structure count from its header, just after the six-byte prefix. The
    // 14-byte minimum covers that prefix plus the 8-byte TIFF header.
    const auto* tiff = reinterpret_cast<const uchar*>(app1.constData()) + 6;
    const qint64 size = app1.size() - 6;
    bool little;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        little = true;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        little = false;
    else
        return 1;
    // Both readers return -1 for a read past the end. Each use below turns that into "no
    // orientation": the offset test, the count test, the tag test or the 1..8 range.
    auto u16 = [&](qint64 at) -> int {
        if (at < 0 || at + 2 > size)
            return -1;
        return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
    };
    auto u32 = [&](qint64 at) -> qint64 {
        if (at < 0 || at + 4 > size)
            return -1;
        return little ? qint64(tiff[at]) | qint64(tiff[at + 1]) << 8 | qint64(tiff[at + 2]) << 16 |
                            qint64(tiff[at + 3]) << 24
                      : qint64(tiff[at]) << 24 | qint64(tiff[at + 1]) << 16 | qint64(tiff[at + 2]) << 8 |
                            qint64(tiff[at + 3]);
    };
    if (u16(2) != 42)
        return 1;
    const qint64 ifd = u32(4);
    const int count = u16(ifd);
    if (ifd < 8 || count <= 0)
        return 1;
    for (int i = 0; i < count; ++i) {
        // Each directory entry takes 12 bytes after the 2-byte count: tag, type, count, then a
        // 4-byte value field. A SHORT sits left-justified in that field in either byte order, so
        // it is read at entry + 8.
        const qint64 entry = ifd + 2 + qint64(i) * 12;
        const int tag = u16(entry);
        if (tag < 0)
            return 1;
        if (tag == 0x0112) {
            const int type = u16(entry + 2);
            const int value = type == 3 ? u16(entry + 8) : -1; // SHORT, stored in the value field
            return value >= 1 && value <= 8 ? value : 1;
        }
    }
    return 1;
}

QImage applyOrientation(const QImage& image, int orientation)
{
    // A positive QTransform angle turns clockwise on screen because y grows downward. Orientation
    // 6 turns 90 degrees and 8 turns 270; 5 and 7 mirror horizontally before turning.
    const auto rotated = [](const QImage& img, int degrees) { return img.transformed(QTransform().rotate(degrees)); };
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return rotated(image, 180);
    case 4:
        return image.mirrored(false, true);
    case 5: // transpose
        return rotated(image.mirrored(true, false), 270);
    case 6:
        return rotated(image, 90);
    case 7: // transverse
        return rotated(image.mirrored(true, false), 90);
    case 8:
        return rotated(image, 270);
    default:
        return image;
    }
}

} // namespace imaging::detail
