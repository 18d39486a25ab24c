/*
 * Colour adjustments built on two mechanisms: one 256-entry table per channel handed to
 * mapChannels, and 3 x 3 matrices that mapMatrix turns into fixed-point tables. A paletted picture
 * is handled by rewriting its colour table; other pictures are processed row by row in the work
 * format, in bands from forEachBand. checkRange validates every integer parameter first and throws
 * BadParameter, so bad input fails before any pixel work. The two scans that gather statistics,
 * stretchIntensity and colorCount, keep per-band state and merge it under a mutex, so their
 * results do not depend on how rows are split. colourDescriptors registers each operation with its
 * parameter specs.
 */
#include "imaging/ops/colour.h"
#include "imaging/ops/descriptors.h"

#include "imaging/ops/bandpool.h"
#include "imaging/ops/pixels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <mutex>
#include <vector>

namespace imaging::ops {

namespace {

using Table = std::array<uint8_t, 256>;

QImage mapAll(const QImage& image, const Table& t, const Context& ctx)
{
    // The same table serves red, green and blue, so a grey pixel stays grey and a grey picture
    // needs no colour format.
    return mapChannels(image, t.data(), t.data(), t.data(), ctx);
}

bool isGreyColour(QRgb c)
{
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}

// A picture that can take pixels of `colours` without losing them.
QImage workFormatFor(const QImage& image, std::initializer_list<QRgb> colours)
{
    // The picture is converted to colour only when one of the target colours has unequal channels;
    // grey targets leave an 8-bit grey picture at one byte per pixel.
    QImage work = toWorkFormat(image);
    if (work.format() == QImage::Format_Grayscale8)
        for (QRgb c : colours)
            if (!isGreyColour(c))
                return work.convertToFormat(QImage::Format_RGB32);
    return work;
}

// Applies a colour matrix whose rows sum to one (grey stays grey) through per-channel tables.
QImage mapMatrix(const QImage& image, const double m[3][3], const Context& ctx)
{
    auto apply = [&](int r, int g, int b, int i) {
        // Row i of m gives output channel i (0 red, 1 green, 2 blue); this floating-point path is
        // used only for palette entries.
        return clampByte(int(std::lround(m[i][0] * r + m[i][1] * g + m[i][2] * b)));
    };
    if (isPaletted(image)) {
        QImage out = image.copy();
        auto table = out.colorTable();
        // Each entry keeps its alpha and the pixel indices are not touched, so the picture stays
        // indexed.
        for (QRgb& c : table)
            c = qRgba(apply(qRed(c), qGreen(c), qBlue(c), 0), apply(qRed(c), qGreen(c), qBlue(c), 1),
                      apply(qRed(c), qGreen(c), qBlue(c), 2), qAlpha(c));
        out.setColorTable(table);
        return out;
    }
    const QImage src = toWorkFormat(image);
    const Layout l = layoutOf(src.format());
    // With one channel there is nothing to mix, and because each row of m sums to one a grey level
    // maps to itself, so a copy is the result.
    if (l.colours == 1)
        return src.copy();
    // t[i][j][v] = m[i][j] * v in 1/4096.
    std::vector<int> t(3 * 3 * 256);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int v = 0; v < 256; ++v)
                t[size_t((i * 3 + j) * 256 + v)] = int(std::lround(m[i][j] * v * 4096.0));
    QImage out = newLike(src, src.width(), src.height());
    const int w = src.width(), bytes = l.bytes;
    const int offs[3] = {l.red, l.green, l.blue};
    forEachBand(src.height(), ctx, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* s = src.constScanLine(y);
            uint8_t* d = out.scanLine(y);
            for (int x = 0; x < w; ++x, s += bytes, d += bytes) {
                const int r = s[l.red], g = s[l.green], b = s[l.blue];
                for (int i = 0; i < 3; ++i) {
                    const int* row = &t[size_t(i * 3 * 256)];
                    // Adding 2048 before the 12-bit shift rounds to nearest; for the identity
                    // matrix the sum is v * 4096 and the result is exactly v.
                    d[offs[i]] = clampByte((row[r] + row[256 + g] + row[512 + b] + 2048) >> 12);
                }
                // The fourth byte of a 4-byte pixel is copied unchanged rather than mixed.
                if (bytes == 4)
                    d[3] = s[3];
            }
        }
    });
    return out;
}

