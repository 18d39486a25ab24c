// PNG for the common case (8-bit RGB and RGBA, not interlaced): decoded by libpng straight into
// 32-bit rows; encoded by our own writer with one cheap filter, zlib's fastest level and bands of
// rows deflated in parallel; and PNG to BMP row by row, without a picture in memory. Qt's plugin, which
// converts row by row and tries every filter, takes several times longer on a photo. Everything
// else (palettes, grey, 16 bits, interlacing, gamma without a profile) goes to Qt's plugin.
#include "imaging/codecs/codec.h"

#include <QColorSpace>
#include <QSaveFile>
#include <csetjmp>
#include <png.h>
#include <thread>
#include <vector>
#include <zlib.h>

namespace imaging::detail {

namespace {

// The state that libpng's callbacks share: the source bytes, the read position, the jump target
// that onPngError returns to, and the last error text.
struct ReadState
{
    const QByteArray* data = nullptr;
    qsizetype pos = 0;
    jmp_buf jump;
    char message[200] = {};
};

// libpng's error callback must not return, so the message is copied and control jumps back to the
// setjmp in runDecode or runToBmp, which then cleans up.
void onPngError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    qstrncpy(state->message, message, sizeof state->message);
    longjmp(state->jump, 1);
}

// An empty handler keeps libpng's warnings silent.
void onPngWarning(png_structp, png_const_charp)
{}

// Reads from the in-memory file; a request past the end raises a libpng error, which leaves
// through onPngError.
void readFromMemory(png_structp png, png_bytep out, size_t length)
{
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (qsizetype(length) > state->data->size() - state->pos)
        png_error(png, "the data ends early");
    memcpy(out, state->data->constData() + state->pos, length);
    state->pos += qsizetype(length);
}

// Inputs and results of runDecode, kept outside its stack frame so that nothing with a destructor
// lives between setjmp and longjmp; useQt tells the caller to fall back instead of reporting an
// error.
struct Decode
{
    ReadState state;
    QImage* image = nullptr;
    bool gammaMeansSrgb = false;
    bool useQt = false;
    QString error;
};

// Everything C++ that must survive a longjmp lives in `d`.
bool runDecode(Decode* d)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d->state, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        d->error = QStringLiteral("not enough memory");
        return false;
    }
    // Nonzero when onPngError jumps back here; libpng's structures are freed and its message
    // becomes the error.
    if (setjmp(d->state.jump)) {
        d->error = QString::fromLatin1(d->state.message);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &d->state, readFromMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info), colourType = png_get_color_type(png, info);
    // described: the file carries an ICC profile or an sRGB chunk; gamma: it has gAMA or cHRM
    // values other than the sRGB ones that gammaMeansSrgb recognises.
    const bool described = png_get_valid(png, info, PNG_INFO_iCCP) || png_get_valid(png, info, PNG_INFO_sRGB);
    const bool gamma =
        (png_get_valid(png, info, PNG_INFO_gAMA) || png_get_valid(png, info, PNG_INFO_cHRM)) && !d->gammaMeansSrgb;
    // Anything other than 8-bit, non-interlaced RGB or RGBA without tRNS, or gamma that no profile
    // overrides, sets useQt: a 16-bit or palette PNG, for example, goes to Qt's plugin.
    if (depth != 8 || (colourType != PNG_COLOR_TYPE_RGB && colourType != PNG_COLOR_TYPE_RGBA) ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE || png_get_valid(png, info, PNG_INFO_tRNS) ||
        (gamma && !described)) {
        d->useQt = true;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (!checkDimensions(width, height, &d->error)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const bool alpha = colourType == PNG_COLOR_TYPE_RGBA;
    QImage& image = *d->image;
    // RGB32 and ARGB32 keep each pixel as a 32-bit value whose bytes lie in memory as B, G, R, A
    // on little-endian hosts, which is what png_set_bgr and the filler below produce.
    image = QImage(int(width), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        d->error = QStringLiteral("not enough memory for the picture");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_bgr(png);
    // Each RGB pixel gets an 0xFF byte after it, so that it fills the 4 bytes of an RGB32 pixel.
    if (!alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Applies the bgr and filler transforms; it must come before the first png_read_row.
    png_read_update_info(png, info);
    for (int y = 0; y < image.height(); ++y)
        png_read_row(png, image.scanLine(y), nullptr);
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    // Only metre units give a physical resolution; a unitless pHYs gives only an aspect ratio and
    // is ignored.
    if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
        image.setDotsPerMeterX(int(resX));
        image.setDotsPerMeterY(int(resY));
    }
    png_charp name = nullptr;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
    int compression = 0;
    // An embedded profile takes precedence over sRGB; a file that passed gammaMeansSrgb is also
    // tagged sRGB.
    if (png_get_iCCP(png, info, &name, &compression, &profile, &profileLength) && profile)
        image.setColorSpace(
            QColorSpace::fromIccProfile(QByteArray(reinterpret_cast<const char*>(profile), qsizetype(profileLength))));
    else if (png_get_valid(png, info, PNG_INFO_sRGB) || d->gammaMeansSrgb)
        image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Big-endian 32-bit value at `at`, or 0 when fewer than four bytes remain.
quint32 chunkValue(const QByteArray& d, qsizetype at)
{
    return at + 4 <= d.size()
               ? quint32(uchar(d[at])) << 24 | uchar(d[at + 1]) << 16 | uchar(d[at + 2]) << 8 | uchar(d[at + 3])
               : 0;
}

// Whether the file describes its colours only by gAMA (and cHRM) values that are sRGB's, as
// ImageMagick writes them. Browsers show such files as sRGB; converting them through a pure
// 2.2 power curve would move nearly every pixel by a level and make open-and-save change the file.
bool gammaMeansSrgb(const QByteArray& d)
{
    bool gamma = false;
    // Chunks start after the 8-byte signature; each holds a length, a type, the data and a 4-byte
    // CRC, so the next chunk starts 12 + length bytes further on.
    for (qsizetype pos = 8; pos + 8 <= d.size();) {
        const quint32 length = chunkValue(d, pos);
        const QByteArray type = d.mid(pos + 4, 4);
        // Only chunks before the image data matter; a length running past the end stops the walk.
        if (type == "IDAT" || type == "IEND" || length > quint32(d.size() - pos))
            break;
        const qsizetype data = pos + 8;
        if (type == "sRGB" || type == "iCCP")
            return false; // described properly: the ordinary path reads it
        if (type == "gAMA") {
            // PNG stores gamma multiplied by 100000; anything other than a 4-byte value within 500
            // of 45455 is treated as a real gamma.
            if (length != 4 || qAbs(qint64(chunkValue(d, data)) - 45455) > 500)
                return false;
            gamma = true;
        } else if (type == "cHRM") {
            // Each of the eight cHRM values must lie within 1000 of this table's entry; a single
            // outlier means the chromaticities are real ones.
            static const quint32 srgb[8] = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
            if (length != 32)
                return false;
            for (int i = 0; i < 8; ++i)
                if (qAbs(qint64(chunkValue(d, data + 4 * i)) - srgb[i]) > 1000)
                    return false;
        }
        pos += 12 + qsizetype(length);
    }
    // True only when a matching gAMA chunk was seen; a cHRM chunk alone is not enough.
    return gamma;
}

// The encoder is our own on top of zlib so that bands of rows can be deflated on several cores at
// once: each band is an independent raw deflate stream ending on a byte boundary, and the bands'
// checksums are combined, which together make one ordinary zlib stream.
void putBe32(QByteArray& b, quint32 v)
{
    // Most significant byte first, the order in which every PNG integer is stored.
    for (int i = 3; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// Writes one PNG chunk: big-endian length, type, data, then a CRC-32 over the type and data but
// not the length.
void chunk(QByteArray& out, const char* type, const char* data, qsizetype size)
{
    putBe32(out, quint32(size));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data, size);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.constData() + start), uInt(size + 4));
    putBe32(out, quint32(crc));
}

// One slice of rows deflated by one thread: rows [firstRow, endRow), `last` marks the band that
// closes the stream, `out` holds its raw deflate bytes, and `adler` holds the Adler-32 of its
// filtered rows, starting from 1.
struct Band
{
    int firstRow = 0;
    int endRow = 0;
    bool last = false;
    QByteArray out;
    uLong adler = 1;
    bool ok = true;
};

// The Sub filter on one row: each byte minus the same channel of the pixel before it.
void filterRow(const uchar* pixels, int width, bool alpha, uchar* out)
{
    const int bpp = alpha ? 4 : 3;
    // Filter type 1 (Sub) leads every row, because PNG requires one filter byte per row.
    out[0] = 1;
    uchar* raw = out + 1;
    // Unpacking each QRgb through qRed, qGreen and qBlue gives R, G, B order whatever the host's
    // byte order.
    const auto* px = reinterpret_cast<const QRgb*>(pixels);
    for (int x = 0; x < width; ++x) {
        uchar* o = raw + x * bpp;
        o[0] = uchar(qRed(px[x]));
        o[1] = uchar(qGreen(px[x]));
        o[2] = uchar(qBlue(px[x]));
        if (alpha)
            o[3] = uchar(qAlpha(px[x]));
    }
    // Runs from the right, so each byte subtracts its neighbour's unfiltered value: with bpp 3,
    // raw[5] becomes raw[5] - raw[2] before raw[2] changes. The first pixel stays as it is.
    for (int i = int(width) * bpp - 1; i >= bpp; --i)
        raw[i] = uchar(raw[i] - raw[i - bpp]);
}

void deflateBand(const QImage& image, bool alpha, const RowGate* gate, Band& band)
{
    z_stream zs{};
    // Level 1, with negative window bits for a raw stream that has no zlib header or checksum
    // (encodePng writes those), and a 32 KB window.
    if (deflateInit2(&zs, 1, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK) {
        band.ok = false;
        return;
    }
    const qsizetype rowBytes = 1 + qsizetype(image.width()) * (alpha ? 4 : 3);
    QByteArray row(rowBytes, '\0');
    // Starts at half the band's raw size, at least 64 KB; pump doubles the buffer whenever less
    // than 32 KB is free.
    band.out.resize(qMax<qsizetype>(1 << 16, rowBytes * (band.endRow - band.firstRow) / 2));
    qsizetype used = 0;
    // pump feeds what zs holds into band.out, growing it, until zlib has neither filled the space
    // it was given nor kept input back; `used` counts the bytes written.
    const auto pump = [&](int flush) {
        do {
            if (band.out.size() - used < (1 << 15))
                band.out.resize(band.out.size() * 2);
            zs.next_out = reinterpret_cast<Bytef*>(band.out.data() + used);
            // avail_out is a 32-bit count, so at most 1 GB is offered per call.
            zs.avail_out = uInt(qMin<qsizetype>(band.out.size() - used, 1 << 30));
            const uInt before = zs.avail_out;
            if (deflate(&zs, flush) == Z_STREAM_ERROR)
                return false;
            used += before - zs.avail_out;
        } while (zs.avail_out == 0 || zs.avail_in > 0);
        return true;
    };
    for (int y = band.firstRow; y < band.endRow && band.ok; ++y) {
        // With a gate, the band asks for y + 1 rows before reading row y; a false answer fails the
        // band.
        if (gate && !gate->waitFor(y + 1)) {
            band.ok = false;
            break;
        }
        filterRow(image.constScanLine(y), image.width(), alpha, reinterpret_cast<uchar*>(row.data()));
        // The checksum covers the filtered bytes, which are the stream's uncompressed data.
        band.adler = adler32(band.adler, reinterpret_cast<const Bytef*>(row.constData()), uInt(rowBytes));
        zs.next_in = reinterpret_cast<Bytef*>(row.data());
        zs.avail_in = uInt(rowBytes);
        band.ok = pump(Z_NO_FLUSH);
    }
    if (band.ok)
        band.ok = pump(band.last ? Z_FINISH : Z_SYNC_FLUSH);
    deflateEnd(&zs);
    band.out.resize(used);
}

// The whole file; false when a band failed (a failed decode upstream, or zlib out of memory).
bool encodePng(const QImage& image, const QByteArray& icc, const RowGate* gate, QByteArray& file)
{
    const bool alpha = image.format() == QImage::Format_ARGB32;
    const int h = image.height();
    // Up to 8 threads, or 1 when the core count is unknown. Bands have at least 64 rows, so a
    // 100-row picture is one band and a 4000-row picture on 8 cores gives 8 bands of 500 rows.
    const int threads =
        qBound(1, std::thread::hardware_concurrency() > 0 ? int(std::thread::hardware_concurrency()) : 1, 8);
    const int bandCount = qBound(1, h / 64, threads);
    std::vector<Band> bands(static_cast<size_t>(bandCount));
    for (int b = 0; b < bandCount; ++b) {
        // Rows are split evenly: h = 10 with 3 bands gives rows 0-3, 3-6 and 6-10.
        bands[size_t(b)].firstRow = int(qint64(h) * b / bandCount);
        bands[size_t(b)].endRow = int(qint64(h) * (b + 1) / bandCount);
        bands[size_t(b)].last = b == bandCount - 1;
    }
    std::vector<std::thread> workers;
    // Band 0 runs on the calling thread while the other bands run on workers; all the workers are
    // joined before any result is read.
    for (int b = 1; b < bandCount; ++b)
        workers.emplace_back([&, b] { deflateBand(image, alpha, gate, bands[size_t(b)]); });
    deflateBand(image, alpha, gate, bands[0]);
    for (auto& t : workers)
        t.join();
    // Combining the checksums band by band, each with its uncompressed length, gives the Adler-32
    // of all rows in order.
    uLong adler = bands[0].adler;
    const qsizetype rowBytes = 1 + qsizetype(image.width()) * (alpha ? 4 : 3);
    for (const Band& band : bands) {
        if (!band.ok)
            return false;
        if (&band != &bands[0])
            adler = adler32_combine(adler, band.adler, z_off_t(rowBytes * (band.endRow - band.firstRow)));
    }

    file.append("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    putBe32(header, quint32(image.width()));
    putBe32(header, quint32(h));
    header.append(char(8));
    // Colour type 6 is RGBA and 2 is RGB, both at 8 bits per channel.
    header.append(char(alpha ? 6 : 2));
    header.append(3, '\0'); // deflate, adaptive filtering, not interlaced
    chunk(file, "IHDR", header.constData(), header.size());
    // pHYs is written only when both resolutions are known.
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        QByteArray phys;
        putBe32(phys, quint32(image.dotsPerMeterX()));
        putBe32(phys, quint32(image.dotsPerMeterY()));
        phys.append('\1'); // metres
        chunk(file, "pHYs", phys.constData(), phys.size());
    }
    // iCCP holds a profile name, a terminating zero, a compression method byte of 0 and the
    // zlib-compressed profile; if compression fails, the chunk is left out.
    if (!icc.isEmpty()) {
        uLongf size = compressBound(uLong(icc.size()));
        QByteArray packed(qsizetype(size), '\0');
        if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(icc.constData()),
                      uLong(icc.size()), 9) == Z_OK) {
            QByteArray iccp("ICC profile");
            iccp.append('\0');
            iccp.append('\0'); // deflate
            iccp.append(packed.constData(), qsizetype(size));
            chunk(file, "iCCP", iccp.constData(), iccp.size());
        }
    }
    // The bands' raw deflate streams, placed after this header and followed by the big-endian
    // Adler-32, form one zlib stream.
    QByteArray data("\x78\x01", 2); // zlib header: deflate, 32 KB window, fastest
    for (const Band& band : bands)
        data += band.out;
    putBe32(data, quint32(adler));
    // The image data is split into IDAT chunks of at most 1 MB.
    constexpr qsizetype kChunk = 1 << 20;
    for (qsizetype at = 0; at < data.size(); at += kChunk)
        chunk(file, "IDAT", data.constData() + at, qMin(kChunk, data.size() - at));
    chunk(file, "IEND", nullptr, 0);
    return true;
}

// State of runToBmp: `handled` says the PNG was plain enough to convert directly, so a failure
// after that point is a real error and not a reason to fall back.
struct ToBmp
{
    ReadState state;
    QSaveFile* file = nullptr;
    bool handled = false;
    QString error;
};

void putLe32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

bool runToBmp(ToBmp* t)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &t->state, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Nonzero when onPngError jumps back, which includes the write failures raised below through
    // png_error.
    if (setjmp(t->state.jump)) {
        t->error = QString::fromLatin1(t->state.message);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &t->state, readFromMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    // Only plain 8-bit RGB without colour management: the pixels go to the file as they are.
    if (png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE || png_get_valid(png, info, PNG_INFO_tRNS) ||
        png_get_valid(png, info, PNG_INFO_iCCP) || png_get_valid(png, info, PNG_INFO_gAMA) ||
        png_get_valid(png, info, PNG_INFO_cHRM) || width > 0x7FFFFFF || height > 0x7FFFFFF ||
        !checkDimensions(width, height, nullptr)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // From here on the output file is written to, so the caller can no longer fall back to the
    // ordinary path.
    t->handled = true;
    // BMP rows are padded to 4 bytes: a width of 5 gives 15 bytes, padded to 16.
    const qint64 stride = (qint64(width) * 3 + 3) / 4 * 4;
    const quint32 offset = 54;
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (!png_get_pHYs(png, info, &resX, &resY, &unit) || unit != PNG_RESOLUTION_METER)
        resX = resY = 0;
    QByteArray header("BM");
    // File size: the 54-byte header plus all rows, clamped to 32 bits.
    putLe32(header, quint32(qMin<qint64>(offset + stride * height, 0xFFFFFFFF)));
    putLe32(header, 0);
    putLe32(header, offset);
    // A 40-byte info header: width, a positive (bottom-up) height, planes 1 and 24 bits packed
    // into one value, no compression, image size, resolution and no palette.
    for (quint32 v : {40u, quint32(width), quint32(height), 1u | (24u << 16), 0u,
                      quint32(qMin<qint64>(stride * height, 0xFFFFFFFF)), quint32(resX), quint32(resY), 0u, 0u})
        putLe32(header, v);
    if (t->file->write(header) != header.size())
        png_error(png, "the file could not be written");
    // png_set_bgr gives the B, G, R order that BMP stores.
    png_set_bgr(png);
    png_read_update_info(png, info);
    // libpng fills width * 3 bytes of each row, and the padding after them stays zero.
    QByteArray row(stride, '\0');
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, reinterpret_cast<png_bytep>(row.data()), nullptr);
        // Bitmaps store the bottom row first: each row goes straight to its place.
        if (!t->file->seek(offset + qint64(height - 1 - y) * stride) || t->file->write(row) != row.size())
            png_error(png, "the file could not be written");
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

// Converts a PNG straight into a BMP file. When `handled` comes back false, the caller should take
// the ordinary path: the partial file is discarded and no error is set.
bool pngToBmp(const Source& source, const QString& out, QString* error, bool& handled)
{
    handled = false;
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly))
        return false; // the ordinary path reports it
    ToBmp t;
    t.state.data = &source.data;
    t.file = &file;
    const bool ok = runToBmp(&t);
    handled = t.handled;
    if (!handled || !ok) {
        file.cancelWriting();
        // A failed write reports the file's error; otherwise libpng's message is presented as
        // damage in the input.
        if (handled)
            setError(error, file.error() != QFileDevice::NoError
                                ? QStringLiteral("Cannot write \"%1\": %2").arg(out, file.errorString())
                                : corruptText(source, t.error));
        return false;
    }
    if (!file.commit())
        return setError(error, QStringLiteral("Cannot write \"%1\": %2").arg(out, file.errorString()));
    return true;
}

