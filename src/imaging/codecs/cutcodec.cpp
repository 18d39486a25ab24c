// Dr. Halo pictures: a .CUT file of run-length coded 8-bit lines, with the colours in a .PAL
// file of the same name beside it (without one, the indices are grey levels).
#include "imaging/codecs/bytereader.h"
#include "imaging/codecs/codec.h"

#include <QFile>
#include <QFileInfo>

namespace imaging::detail {

namespace {

// Palette files start with a 40-byte header (two letters, version, size, type, subtype, board,
// mode, highest index, three channel maxima, a 20-byte id), which is what encodePalette writes and
// what readPalette skips before the first colour entry.
constexpr int kPaletteHeader = 40;

// The three spellings are tried in this order, and the first that exists is returned. With none
// present, this gives the name to create: ".pal" only when the picture's extension is all lower
// case (photo.cut -> photo.pal; Photo.Cut or PHOTO.CUT -> .PAL).
QString paletteFileFor(const QString& path)
{
    const QFileInfo fi(path);
    const QString base = fi.path() + '/' + fi.completeBaseName();
    for (const QString& ext : {QStringLiteral(".PAL"), QStringLiteral(".pal"), QStringLiteral(".Pal")})
        if (QFileInfo::exists(base + ext))
            return base + ext;
    return base + (fi.suffix() == fi.suffix().toLower() ? QStringLiteral(".pal") : QStringLiteral(".PAL"));
}

// Any problem gives an empty list, so cutLoad falls back to grey levels instead of failing. Files
// over 1 MiB are not read.
QList<QRgb> readPalette(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1 << 20)
        return {};
    const QByteArray data = file.readAll();
    ByteReader r(data);
    if (!data.startsWith("AH"))
        return {};
    const int maxIndex = r.le16(12);
    // Channel maxima scale each entry to 0..255; a zero maximum is raised to 1 so the divisions
    // below never divide by zero.
    const int maxRed = qMax(1, int(r.le16(14))), maxGreen = qMax(1, int(r.le16(16))),
              maxBlue = qMax(1, int(r.le16(18)));
    // maxIndex must be 1..255, which means 2 to 256 entries.
    if (!r.ok() || maxIndex < 1 || maxIndex > 255)
        return {};
    QList<QRgb> table;
    qint64 pos = kPaletteHeader;
    for (int i = 0; i <= maxIndex; ++i) {
        // For example, an entry due at 508 would end past 511, so it moves to 512; one at 506
        // still fits (506..511).
        if (pos % 512 > 512 - 6) // entries do not straddle the file's 512-byte blocks
            pos = (pos / 512 + 1) * 512;
        // Worked value: maximum 63, stored 32 -> 32*255/63 = 129. Stored values above the maximum
        // are capped at 255 by qMin below.
        const int red = r.le16(pos) * 255 / maxRed, green = r.le16(pos + 2) * 255 / maxGreen,
                  blue = r.le16(pos + 4) * 255 / maxBlue;
        if (!r.ok())
            return {};
        table.append(qRgb(qMin(red, 255), qMin(green, 255), qMin(blue, 255)));
        pos += 6;
    }
    return table;
}

// Channels are written as 0..255 with maxima of 255, and the same 512-byte padding is used, so
// readPalette returns this table unchanged.
QByteArray encodePalette(const QList<QRgb>& table)
{
    QByteArray b("AH");
    putLe16(b, 0);        // version
    putLe16(b, 0);        // size
    b.append(char(0x0A)); // file type: palette
    b.append('\0');       // subtype
    putLe16(b, 0);        // board
    putLe16(b, 0);        // graphics mode
    putLe16(b, int(table.size()) - 1);
    putLe16(b, 255);
    putLe16(b, 255);
    putLe16(b, 255);
    QByteArray id("Dr. Halo");
    id.resize(20, '\0');
    b += id;
    for (QRgb c : table) {
        if (b.size() % 512 > 512 - 6)
            b.resize((b.size() / 512 + 1) * 512, '\0');
        putLe16(b, qRed(c));
        putLe16(b, qGreen(c));
        putLe16(b, qBlue(c));
    }
    return b;
}

// Codes: a byte 0x80|n (n = 3..127) followed by one value repeated n times; a byte n (1..127)
// followed by n literal bytes; a zero byte ends the line. The line is preceded by its 16-bit byte
// length. Example: 5 5 5 5 7 8 -> 84 05 02 07 08 00, length 6.
void encodeLine(const uchar* in, int n, QByteArray& out)
{
    QByteArray line;
    int i = 0;
    while (i < n) {
        int run = 1;
        // The count is held in 7 bits, so runs stop at 127.
        while (i + run < n && run < 127 && in[i + run] == in[i])
            ++run;
        if (run >= 3) {
            line.append(char(0x80 | run));
            line.append(char(in[i]));
            i += run;
            continue;
        }
        const int start = i;
        int length = 0;
        // A literal stops just before three equal bytes so they can become a run; pairs stay
        // inside literals.
        while (i < n && length < 127 && !(i + 2 < n && in[i] == in[i + 1] && in[i] == in[i + 2])) {
            ++i;
            ++length;
        }
        line.append(char(length));
        line.append(reinterpret_cast<const char*>(in + start), length);
    }
    line.append('\0');
    putLe16(out, int(line.size()));
    out += line;
}

} // namespace

