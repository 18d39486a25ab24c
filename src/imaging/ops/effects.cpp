/*
 * Pixel effects: posterize quantises every channel through one shared table, mosaic replaces
 * square tiles by their mean colour, sharpen adds a scaled difference from the 3 x 3 mean, and
 * addNoise adds seeded pseudo-random offsets. Each checks its parameters and throws BadParameter
 * before touching pixels; the last three return a null picture as it is and work on the work
 * format. Row work is split by forEachBand, and each band writes only its own rows of a result
 * allocated beforehand, so bands need no locking. effectsDescriptors registers the four operations
 * and maps positional parameter values onto the parameter structs.
 */
#include "imaging/ops/bandpool.h"
#include "imaging/ops/descriptors.h"
#include "imaging/ops/filters.h"
#include "imaging/ops/pixels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace imaging::ops {

QImage posterize(const QImage& image, const PosterizeParams& params, const Context& ctx)
{
    if (params.levels < 2 || params.levels > 64)
        throw BadParameter("posterize levels must be 2..64");
    std::array<uint8_t, 256> t;
    // steps is the number of gaps between levels, so 2 levels give only 0 and 255.
    const int steps = params.levels - 1;
    for (int v = 0; v < 256; ++v) {
        // q is the nearest level index, and the next line rescales it to 0..255 with rounding.
        // Example with 4 levels (steps 3): 100 gives q = 1 and 85, while 200 gives q = 2 and 170.
        const int q = (v * steps + 127) / 255;
        t[size_t(v)] = uint8_t((q * 255 + steps / 2) / steps);
    }
    return mapChannels(image, t.data(), t.data(), t.data(), ctx);
}

QImage mosaic(const QImage& image, const MosaicParams& params, const Context& ctx)
{
    const int size = params.size;
    if (size < 2 || size > 64)
        throw BadParameter("mosaic size must be 2..64");
    if (image.isNull())
        return image;
    const QImage src = toWorkFormat(image);
    const int bytes = layoutOf(src.format()).bytes, w = src.width(), h = src.height();
    QImage out = newLike(src, w, h);
    // Partial tiles at the right and bottom edges are kept by rounding up; e.g. width 10 with size
    // 4 gives three tiles across, the last 2 pixels wide.
    const int tileRows = (h + size - 1) / size, tilesAcross = (w + size - 1) / size;
    forEachBand(
        tileRows, ctx,
        [&](int t0, int t1) {
            // Bands split tile rows, not pixel rows, so a tile is never divided between bands;
            // sums and row are scratch buffers owned by the band.
            std::vector<uint32_t> sums(size_t(tilesAcross) * size_t(bytes));
            std::vector<uint8_t> row(size_t(w) * size_t(bytes));
            for (int t = t0; t < t1; ++t) {
                const int top = t * size, bottom = std::min(h, top + size);
                std::fill(sums.begin(), sums.end(), 0);
                for (int y = top; y < bottom; ++y) {
                    const uint8_t* s = src.constScanLine(y);
                    for (int i = 0; i < tilesAcross; ++i) {
                        uint32_t* sum = &sums[size_t(i * bytes)];
                        const int end = std::min(w, (i + 1) * size) * bytes;
                        for (int x = i * size * bytes; x < end; x += bytes)
                            for (int c = 0; c < bytes; ++c)
                                sum[c] += s[x + c];
                    }
                }
                // One output row holds every tile's colour; each row of the tile row is a copy.
                for (int i = 0; i < tilesAcross; ++i) {
                    const int x0 = i * size, x1 = std::min(w, x0 + size);
                    // count is the tile's real pixel count, so edge tiles average only the pixels
                    // they hold; a sum is at most 64 * 64 * 255, well inside uint32.
                    const uint32_t count = uint32_t((x1 - x0) * (bottom - top));
                    uint8_t colour[4];
                    for (int c = 0; c < bytes; ++c)
                        colour[c] = uint8_t((sums[size_t(i * bytes + c)] + count / 2) / count);
                    for (int x = x0; x < x1; ++x)
                        std::memcpy(&row[size_t(x * bytes)], colour, size_t(bytes));
                }
                for (int y = top; y < bottom; ++y)
                    std::memcpy(out.scanLine(y), row.data(), row.size());
            }
        },
        1);
    return out;
}