void checkRange(int v, int lo, int hi, const char* what)
{
    // Both bounds are inclusive; the message names the parameter and its range, e.g. "gamma out of
    // range 1..1000".
    if (v < lo || v > hi)
        throw BadParameter(std::string(what) + " out of range " + std::to_string(lo) + ".." + std::to_string(hi));
}

// gamma in hundredths: out = 255 (in / 255)^(100 / gamma).
Table gammaTable(int gamma)
{
    Table t;
    // Example: gamma 200 gives e = 0.5, so 64 maps to lround(255 * sqrt(64 / 255)) = 128, a
    // lighter mid-tone.
    const double e = 100.0 / gamma;
    for (int v = 0; v < 256; ++v)
        t[size_t(v)] = clampByte(int(std::lround(255.0 * std::pow(v / 255.0, e))));
    return t;
}

} // namespace

QImage intensity(const QImage& image, const IntensityParams& params, const Context& ctx)
{
    checkRange(params.change, -1000, 1000, "brightness change");
    Table t;
    // lround rounds halves away from zero: change 500 gives 127.5 and so delta 128; change -1000
    // gives -255, taking every value to 0.
    const int delta = int(std::lround(params.change * 255.0 / 1000.0));
    for (int v = 0; v < 256; ++v)
        t[size_t(v)] = clampByte(v + delta);
    return mapAll(image, t, ctx);
}

QImage contrast(const QImage& image, const ContrastParams& params, const Context& ctx)
{
    checkRange(params.change, -1000, 1000, "contrast change");
    // At change 1000 the slope is set to 1e9 instead of dividing by zero, so every value except
    // 128 is pushed to one end of the range. Example: change 500 gives k = 2.
    const double k = params.change <= 0 ? (1000.0 + params.change) / 1000.0
                                        : (params.change >= 1000 ? 1e9 : 1000.0 / (1000.0 - params.change));
    Table t;
    for (int v = 0; v < 256; ++v)
        t[size_t(v)] = clampByte(int(std::lround(std::clamp(128.0 + (v - 128) * k, -1.0, 256.0))));
    return mapAll(image, t, ctx);
}

QImage saturation(const QImage& image, const SaturationParams& params, const Context& ctx)
{
    checkRange(params.change, -1000, 1000, "saturation change");
    const double f = (1000.0 + params.change) / 1000.0;
    const double lw[3] = {0.299, 0.587, 0.114};
    double m[3][3];
    // f runs 0..2 and m = (1 - f) L + f I, where every row of L holds the luma weights: f = 0
    // gives each channel the luma, f = 1 the identity, and every row sums to one.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = (1.0 - f) * lw[j] + (i == j ? f : 0.0);
    return mapMatrix(image, m, ctx);
}

QImage hue(const QImage& image, const HueParams& params, const Context& ctx)
{
    checkRange(params.angle, -360, 360, "hue angle");
    // The angle is turned into radians once; c and s feed all nine matrix entries.
    const double a = params.angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    // Rotation about the grey axis that keeps Rec. 709 luminance (rows sum to one).
    const double m[3][3] = {
        {0.213 + c * 0.787 - s * 0.213, 0.715 - c * 0.715 - s * 0.715, 0.072 - c * 0.072 + s * 0.928},
        {0.213 - c * 0.213 + s * 0.143, 0.715 + c * 0.285 + s * 0.140, 0.072 - c * 0.072 - s * 0.283},
        {0.213 - c * 0.213 - s * 0.787, 0.715 - c * 0.715 + s * 0.715, 0.072 + c * 0.928 + s * 0.072}};
    return mapMatrix(image, m, ctx);
}

