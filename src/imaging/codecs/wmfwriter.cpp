// Windows metafile writer: a placeable metafile whose one drawing record stretches a DIB over
// the picture's frame. Units are set to 72 per inch so that renderers at their default
// density give the picture back at its own pixel size.
#include "imaging/codecs/bytereader.h"
#include "imaging/codecs/codec.h"

namespace imaging::detail {

bool wmfSave(const QImage& image, const QString& path, Kind, const SaveOptions&, QString* error)
{
    const int w = image.width(), h = image.height();
    if (w > 32767 || h > 32767)
        return setError(error, QStringLiteral("Windows metafiles hold at most 32767 x 32767 pixels."));
    const QByteArray dib = encodeBmp(image).mid(14);
    if (dib.size() > 0x7FFFFFF0 - 64)
        return setError(error, QStringLiteral("The picture is too large for a Windows metafile."));

    QByteArray records;
    const auto record = [&](int function, const QByteArray& params) {
        putLe32(records, quint32(3 + params.size() / 2));
        putLe16(records, function);
        records += params;
    };
    QByteArray p;
    putLe16(p, 8); // MM_ANISOTROPIC
    record(0x0103, p);
    p.clear();
    putLe16(p, 0);
    putLe16(p, 0);
    record(0x020B, p); // SetWindowOrg(y, x)
    p.clear();
    putLe16(p, h);
    putLe16(p, w);
    record(0x020C, p); // SetWindowExt(height, width)
    p.clear();
    putLe32(p, 0x00CC0020);                // SRCCOPY
    putLe16(p, 0);                         // DIB_RGB_COLORS
    for (int v : {h, w, 0, 0, h, w, 0, 0}) // source height, width, y, x; destination height, width, y, x
        putLe16(p, v);
    p += dib;
    if (p.size() & 1)
        p.append('\0');
    const int stretchWords = 3 + int(p.size() / 2);
    record(0x0F43, p);  // StretchDIBits
    record(0x0000, {}); // end of file

    QByteArray out;
    // Placeable header: key, handle, bounding box, units per inch, reserved, checksum.
    QByteArray placeable;
    putLe32(placeable, 0x9AC6CDD7);
    putLe16(placeable, 0);
    putLe16(placeable, 0);
    putLe16(placeable, 0);
    putLe16(placeable, w);
    putLe16(placeable, h);
    putLe16(placeable, 72);
    putLe32(placeable, 0);
    quint16 checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= quint16(uchar(placeable[2 * i]) | uchar(placeable[2 * i + 1]) << 8);
    putLe16(placeable, checksum);
    out += placeable;
    // Metafile header.
    putLe16(out, 1);      // in memory
    putLe16(out, 9);      // header size in words
    putLe16(out, 0x0300); // version
    putLe32(out, quint32(9 + records.size() / 2));
    putLe16(out, 0);
    putLe32(out, quint32(stretchWords));
    putLe16(out, 0);
    out += records;
    return writeFileBytes(path, out, error);
}

} // namespace imaging::detail
