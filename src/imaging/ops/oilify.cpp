#include "imaging/ops/bandpool.h"
#include "imaging/ops/descriptors.h"
#include "imaging/ops/filters.h"
#include "imaging/ops/pixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The vector helpers below are inlined into one function; no vector crosses a call, so the
// warning that passing them would change the calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace imaging::ops {

namespace {

constexpr int Levels = 32; // intensity levels counted; a finer count shows no better strokes

// The counts of the 32 levels as two vectors of 16, so sliding a window along a row is a few
// vector operations and finding its commonest level a short reduction.
typedef uint16_t Lanes __attribute__((vector_size(32)));
struct Counts
{
    Lanes lo, hi; // levels 0..15, 16..31
};

// One column of the stripe: per level, how many of its n pixels have it and the sum of each
// channel over them (n <= 255, so both fit 16 bits).
template <int C> struct Column
{
    uint16_t count[Levels];
    uint16_t sum[Levels][C];
};

__attribute__((always_inline)) inline Lanes load(const uint16_t* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

__attribute__((always_inline)) inline Lanes maxOf(Lanes a, Lanes b)
{
    return a > b ? a : b;
}

__attribute__((always_inline)) inline Lanes minOf(Lanes a, Lanes b)
{
    return a < b ? a : b;
}

// Every lane holds the largest (or smallest) of `v`'s lanes.
template <Lanes (*Pick)(Lanes, Lanes)> __attribute__((always_inline)) inline Lanes spread(Lanes v)
{
    v = Pick(v, __builtin_shufflevector(v, v, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7));
    v = Pick(v, __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9, 10, 11));
    v = Pick(v, __builtin_shufflevector(v, v, 2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13));
    return Pick(v, __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14));
}

// The lowest of the levels with the highest count.
__attribute__((always_inline)) inline int commonest(const Counts& c)
{
    const Lanes top = spread<maxOf>(maxOf(c.lo, c.hi));
    const Lanes index = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const Lanes none = index + Levels;
    const Lanes lo = c.lo == top ? index : none;
    const Lanes hi = c.hi == top ? index + 16 : none;
    return spread<minOf>(minOf(lo, hi))[0];
}

