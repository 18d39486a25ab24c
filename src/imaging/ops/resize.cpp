#include "imaging/ops/bandpool.h"
#include "imaging/ops/geometry.h"
#include "imaging/ops/pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace imaging::ops {

namespace {

// Taps of one output position along one axis: `count` weights (summing to 1 << 14) from
// consecutive source positions starting at `first`, clamped at the edges.
struct Taps
{
    int count = 0;
    std::vector<int> first;   // per output position
    std::vector<int16_t> wts; // count per output position
};

Taps makeTaps(int from, int to)
{
    const double scale = double(from) / to;
    const double support = std::max(1.0, scale); // triangle radius in source pixels
    Taps t;
    t.count = int(std::ceil(support)) * 2 + 1;
    t.first.resize(size_t(to));
    t.wts.assign(size_t(to) * size_t(t.count), 0);
    std::vector<double> w(size_t(t.count));
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int first = int(std::floor(centre - support)) + 1;
        double sum = 0;
        for (int k = 0; k < t.count; ++k) {
            const double d = std::fabs(first + k - centre) / support;
            w[size_t(k)] = d < 1.0 ? 1.0 - d : 0.0;
            sum += w[size_t(k)];
        }
        t.first[size_t(i)] = first;
        int total = 0;
        int16_t* dst = &t.wts[size_t(i) * size_t(t.count)];
        for (int k = 0; k < t.count; ++k) {
            dst[k] = int16_t(std::lround(w[size_t(k)] / sum * 16384.0));
            total += dst[k];
        }
        // Rounding leftovers go to the heaviest tap so flat areas stay exact.
        const auto heaviest = std::max_element(dst, dst + t.count) - dst;
        dst[heaviest] = int16_t(dst[heaviest] + (16384 - total));
    }
    return t;
}

inline int clampIndex(int i, int n)
{
    return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

QImage nearest(const QImage& src, int W, int H, const Context& ctx)
{
    const int w = src.width(), h = src.height(), bytes = src.depth() / 8;
    QImage out = newLike(src, W, H);
    std::vector<int> xs(static_cast<size_t>(W));
    for (int X = 0; X < W; ++X)
        xs[size_t(X)] = std::min(w - 1, int((int64_t(X) * 2 + 1) * w / (int64_t(W) * 2)));
    forEachBand(H, ctx, [&](int y0, int y1) {
        for (int Y = y0; Y < y1; ++Y) {
            const int y = std::min(h - 1, int((int64_t(Y) * 2 + 1) * h / (int64_t(H) * 2)));
            const uint8_t* s = src.constScanLine(y);
            uint8_t* d = out.scanLine(Y);
            if (bytes == 4) {
                for (int X = 0; X < W; ++X)
                    reinterpret_cast<uint32_t*>(d)[X] = reinterpret_cast<const uint32_t*>(s)[xs[size_t(X)]];
            } else {
                for (int X = 0; X < W; ++X)
                    std::memcpy(d + X * bytes, s + xs[size_t(X)] * bytes, size_t(bytes));
            }
        }
    });
    return out;
}

QImage resample(const QImage& src, int W, int H, const Context& ctx)
{
    const int w = src.width(), h = src.height(), bytes = layoutOf(src.format()).bytes;
    const Taps tx = makeTaps(w, W), ty = makeTaps(h, H);
    // Horizontal pass into 16-bit rows (8 fraction bits kept), then the vertical pass.
    std::vector<uint16_t> mid(size_t(W) * size_t(bytes) * size_t(h));
    const size_t midStride = size_t(W) * size_t(bytes);
    forEachBand(h, ctx, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* s = src.constScanLine(y);
            uint16_t* m = &mid[size_t(y) * midStride];
            for (int X = 0; X < W; ++X) {
                const int first = tx.first[size_t(X)];
                const int16_t* wt = &tx.wts[size_t(X) * size_t(tx.count)];
                int acc[4] = {0, 0, 0, 0};
                for (int k = 0; k < tx.count; ++k) {
                    if (!wt[k])
                        continue;
                    const uint8_t* p = s + clampIndex(first + k, w) * bytes;
                    for (int c = 0; c < bytes; ++c)
                        acc[c] += p[c] * wt[k];
                }
                for (int c = 0; c < bytes; ++c)
                    m[X * bytes + c] = uint16_t(std::clamp((acc[c] + 32) >> 6, 0, 255 << 8));
            }
        }
    });
    QImage out = newLike(src, W, H);
    forEachBand(H, ctx, [&](int y0, int y1) {
        std::vector<int> acc(midStride);
        for (int Y = y0; Y < y1; ++Y) {
            std::fill(acc.begin(), acc.end(), 0);
            const int first = ty.first[size_t(Y)];
            const int16_t* wt = &ty.wts[size_t(Y) * size_t(ty.count)];
            for (int k = 0; k < ty.count; ++k) {
                if (!wt[k])
                    continue;
                const uint16_t* m = &mid[size_t(clampIndex(first + k, h)) * midStride];
                const int wk = wt[k];
                for (size_t i = 0; i < midStride; ++i)
                    acc[i] += m[i] * wk;
            }
            uint8_t* d = out.scanLine(Y);
            for (size_t i = 0; i < midStride; ++i)
                d[i] = clampByte((acc[i] + (1 << 21)) >> 22);
        }
    });
    return out;
}

} // namespace

QImage resize(const QImage& image, const SizeParams& params, const Context& ctx)
{
    if (params.width < 1 || params.height < 1 || params.width > 65535 || params.height > 65535)
        throw BadParameter("new size must be 1..65535 pixels each way");
    if (image.isNull())
        return image;
    if (!params.resample) {
        if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB)
            return packMono(nearest(unpackMono(image), params.width, params.height, ctx), image.format());
        return nearest(image.depth() % 8 == 0 ? image : toWorkFormat(image), params.width, params.height, ctx);
    }
    return resample(toWorkFormat(image), params.width, params.height, ctx);
}

} // namespace imaging::ops
