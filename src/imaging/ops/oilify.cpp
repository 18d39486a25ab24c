#include "imaging/ops/bandpool.h"
#include "imaging/ops/descriptors.h"
#include "imaging/ops/filters.h"
#include "imaging/ops/pixels.h"

#include <algorithm>
#include <vector>

namespace imaging::ops {

namespace {

constexpr int Levels = 32; // intensity levels counted; a finer count shows no better strokes

// One column's (or the window's) histogram: pixel count and channel sums per intensity level.
template <int C> struct Hist
{
    uint32_t count[Levels];
    uint32_t sum[C][Levels];
};

template <int C> void add(Hist<C>& a, const Hist<C>& in, const Hist<C>& out)
{
    for (int k = 0; k < Levels; ++k)
        a.count[k] += in.count[k] - out.count[k];
    for (int c = 0; c < C; ++c)
        for (int k = 0; k < Levels; ++k)
            a.sum[c][k] += in.sum[c][k] - out.sum[c][k];
}

// Sliding histograms of the n x n neighbourhood: per-column histograms carried down the rows,
// the window's slid along each row; each pixel takes the mean colour of its window's most
// common level. C is the number of colour channels (1 grey, 3 colour). Works one vertical
// stripe [x0, x1) from top to bottom, so the stripe's column histograms stay in cache.
template <int C>
__attribute__((target_clones("avx2", "default"))) void oilStripe(const QImage& src, QImage& out, const Layout& l, int n,
                                                                 int x0, int x1, const Context& ctx)
{
    const int w = src.width(), h = src.height(), before = (n - 1) / 2, after = n / 2;
    const int cols = x1 - x0 + n - 1; // padded column p stands for source column clamp(x0 + p - before)
    std::vector<Hist<C>> hist(static_cast<size_t>(cols));
    for (auto& c : hist)
        c = Hist<C>{};
    std::vector<int> srcX(static_cast<size_t>(cols));
    for (int p = 0; p < cols; ++p)
        srcX[size_t(p)] = std::clamp(x0 + p - before, 0, w - 1) * l.bytes;
    const int offs[3] = {l.red, l.green, l.blue};
    auto rowAt = [&](int y) { return src.constScanLine(std::clamp(y, 0, h - 1)); };
    auto change = [&](const uint8_t* row, int delta) {
        for (int p = 0; p < cols; ++p) {
            const uint8_t* s = row + srcX[size_t(p)];
            const int level = (C == 1 ? s[0] : luma(s[l.red], s[l.green], s[l.blue])) * Levels / 256;
            Hist<C>& hst = hist[size_t(p)];
            hst.count[level] += uint32_t(delta);
            for (int c = 0; c < C; ++c)
                hst.sum[c][level] += uint32_t(delta * s[C == 1 ? 0 : offs[c]]);
        }
    };
    for (int y = -before; y <= after; ++y)
        change(rowAt(y), 1);
    const Hist<C> zero{};
    for (int y = 0; y < h; ++y) {
        if (ctx.cancelled())
            return;
        Hist<C> win{};
        for (int p = 0; p < n; ++p)
            add(win, hist[size_t(p)], zero);
        const uint8_t* s = src.constScanLine(y);
        uint8_t* d = out.scanLine(y);
        for (int x = x0; x < x1; ++x) {
            if (x > x0)
                add(win, hist[size_t(x - x0 + n - 1)], hist[size_t(x - x0 - 1)]);
            int best = 0;
            for (int k = 1; k < Levels; ++k)
                if (win.count[k] > win.count[best])
                    best = k;
            // Sums stay below 2^24, so a float reciprocal divides them exactly enough.
            const float inv = 1.0f / float(win.count[best]);
            uint8_t* px = d + x * l.bytes;
            for (int c = 0; c < C; ++c)
                px[C == 1 ? 0 : offs[c]] = uint8_t(float(win.sum[c][best]) * inv + 0.5f);
            if (l.bytes == 4)
                px[3] = l.alpha >= 0 ? s[x * 4 + 3] : 0xff;
        }
        if (y + 1 < h) {
            change(rowAt(y - before), -1);
            change(rowAt(y + after + 1), 1);
        }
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