namespace {

// Every byte of a row is a lane: out = v + f (9 v - sum of the 3 x 3 neighbourhood) / 4096.
__attribute__((target_clones("avx2", "default"))) void sharpenRows(const QImage& src, QImage& out, const Layout& l,
                                                                   int f, int y0, int y1)
{
    const int w = src.width(), h = src.height(), bytes = l.bytes, len = w * bytes;
    // For each byte lane, col holds the sum of the rows above, at and below, with one pixel of
    // padding at each end so the horizontal sum needs no bounds checks.
    std::vector<int> col(size_t(len + 2 * bytes));
    for (int y = y0; y < y1; ++y) {
        // Row indices are clamped, so the first and last rows stand in for their own missing
        // neighbour.
        const uint8_t* a = src.constScanLine(std::max(0, y - 1));
        const uint8_t* b = src.constScanLine(y);
        const uint8_t* c = src.constScanLine(std::min(h - 1, y + 1));
        int* mid = col.data() + bytes;
        for (int i = 0; i < len; ++i)
            mid[i] = a[i] + b[i] + c[i];
        // The padding repeats the first and last pixel's column sums, extending the edge pixels
        // outward.
        for (int k = 0; k < bytes; ++k) {
            col[size_t(k)] = mid[k];
            col[size_t(len + bytes + k)] = mid[len - bytes + k];
        }
        uint8_t* d = out.scanLine(y);
        for (int i = 0; i < len; ++i) {
            const int v = b[i];
            // Because of the one-pixel padding offset, col[i] is the lane one pixel to the left,
            // so the three terms form the 3 x 3 sum around lane i.
            const int sum9 = col[size_t(i)] + col[size_t(i + bytes)] + col[size_t(i + 2 * bytes)];
            // f already contains the 1/9, so this is v + k (v - mean9), rounded by adding 2048
            // before the 12-bit shift.
            const int r = v + (((9 * v - sum9) * f + 2048) >> 12);
            d[i] = uint8_t(r < 0 ? 0 : (r > 255 ? 255 : r));
        }
        // The fourth byte is sharpened as a lane too, then overwritten: it is kept from the source
        // when the layout has alpha and set to 0xff otherwise.
        if (bytes == 4)
            for (int x = 0; x < w; ++x)
                d[x * 4 + 3] = l.alpha >= 0 ? b[x * 4 + 3] : 0xff;
    }
}

} // namespace

QImage sharpen(const QImage& image, const SharpenParams& params, const Context& ctx)
{
    if (params.amount < -1000 || params.amount > 1000)
        throw BadParameter("sharpen amount must be -1000..1000");
    if (image.isNull())
        return image;
    const QImage src = toWorkFormat(image);
    if (params.amount == 0)
        return src.copy();
    const Layout l = layoutOf(src.format());
    const int w = src.width(), h = src.height();
    // out = v + k (v - mean9) = v + k (9 v - sum9) / 9, k in 1/4096.
    const double k = params.amount > 0 ? params.amount / 250.0 : params.amount / 1000.0;
    // Rounds away from zero. Example: amount 250 gives k = 1 and f = 455; v = 100 with eight
    // neighbours of 90 gives 9 v - sum9 = 80 and 100 + ((80 * 455 + 2048) >> 12) = 109.
    const int f = int(k * 4096.0 / 9.0 + (k >= 0 ? 0.5 : -0.5));
    QImage out = newLike(src, w, h);
    forEachBand(h, ctx, [&](int y0, int y1) { sharpenRows(src, out, l, f, y0, y1); });
    return out;
}

