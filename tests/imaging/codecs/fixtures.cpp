/*
 * Builds small files byte by byte for formats with no writer at hand, using little- and big-endian
 * writers and a CRC helper. It also builds the pictures those files should decode to. The GEM and
 * Microsoft Paint builders share their row tables with the expected pictures, so file and
 * expectation cannot drift apart. The PNG and JPEG helpers instead patch bytes produced by the
 * program's own writer.
 */
#include "fixtures.h"

#include "imaging/codecs/codecs.h"
#include "support/imagebuilders.h"

#include <QBuffer>
#include <QImageWriter>

namespace codectest {

namespace {

// Appends the low 16 bits of v, low byte first; higher bits are dropped.
void le16(QByteArray& b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void le32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
// Appends the low 16 bits of v, high byte first.
void be16(QByteArray& b, int v)
{
    b.append(char((v >> 8) & 0xFF));
    b.append(char(v & 0xFF));
}

// The CRC-32 used by PNG chunks, computed bit by bit. It starts from all ones; each bit shifts
// right, and when the bit shifted out was 1 the reflected polynomial is XORed in. The mask 0 -
// (crc & 1) is all ones or all zeros, so no branch is needed. The result is inverted at the end.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data) {
        crc ^= uchar(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Turns packed 1-bit rows into an RGB picture, most significant bit first: pixel x reads mask 0x80
// >> (x % 8) of byte x / 8, so x = 10 reads mask 0x20 of byte 1. setIsBlack chooses whether a set
// bit means black or white. Each row must hold at least (width + 7) / 8 bytes.
QImage monoFromRows(const QList<QByteArray>& rows, int width, bool setIsBlack)
{
    QImage img(width, int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < width; ++x) {
            const bool set = uchar(rows[y][x / 8]) & (0x80 >> (x % 8));
            img.setPixel(x, y, set == setIsBlack ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    return img;
}

} // namespace

// Depth 1 gives a black and white checker. Depths up to 8, and 16 and 24, reduce a photo-like
// picture with the program's converter. Any other depth gives 32-bit ARGB with alpha set per
// pixel.
QImage pictureAtDepth(int bits, int width, int height)
{
    if (bits == 1)
        return testsupport::checker(width, height, 3, qRgb(0, 0, 0), qRgb(255, 255, 255), QImage::Format_Mono);
    const QImage photo = testsupport::photoLike(width, height);
    if (bits <= 8 || bits == 16 || bits == 24)
        return imaging::convertToBitsPerPixel(photo, bits);
    QImage argb = photo.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb c = argb.pixel(x, y);
            // Alpha cycles through 255, 205, 155 and 105 by (7x + 3y) mod 4 and never reaches 0.
            // Pixel (1, 0) has 7 mod 4 = 3 and gets 105.
            argb.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), 255 - ((x * 7 + y * 3) % 4) * 50));
        }
    return argb;
}

const QList<QByteArray>& gemRows()
{
    // Rows 2 and 3 are equal, so the file can encode them with one vertical replication.
    static const QList<QByteArray> rows = {QByteArray("\xFF\xFF", 2), QByteArray("\xF0\x0F", 2),
                                           QByteArray("\xAA\x55", 2), QByteArray("\xAA\x55", 2)};
    return rows;
}

QByteArray gemImgFile()
{
    QByteArray b;
    // Eight big-endian header words; the last two give the 16 x 4 size of gemRows.
    for (int v : {1, 8, 1, 2, 85, 85, 16, 4})
        be16(b, v);
    b.append("\x82", 1);             // row 0: solid run of two 0xFF bytes
    b.append("\x80\x02\xF0\x0F", 4); // row 1: literal string
    b.append("\x00\x00\xFF\x02", 4); // rows 2-3: the next line twice
    b.append("\x00\x01\xAA\x55", 4); // pattern run: AA 55 once
    // A replication count of 2 applied to the AA 55 pattern yields rows 2 and 3, completing the
    // four rows of gemRows.
    return b;
}

QImage gemExpected()
{
    // In this GEM file a set bit is black.
    return monoFromRows(gemRows(), 16, true);
}

const QList<QByteArray>& mspRows()
{
    static const QList<QByteArray> rows = {QByteArray("\xFF\x00\xFF", 3), QByteArray("\x0F\xF0\x00", 3),
                                           QByteArray("\x00\x00\x00", 3)};
    return rows;
}

static QByteArray mspHeader(const char* key)
{
    // The four-byte key picks the version. It is followed by width 20 and height 3, little-endian,
    // and zero padding to a 32-byte header. 20 pixels need 3 bytes per row.
    QByteArray b(key, 4);
    le16(b, 20);
    le16(b, 3);
    while (b.size() < 32)
        b.append('\0');
    return b;
}

QByteArray mspV1File()
{
    QByteArray b = mspHeader("DanM");
    for (const auto& r : mspRows())
        b += r;
    return b;
}

QByteArray mspV2File()
{
    QByteArray b = mspHeader("LinS");
    const QByteArray lines[] = {QByteArray("\x03\xFF\x00\xFF", 4),         // literal of three bytes
                                QByteArray("\x02\x0F\xF0\x00\x01\x00", 6), // literal, then a run of one zero
                                QByteArray("\x00\x03\x00", 3)};            // a run of three zeros
    // Version 2 puts a table of each line's encoded length first, then the lines themselves.
    for (const auto& l : lines)
        le16(b, int(l.size()));
    for (const auto& l : lines)
        b += l;
    return b;
}

QImage mspExpected()
{
    // These Microsoft Paint files treat a set bit as white, the reverse of GEM.
    return monoFromRows(mspRows(), 20, false);
}

QByteArray flcFile(const QList<QImage>& frames, int speedMs)
{
    // Every frame must have the first frame's size and be 8-bit indexed, since scan lines are
    // copied as one byte per pixel; the list must not be empty.
    const int w = frames.first().width(), h = frames.first().height();
    QByteArray body;
    for (const QImage& frame : frames) {
        QByteArray colours;
        // Palette chunk data holds one packet that skips 0 entries and copies a count of 0, read
        // as all 256; entries beyond the frame's table are filled with black.
        le16(colours, 1);
        colours.append('\0');
        colours.append('\0'); // 256 entries
        const QList<QRgb> table = frame.colorTable();
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < table.size() ? table[i] : 0;
            colours.append(char(qRed(c)));
            colours.append(char(qGreen(c)));
            colours.append(char(qBlue(c)));
        }
        QByteArray pixels;
        for (int y = 0; y < h; ++y) {
            pixels.append('\0'); // packet count, unused by FLC readers
            const uchar* line = frame.constScanLine(y);
            for (int x = 0; x < w;) {
                // A negative count byte means a literal run. Runs are capped at 100 so -n fits a
                // signed byte. A 24-pixel row is one run: byte -24, then 24 indices.
                const int n = qMin(w - x, 100);
                pixels.append(char(-n)); // literal run of n pixels
                pixels.append(reinterpret_cast<const char*>(line + x), n);
                x += n;
            }
        }
        QByteArray chunks;
        // Chunk type 4 holds the palette and type 15 the full byte-run frame, in that order.
        for (const auto& [type, data] : {std::pair{4, colours}, std::pair{15, pixels}}) {
            QByteArray c;
            // The size field counts its own 6-byte header, the data, and a pad byte for odd data.
            // The palette chunk has 2 + 2 + 768 = 772 bytes of data and declares 778.
            le32(c, quint32(6 + data.size() + (data.size() & 1)));
            le16(c, type);
            c += data;
            if (data.size() & 1)
                c.append('\0');
            chunks += c;
        }
        // The 16-byte frame header holds the total size, the frame type word, a count of two
        // chunks and eight reserved zeros.
        le32(body, quint32(16 + chunks.size()));
        le16(body, 0xF1FA);
        le16(body, 2);
        body.append(QByteArray(8, '\0'));
        body += chunks;
    }
    QByteArray header;
    // The 128-byte file header starts with the whole file's size, the type word, the frame count,
    // width and height, and depth 8, and later the speed in milliseconds.
    le32(header, quint32(128 + body.size()));
    le16(header, 0xAF12);
    le16(header, int(frames.size()));
    le16(header, w);
    le16(header, h);
    le16(header, 8);
    le16(header, 3);
    le32(header, quint32(speedMs));
    header.resize(80, '\0');
    le32(header, 128); // offset of the first frame
    le32(header, 128);
    header.resize(128, '\0');
    return header + body;
}