// Sliding histograms of the n x n neighbourhood: per-column histograms carried down the rows,
// the window's level counts slid along each row; each pixel takes the mean colour of its
// window's commonest level. The window's channel sums are kept only for the levels that win,
// brought up to date lazily from where each was last used (a level unused for n columns is
// summed afresh), so the cost per pixel does not grow with n. C is the number of colour
// channels (1 grey, 3 colour). Works one vertical stripe [x0, x1) from top to bottom, so the
// stripe's column histograms stay in cache.
template <int C>
__attribute__((target_clones("avx2", "default"))) void oilStripe(const QImage& src, QImage& out, const Layout& l, int n,
                                                                 int x0, int x1, const Context& ctx)
{
    const int w = src.width(), h = src.height(), before = (n - 1) / 2, after = n / 2;
    const int cols = x1 - x0 + n - 1; // padded column p stands for source column clamp(x0 + p - before)
    std::vector<Column<C>> hist(static_cast<size_t>(cols));
    for (auto& c : hist)
        c = Column<C>{};
    std::vector<int> srcX(static_cast<size_t>(cols));
    for (int p = 0; p < cols; ++p)
        srcX[size_t(p)] = std::clamp(x0 + p - before, 0, w - 1) * l.bytes;
    const int offs[3] = {C == 1 ? 0 : l.red, l.green, l.blue};
    auto rowAt = [&](int y) { return src.constScanLine(std::clamp(y, 0, h - 1)); };
    auto level = [&](const uint8_t* s) { return (C == 1 ? s[0] : luma(s[l.red], s[l.green], s[l.blue])) >> 3; };
    // Moves every column down: the pixel of row `gone` leaves it, the pixel of row `come` joins.
    auto slide = [&](const uint8_t* gone, const uint8_t* come) {
        for (int p = 0; p < cols; ++p) {
            Column<C>& col = hist[size_t(p)];
            const uint8_t* g = gone + srcX[size_t(p)];
            const uint8_t* c = come + srcX[size_t(p)];
            const int lg = level(g), lc = level(c);
            --col.count[lg];
            ++col.count[lc];
            for (int k = 0; k < C; ++k) {
                col.sum[lg][k] = uint16_t(col.sum[lg][k] - g[offs[k]]);
                col.sum[lc][k] = uint16_t(col.sum[lc][k] + c[offs[k]]);
            }
        }
    };
    for (int y = -before; y <= after; ++y)
        for (int p = 0; p < cols; ++p) {
            const uint8_t* s = rowAt(y) + srcX[size_t(p)];
            Column<C>& col = hist[size_t(p)];
            const int lv = level(s);
            ++col.count[lv];
            for (int k = 0; k < C; ++k)
                col.sum[lv][k] = uint16_t(col.sum[lv][k] + s[offs[k]]);
        }
    uint32_t sums[Levels][C];
    int valid[Levels]; // sums[k] holds the window of padded columns [valid[k] - n, valid[k])
    for (int y = 0; y < h; ++y) {
        if (ctx.cancelled())
            return;
        Counts win = {};
        for (int p = 0; p < n; ++p) {
            win.lo += load(hist[size_t(p)].count);
            win.hi += load(hist[size_t(p)].count + 16);
        }
        std::fill(valid, valid + Levels, 0);
        const uint8_t* s = src.constScanLine(y);
        uint8_t* d = out.scanLine(y);
        for (int x = 0; x < x1 - x0; ++x) {
            if (x > 0) {
                const uint16_t* in = hist[size_t(x + n - 1)].count;
                const uint16_t* out = hist[size_t(x - 1)].count;
                win.lo += load(in) - load(out);
                win.hi += load(in + 16) - load(out + 16);
            }
            const int best = commonest(win);
            uint32_t* sum = sums[best];
            const int end = x + n;
            if (valid[best] <= x) {
                for (int k = 0; k < C; ++k)
                    sum[k] = 0;
                for (int p = x; p < end; ++p)
                    for (int k = 0; k < C; ++k)
                        sum[k] += hist[size_t(p)].sum[best][k];
            } else {
                for (int p = valid[best]; p < end; ++p)
                    for (int k = 0; k < C; ++k)
                        sum[k] += uint32_t(hist[size_t(p)].sum[best][k] - hist[size_t(p - n)].sum[best][k]);
            }
            valid[best] = end;
            // Sums stay below 2^24, so a float reciprocal divides them exactly enough.
            const float inv = 1.0f / float(best < 16 ? win.lo[best] : win.hi[best - 16]);
            uint8_t* px = d + (x0 + x) * l.bytes;
            for (int k = 0; k < C; ++k)
                px[offs[k]] = uint8_t(float(sum[k]) * inv + 0.5f);
            if (l.bytes == 4)
                px[3] = l.alpha >= 0 ? s[(x0 + x) * 4 + 3] : 0xff;
        }
        if (y + 1 < h)
            slide(rowAt(y - before), rowAt(y + after + 1));
    }
}

} // namespace

QImage oilify(const QImage& image, const OilifyParams& params, const Context& ctx)
{
    if (params.size < 2 || params.size > 255)
        throw BadParameter("oilify size must be 2..255");
    if (image.isNull())
        return image;
    const QImage src = toWorkFormat(image);
    const Layout l = layoutOf(src.format());
    QImage out = newLike(src, src.width(), src.height());
    const int w = src.width();
    const int stripe = std::clamp((w + 2 * threadCount(ctx) - 1) / (2 * threadCount(ctx)), 64, 256);
    const int stripes = (w + stripe - 1) / stripe;
    forEachBand(
        stripes, ctx,
        [&](int s0, int s1) {
            for (int s = s0; s < s1; ++s) {
                const int x0 = s * stripe, x1 = std::min(w, x0 + stripe);
                if (l.colours == 1)
                    oilStripe<1>(src, out, l, params.size, x0, x1, ctx);
                else
                    oilStripe<3>(src, out, l, params.size, x0, x1, ctx);
            }
        },
        1);
    return out;
}

std::vector<Descriptor> oilifyDescriptors()
{
    using namespace declare;
    return {op("oilify", "Oilify", "effect", {pixels("size", "Neighbourhood size", 2, 255, 2, 10, 10)}, false,
               [](const QImage& im, const ParamValues& v, const Context& c) { return oilify(im, {num(v, 0)}, c); })};
}

} // namespace imaging::ops
