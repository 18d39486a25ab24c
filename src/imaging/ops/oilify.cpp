#include "imaging/ops/bandpool.h"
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
// common level. C is the number of colour channels (1 grey, 3 colour).
template <int C>
void oilBand(const QImage& src, QImage& out, const Layout& l, int n, int y0, int y1, const Context& ctx)
{
    const int w = src.width(), h = src.height(), before = (n - 1) / 2, after = n / 2;
    const int padded = w + n;
    std::vector<Hist<C>> cols(static_cast<size_t>(padded));
    for (auto& c : cols)
        c = Hist<C>{};
    std::vector<int> srcX(static_cast<size_t>(padded));
    for (int p = 0; p < padded; ++p)
        srcX[size_t(p)] = std::clamp(p - before, 0, w - 1) * l.bytes;
    const int offs[3] = {l.red, l.green, l.blue};
    auto rowAt = [&](int y) { return src.constScanLine(std::clamp(y, 0, h - 1)); };
    auto change = [&](const uint8_t* row, int delta) {
        for (int p = 0; p < padded; ++p) {
            const uint8_t* s = row + srcX[size_t(p)];
            const int level = (C == 1 ? s[0] : luma(s[l.red], s[l.green], s[l.blue])) * Levels / 256;
            Hist<C>& hst = cols[size_t(p)];
            hst.count[level] += uint32_t(delta);
            for (int c = 0; c < C; ++c)
                hst.sum[c][level] += uint32_t(delta * s[C == 1 ? 0 : offs[c]]);
        }
    };
    for (int y = y0 - before; y <= y0 + after; ++y)
        change(rowAt(y), 1);
    const Hist<C> zero{};
    for (int y = y0; y < y1; ++y) {
        if (ctx.cancelled())
            return;
        Hist<C> win{};
        for (int p = 0; p < n; ++p)
            add(win, cols[size_t(p)], zero);
        const uint8_t* s = src.constScanLine(y);
        uint8_t* d = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            if (x > 0)
                add(win, cols[size_t(x + n - 1)], cols[size_t(x - 1)]);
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
        if (y + 1 < y1) {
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
    forEachBand(
        src.height(), ctx,
        [&](int y0, int y1) {
            if (l.colours == 1)
                oilBand<1>(src, out, l, params.size, y0, y1, ctx);
            else
                oilBand<3>(src, out, l, params.size, y0, y1, ctx);
        },
        4 * params.size);
    return out;
}

} // namespace imaging::ops
