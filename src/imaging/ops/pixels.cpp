/*
 * Converts pictures into the few work formats whose pixels the kernels address byte by byte, and
 * describes where each channel sits inside those pixels. toWorkFormat picks the target format,
 * layoutOf gives its byte offsets and newLike makes a blank output of the same format, so an
 * operation converts first and then asks for the layout; layoutOf throws for any other format.
 * mapChannels follows that path for direct pixels but rewrites only the palette of indexed
 * pictures. unpackMono and packMono turn 1-bit pictures into one byte per pixel and back, so
 * byte-wise code can work on them.
 */
#include "imaging/ops/pixels.h"

#include "imaging/ops/bandpool.h"

#include <cstring>
#include <vector>

// Format_RGB32 and Format_ARGB32 store each pixel as a 0xAARRGGBB word, which puts blue at byte 0
// and alpha at byte 3 only on little-endian machines; the {4, 3, 2, 1, 0, ...} layouts depend on
// that.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the 32-bit layouts below assume little-endian pixels");

namespace imaging::ops {

bool isWorkFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Grayscale8:
    case QImage::Format_RGB888:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        return true;
    default:
        return false;
    }
}

// Values are in Layout field order: bytes, colours, red, green, blue, alpha. RGB888 keeps R, G, B
// in memory order, while the 32-bit words put blue first. RGB32 reports alpha -1 although its
// fourth byte exists; writers such as colourBytes set that byte to 0xff.
Layout layoutOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Grayscale8:
        return {1, 1, 0, 0, 0, -1};
    case QImage::Format_RGB888:
        return {3, 3, 0, 1, 2, -1};
    case QImage::Format_RGB32:
        return {4, 3, 2, 1, 0, -1};
    case QImage::Format_ARGB32:
        return {4, 3, 2, 1, 0, 3};
    default:
        throw BadParameter("pixel format without a direct layout");
    }
}

bool isPaletted(const QImage& image)
{
    const auto f = image.format();
    return f == QImage::Format_Mono || f == QImage::Format_MonoLSB || f == QImage::Format_Indexed8;
}

// An empty table returns false even though the loop finds no coloured entry, so an indexed picture
// without a palette is not treated as grey. Any entry below full alpha also disqualifies the
// table, because Grayscale8 cannot hold transparency.
bool isGreyPalette(const QList<QRgb>& table)
{
    for (QRgb c : table)
        if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c) || qAlpha(c) != 255)
            return false;
    return !table.isEmpty();
}

bool isGreyOnly(const QImage& image)
{
    if (image.format() == QImage::Format_Grayscale8)
        return true;
    return isPaletted(image) && isGreyPalette(image.colorTable());
}

