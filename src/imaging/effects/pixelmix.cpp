#include "imaging/effects/pixelmix.h"

#include "imaging/ops/bandpool.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace imaging::effects {

namespace {

const ops::Context& pool()
{
    static const ops::Context context;
    return context;
}

void mixRows(const QImage& a, const QImage& b, int alpha, QImage& out, int first, int last)
{
    const int w = out.width();
    const quint32 al = quint32(std::clamp(alpha, 0, 256));
    for (int y = first; y < last; ++y) {
        const auto* pa = reinterpret_cast<const quint32*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const quint32*>(b.constScanLine(y));
        // The caller detached `out`; scanLine() here would write its detach counter on every band.
        auto* po = reinterpret_cast<quint32*>(const_cast<uchar*>(std::as_const(out).constScanLine(y)));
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

} // namespace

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
    // Qt's own bilinear scaling is well vectorised; each band paints its rows through its own
    // painter on a picture that shares the rows, so both cores take part.
    uchar* bits = out.bits();
    const qsizetype bpl = out.bytesPerLine();
    const QImage::Format format = out.format();
    const int width = out.width();
    ops::forEachBand(
        area.height(), pool(),
        [&](int first, int last) {
            const int top = area.top() + first;
            QImage band(bits + top * bpl, width, last - first, bpl, format);
            QPainter p(&band);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.setClipRect(area.translated(0, -top));
            p.drawImage(QRectF(to).translated(0, -top), src, from);
        },
        32);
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