QImage pngLoad(const Source& source, const LoadOptions& options, QString* error)
{
    // Any page other than the first goes to Qt's plugin.
    if (options.page > 0)
        return qtLoad(source, options, error);
    QImage image;
    Decode d;
    d.state.data = &source.data;
    d.image = &image;
    // Worked out before decoding, so that both the direct path and the Qt fallback can tag such
    // files as sRGB.
    d.gammaMeansSrgb = gammaMeansSrgb(source.data);
    if (runDecode(&d))
        return image;
    if (d.useQt) {
        image = qtLoad(source, options, error);
        if (d.gammaMeansSrgb && !image.isNull())
            image.setColorSpace(QColorSpace(QColorSpace::SRgb));
        return image;
    }
    // Messages mentioning "large" or "memory" pass through unchanged; any other message is
    // presented as damage in the file.
    setError(error, d.error.contains("large") || d.error.contains("memory") ? d.error : corruptText(source, d.error));
    return {};
}

// Tries the encoder above first; pictures it does not take go to Qt's writer.
bool pngSave(const QImage& picture, const QString& path, Kind kind, const SaveOptions& options, QString* error)
{
    bool handled = false;
    const bool ok = pngSaveRows(picture, path, nullptr, error, handled);
    return handled ? ok : qtSave(picture, path, kind, options, error);
}

bool pngSaveRows(const QImage& picture, const QString& path, const RowGate* gate, QString* error, bool& handled)
{
    const QImage::Format f = picture.format();
    // Formats the encoder takes once they are converted to RGB32 or ARGB32.
    const bool direct = f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
                        f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_RGB888 ||
                        f == QImage::Format_RGB555 || f == QImage::Format_RGB16;
    // With a gate, the picture must already be RGB32, since converting any other format would read
    // rows the decoder may not have written yet.
    handled =
        direct && picture.width() <= 1000000 && picture.height() <= 1000000 && (!gate || f == QImage::Format_RGB32);
    if (!handled)
        return false;
    // For RGB32 and ARGB32 this is the same buffer (the decoding thread may still be filling it).
    const QImage image =
        picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // An invalid colour space writes no iCCP chunk.
    const QByteArray icc = picture.colorSpace().isValid() ? picture.colorSpace().iccProfile() : QByteArray();
    QByteArray bytes;
    if (!encodePng(image, icc, gate, bytes))
        return setError(error, gate && gate->failed() ? QStringLiteral("The picture could not be decoded.")
                                                      : QStringLiteral("Cannot encode the PNG picture."));
    return writeFileBytes(path, bytes, error);
}

} // namespace imaging::detail