QImage addNoise(const QImage& image, const NoiseParams& params, const Context& ctx)
{
    if (params.range < 0 || params.range > 1000)
        throw BadParameter("noise range must be 0..1000");
    if (params.channel < 0 || params.channel > 3)
        throw BadParameter("noise channel must be 0 (all), 1 red, 2 green or 3 blue");
    if (image.isNull())
        return image;
    const QImage src = toWorkFormat(image);
    if (params.range == 0)
        return src.copy();
    const Layout l = layoutOf(src.format());
    const int w = src.width(), bytes = l.bytes;
    // span counts the possible offsets, -amplitude..amplitude; range 1000 gives 255 * 2 + 1 = 511
    // and an amplitude of 255.
    const uint32_t span = uint32_t(params.range * 255 / 1000) * 2 + 1;
    const int amplitude = int(span / 2);
    int target = -1; // byte offset of the one channel, -1 for all
    // A single channel is picked only in a three-colour layout; a grey picture gets noise in its
    // one byte whatever the channel.
    if (l.colours == 3 && params.channel > 0)
        target = params.channel == 1 ? l.red : (params.channel == 2 ? l.green : l.blue);
    QImage out = src.copy();
    forEachBand(src.height(), ctx, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            // A generator per row keeps the picture independent of how rows are banded.
            uint32_t state = params.seed * 2654435761u ^ (uint32_t(y) + 1) * 0x9e3779b9u;
            // A zero state would stay zero under xorshift and add no noise, so it is replaced by
            // 1.
            state = state ? state : 1u;
            uint8_t* d = out.scanLine(y);
            for (int x = 0; x < w; ++x) {
                // A 32-bit xorshift step with shifts 13, 17 and 5, advanced once per pixel.
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                // Multiplying by span and keeping the high 32 bits maps the state onto 0..span - 1
                // without a division; subtracting amplitude centres it on zero.
                const int delta = int((uint64_t(state) * span) >> 32) - amplitude;
                uint8_t* px = d + x * bytes;
                if (target >= 0) {
                    px[target] = clampByte(px[target] + delta);
                } else {
                    // With no target channel, bytes 0..colours - 1 of the pixel all get the same
                    // offset, so a grey pixel stays grey.
                    for (int c = 0; c < l.colours; ++c)
                        px[c] = clampByte(px[c] + delta);
                }
            }
        }
    });
    return out;
}

std::vector<Descriptor> effectsDescriptors()
{
    using namespace declare;
    return {
        op("posterize", "Posterize", "effect", {integer("levels", "Levels", 2, 64, 2, 5, 2)}, false,
           [](const QImage& im, const ParamValues& v, const Context& c) { return posterize(im, {num(v, 0)}, c); }),
        op("mosaic", "Mosaic", "effect", {pixels("size", "Tile size", 2, 64, 2, 5, 5)}, false,
           [](const QImage& im, const ParamValues& v, const Context& c) { return mosaic(im, {num(v, 0)}, c); }),
        op("sharpen", "Sharpen", "effect", {integer("amount", "Amount", -1000, 1000, 0, 50, 50)}, false,
           [](const QImage& im, const ParamValues& v, const Context& c) { return sharpen(im, {num(v, 0)}, c); }),
        op("noise", "Add Noise", "effect",
           {integer("range", "Range", 0, 1000, 0, 25, 25),
            choice("channel", "Channel", 0, {"all", "red", "green", "blue"}, 1),
            integer("seed", "Seed", 0, 0xffffffffLL, 1)},
           false,
           [](const QImage& im, const ParamValues& v, const Context& c) {
               // The seed spans 0..0xffffffff, beyond int, so it is read as a 64-bit value and
               // narrowed to quint32 instead of going through num.
               return addNoise(im, {num(v, 0), num(v, 1), quint32(v[2].toLongLong())}, c);
           }),
    };
}

} // namespace imaging::ops