// Each frame is stored as an ICO file from Qt's writer inside an icon sub-chunk of a LIST of type
// fram, padded to even length as RIFF requires.
QByteArray aniFile(const QList<QImage>& frames, int jiffies)
{
    QByteArray list("fram");
    for (const QImage& frame : frames) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "ico").write(frame);
        const QByteArray icon = buffer.data();
        list.append("icon");
        le32(list, quint32(icon.size()));
        list += icon;
        if (icon.size() & 1)
            list.append('\0');
    }
    QByteArray anih;
    // The anih header is nine 32-bit values, hence its own size of 36. The frame count appears
    // twice, as frames and as steps, and jiffies is the rate per step.
    for (quint32 v : {36u, quint32(frames.size()), quint32(frames.size()), 0u, 0u, 0u, 0u, quint32(jiffies), 1u})
        le32(anih, v);
    QByteArray riff("ACON");
    riff.append("anih");
    le32(riff, quint32(anih.size()));
    riff += anih;
    riff.append("LIST");
    le32(riff, quint32(list.size()));
    riff += list;
    // The RIFF size counts everything after its own size field, starting with ACON.
    QByteArray file("RIFF");
    le32(file, quint32(riff.size()));
    return file + riff;
}

QByteArray macPaintFile()
{
    // A 512-byte zero header, then 720 rows. Each row is one literal byte plus 71 repeated bytes,
    // 72 bytes in all, which is 576 pixels.
    QByteArray b(512, '\0');
    for (int y = 0; y < 720; ++y) {
        b.append('\0'); // a literal of one byte
        b.append(char(y % 2 ? 0xFF : 0x00));
        b.append(char(-70)); // then 71 white bytes
        b.append('\0');
    }
    return b;
}

