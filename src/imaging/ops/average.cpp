#include "imaging/ops/bandpool.h"
#include "imaging/ops/descriptors.h"
#include "imaging/ops/filters.h"
#include "imaging/ops/pixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace imaging::ops {

namespace {

__attribute__((target_clones("avx2", "default"))) void divideRow(const uint32_t* sums, uint8_t* d, int count, float inv)
{
    for (int i = 0; i < count; ++i)
        d[i] = uint8_t(int(float(sums[i]) * inv + 0.5f));
}

// Box mean over one band: column sums carried down the rows, a running sum along each row.
// `col` holds the column sums with `before` copies of the first column in front and
// `after` + 1 copies of the last behind, so the row pass never clamps.
template <int B> void boxBand(const QImage& src, QImage& out, int n, int y0, int y1)
{
    const int w = src.width(), h = src.height(), before = (n - 1) / 2, after = n / 2;
    const float inv = 1.0f / float(n * n);
    std::vector<uint32_t> col(size_t(w + n) * B, 0), sums(size_t(w) * B);
    uint32_t* mid = col.data() + size_t(before) * B;
    auto rowAt = [&](int y) { return src.constScanLine(std::clamp(y, 0, h - 1)); };
    for (int y = y0 - before; y <= y0 + after; ++y) {
        const uint8_t* s = rowAt(y);
        for (int i = 0; i < w * B; ++i)
            mid[i] += s[i];
    }
    for (int y = y0; y < y1; ++y) {
        for (int p = 0; p < before; ++p)
            for (int c = 0; c < B; ++c)
                col[size_t(p * B + c)] = mid[c];
        for (int p = before + w; p < w + n; ++p)
            for (int c = 0; c < B; ++c)
                col[size_t(p * B + c)] = mid[(w - 1) * B + c];
        uint32_t acc[B] = {};
        for (int p = 0; p < n; ++p)
            for (int c = 0; c < B; ++c)
                acc[c] += col[size_t(p * B + c)];
        // The running sum is a chain per channel; the division is a separate loop that the
        // compiler can widen. Sums stay below 2^24, exact in a float.
        const uint32_t* add = col.data() + size_t(n) * B;
        const uint32_t* sub = col.data();
        if constexpr (B == 4) {
            // The four channels of a 32-bit pixel move as one vector.
            typedef uint32_t Quad __attribute__((vector_size(16)));
            Quad a;
            std::memcpy(&a, acc, sizeof a);
            for (int x = 0; x < w; ++x) {
                Quad in, gone;
                std::memcpy(&in, add + x * 4, sizeof in);
                std::memcpy(&gone, sub + x * 4, sizeof gone);
                std::memcpy(&sums[size_t(x) * 4], &a, sizeof a);
                a += in - gone;
            }
        } else {
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < B; ++c) {
                    sums[size_t(x * B + c)] = acc[c];
                    acc[c] += add[x * B + c] - sub[x * B + c];
                }
            }
        }
        divideRow(sums.data(), out.scanLine(y), w * B, inv);
        if (y + 1 < y1) {
            const uint8_t* in = rowAt(y + after + 1);
            const uint8_t* gone = rowAt(y - before);
            for (int i = 0; i < w * B; ++i)
                mid[i] += uint32_t(in[i]) - uint32_t(gone[i]);
        }
    }
}

} // namespace

QImage average(const QImage& image, const AverageParams& params, const Context& ctx)
{
    if (params.size < 2 || params.size > 255)
        throw BadParameter("average size must be 2..255");
    if (image.isNull())
        return image;
    const QImage src = toWorkFormat(image);
    QImage out = newLike(src, src.width(), src.height());
    const int bytes = layoutOf(src.format()).bytes;
    forEachBand(
        src.height(), ctx,
        [&](int y0, int y1) {
            switch (bytes) {
            case 1:
                boxBand<1>(src, out, params.size, y0, y1);
                break;
            case 3:
                boxBand<3>(src, out, params.size, y0, y1);
                break;
            default:
                boxBand<4>(src, out, params.size, y0, y1);
                break;
            }
        },
        4 * params.size); // each band first sums `size` rows: keep that small against its height
    return out;
}

std::vector<Descriptor> averageDescriptors()
{
    using namespace declare;
    return {op("average", "Average", "effect", {pixels("size", "Neighbourhood size", 2, 255, 2, 10, 10)}, false,
               [](const QImage& im, const ParamValues& v, const Context& c) { return average(im, {num(v, 0)}, c); })};
}

} // namespace imaging::ops
