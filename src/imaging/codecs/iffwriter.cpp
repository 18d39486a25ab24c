// Amiga ILBM writer: palette pictures as bit planes with a colour map, others as 24 planes
// (a "deep" ILBM), every plane row packed with ByteRun1. FFmpeg's decoder reads them back.
#include "imaging/codecs/bytereader.h"
#include "imaging/codecs/codec.h"

namespace imaging::detail {

namespace {

// ByteRun1 packing. Three or more equal bytes (up to 128) become the control byte 257 - run and
// then the byte; for example, run 3 gives 254 and run 128 gives 129. Other bytes go out as
// literals: a control byte of length - 1, then up to 128 bytes.
void byteRun1(const uchar* in, int n, QByteArray& out)
{
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 128 && in[i + run] == in[i])
            ++run;
        // Pairs are not worth a run record, so they stay inside literals.
        if (run >= 3) {
            out.append(char(257 - run));
            out.append(char(in[i]));
            i += run;
            continue;
        }
        int start = i, length = 0;
        // A literal grows until three equal bytes start, the input ends or it reaches 128 bytes.
        while (i < n && length < 128) {
            if (i + 2 < n && in[i] == in[i + 1] && in[i] == in[i + 2])
                break;
            ++i;
            ++length;
        }
        out.append(char(length - 1));
        out.append(reinterpret_cast<const char*>(in + start), length);
    }
}

// Writes the 4-byte id, the big-endian body size, the body, and a pad byte when the size is odd.
// The size does not count the pad.
void chunk(QByteArray& out, const char* id, const QByteArray& body)
{
    out.append(id, 4);
    putBe32(out, quint32(body.size()));
    out += body;
    if (body.size() & 1)
        out.append('\0');
}

} // namespace

bool iffSave(const QImage& picture, const QString& path, Kind, const SaveOptions&, QString* error)
{
    // BMHD stores width and height in 16-bit fields.
    if (picture.width() > 65535 || picture.height() > 65535)
        return setError(error, QStringLiteral("IFF files hold at most 65535 x 65535 pixels."));
    // Pictures of 8 bits per pixel or less are written as palette bit planes; deeper ones are
    // written as 24 planes.
    const bool indexed = bitsPerPixelOf(picture) <= 8;
    QImage image = indexed ? convertToBitsPerPixel(picture.convertToFormat(QImage::Format_Indexed8), 8)
                           : picture.convertToFormat(QImage::Format_RGB32);
    if (indexed && image.format() != QImage::Format_Indexed8)
        image = image.convertToFormat(QImage::Format_Indexed8);
    // The plane count is the smallest p with 2^p at least the colour count, and at least 1. For
    // example, 5 colours need 3 planes.
    int planes = 24;
    if (indexed) {
        planes = 1;
        while ((1 << planes) < image.colorCount())
            ++planes;
    }
    const int w = image.width(), h = image.height();
    // Plane rows are padded to whole 16-bit words. For example, w = 20 gives 4 bytes.
    const int rowBytes = ((w + 15) / 16) * 2;

    // BMHD fields in order: size, origin, plane count, mask, compression, pad, transparent colour,
    // 1:1 aspect, then page size.
    QByteArray bmhd;
    putBe16(bmhd, w);
    putBe16(bmhd, h);
    putBe16(bmhd, 0);
    putBe16(bmhd, 0);
    bmhd.append(char(planes));
    bmhd.append('\0'); // no mask
    bmhd.append('\1'); // ByteRun1
    bmhd.append('\0');
    putBe16(bmhd, 0);
    bmhd.append('\1');
    bmhd.append('\1');
    putBe16(bmhd, w);
    putBe16(bmhd, h);

    QByteArray cmap;
    if (indexed) {
        const QList<QRgb> table = image.colorTable();
        // The colour map has 2^planes entries, and indices past the table are written as black.
        for (int i = 0; i < (1 << planes); ++i) {
            const QRgb c = i < table.size() ? table[i] : 0;
            cmap.append(char(qRed(c)));
            cmap.append(char(qGreen(c)));
            cmap.append(char(qBlue(c)));
        }
    }

    QByteArray body;
    QByteArray plane(rowBytes, '\0');
    for (int y = 0; y < h; ++y) {
        const uchar* line = image.constScanLine(y);
        // Within each row, the planes are stored one after another, from plane 0 up.
        for (int p = 0; p < planes; ++p) {
            plane.fill('\0');
            auto* bits = reinterpret_cast<uchar*>(plane.data());
            for (int x = 0; x < w; ++x) {
                int value;
                if (indexed)
                    value = line[x] >> p;
                else {
                    const QRgb c = reinterpret_cast<const QRgb*>(line)[x];
                    // Planes 0 to 7 hold red bits from the least significant up, 8 to 15 green,
                    // and 16 to 23 blue. For example, p = 10 is bit 2 of green.
                    const int channel = p / 8; // red planes first, then green, then blue
                    value = (channel == 0 ? qRed(c) : channel == 1 ? qGreen(c) : qBlue(c)) >> (p % 8);
                }
                if (value & 1)
                    bits[x >> 3] |= uchar(0x80 >> (x & 7));
            }
            // Each plane row is packed on its own, so runs never cross from one plane row into the
            // next.
            byteRun1(bits, rowBytes, body);
        }
    }

    // The FORM body starts with its type, followed by the BMHD, CMAP (palette pictures only) and
    // BODY chunks in that order.
    QByteArray form("ILBM");
    chunk(form, "BMHD", bmhd);
    if (indexed)
        chunk(form, "CMAP", cmap);
    chunk(form, "BODY", body);
    QByteArray out;
    chunk(out, "FORM", form);
    return writeFileBytes(path, out, error);
}

} // namespace imaging::detail