// The header is width, height and a zero word. Each line's length prefix fixes where the next line
// starts, whatever its codes do.
QImage cutLoad(const Source& source, const LoadOptions& options, QString* error)
{
    if (options.page > 0) {
        setError(error,
                 QStringLiteral("Page %1 does not exist: a Dr. Halo file holds one picture.").arg(options.page + 1));
        return {};
    }
    ByteReader r(source.data);
    const int width = r.le16(0), height = r.le16(2);
    if (!r.ok() || r.le16(4) != 0 || !checkDimensions(width, height, error)) {
        // A message from checkDimensions is kept unless the header itself is bad.
        if (error && (error->isEmpty() || !r.ok() || r.le16(4) != 0))
            *error = corruptText(source, QStringLiteral("impossible header"));
        return {};
    }
    QImage image(width, height, QImage::Format_Indexed8);
    // Pixels that a short line never writes stay at index 0.
    image.fill(0);
    qint64 pos = 6;
    int maxIndex = 0;
    for (int y = 0; y < height; ++y) {
        const qint64 length = r.le16(pos);
        const qint64 end = pos + 2 + length;
        pos += 2;
        uchar* out = image.scanLine(y);
        int x = 0;
        while (pos < end && r.ok()) {
            const int count = r.u8(pos++);
            // A count of 0 or 0x80 ends the line before its declared length; pixels beyond the
            // width are read and dropped.
            if ((count & 0x7F) == 0)
                break;
            if (count & 0x80) {
                const uchar value = r.u8(pos++);
                for (int i = 0; i < (count & 0x7F) && x < width; ++i)
                    out[x++] = value;
            } else {
                const uchar* bytes = r.at(pos, count);
                pos += count;
                for (int i = 0; bytes && i < count && x < width; ++i)
                    out[x++] = bytes[i];
            }
        }
        // pos past end means a code ran over the line's declared length.
        if (!r.ok() || pos > end) {
            setError(error, corruptText(source, QStringLiteral("the data ends early")));
            return {};
        }
        // The highest index used decides how far the colour table must reach. A 16-entry palette
        // with index 200 in use gets black entries up to 200.
        for (int i = 0; i < x; ++i)
            maxIndex = qMax(maxIndex, int(out[i]));
        pos = end;
    }
    QList<QRgb> table = readPalette(paletteFileFor(source.path));
    if (table.isEmpty())
        for (int i = 0; i < 256; ++i)
            table.append(qRgb(i, i, i));
    while (table.size() <= maxIndex)
        table.append(qRgb(0, 0, 0));
    image.setColorTable(table);
    return image;
}

bool cutSave(const QImage& picture, const QString& path, Kind, const SaveOptions&, QString* error)
{
    if (picture.width() > 65535 || picture.height() > 65535)
        return setError(error, QStringLiteral("Dr. Halo files hold at most 65535 x 65535 pixels."));
    // Depths above 8 are reduced through convertToBitsPerPixel; the second conversion is still
    // needed because that call returns a Grayscale8 picture unchanged.
    QImage image = bitsPerPixelOf(picture) <= 8 ? picture.convertToFormat(QImage::Format_Indexed8)
                                                : convertToBitsPerPixel(picture, 8);
    if (image.format() != QImage::Format_Indexed8)
        image = image.convertToFormat(QImage::Format_Indexed8);
    QByteArray out;
    putLe16(out, image.width());
    putLe16(out, image.height());
    putLe16(out, 0);
    for (int y = 0; y < image.height(); ++y)
        encodeLine(image.constScanLine(y), image.width(), out);
    QList<QRgb> table = image.colorTable();
    // A one-colour table is padded to two, because readPalette rejects a highest index below 1.
    while (table.size() < 2)
        table.append(qRgb(255, 255, 255));
    if (!writeFileBytes(path, out, error))
        return false;
    return writeFileBytes(paletteFileFor(path), encodePalette(table), error);
}

} // namespace imaging::detail
