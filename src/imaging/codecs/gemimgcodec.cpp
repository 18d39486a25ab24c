// GEM raster (.IMG) files of Digital Research's GEM: bit planes compressed with pattern runs,
// solid runs, literal strings and vertical replication of whole scan lines.
#include "imaging/codecs/bytereader.h"
#include "imaging/codecs/codec.h"

namespace imaging::detail {

namespace {

// The 16 colours GEM uses for four planes when the file carries no palette.
const QRgb kGemColours[16] = {qRgb(255, 255, 255), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                              qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(170, 170, 170),
                              qRgb(85, 85, 85),    qRgb(170, 0, 0),   qRgb(0, 170, 0),   qRgb(170, 170, 0),
                              qRgb(0, 0, 170),     qRgb(170, 0, 170), qRgb(0, 170, 170), qRgb(0, 0, 0)};

} // namespace

QImage gemImgLoad(const Source& source, const LoadOptions& options, QString* error)
{
    // A GEM file holds a single picture, so any page after the first is refused; the message
    // counts pages from 1.
    if (options.page > 0) {
        setError(error, QStringLiteral("Page %1 does not exist: a GEM file holds one picture.").arg(options.page + 1));
        return {};
    }
    ByteReader r(source.data);
    const int headerWords = r.be16(2), planes = r.be16(4), patternLength = r.be16(6);
    const int width = r.be16(12), height = r.be16(14);
    // The header must say it is at least 8 words long, have 1 to 8 planes and have a pattern
    // length of 1 to 8 bytes. With at most 8 planes, every colour index fits in the 8-bit image.
    // `r.ok()` is checked after all the header reads.
    if (!r.ok() || headerWords < 8 || planes < 1 || planes > 8 || patternLength < 1 || patternLength > 8) {
        setError(error, corruptText(source, QStringLiteral("impossible header")));
        return {};
    }
    if (!checkDimensions(width, height, error))
        return {};
    QList<QRgb> palette;
    // There is one palette entry per possible index. For example, 4 planes give 16 entries.
    const int colours = 1 << planes;
    // An "XIMG" extension carries the palette as RGB in thousandths.
    if (headerWords >= 11 && r.has(16, 6) && memcmp(r.at(16, 4), "XIMG", 4) == 0 && r.be16(20) == 0 &&
        r.has(22, qint64(colours) * 6)) {
        for (int i = 0; i < colours; ++i) {
            // Each component is scaled from thousandths to 0..255. For example, 1000 becomes 255
            // and 500 becomes 127. qBound clips values above 1000.
            const auto level = [&](int c) { return qBound(0, r.be16(22 + i * 6 + c * 2) * 255 / 1000, 255); };
            palette.append(qRgb(level(0), level(1), level(2)));
        }
    } else if (planes == 1) {
        // One plane maps bit 0 to white and bit 1 to black.
        palette = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
    } else {
        // Other depths, apart from four planes, get a grey ramp from white at index 0 to black at
        // the last index. For example, with 3 planes index 1 is 255 - 255/7 = 219.
        for (int i = 0; i < colours; ++i)
            palette.append(planes == 4 ? kGemColours[i]
                                       : qRgb(255 - i * 255 / (colours - 1), 255 - i * 255 / (colours - 1),
                                              255 - i * 255 / (colours - 1)));
    }
    // Each plane row is the width in bits rounded up to whole bytes. For example, a width of 10
    // gives 2 bytes.
    const int lineBytes = (width + 7) / 8;
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable(palette);
    image.fill(0);
    // The buffer holds one scan line with all its planes back to back; plane p starts at p *
    // lineBytes.
    QByteArray line(lineBytes * planes, '\0');
    // Compressed data starts right after the header, which is headerWords 16-bit words long. For
    // example, 8 words put it at byte 16.
    qint64 pos = qint64(headerWords) * 2;
    int y = 0;
    bool truncated = false;
    while (y < height && !truncated) {
        // The repeat count is reset for every scan line, so a replication record affects only the
        // line that follows it.
        int repeat = 1;
        for (int plane = 0; plane < planes && !truncated; ++plane) {
            auto* out = reinterpret_cast<uchar*>(line.data()) + plane * lineBytes;
            int x = 0;
            // Records are read until the plane row is full. A run that reaches past the row's end
            // is cut off, and the rest of it is dropped.
            while (x < lineBytes) {
                if (!r.has(pos, 1)) {
                    truncated = true;
                    break;
                }
                const uchar op = r.u8(pos++);
                if (op == 0) {
                    const uchar n = r.u8(pos++);
                    // This record writes no bytes: it skips the FF byte, takes the count and goes
                    // on reading records for the same row.
                    if (n == 0) { // vertical replication: 00 00 FF count
                        pos++;
                        repeat = r.u8(pos++);
                        continue;
                    }
                    // A pattern run writes n copies of patternLength bytes. For example, n = 3
                    // with a 2-byte pattern gives 6 bytes.
                    const uchar* pattern = r.at(pos, patternLength);
                    pos += patternLength;
                    // A null pattern pointer ends decoding as truncated data.
                    if (!pattern) {
                        truncated = true;
                        break;
                    }
                    for (int i = 0; i < n; ++i)
                        for (int p = 0; p < patternLength && x < lineBytes; ++p)
                            out[x++] = pattern[p];
                } else if (op == 0x80) {
                    // A literal string is 0x80, a count n, and then n bytes copied as they are.
                    const int n = r.u8(pos++);
                    const uchar* bytes = r.at(pos, n);
                    pos += n;
                    if (!bytes) {
                        truncated = true;
                        break;
                    }
                    for (int i = 0; i < n && x < lineBytes; ++i)
                        out[x++] = bytes[i];
                } else {
                    // A solid run uses the top bit to choose 0xFF or 0x00 and the low 7 bits as
                    // the count. For example, 0x85 gives five 0xFF bytes and 0x03 gives three zero
                    // bytes.
                    const uchar value = (op & 0x80) ? 0xFF : 0x00;
                    for (int i = 0; i < (op & 0x7F) && x < lineBytes; ++i)
                        out[x++] = value;
                }
            }
        }
        // A line cut off partway is never written, so the loop ends and the error below is
        // reported.
        if (truncated || !r.ok())
            break;
        // A replication count of 0 still writes the line once. Copies past the last row are
        // dropped. For example, repeat = 3 at row y fills rows y, y+1 and y+2.
        for (int k = 0; k < qMax(1, repeat) && y < height; ++k, ++y) {
            uchar* dst = image.scanLine(y);
            for (int px = 0; px < width; ++px) {
                int index = 0;
                // Plane p supplies bit p of the index, and pixels are read most significant bit
                // first. For example, px = 9 tests bit 0x40 of byte 1 in each plane row.
                for (int plane = 0; plane < planes; ++plane)
                    if (uchar(line[plane * lineBytes + px / 8]) & (0x80 >> (px & 7)))
                        index |= 1 << plane;
                dst[px] = uchar(index);
            }
        }
    }
    // If the data runs out before the last row, the whole picture is refused instead of returning
    // part of it.
    if (y < height) {
        setError(error, corruptText(source, QStringLiteral("the data ends early")));
        return {};
    }
    // One-plane pictures are narrowed to 1 bit per pixel; deeper ones stay 8-bit indexed.
    return planes == 1 ? convertToBitsPerPixel(image, 1) : image;
}

} // namespace imaging::detail