QImage gammaCorrect(const QImage& image, const GammaParams& params, const Context& ctx)
{
    checkRange(params.gamma, 1, 1000, "gamma");
    return mapAll(image, gammaTable(params.gamma), ctx);
}

QImage gammaCorrectChannels(const QImage& image, int red, int green, int blue, const Context& ctx)
{
    checkRange(red, 1, 1000, "red gamma");
    checkRange(green, 1, 1000, "green gamma");
    checkRange(blue, 1, 1000, "blue gamma");
    const Table r = gammaTable(red), g = gammaTable(green), b = gammaTable(blue);
    // An 8-bit grey picture has one channel; unequal tables would give it colour it cannot hold.
    const bool equal = red == green && green == blue;
    // Only a non-paletted picture whose work format is 8-bit grey is converted; a paletted one
    // just gets its entries recoloured, and equal values need no conversion because the three
    // tables are then identical.
    const QImage src = !equal && !isPaletted(image) && toWorkFormat(image).format() == QImage::Format_Grayscale8
                           ? image.convertToFormat(QImage::Format_RGB32)
                           : image;
    return mapChannels(src, r.data(), g.data(), b.data(), ctx);
}

QImage intensityDetect(const QImage& image, const IntensityDetectParams& params, const Context& ctx)
{
    checkRange(params.low, 0, 255, "low");
    checkRange(params.high, 0, 255, "high");
    checkRange(params.channel, 0, 3, "channel");
    auto measure = [&](int r, int g, int b) {
        switch (params.channel) {
        case 1:
            return r;
        case 2:
            return g;
        case 3:
            return b;
        default:
            return luma(r, g, b);
        }
    };
    // Both ends are inclusive; when low > high no value is inside, so every pixel takes outColour.
    auto inside = [&](int v) { return v >= params.low && v <= params.high; };
    if (isPaletted(image)) {
        QImage out = image.copy();
        auto table = out.colorTable();
        for (QRgb& c : table)
            c = (inside(measure(qRed(c), qGreen(c), qBlue(c))) ? params.inColour : params.outColour) | 0xff000000u;
        out.setColorTable(table);
        return out;
    }
    const QImage src = workFormatFor(image, {params.inColour, params.outColour});
    const Layout l = layoutOf(src.format());
    QImage out = newLike(src, src.width(), src.height());
    // Each colour is laid out once in the picture's byte order, so the inner loop copies bytes
    // instead of converting.
    uint8_t in[4], outside[4];
    colourBytes(params.inColour, l, in);
    colourBytes(params.outColour, l, outside);
    const int w = src.width(), bytes = l.bytes;
    forEachBand(src.height(), ctx, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* s = src.constScanLine(y);
            uint8_t* d = out.scanLine(y);
            for (int x = 0; x < w; ++x, s += bytes, d += bytes) {
                // A one-byte pixel is grey, so its single value is measured whatever the channel
                // setting.
                const int v = bytes == 1 ? s[0] : measure(s[l.red], s[l.green], s[l.blue]);
                const uint8_t* c = inside(v) ? in : outside;
                for (int k = 0; k < bytes; ++k)
                    d[k] = c[k];
                // Where the layout has alpha, it is restored from the source after the colour
                // bytes are written.
                if (l.alpha >= 0)
                    d[l.alpha] = s[l.alpha];
            }
        }
    });
    return out;
}

QImage invert(const QImage& image, const Context& ctx)
{
    Table t;
    // Example: 0 becomes 255 and 200 becomes 55; inverting twice gives back the picture.
    for (int v = 0; v < 256; ++v)
        t[size_t(v)] = uint8_t(255 - v);
    return mapAll(image, t, ctx);
}