QImage macPaintExpected()
{
    QImage img(576, 720, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Odd rows carry 0xFF as their first byte, so their first eight pixels are black.
    for (int y = 1; y < 720; y += 2)
        for (int x = 0; x < 8; ++x)
            img.setPixel(x, y, qRgb(0, 0, 0));
    return img;
}

QByteArray sctFile(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // 80 blank bytes, the CT marker, then blank padding up to byte 1024, where the parameters
    // begin.
    QByteArray b(80, ' ');
    b.append("CT");
    b.append(QByteArray(174 + 768, ' '));
    b.append(char(1)); // units: inches
    b.append(char(3)); // separations
    be16(b, 0x0E);     // red, green, blue
    // Writes text left-justified into exactly size bytes, padding with spaces or truncating.
    const auto field = [&](const QByteArray& text, int size) { b.append(text.leftJustified(size, ' ', true)); };
    field("1.0", 14);
    field("1.0", 14);
    // Height comes before width.
    field(QByteArray::number(rgb.height()), 12);
    field(QByteArray::number(rgb.width()), 12);
    // Blank padding takes the header to 2048 bytes, where the pixel lines start.
    b.append(QByteArray(200 + 768, ' '));
    // Each row is stored as three lines, red, green and blue, each padded with a zero byte when
    // the width is odd; width 25 gives 26-byte lines.
    for (int y = 0; y < rgb.height(); ++y)
        for (int channel = 0; channel < 3; ++channel) {
            for (int x = 0; x < rgb.width(); ++x) {
                const QRgb c = rgb.pixel(x, y);
                b.append(char(channel == 0 ? qRed(c) : channel == 1 ? qGreen(c) : qBlue(c)));
            }
            if (rgb.width() % 2)
                b.append('\0');
        }
    return b;
}

QByteArray pngWithClaimedSize(const QByteArray& png, quint32 width, quint32 height)
{
    // The offsets assume a PNG that starts with its signature and IHDR. The width is at bytes
    // 16..19 and the height at 20..23, both big-endian.
    QByteArray out = png;
    for (int i = 0; i < 4; ++i) {
        out[16 + i] = char((width >> (24 - 8 * i)) & 0xFF);
        out[20 + i] = char((height >> (24 - 8 * i)) & 0xFF);
    }
    // The CRC covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is stored
    // at bytes 29..32.
    const quint32 crc = crc32(out.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        out[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    return out;
}

QByteArray pngWithChunks(const QByteArray& png, const QList<std::pair<QByteArray, QByteArray>>& chunks)
{
    // The signature (8) and IHDR (4 + 4 + 13 + 4) come first; ancillary chunks may follow at once.
    QByteArray out = png.left(33);
    // Each chunk is a big-endian length, the type, the data, and a CRC over type and data.
    for (const auto& [type, data] : chunks) {
        QByteArray chunk;
        for (int i = 0; i < 4; ++i)
            chunk.append(char((quint32(data.size()) >> (24 - 8 * i)) & 0xFF));
        const QByteArray body = type + data;
        const quint32 crc = crc32(body);
        chunk += body;
        for (int i = 0; i < 4; ++i)
            chunk.append(char((crc >> (24 - 8 * i)) & 0xFF));
        out += chunk;
    }
    return out + png.mid(33);
}

QByteArray jpegWithOrientation(const QByteArray& jpeg, int orientation)
{
    // A little-endian TIFF header whose only directory sits at offset 8, right after the header.
    QByteArray tiff("II*\0", 4);
    le32(tiff, 8);
    le16(tiff, 1); // one entry
    le16(tiff, 0x0112);
    le16(tiff, 3); // SHORT
    le32(tiff, 1);
    // The SHORT value fills the first half of the 4-byte value field; the zero pads the rest.
    le16(tiff, orientation);
    le16(tiff, 0);
    le32(tiff, 0); // no next IFD
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // The APP1 length counts its own 2 bytes and the payload, but not the marker.
    be16(segment, int(exif.size()) + 2);
    segment += exif;
    // The segment goes right after the 2-byte SOI marker.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace codectest
