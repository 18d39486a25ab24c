#include "imaging/effects/pixelmix.h"

#include "imaging/ops/bandpool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace imaging::effects {

namespace {

const ops::Context& pool()
{
    static const ops::Context context;
    return context;
}

// Source position and weight (0 to 256 towards the next pixel) of each destination pixel.
struct Taps
{
    std::vector<int> index;
    std::vector<int> next;
    std::vector<quint32> weight;
};

Taps taps(int first, int count, double srcStart, double scale, int srcSize)
{
    Taps t;
    t.index.resize(size_t(count));
    t.next.resize(size_t(count));
    t.weight.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const double s = std::clamp(srcStart + (first + i + 0.5) * scale - 0.5, 0.0, double(srcSize - 1));
        const int i0 = int(s);
        t.index[size_t(i)] = i0;
        t.next[size_t(i)] = std::min(i0 + 1, srcSize - 1);
        t.weight[size_t(i)] = quint32(std::lround((s - i0) * 256));
    }
    return t;
}

} // namespace

void mixRows(const QImage& a, const QImage& b, int alpha, QImage& out, int first, int last)
{
    const int w = out.width();
    const quint32 al = quint32(std::clamp(alpha, 0, 256));
    for (int y = first; y < last; ++y) {
        const auto* pa = reinterpret_cast<const quint32*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const quint32*>(b.constScanLine(y));
        auto* po = reinterpret_cast<quint32*>(out.scanLine(y));
        if (al == 0) {
            std::memmove(po, pa, size_t(w) * 4);
        } else if (al == 256) {
            std::memmove(po, pb, size_t(w) * 4);
        } else {
            for (int x = 0; x < w; ++x)
                po[x] = mixPixel(pa[x], pb[x], al);
        }
    }
}

void mixImages(const QImage& a, const QImage& b, int alpha, QImage& out)
{
    // Written through scanLine() first, so the bands never detach the picture on their threads.
    out.scanLine(0);
    ops::forEachBand(out.height(), pool(), [&](int first, int last) { mixRows(a, b, alpha, out, first, last); });
}

void drawScaled(const QImage& src, const QRectF& from, QImage& out, const QRect& to, const QRect& clip)
{
    const QRect area = to.intersected(clip).intersected(out.rect());
    if (area.isEmpty() || to.isEmpty() || from.isEmpty() || src.isNull())
        return;
    const Taps cols = taps(area.left() - to.left(), area.width(), from.left(), from.width() / to.width(), src.width());
    const Taps rows = taps(area.top() - to.top(), area.height(), from.top(), from.height() / to.height(), src.height());
    out.scanLine(0);
    ops::forEachBand(area.height(), pool(), [&](int first, int last) {
        for (int r = first; r < last; ++r) {
            const auto* s0 = reinterpret_cast<const quint32*>(src.constScanLine(rows.index[size_t(r)]));
            const auto* s1 = reinterpret_cast<const quint32*>(src.constScanLine(rows.next[size_t(r)]));
            const quint32 fy = rows.weight[size_t(r)];
            auto* po = reinterpret_cast<quint32*>(out.scanLine(area.top() + r)) + area.left();
            for (int c = 0; c < area.width(); ++c) {
                const int x0 = cols.index[size_t(c)], x1 = cols.next[size_t(c)];
                const quint32 fx = cols.weight[size_t(c)];
                const quint32 top = mixPixel(s0[x0], s0[x1], fx);
                const quint32 bottom = mixPixel(s1[x0], s1[x1], fx);
                po[c] = mixPixel(top, bottom, fy);
            }
        }
    });
}

void copyRect(const QImage& src, QImage& out, const QRect& r)
{
    const QRect area = r.intersected(out.rect()).intersected(src.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memcpy(reinterpret_cast<quint32*>(out.scanLine(y)) + area.left(),
                    reinterpret_cast<const quint32*>(src.constScanLine(y)) + area.left(), size_t(area.width()) * 4);
}

void fillRect(QImage& out, const QRect& r, quint32 colour)
{
    const QRect area = r.intersected(out.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* p = reinterpret_cast<quint32*>(out.scanLine(y)) + area.left();
        std::fill(p, p + area.width(), colour);
    }
}

} // namespace imaging::effects