QImage stretchIntensity(const QImage& image, const Context& ctx)
{
    const QImage src = toWorkFormat(image);
    const Layout l = layoutOf(src.format());
    std::mutex mutex;
    int lo = 255, hi = 0;
    const int w = src.width();
    forEachBand(src.height(), ctx, [&](int y0, int y1) {
        // Each band marks the levels it saw in its own array and takes the lock once to merge its
        // low and high, so bands do not contend per pixel.
        uint8_t seen[256] = {};
        for (int y = y0; y < y1; ++y) {
            const uint8_t* s = src.constScanLine(y);
            for (int x = 0; x < w; ++x, s += l.bytes)
                for (int c = 0; c < l.colours; ++c)
                    seen[s[c == 0 ? l.red : (c == 1 ? l.green : l.blue)]] = 1;
        }
        int a = 0, b = 255;
        // A band that saw no values ends with a = 256 and b = -1, which leave the shared lo and hi
        // unchanged.
        while (a < 256 && !seen[a])
            ++a;
        while (b >= 0 && !seen[b])
            --b;
        std::lock_guard lock(mutex);
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    });
    // hi <= lo covers a picture of one level and a picture with no pixels, where lo stays 255 and
    // hi 0.
    if (hi <= lo)
        return image.copy();
    Table t;
    for (int v = 0; v < 256; ++v)
        t[size_t(v)] = clampByte(int(std::lround((v - lo) * 255.0 / (hi - lo))));
    return mapAll(image, t, ctx);
}

QImage fill(const QImage& image, QRgb colour, const Context& ctx)
{
    // This is the only cancellation check, made before any work, because the fill does not run
    // through forEachBand.
    if (ctx.cancelled())
        throw Cancelled();
    if (isPaletted(image)) {
        // The palette is searched for the opaque form of the colour; on a match every pixel takes
        // that index and the format is kept.
        const auto index = image.colorTable().indexOf(colour | 0xff000000u);
        if (index >= 0) {
            QImage out = image.copy();
            out.fill(uint(index));
            return out;
        }
    }
    QImage out = workFormatFor(image, {colour}).copy();
    const Layout l = layoutOf(out.format());
    // A one-byte format is grey, so the fill value is the colour's luma level.
    if (l.bytes == 1)
        out.fill(luma(qRed(colour), qGreen(colour), qBlue(colour)));
    else
        out.fill(l.alpha >= 0 ? colour : (colour | 0xff000000u));
    return out;
}

qint64 colorCount(const QImage& image, const Region* region, const Context& ctx)
{
    if (image.isNull())
        return 0;
    const QImage src = toWorkFormat(image);
    const Layout l = layoutOf(src.format());
    // area starts as the whole picture and is narrowed to the region's bounds; an empty
    // intersection or an empty region counts zero colours.
    QRect area = src.rect();
    if (region) {
        area &= region->bounds();
        if (area.isEmpty() || region->isEmpty())
            return 0;
    }
    // Returns the region mask row for picture row y, offset so index 0 lines up with area.left();
    // without a region it returns null and every pixel counts.
    auto insideRow = [&](int y) -> const uint8_t* {
        return region
                   ? region->mask().constScanLine(y - region->bounds().top()) + (area.left() - region->bounds().left())
                   : nullptr;
    };
    // One bit per 24-bit colour; each band fills its own set, merged at the end.
    constexpr size_t words = (size_t(1) << 24) / 64;
    std::vector<uint64_t> all(words, 0);
    std::mutex mutex;
    forEachBand(area.height(), ctx, [&](int b0, int b1) {
        std::vector<uint64_t> bits(words, 0);
        for (int y = area.top() + b0; y < area.top() + b1; ++y) {
            const uint8_t* s = src.constScanLine(y) + area.left() * l.bytes;
            const uint8_t* m = insideRow(y);
            for (int x = 0; x < area.width(); ++x, s += l.bytes) {
                if (m && !m[x])
                    continue;
                // A grey pixel counts as a value 0..255, so a grey picture's count is its number
                // of distinct levels.
                const uint32_t c =
                    l.bytes == 1 ? s[0] : (uint32_t(s[l.red]) << 16 | uint32_t(s[l.green]) << 8 | s[l.blue]);
                // Example: colour 0x123456 sets bit 22 of word 0x48D1 (0x123456 >> 6); a repeated
                // colour sets the same bit again and is counted once.
                bits[c >> 6] |= uint64_t(1) << (c & 63);
            }
        }
        std::lock_guard lock(mutex);
        for (size_t i = 0; i < words; ++i)
            all[i] |= bits[i];
    });
    // The population count of the merged set is the number of distinct colours.
    qint64 n = 0;
    for (uint64_t v : all)
        n += std::popcount(v);
    return n;
}

