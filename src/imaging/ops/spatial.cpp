/*
 * Applies 3 x 3 spatial filters to images: numbers 0 to 7 choose an emboss direction, 8 to 15 a
 * rotated compass gradient, and 16 to 32 fixed edge and line kernels. spatialFilter checks the
 * number and sends 0..7 to emboss at depth 100. For the other numbers it builds a Kernel with
 * kernelFor, converts the image with toWorkFormat and runs convolve. Both paths make an output of
 * the same size with newLike and fill it band by band through forEachBand. Each band call writes
 * only its own rows of the output and only reads the converted source. spatialDescriptors exposes
 * both operations with their parameter ranges.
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

namespace {

struct Kernel
{
    std::array<int, 9> k; // row by row, top row first
    bool magnitude;       // |sum| rather than sum clamped at 0
};

// Compass offsets (dx, dy) in the order north, north-east, east, ... north-west.
constexpr int CompassX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Indexed by emboss direction; y grows downward, so north is dy = -1.
constexpr int CompassY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// The eight outer cells clockwise from the top-left corner.
constexpr int Ring[8] = {0, 1, 2, 5, 8, 7, 6, 3};

// Rotating the ring by `direction` cells turns the mask 45 degrees per step. For direction 2,
// north[0] = 1 lands in Ring[2] = cell 2 and north[1] = 2 in Ring[3] = cell 5, giving [-1 0 1; -2
// 0 2; -1 0 1]. The kernel is not a magnitude one, so negative responses clamp to black.
Kernel compassGradient(int direction)
{
    // North: [1 2 1; 0 0 0; -1 -2 -1]; each step of the compass turns the ring one cell.
    // These masks give nothing on an edge across their direction, unlike the Prewitt
    // compass masks, whose uneven centre makes every direction answer a little.
    constexpr int north[8] = {1, 2, 1, 0, -1, -2, -1, 0};
    // Value-initialised so the centre cell, which the ring never touches, stays 0.
    Kernel kernel{{}, false};
    for (int i = 0; i < 8; ++i)
        kernel.k[size_t(Ring[(i + direction) % 8])] = north[i];
    return kernel;
}

// Every kernel here sums to zero, so flat areas give 0. Magnitude kernels (16..28) answer edges of
// either sign. 29..32, the horizontal, vertical and two diagonal line masks, keep only positive
// responses.
Kernel kernelFor(int filter)
{
    // Numbers below 8 reach only the default case, since spatialFilter sends them to emboss before
    // calling this.
    if (filter >= 8 && filter <= 15)
        return compassGradient(filter - 8);
    switch (filter) {
    case 16:
        return {{0, -1, 0, -1, 4, -1, 0, -1, 0}, true};
    case 17:
        return {{-1, -1, -1, -1, 8, -1, -1, -1, -1}, true};
    case 18:
        return {{1, -2, 1, -2, 4, -2, 1, -2, 1}, true};
    case 19:
        return {{-1, 0, -1, 0, 4, 0, -1, 0, -1}, true};
    case 20:
        return {{0, 0, 0, -1, 2, -1, 0, 0, 0}, true};
    case 21:
        return {{0, -1, 0, 0, 2, 0, 0, -1, 0}, true};
    // 22 and 23 are the Sobel horizontal-edge and vertical-edge masks; 24 and 25 are the Prewitt
    // ones.
    case 22:
        return {{1, 2, 1, 0, 0, 0, -1, -2, -1}, true};
    case 23:
        return {{1, 0, -1, 2, 0, -2, 1, 0, -1}, true};
    case 24:
        return {{1, 1, 1, 0, 0, 0, -1, -1, -1}, true};
    case 25:
        return {{1, 0, -1, 1, 0, -1, 1, 0, -1}, true};
    // 26 to 28 take the difference between the pixel and one neighbour: top-left, left and above.
    case 26:
        return {{-1, 0, 0, 0, 1, 0, 0, 0, 0}, true};
    case 27:
        return {{0, 0, 0, -1, 1, 0, 0, 0, 0}, true};
    case 28:
        return {{0, -1, 0, 0, 1, 0, 0, 0, 0}, true};
    case 29:
        return {{-1, -1, -1, 2, 2, 2, -1, -1, -1}, false};
    case 30:
        return {{-1, 2, -1, -1, 2, -1, -1, 2, -1}, false};
    case 31:
        return {{2, -1, -1, -1, 2, -1, -1, -1, 2}, false};
    case 32:
        return {{-1, -1, 2, -1, 2, -1, 2, -1, -1}, false};
    default:
        throw BadParameter("spatial filter number must be 0..32");
    }
}

// Rows padded by one pixel each side (edge pixels repeated), so the kernel loop below runs
// over every byte of a row as an independent lane without tests for the edges.
void padRow(const uint8_t* s, int len, int bytes, int16_t* p)
{
    // The first `bytes` entries repeat the first pixel and the last `bytes` entries repeat the
    // last pixel. So for byte i of the row, p[i], p[i + bytes] and p[i + 2 * bytes] are the same
    // channel of the left neighbour, the pixel and the right neighbour. This needs len >= bytes.
    for (int i = 0; i < bytes; ++i) {
        p[i] = s[i];
        p[bytes + len + i] = s[len - bytes + i];
    }
    for (int i = 0; i < len; ++i)
        p[bytes + i] = s[i];
}

// Computes output rows [y0, y1). target_clones builds an AVX2 version and a default one and picks
// between them by CPU at load time; the flat per-byte loops are what the compiler can vectorise.
__attribute__((target_clones("avx2", "default"))) void convolveRows(const QImage& src, QImage& out,
                                                                    const Kernel& kernel, int y0, int y1)
{
    const Layout l = layoutOf(src.format());
    const int w = src.width(), h = src.height(), bytes = l.bytes, len = w * bytes;
    std::vector<int16_t> rows[3];
    for (auto& r : rows)
        r.resize(size_t(len + 2 * bytes));
    const int16_t* k = nullptr;
    int16_t kk[9];
    for (int i = 0; i < 9; ++i)
        kk[i] = int16_t(kernel.k[size_t(i)]);
    k = kk;
    // The three source rows are clamped to the image and padded again for each output row, so the
    // top and bottom rows use their own edge row twice.
    for (int y = y0; y < y1; ++y) {
        for (int r = 0; r < 3; ++r)
            padRow(src.constScanLine(std::clamp(y - 1 + r, 0, h - 1)), len, bytes, rows[r].data());
        uint8_t* d = out.scanLine(y);
        const int16_t *a = rows[0].data(), *b = rows[1].data(), *c = rows[2].data();
        // |sum| <= 8 * 255 fits in 16 bits.
        if (kernel.magnitude) {
            for (int i = 0; i < len; ++i) {
                // The nine products are summed in int and then narrowed.
                int16_t sum = int16_t(k[0] * a[i] + k[1] * a[i + bytes] + k[2] * a[i + 2 * bytes] + k[3] * b[i] +
                                      k[4] * b[i + bytes] + k[5] * b[i + 2 * bytes] + k[6] * c[i] +
                                      k[7] * c[i + bytes] + k[8] * c[i + 2 * bytes]);
                // For example, kernel 17 over a 0 pixel among 255s gives -2040, which is stored as
                // 255.
                sum = sum < 0 ? int16_t(-sum) : sum;
                d[i] = uint8_t(sum > 255 ? 255 : sum);
            }
        } else {
            for (int i = 0; i < len; ++i) {
                const int16_t sum = int16_t(k[0] * a[i] + k[1] * a[i + bytes] + k[2] * a[i + 2 * bytes] + k[3] * b[i] +
                                            k[4] * b[i + bytes] + k[5] * b[i + 2 * bytes] + k[6] * c[i] +
                                            k[7] * c[i + bytes] + k[8] * c[i + 2 * bytes]);
                // Signed kernels keep only positive responses.
                d[i] = uint8_t(sum < 0 ? 0 : (sum > 255 ? 255 : sum));
            }
        }
        // The fourth byte was filtered like a colour lane. It is overwritten with the source
        // alpha, or with 0xff when the layout has no alpha (negative l.alpha); three-byte layouts
        // have no such byte.
        if (bytes == 4) {
            const uint8_t* s = src.constScanLine(y);
            for (int x = 0; x < w; ++x)
                d[x * 4 + 3] = l.alpha >= 0 ? s[x * 4 + 3] : 0xff;
        }
    }
}

QImage convolve(const QImage& src, const Kernel& kernel, const Context& ctx)
{
    QImage out = newLike(src, src.width(), src.height());
    forEachBand(src.height(), ctx, [&](int y0, int y1) { convolveRows(src, out, kernel, y0, y1); });
    return out;
}

// Intensity of a row with one repeated pixel at each end.
void lumaRow(const QImage& src, const Layout& l, int y, int16_t* row)
{
    const int w = src.width();
    const uint8_t* s = src.constScanLine(std::clamp(y, 0, src.height() - 1));
    for (int x = 0; x < w; ++x, s += l.bytes)
        row[x + 1] = int16_t(l.bytes == 1 ? s[0] : luma(s[l.red], s[l.green], s[l.blue]));
    // The edge entries repeat the first and last pixel, so a shift of dx = ±1 stays inside the
    // row.
    row[0] = row[1];
    row[w + 1] = row[w];
}

// The relief at (x, y) compares the luma at (x + dx, y + dy), towards the light, with the luma at
// (x - dx, y - dy). It scales the difference by depth / 100 and adds it to mid-grey 128.
__attribute__((target_clones("avx2", "default"))) void embossRows(const QImage& src, QImage& out, const Layout& l,
                                                                  int dx, int dy, int depth, int y0, int y1)
{
    const int w = src.width(), bytes = l.bytes;
    std::vector<int16_t> lit(size_t(w + 2)), shade(size_t(w + 2));
    std::vector<uint8_t> relief(static_cast<size_t>(w));
    for (int y = y0; y < y1; ++y) {
        lumaRow(src, l, y + dy, lit.data()); // towards the light
        lumaRow(src, l, y - dy, shade.data());
        const int16_t* a = lit.data() + 1 + dx;
        const int16_t* b = shade.data() + 1 - dx;
        for (int x = 0; x < w; ++x) {
            const int diff = (a[x] - b[x]) * depth;
            // Rounds half away from zero. With a = 200, b = 100 and depth 25, diff = 2500 and v =
            // 128 + 2550 / 100 = 153; depth 0 gives a flat 128.
            const int v = 128 + (diff + (diff >= 0 ? 50 : -50)) / 100;
            relief[size_t(x)] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
        uint8_t* d = out.scanLine(y);
        const uint8_t* s = src.constScanLine(y);
        if (bytes == 1) {
            std::memcpy(d, relief.data(), relief.size());
        } else {
            for (int x = 0; x < w; ++x) {
                uint8_t* px = d + x * bytes;
                // Colour layouts get the grey relief in their first three bytes; only four-byte
                // pixels carry alpha.
                px[0] = px[1] = px[2] = relief[size_t(x)];
                if (bytes == 4)
                    px[3] = l.alpha >= 0 ? s[x * 4 + 3] : 0xff;
            }
        }
    }
}

} // namespace

QImage emboss(const QImage& image, const EmbossParams& params, const Context& ctx)
{
    // Parameters are checked before the null test, so a bad value throws even for a null image.
    if (params.direction < 0 || params.direction > 7)
        throw BadParameter("emboss direction must be 0..7");
    if (params.depth < 0 || params.depth > 1000)
        throw BadParameter("emboss depth must be 0..1000");
    if (image.isNull())
        return image;
    const QImage src = toWorkFormat(image);
    const Layout l = layoutOf(src.format());
    const int w = src.width(), h = src.height();
    // dx and dy lie in -1..1, which keeps the shifted reads inside the padded luma rows.
    const int dx = CompassX[params.direction], dy = CompassY[params.direction];
    QImage out = newLike(src, w, h);
    forEachBand(h, ctx, [&](int y0, int y1) { embossRows(src, out, l, dx, dy, params.depth, y0, y1); });
    return out;
}

QImage spatialFilter(const QImage& image, const SpatialFilterParams& params, const Context& ctx)
{
    if (params.filter < 0 || params.filter > 32)
        throw BadParameter("spatial filter number must be 0..32");
    // Numbers 0..7 are emboss directions at depth 100, where the relief is the plain luma
    // difference plus 128.
    if (params.filter < 8)
        return emboss(image, {params.filter, 100}, ctx);
    const Kernel kernel = kernelFor(params.filter);
    if (image.isNull())
        return image;
    return convolve(toWorkFormat(image), kernel, ctx);
}

std::vector<Descriptor> spatialDescriptors()
{
    using namespace declare;
    const QStringList compass = {"north", "northeast", "east", "southeast", "south", "southwest", "west", "northwest"};
    return {
        op("emboss", "Emboss", "filter",
           {choice("direction", "Direction", 0, compass, 0), integer("depth", "Depth", 0, 1000, 0, 25, 25)}, false,
           [](const QImage& im, const ParamValues& v, const Context& c) {
               // Values are taken by position in the parameter list: 0 is the direction, 1 the
               // depth.
               return emboss(im, {num(v, 0), num(v, 1)}, c);
           }),
        op("filter", "Spatial Filter", "filter", {integer("kernel", "Kernel number (0-32)", 0, 32, 16)}, false,
           [](const QImage& im, const ParamValues& v, const Context& c) { return spatialFilter(im, {num(v, 0)}, c); }),
    };
}

} // namespace imaging::ops
