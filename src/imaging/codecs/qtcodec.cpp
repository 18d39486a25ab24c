// Formats that Qt's image plugins read and write: PNG, PBM/PGM/PPM, GIF (read), BMP (read),
// TIFF, ICO/CUR, XPM, XBM, WebP.
#include "imaging/codecs/codec.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <mutex>

namespace imaging::detail {

namespace {

// Qt plugin name for each kind, or an empty name for kinds not handled here; Pnm maps to ppm, and
// qtSave picks pbm or pgm itself.
QByteArray qtFormat(Kind kind)
{
    switch (kind) {
    case Kind::Png:
        return "png";
    case Kind::Pnm:
        return "ppm";
    case Kind::Gif:
        return "gif";
    case Kind::Bmp:
        return "bmp";
    case Kind::Tiff:
        return "tiff";
    case Kind::Ico:
        return "ico";
    case Kind::Cur:
        return "cur";
    case Kind::Xpm:
        return "xpm";
    case Kind::Xbm:
        return "xbm";
    case Kind::Webp:
        return "webp";
    default:
        return {};
    }
}

void liftAllocationLimit()
{
    // Qt refuses pictures above 256 MB by default; ours is the memory check of checkDimensions.
    static std::once_flag once;
    // call_once makes this process-wide setting only once, even when several threads open files at
    // the same time.
    std::call_once(once, [] { QImageReader::setAllocationLimit(0); });
}

// A reader over the file's bytes with the format fixed, so that Qt does not second-guess it.
struct Reader
{
    explicit Reader(const Source& source)
    {
        liftAllocationLimit();
        buffer.setData(source.data);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setFormat(qtFormat(source.kind));
        reader.setDecideFormatFromContent(false);
    }
    // buffer is declared before reader, so it is destroyed after the reader that reads from it.
    QBuffer buffer;
    QImageReader reader;
};

// Declared ahead because toStoredDepth uses it before its definition.
int bmpStoredBits(const QByteArray& d, int headerAt);

// Brings what Qt decoded to the depth the file stores: Qt widens 16-bit bitmaps and GIF frames.
QImage toStoredDepth(QImage image, const Source& source)
{
    if (image.isNull())
        return image;
    // The bitmap's info header starts at byte 14, right after the 14-byte file header.
    if (source.kind == Kind::Bmp && bmpStoredBits(source.data, 14) == 16)
        return image.convertToFormat(QImage::Format_RGB555);
    // A GIF frame that Qt returns as 32-bit is cut to 8 bits only when every pixel is opaque; any
    // transparency keeps it as it is.
    if (source.kind == Kind::Gif && image.depth() == 32) {
        bool opaque = true;
        for (int y = 0; y < image.height() && opaque; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(line[x]) != 255) {
                    opaque = false;
                    break;
                }
        }
        if (opaque)
            return convertToBitsPerPixel(image.convertToFormat(QImage::Format_RGB32), 8);
    }
    return image;
}

// Checks the size Qt reports before decoding, so an oversized picture fails with checkDimensions'
// message without the allocation; a reader that cannot give the size skips the check.
QImage readChecked(Reader& r, const Source& source, QString* error)
{
    const QSize size = r.reader.size();
    if (size.isValid() && !checkDimensions(size.width(), size.height(), error))
        return {};
    QImage image = r.reader.read();
    if (image.isNull())
        setError(error, corruptText(source, r.reader.errorString()));
    // toStoredDepth returns a null image unchanged, so the error set above stands.
    return toStoredDepth(image, source);
}

// Little-endian 32-bit value at `at`; like be32 and le16, it gives 0 when the bytes run out.
quint32 le32(const QByteArray& d, int at)
{
    return at + 4 <= d.size() ? quint32(uchar(d[at])) | uchar(d[at + 1]) << 8 | uchar(d[at + 2]) << 16 |
                                    quint32(uchar(d[at + 3])) << 24
                              : 0;
}
quint32 be32(const QByteArray& d, int at)
{
    return at + 4 <= d.size()
               ? quint32(uchar(d[at])) << 24 | uchar(d[at + 1]) << 16 | uchar(d[at + 2]) << 8 | uchar(d[at + 3])
               : 0;
}
quint16 le16(const QByteArray& d, int at)
{
    return at + 2 <= d.size() ? quint16(uchar(d[at]) | uchar(d[at + 1]) << 8) : 0;
}

int bmpStoredBits(const QByteArray& d, int headerAt)
{
    const quint32 headerSize = le32(d, headerAt);
    // The bit depth sits at offset 10 of a 12-byte core header and at offset 14 of the larger info
    // headers.
    return headerSize == 12 ? le16(d, headerAt + 10) : le16(d, headerAt + 14);
}

void put16(QByteArray& b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

} // namespace

bool qtInfo(const Source& source, FileInfo& info, QString* error)
{
    Reader r(source);
    const int count = r.reader.imageCount();
    // The frame count is taken before the first picture is read; the file counts as animated only
    // when the plugin supports animation and reports several frames.
    const bool animated = r.reader.supportsAnimation() && count > 1;
    const QImage image = readChecked(r, source, error);
    if (image.isNull())
        return false;
    info.width = image.width();
    info.height = image.height();
    info.bitsPerPixel = bitsPerPixelOf(image);
    info.colorCount = image.colorCount();
    info.hasAlpha = image.hasAlphaChannel();
    // Dots per metre to dots per inch: 3780 × 0.0254 gives 96.
    info.xResolution = qRound(image.dotsPerMeterX() * 0.0254);
    info.yResolution = qRound(image.dotsPerMeterY() * 0.0254);
    info.pageCount = qMax(1, count);
    info.animated = animated;
    // Binary PBM, PGM and PPM (P4, P5, P6) report the depth they store (1, 8 or 24 bits) instead
    // of the depth of Qt's decoded picture.
    if (source.kind == Kind::Pnm && source.data.size() > 1 && source.data[1] >= '4' && source.data[1] <= '6')
        info.bitsPerPixel = source.data[1] == '4' ? 1 : source.data[1] == '5' ? 8 : 24;
    return true;
}

QImage qtLoad(const Source& source, const LoadOptions& options, QString* error)
{
    Reader r(source);
    r.reader.setAutoTransform(options.applyOrientation);
    if (options.page > 0) {
        const int count = r.reader.imageCount();
        // A page at or past the count fails; when the plugin cannot jump to a page that exists,
        // the frames before it are stepped through.
        if (options.page >= qMax(1, count) || !r.reader.jumpToImage(options.page)) {
            // Readers that cannot jump (GIF) step through the frames.
            if (options.page < count) {
                // Reads and discards the frames before the wanted one; a failed read stops the
                // skipping, and readChecked then reports what follows.
                for (int i = 0; i < options.page; ++i)
                    if (r.reader.read().isNull())
                        break;
            } else {
                setError(error, QStringLiteral("Page %1 does not exist: the file has %2.")
                                    .arg(options.page + 1)
                                    .arg(qMax(1, count)));
                return {};
            }
        }
    }
    return readChecked(r, source, error);
}

// Collects frames with their delays until the plugin has no more. Only a failure on the first
// frame is reported; a later failure just ends the list.
QList<AnimationFrame> qtFrames(const Source& source, QString* error)
{
    Reader r(source);
    QList<AnimationFrame> frames;
    // A damaged file could claim any number of frames; stop at a generous bound.
    for (int i = 0; i < 10000 && r.reader.canRead(); ++i) {
        // The delay is asked for before read() because it belongs to the frame about to be read;
        // negative delays become 0.
        const int delay = r.reader.nextImageDelay();
        QImage image = readChecked(r, source, frames.isEmpty() ? error : nullptr);
        if (image.isNull())
            break;
        frames.append({image, qMax(0, delay)});
    }
    return frames;
}

bool qtSave(const QImage& picture, const QString& path, Kind kind, const SaveOptions&, QString* error)
{
    QByteArray format = qtFormat(kind);
    QImage image = picture;
    if (kind == Kind::Pnm) {
        // One extension for three variants: the depth picks the one that holds the picture exactly.
        const bool mono = image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
        const bool grey = image.format() == QImage::Format_Grayscale8 ||
                          (image.format() == QImage::Format_Indexed8 && isGreyPalette(image.colorTable()));
        format = mono ? "pbm" : grey ? "pgm" : "ppm";
        if (grey)
            image = image.convertToFormat(QImage::Format_Grayscale8);
    }
    // ICO entries are at most 256 pixels a side; larger pictures are scaled down keeping their
    // aspect ratio, so 1024×512 becomes 256×128.
    if (kind == Kind::Ico && (image.width() > 256 || image.height() > 256))
        image = image.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (kind == Kind::Xbm)
        image = convertToBitsPerPixel(image, 1);
    // RGB555 is passed on as it is only to TIFF; every other writer gets RGB32.
    if (image.format() == QImage::Format_RGB555 && kind != Kind::Tiff)
        image = image.convertToFormat(QImage::Format_RGB32);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (kind == Kind::Tiff)
        writer.setCompression(1); // LZW
    // Qt takes 0..100 here and maps it onto zlib's levels 0..9: below 11 it writes stored
    // (uncompressed) blocks. 11 is zlib's level 1: fast, and most of the size saving.
    if (kind == Kind::Png)
        writer.setCompression(11);
    if (!writer.write(image))
        return setError(error, QStringLiteral("Cannot encode the %1 picture: %2")
                                   .arg(QString::fromLatin1(kindInfo(kind).name), writer.errorString()));
    buffer.close();
    // Encoding into memory first means a failed encode never touches the file.
    return writeFileBytes(path, buffer.data(), error);
}

// Writes an ICO through Qt, then patches its bytes in place into a cursor file.
bool curSave(const QImage& picture, const QString& path, Kind, const SaveOptions& options, QString* error)
{
    // A cursor file is an icon file with type 2 and hot spots where the icon has planes and depth.
    QImage image = picture;
    if (image.width() > 256 || image.height() > 256)
        image = image.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    if (!writer.write(image))
        return setError(error, QStringLiteral("Cannot encode the cursor: %1").arg(writer.errorString()));
    QByteArray bytes = buffer.data();
    // The icon directory keeps the entry count at byte 4 and 16-byte entries after the 6-byte
    // header; byte 2 holds the type, and bytes 4-7 of each entry become the two hot spot
    // coordinates.
    const int count = le16(bytes, 4);
    // Guards the patching below against a directory that claims more entries than the bytes hold.
    if (bytes.size() < 6 + 16 * count)
        return setError(error, QStringLiteral("Cannot encode the cursor."));
    bytes[2] = 2;
    for (int i = 0; i < count; ++i) {
        const int entry = 6 + 16 * i;
        for (int b = 4; b < 8; ++b)
            bytes[entry + b] = 0; // hot spot at the top left corner
    }
    Q_UNUSED(options);
    return writeFileBytes(path, bytes, error);
}

// Reads header facts without decoding: IHDR must be the first chunk, so its type sits at byte 12,
// after the signature and the chunk length.
bool pngInfo(const Source& source, FileInfo& info, QString* error)
{
    const QByteArray& d = source.data;
    if (d.size() < 33 || d.mid(12, 4) != "IHDR")
        return setError(error, corruptText(source, QStringLiteral("no image header")));
    info.width = int(be32(d, 16));
    info.height = int(be32(d, 20));
    const int depth = uchar(d[24]), colourType = uchar(d[25]);
    // Colour types: 2 is RGB, 4 is grey with alpha, 6 is RGBA, and the rest (grey, palette) have
    // one channel; 8-bit RGBA gives 32 bits per pixel.
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    info.bitsPerPixel = depth * channels;
    info.hasAlpha = colourType == 4 || colourType == 6;
    // A 4-bit palette counts as 16 colours until a PLTE chunk gives the actual count.
    info.colorCount = colourType == 3 ? qint64(1) << depth : 0;
    // Walk the chunks before the image data for resolution, palette size and animation.
    qint64 pos = 8;
    while (pos + 8 <= d.size()) {
        const quint32 length = be32(d, int(pos));
        const QByteArray type = d.mid(pos + 4, 4);
        if (type == "IDAT" || type == "IEND" || length > quint32(d.size()))
            break;
        // A unit byte of 1 means metres; the X and Y densities follow the chunk's length and type
        // at offsets 8 and 12.
        if (type == "pHYs" && length >= 9 && uchar(d[pos + 16]) == 1) {
            info.xResolution = qRound(be32(d, int(pos + 8)) * 0.0254);
            info.yResolution = qRound(be32(d, int(pos + 12)) * 0.0254);
        } else if (type == "PLTE") {
            info.colorCount = length / 3;
        } else if (type == "tRNS") {
            info.hasAlpha = true;
        } else if (type == "acTL" && length >= 8) {
            // acTL's frame count becomes the page count, at least 1.
            info.pageCount = int(qMax<quint32>(1, be32(d, int(pos + 8))));
        }
        pos += 12 + qint64(length);
    }
    if (info.width <= 0 || info.height <= 0)
        return setError(error, corruptText(source, QStringLiteral("no picture size")));
    return true;
}

// Core headers (12 bytes) have 16-bit size and depth fields; larger headers have signed 32-bit
// sizes whose sign gives the row order, so their absolute value is taken.
bool bmpInfo(const Source& source, FileInfo& info, QString* error)
{
    const QByteArray& d = source.data;
    const quint32 headerSize = le32(d, 14);
    if (d.size() < 26 || headerSize < 12)
        return setError(error, corruptText(source, QStringLiteral("no bitmap header")));
    if (headerSize == 12) {
        info.width = le16(d, 18);
        info.height = le16(d, 20);
        info.bitsPerPixel = le16(d, 24);
    } else {
        if (d.size() < 54)
            return setError(error, corruptText(source, QStringLiteral("the header ends early")));
        info.width = qAbs(qint32(le32(d, 18)));
        info.height = qAbs(qint32(le32(d, 22)));
        info.bitsPerPixel = le16(d, 28);
        info.xResolution = qRound(qint32(le32(d, 38)) * 0.0254);
        info.yResolution = qRound(qint32(le32(d, 42)) * 0.0254);
        const quint32 used = le32(d, 46);
        // Palette size is the stored colours-used count, or 2^bits when that count is 0: 8 bits
        // with 0 stored gives 256.
        if (info.bitsPerPixel <= 8)
            info.colorCount = used ? used : quint32(1) << info.bitsPerPixel;
        // Alpha is reported only when a 32-bit file uses bitfields (compression 3) with a header
        // long enough to hold the alpha mask at byte 66, and that mask is nonzero.
        info.hasAlpha = info.bitsPerPixel == 32 && headerSize >= 56 && le32(d, 30) == 3 && le32(d, 66) != 0;
    }
    if (info.width <= 0 || info.height <= 0 || info.bitsPerPixel <= 0)
        return setError(error, corruptText(source, QStringLiteral("impossible picture size")));
    return true;
}

namespace {

// Writes a BMP file through `sink(const char*, qsizetype)`, a row at a time.
template <typename Sink> void writeBmp(const QImage& picture, Sink&& sink)
{
    // Depths as stored: 1, 4 and 8 bits with a palette, 16 (5-5-5), 24, and 32 with alpha masks.
    QImage image = picture;
    int bits;
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        // Converted to one byte per pixel so the row loop can read indexes; they are packed back
        // into bits below.
        image = image.convertToFormat(QImage::Format_Indexed8);
        bits = 1;
        break;
    case QImage::Format_Indexed8:
        // Indexed pictures take the smallest depth their palette fits: 2 colours give 1 bit, 16
        // colours give 4 bits.
        bits = image.colorCount() <= 2 ? 1 : image.colorCount() <= 16 ? 4 : 8;
        break;
    case QImage::Format_Grayscale8: {
        QList<QRgb> grey;
        for (int i = 0; i < 256; ++i)
            grey.append(qRgb(i, i, i));
        // An explicit 256-entry grey palette makes each index equal its grey level.
        image = picture.convertToFormat(QImage::Format_Indexed8, grey);
        bits = 8;
        break;
    }
    case QImage::Format_RGB555:
        bits = 16;
        break;
    default:
        bits = picture.hasAlphaChannel() ? 32 : 24;
        image = image.convertToFormat(bits == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        break;
    }
    const int w = image.width(), h = image.height();
    // Rows are padded to 32 bits: w = 10 at 4 bits is 40 bits, so the stride is 8 bytes.
    const int stride = ((w * bits + 31) / 32) * 4;
    const int colours = bits <= 8 ? 1 << bits : 0;
    const int infoSize = bits == 32 ? 108 : 40; // V4 header carries the alpha mask
    // Pixel data follows the 14-byte file header, the info header and 4 bytes per palette entry.
    const quint32 offset = 14 + infoSize + colours * 4;
    QByteArray b;
    b.append("BM");
    put32(b, offset + quint32(stride) * quint32(h));
    put32(b, 0);
    put32(b, offset);
    put32(b, quint32(infoSize));
    put32(b, quint32(w));
    put32(b, quint32(h));
    put16(b, 1);
    put16(b, bits);
    put32(b, bits == 32 ? 3 : 0); // BI_BITFIELDS for 32 bits, else BI_RGB
    put32(b, quint32(stride) * quint32(h));
    put32(b, quint32(qMax(0, image.dotsPerMeterX())));
    put32(b, quint32(qMax(0, image.dotsPerMeterY())));
    put32(b, quint32(colours));
    put32(b, 0);
    // The V4 header's extra fields: channel masks matching ARGB32's 0xAARRGGBB value, the colour
    // space type, and 48 zero bytes of endpoints and gamma, which make up the 108 bytes.
    if (bits == 32) {
        put32(b, 0x00FF0000);
        put32(b, 0x0000FF00);
        put32(b, 0x000000FF);
        put32(b, 0xFF000000);
        put32(b, 0x73524742); // 'sRGB'
        b.append(QByteArray(48, '\0'));
    }
    const QList<QRgb> table = image.colorTable();
    for (int i = 0; i < colours; ++i) {
        // Palette entries past the table are written as black, so the palette on disk always has
        // `colours` entries.
        const QRgb c = i < table.size() ? table[i] : 0;
        b.append(char(qBlue(c)));
        b.append(char(qGreen(c)));
        b.append(char(qRed(c)));
        b.append('\0');
    }
    sink(b.constData(), b.size());
    QByteArray row(stride, '\0');
    // Bottom row first, because the height written into the header is positive.
    for (int y = h - 1; y >= 0; --y) {
        row.fill('\0');
        auto* out = reinterpret_cast<uchar*>(row.data());
        const uchar* in = image.constScanLine(y);
        switch (bits) {
        case 1:
            for (int x = 0; x < w; ++x)
                if (in[x])
                    out[x >> 3] |= uchar(0x80 >> (x & 7));
            break;
        case 4:
            for (int x = 0; x < w; ++x)
                out[x >> 1] |= uchar((in[x] & 0x0F) << ((x & 1) ? 0 : 4));
            break;
        case 8:
            memcpy(out, in, size_t(w));
            break;
        case 16:
            memcpy(out, in, size_t(w) * 2);
            break;
        case 24: {
            const auto* px = reinterpret_cast<const QRgb*>(in);
            for (int x = 0; x < w; ++x) {
                out[3 * x] = uchar(qBlue(px[x]));
                out[3 * x + 1] = uchar(qGreen(px[x]));
                out[3 * x + 2] = uchar(qRed(px[x]));
            }
            break;
        }
        default:
            // 32-bit rows are copied as they are; the masks in the header describe ARGB32's
            // in-memory layout on little-endian hosts.
            memcpy(out, in, size_t(w) * 4);
            break;
        }
        sink(row.constData(), row.size());
    }
}

} // namespace

// Runs the same writer, collecting its output into memory.
QByteArray encodeBmp(const QImage& image)
{
    QByteArray out;
    writeBmp(image, [&](const char* data, qsizetype size) { out.append(data, size); });
    return out;
}

bool bmpSave(const QImage& image, const QString& path, Kind, const SaveOptions&, QString* error)
{
    // Streamed to the file: a large picture never needs a second copy in memory.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return setError(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    bool ok = true;
    // Once a write fails, ok stays false and later rows are no longer written.
    writeBmp(image, [&](const char* data, qsizetype size) { ok = ok && file.write(data, size) == size; });
    if (!ok || !file.commit())
        return setError(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    return true;
}

} // namespace imaging::detail