std::vector<Descriptor> colourDescriptors()
{
    using namespace declare;
    ParamSpec green = integer("green", "Green gamma (1/100)", 1, 1000, 100, 0, 49);
    green.follows = 0;
    ParamSpec blue = integer("blue", "Blue gamma (1/100)", 1, 1000, 100, 0, 49);
    blue.follows = 0;
    const QStringList channels = {"all", "red", "green", "blue"};
    std::vector<Descriptor> all = {
        op("intensity", "Brightness", "colour", {integer("change", "Change", -1000, 1000, 0, 0, 100)}, false,
           [](const QImage& im, const ParamValues& v, const Context& c) { return intensity(im, {num(v, 0)}, c); }),
        op("contrast", "Contrast", "colour", {integer("change", "Change", -1000, 1000, 0, 0, 100)}, false,
           [](const QImage& im, const ParamValues& v, const Context& c) { return contrast(im, {num(v, 0)}, c); }),
        op("saturation", "Saturation", "colour", {integer("change", "Change", -1000, 1000, 0, 0, 100)}, false,
           [](const QImage& im, const ParamValues& v, const Context& c) { return saturation(im, {num(v, 0)}, c); }),
        op("hue", "Hue", "colour", {integer("angle", "Angle (degrees)", -360, 360, 0, 0, 36)}, false,
           [](const QImage& im, const ParamValues& v, const Context& c) { return hue(im, {num(v, 0)}, c); }),
        // One value gamma-corrects every channel alike; three give red, green and blue their own.
        op("gamma", "Gamma Correct", "colour",
           {integer("gamma", "Gamma (1/100; red when three are given)", 1, 1000, 100, 0, 49), green, blue}, false,
           [](const QImage& im, const ParamValues& v, const Context& c) {
               // Equal values take the single-table path, which leaves a grey picture grey;
               // unequal ones go channel by channel and may turn it to colour.
               if (num(v, 0) == num(v, 1) && num(v, 1) == num(v, 2))
                   return gammaCorrect(im, {num(v, 0)}, c);
               return gammaCorrectChannels(im, num(v, 0), num(v, 1), num(v, 2), c);
           }),
        op("intensitydetect", "Intensity Detect", "colour",
           {integer("low", "Low", 0, 255, 128, 0, 12), integer("high", "High", 0, 255, 255, 0, 12),
            colour("in", "In-range colour", 0xff000000), colour("out", "Out-of-range colour", 0xffffffff),
            choice("channel", "Channel", 0, channels, 0)},
           false,
           [](const QImage& im, const ParamValues& v, const Context& c) {
               // Values are read by position, in the order of the specs above: low, high, in
               // colour, out colour, channel.
               return intensityDetect(im, {num(v, 0), num(v, 1), rgb(v, 2), rgb(v, 3), num(v, 4)}, c);
           }),
        op("invert", "Invert Color", "colour", {}, false,
           [](const QImage& im, const ParamValues&, const Context& c) { return invert(im, c); }),
        op("stretchintensity", "Stretch Intensity", "colour", {}, false,
           [](const QImage& im, const ParamValues&, const Context& c) { return stretchIntensity(im, c); }),
        op("colorcount", "Count Number of Unique Colors", "colour", {}, false, {}),
        op("fill", "Fill Area with Selected Color", "colour", {colour("colour", "Colour", 0xffffffff)}, false,
           [](const QImage& im, const ParamValues& v, const Context& c) { return fill(im, rgb(v, 0), c); }),
    };
    // op() takes only a run function, so colorcount is declared with none and gets its measure
    // function here, found by its id.
    for (Descriptor& d : all)
        if (d.id == "colorcount")
            d.measure = [](const QImage& im, const Region* r, const Context& c) { return colorCount(im, r, c); };
    return all;
}

} // namespace imaging::ops
