#include "imaging/ops/bandpool.h"
#include "imaging/ops/filters.h"
#include "imaging/ops/pixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace imaging::ops {

namespace {

// Constant-time median (Perreault and Hebert): every column keeps a histogram of its n
// pixels, coarse (16 bins of 16 levels) and fine (256 levels); moving down a row changes two
// pixels per column. Along the row the window's coarse histogram is slid by adding one column
// and removing another; the fine histogram is kept only for the coarse bin that holds the
// median, and brought up to date lazily from where it was last used.
class MedianBand
{
public:
    MedianBand(const QImage& src, int n)
        : m_src(src)
        , m_n(n)
        , m_w(src.width())
        , m_padded(src.width() + n)
    {
        m_coarse.resize(size_t(m_padded) * 16);
        m_fine.resize(size_t(m_padded) * 256);
    }

    void run(QImage& out, int channel, int bytes, int y0, int y1, const Context& ctx)
    {
        const int before = (m_n - 1) / 2, after = m_n / 2, h = m_src.height();
        std::fill(m_coarse.begin(), m_coarse.end(), 0);
        std::fill(m_fine.begin(), m_fine.end(), 0);
        auto rowAt = [&](int y) { return m_src.constScanLine(std::clamp(y, 0, h - 1)) + channel; };
        // Padded column p stands for source column clamp(p - before).
        std::vector<int> srcX(static_cast<size_t>(m_padded));
        for (int p = 0; p < m_padded; ++p)
            srcX[size_t(p)] = std::clamp(p - before, 0, m_w - 1) * bytes;
        auto change = [&](const uint8_t* row, int delta) {
            for (int p = 0; p < m_padded; ++p) {
                const int v = row[srcX[size_t(p)]];
                m_coarse[size_t(p) * 16 + size_t(v >> 4)] += uint16_t(delta);
                m_fine[size_t(p) * 256 + size_t(v)] += uint16_t(delta);
            }
        };
        for (int y = y0 - before; y <= y0 + after; ++y)
            change(rowAt(y), 1);
        const int rank = (m_n * m_n - 1) / 2; // lower median for an even count
        for (int y = y0; y < y1; ++y) {
            if (ctx.cancelled())
                return;
            medianRow(out.scanLine(y) + channel, bytes, rank);
            if (y + 1 < y1) {
                change(rowAt(y - before), -1);
                change(rowAt(y + after + 1), 1);
            }
        }
    }

private:
    void medianRow(uint8_t* d, int bytes, int rank)
    {
        const int n = m_n;
        uint16_t hc[16] = {};
        uint16_t hf[16][16] = {};
        int valid[16]; // fine bin k holds the window ending (exclusive) at valid[k]
        std::fill(valid, valid + 16, 0);
        for (int p = 0; p < n; ++p)
            for (int k = 0; k < 16; ++k)
                hc[k] += m_coarse[size_t(p) * 16 + size_t(k)];
        for (int x = 0; x < m_w; ++x) {
            if (x > 0) {
                const uint16_t* in = &m_coarse[size_t(x + n - 1) * 16];
                const uint16_t* out = &m_coarse[size_t(x - 1) * 16];
                for (int k = 0; k < 16; ++k)
                    hc[k] = uint16_t(hc[k] + in[k] - out[k]);
            }
            int k = 0, seen = 0;
            while (seen + hc[k] <= rank)
                seen += hc[k++];
            uint16_t* f = hf[k];
            const int end = x + n;
            if (valid[k] <= x) {
                std::memset(f, 0, sizeof hf[k]);
                for (int p = x; p < end; ++p) {
                    const uint16_t* c = &m_fine[size_t(p) * 256 + size_t(k) * 16];
                    for (int j = 0; j < 16; ++j)
                        f[j] = uint16_t(f[j] + c[j]);
                }
            } else {
                for (int p = valid[k]; p < end; ++p) {
                    const uint16_t* in = &m_fine[size_t(p) * 256 + size_t(k) * 16];
                    const uint16_t* out = &m_fine[size_t(p - n) * 256 + size_t(k) * 16];
                    for (int j = 0; j < 16; ++j)
                        f[j] = uint16_t(f[j] + in[j] - out[j]);
                }
            }
            valid[k] = end;
            int j = 0;
            while (seen + f[j] <= rank)
                seen += f[j++];
            d[x * bytes] = uint8_t(k * 16 + j);
        }
    }

    const QImage& m_src;
    int m_n, m_w, m_padded;
    std::vector<uint16_t> m_coarse, m_fine;
};

} // namespace

QImage median(const QImage& image, const MedianParams& params, const Context& ctx)
{
    if (params.size < 2 || params.size > 255)
        throw BadParameter("median size must be 2..255");
    if (image.isNull())
        return image;
    const QImage src = toWorkFormat(image);
    const Layout l = layoutOf(src.format());
    QImage out = newLike(src, src.width(), src.height());
    const int channels = l.alpha >= 0 ? 4 : l.colours;
    forEachBand(
        src.height(), ctx,
        [&](int y0, int y1) {
            MedianBand band(src, params.size);
            for (int c = 0; c < channels; ++c)
                band.run(out, c, l.bytes, y0, y1, ctx);
            if (l.bytes == 4 && l.alpha < 0)
                for (int y = y0; y < y1; ++y) {
                    uint8_t* d = out.scanLine(y);
                    for (int x = 0; x < src.width(); ++x)
                        d[x * 4 + 3] = 0xff;
                }
        },
        4 * params.size);
    return out;
}

} // namespace imaging::ops