QImage toWorkFormat(const QImage& image)
{
    if (image.isNull() || isWorkFormat(image.format()))
        return image;
    if (isPaletted(image)) {
        const auto table = image.colorTable();
        if (isGreyPalette(table))
            return image.convertToFormat(QImage::Format_Grayscale8);
        // A coloured palette with any translucent entry goes to ARGB32 so its alpha survives;
        // otherwise RGB32.
        for (QRgb c : table)
            if (qAlpha(c) != 255)
                return image.convertToFormat(QImage::Format_ARGB32);
        return image.convertToFormat(QImage::Format_RGB32);
    }
    if (image.format() == QImage::Format_Grayscale16)
        return image.convertToFormat(QImage::Format_Grayscale8);
    // Every other format, premultiplied ones included, becomes ARGB32 when it has an alpha
    // channel, else RGB32.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QImage newLike(const QImage& like, int width, int height)
{
    QImage out(width, height, like.format());
    // A null picture here means the pixels could not be allocated, so the failure is raised
    // instead of handing back a null output.
    if (out.isNull())
        throw BadParameter("picture too large");
    // Copying the palette keeps the indices written into the output meaning the same colours as in
    // `like`.
    if (isPaletted(like))
        out.setColorTable(like.colorTable());
    out.setDotsPerMeterX(like.dotsPerMeterX());
    out.setDotsPerMeterY(like.dotsPerMeterY());
    return out;
}

namespace {

// Each word is 0xAARRGGBB: byte 0 (blue) indexes t[0..255], byte 1 (green) t[256..511] and byte 2
// (red) t[512..767], each entry already shifted to its byte; the top byte passes through. Example:
// p = 0x80102030 gives t[0x30] | t[256 + 0x20] | t[512 + 0x10] | 0x80000000.
__attribute__((target_clones("avx2", "default"))) void mapRow32(const uint32_t* s, uint32_t* d, int w,
                                                                const uint32_t* t)
{
    for (int x = 0; x < w; ++x) {
        const uint32_t p = s[x];
        d[x] = t[p & 0xff] | t[256 + ((p >> 8) & 0xff)] | t[512 + ((p >> 16) & 0xff)] | (p & 0xff000000u);
    }
}

} // namespace

QImage mapChannels(const QImage& image, const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                   const Context& ctx)
{
    if (isPaletted(image)) {
        // The copy keeps its pixel indices and format, so a 1-bit picture stays 1-bit; only the
        // palette entries change.
        QImage out = image.copy();
        auto table = out.colorTable();
        for (QRgb& c : table)
            c = qRgba(red[qRed(c)], green[qGreen(c)], blue[qBlue(c)], qAlpha(c));
        out.setColorTable(table);
        return out;
    }
    const QImage src = toWorkFormat(image);
    const Layout l = layoutOf(src.format());
    QImage out = newLike(src, src.width(), src.height());
    const int w = src.width();
    // 32-bit pixels: one table per byte, pre-shifted into place, so a pixel is three loads
    // and two ORs with its alpha.
    std::vector<uint32_t> shifted;
    // The shifted tables are built only for 32-bit layouts, the sole users of mapRow32.
    if (l.bytes == 4) {
        shifted.resize(3 * 256);
        for (int v = 0; v < 256; ++v) {
            shifted[size_t(v)] = blue[v];
            shifted[size_t(256 + v)] = uint32_t(green[v]) << 8;
            shifted[size_t(512 + v)] = uint32_t(red[v]) << 16;
        }
    }
    // Bands cover separate rows of `out` and only read the shared tables.
    forEachBand(src.height(), ctx, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* s = src.constScanLine(y);
            uint8_t* d = out.scanLine(y);
            if (l.bytes == 1) {
                // Grey pixels have R = G = B, so only the green table is applied to them.
                for (int x = 0; x < w; ++x)
                    d[x] = green[s[x]];
            } else if (l.bytes == 3) {
                for (int x = 0; x < w * 3; x += 3) {
                    d[x] = red[s[x]];
                    d[x + 1] = green[s[x + 1]];
                    d[x + 2] = blue[s[x + 2]];
                }
            } else {
                mapRow32(reinterpret_cast<const uint32_t*>(s), reinterpret_cast<uint32_t*>(d), w, shifted.data());
            }
        }
    });
    return out;
}

// Each output byte is the bit's index, 0 or 1. MonoLSB reads bit x & 7 from the low end of the
// byte, Mono from the high end; for x = 10 both read byte 1, LSB its bit 2 and Mono its bit 5.
QImage unpackMono(const QImage& mono)
{
    QImage out(mono.width(), mono.height(), QImage::Format_Indexed8);
    out.setColorTable(mono.colorTable());
    const bool lsb = mono.format() == QImage::Format_MonoLSB;
    for (int y = 0; y < mono.height(); ++y) {
        const uint8_t* s = mono.constScanLine(y);
        uint8_t* d = out.scanLine(y);
        for (int x = 0; x < mono.width(); ++x)
            d[x] = lsb ? (s[x >> 3] >> (x & 7)) & 1 : (s[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return out;
}

QImage packMono(const QImage& indexed, QImage::Format monoFormat)
{
    QImage out(indexed.width(), indexed.height(), monoFormat);
    out.setColorTable(indexed.colorTable());
    // The loop only sets bits, so the fill provides every zero bit and clears the row padding.
    out.fill(0);
    const bool lsb = monoFormat == QImage::Format_MonoLSB;
    for (int y = 0; y < indexed.height(); ++y) {
        const uint8_t* s = indexed.constScanLine(y);
        uint8_t* d = out.scanLine(y);
        for (int x = 0; x < indexed.width(); ++x)
            if (s[x] & 1)
                d[x >> 3] |= uint8_t(lsb ? 1u << (x & 7) : 0x80u >> (x & 7));
    }
    return out;
}

// Grey layouts take the colour's luma and lose its alpha; 32-bit layouts without alpha get 0xff in
// the fourth byte.
void colourBytes(QRgb colour, const Layout& layout, uint8_t* out)
{
    if (layout.bytes == 1) {
        out[0] = uint8_t(luma(qRed(colour), qGreen(colour), qBlue(colour)));
        return;
    }
    out[layout.red] = uint8_t(qRed(colour));
    out[layout.green] = uint8_t(qGreen(colour));
    out[layout.blue] = uint8_t(qBlue(colour));
    if (layout.bytes == 4)
        out[3] = layout.alpha >= 0 ? uint8_t(qAlpha(colour)) : 0xff;
}

} // namespace imaging::ops
