// WordPerfect Graphics writer (WPG version 1): a palette record and one run-length coded bitmap.
// Version 1 bitmaps hold at most 8 bits per pixel, so richer pictures get a 256-colour palette.
#include "imaging/codecs/bytereader.h"
#include "imaging/codecs/codec.h"

namespace imaging::detail {

namespace {

void putLength(QByteArray& b, quint32 length)
{
    // One byte below 255; else 0xFF and a 16-bit value, whose top bit announces a further 16 bits.
    if (length < 0xFF) {
        b.append(char(length));
    } else if (length < 0x8000) {
        b.append(char(0xFF));
        putLe16(b, int(length));
    } else {
        b.append(char(0xFF));
        putLe16(b, int((length >> 16) | 0x8000));
        putLe16(b, int(length & 0xFFFF));
    }
}

void record(QByteArray& out, int type, const QByteArray& body)
{
    out.append(char(type));
    putLength(out, quint32(body.size()));
    out += body;
}

// Runs of 2 or more equal bytes become (0x80 | n, byte); the rest literal strings (n, bytes...).
void packRow(const uchar* in, int n, QByteArray& out)
{
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 127 && in[i + run] == in[i])
            ++run;
        if (run >= 2) {
            out.append(char(0x80 | run));
            out.append(char(in[i]));
            i += run;
            continue;
        }
        const int start = i;
        int length = 0;
        while (i < n && length < 127 && !(i + 1 < n && in[i] == in[i + 1])) {
            ++i;
            ++length;
        }
        out.append(char(length));
        out.append(reinterpret_cast<const char*>(in + start), length);
    }
}

} // namespace

bool wpgSave(const QImage& picture, const QString& path, Kind, const SaveOptions&, QString* error)
{
    if (picture.width() > 65535 || picture.height() > 65535)
        return setError(error, QStringLiteral("WordPerfect graphics hold at most 65535 x 65535 pixels."));
    QImage image = bitsPerPixelOf(picture) <= 8 ? convertToBitsPerPixel(picture, bitsPerPixelOf(picture))
                                                : convertToBitsPerPixel(picture, 8);
    image = image.convertToFormat(QImage::Format_Indexed8);
    const int colours = int(image.colorCount());
    const int depth = colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
    const int w = image.width(), h = image.height();
    const int rowBytes = (w * depth + 7) / 8;

    QByteArray out;
    putLe32(out, 0x435057FF);
    putLe32(out, 16);     // data offset
    putLe16(out, 0x1601); // WordPerfect product
    putLe16(out, 1);      // WPG version 1 file
    out.append('\1');
    out.append('\0');
    putLe16(out, 0); // not encrypted
    putLe16(out, 0);

    QByteArray start;
    start.append('\1');
    start.append('\0');
    putLe16(start, w);
    putLe16(start, h);
    record(out, 0x0F, start);

    QByteArray palette;
    putLe16(palette, 0);
    putLe16(palette, 1 << depth);
    const QList<QRgb> table = image.colorTable();
    for (int i = 0; i < (1 << depth); ++i) {
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        palette.append(char(qRed(c)));
        palette.append(char(qGreen(c)));
        palette.append(char(qBlue(c)));
    }
    record(out, 0x0E, palette);

    QByteArray bitmap;
    putLe16(bitmap, w);
    putLe16(bitmap, h);
    putLe16(bitmap, depth);
    putLe16(bitmap, 0); // no resolution: readers then use their default
    putLe16(bitmap, 0);
    QByteArray row(rowBytes, '\0');
    for (int y = 0; y < h; ++y) {
        row.fill('\0');
        auto* bits = reinterpret_cast<uchar*>(row.data());
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int bitPos = x * depth;
            bits[bitPos >> 3] |= uchar(line[x] << (8 - depth - (bitPos & 7)));
        }
        packRow(bits, rowBytes, bitmap);
    }
    record(out, 0x0B, bitmap);
    record(out, 0x10, {});
    return writeFileBytes(path, out, error);
}

} // namespace imaging::detail
