// Windows clipboard files (.CLP): a directory of clipboard formats. We read and write the
// device-independent bitmap entry (CF_DIB), which is a BMP file without its 14-byte file header.
#include "imaging/codecs/bytereader.h"
#include "imaging/codecs/codec.h"

#include <QBuffer>
#include <QImageReader>

namespace imaging::detail {

namespace {

constexpr quint32 kCfDib = 8;
constexpr quint32 kCfDibV5 = 17;

// Directory entry layouts: Windows 3.x (16-bit id, ANSI name) and the NT variants (wide names).
struct Layout
{
    int entrySize;
    bool wideId;
};
// Entry sizes: a 2-byte id, 4-byte length, 4-byte offset and 79-byte name make 89; with 158-byte
// names, a 4-byte id gives 170 and a 2-byte id 168.
constexpr Layout kLayouts[] = {{89, false}, {170, true}, {168, false}};

// Rebuilds the 14-byte file header a BMP reader expects; its pixel offset needs the palette size,
// so that is worked out from the info header.
QByteArray dibToBmp(const QByteArray& dib)
{
    ByteReader r(dib);
    const quint32 headerSize = r.le32(0);
    if (!r.ok() || headerSize < 12 || headerSize > quint32(dib.size()))
        return {};
    quint32 paletteBytes = 0;
    if (headerSize == 12) {
        const int bits = r.le16(10);
        // A 12-byte core header keeps its bit count at offset 10 and uses 3-byte palette entries:
        // 4 bits give 16 * 3 = 48 bytes.
        paletteBytes = bits <= 8 ? (1u << bits) * 3 : 0;
    } else {
        const int bits = r.le16(14);
        const quint32 compression = r.le32(16), used = r.le32(32);
        const quint32 colours = used ? qMin<quint32>(used, 256) : bits <= 8 ? 1u << bits : 0;
        // Larger headers use 4-byte entries, capped at 256; a 40-byte header with bit-field
        // compression is followed by three 4-byte masks. 8 bits with no used count give a pixel
        // offset of 14 + 40 + 1024 = 1078.
        paletteBytes = colours * 4 + (compression == 3 && headerSize == 40 ? 12 : 0);
    }
    if (!r.ok())
        return {};
    QByteArray bmp("BM");
    putLe32(bmp, quint32(14 + dib.size()));
    putLe32(bmp, 0);
    putLe32(bmp, 14 + headerSize + paletteBytes);
    bmp += dib;
    return bmp;
}

} // namespace

QImage clpLoad(const Source& source, const LoadOptions& options, QString* error)
{
    if (options.page > 0) {
        setError(error,
                 QStringLiteral("Page %1 does not exist: a clipboard file holds one picture.").arg(options.page + 1));
        return {};
    }
    ByteReader r(source.data);
    const int count = r.le16(2);
    if (!r.ok() || count == 0) {
        setError(error, corruptText(source, QStringLiteral("no clipboard formats")));
        return {};
    }
    bool sawDirectory = false;
    // Each layout is tried in turn over the whole directory; an entry running past the file ends
    // that layout, and the first DIB that decodes wins.
    for (const Layout& layout : kLayouts) {
        for (int i = 0; i < count; ++i) {
            const qint64 entry = 4 + qint64(i) * layout.entrySize;
            if (!r.has(entry, layout.entrySize))
                break;
            sawDirectory = true;
            const quint32 id = layout.wideId ? r.le32(entry) : r.le16(entry);
            const int field = layout.wideId ? 4 : 2;
            const quint32 length = r.le32(entry + field), offset = r.le32(entry + field + 4);
            if ((id != kCfDib && id != kCfDibV5) || !r.has(offset, length) || length < 16)
                continue;
            const QByteArray bmp = dibToBmp(source.data.mid(offset, length));
            QBuffer buffer;
            buffer.setData(bmp);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "bmp");
            reader.setDecideFormatFromContent(false);
            const QImage image = reader.read();
            // Qt widens 5-5-5 pixels to 32 bits; keep the depth the clipboard stored.
            if (!image.isNull())
                return ByteReader(bmp).le16(28) == 16 ? image.convertToFormat(QImage::Format_RGB555) : image;
        }
    }
    // sawDirectory stays false only when not even the first entry fits under any layout.
    setError(error,
             sawDirectory
                 ? QStringLiteral("The clipboard file \"%1\" holds no picture this program can read.").arg(source.path)
                 : corruptText(source, QStringLiteral("the directory ends early")));
    return {};
}

bool clpSave(const QImage& image, const QString& path, Kind, const SaveOptions&, QString* error)
{
    const QByteArray dib = encodeBmp(image).mid(14);
    QByteArray out;
    putLe16(out, 0xC350);
    putLe16(out, 1);
    putLe16(out, int(kCfDib));
    putLe32(out, quint32(dib.size()));
    // The single entry's pixels start after the 4-byte file header and the 89-byte entry, whose
    // 79-byte name is left zero.
    putLe32(out, 4 + 89);
    out.append(QByteArray(79, '\0'));
    out += dib;
    return writeFileBytes(path, out, error);
}

} // namespace imaging::detail
