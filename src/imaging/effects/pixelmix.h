#pragma once

// Pixel loops of the effects, on 32-bit pictures (QImage::Format_RGB32) of one size. The
// whole-picture ones split the rows over the band pool.

#include <QImage>
#include <QRect>
#include <QRectF>

namespace imaging::effects {

// a * (256 - alpha) + b * alpha, per channel, alpha 0 to 256; 256 gives b exactly, 0 a exactly.
inline quint32 mixPixel(quint32 a, quint32 b, quint32 alpha)
{
    const quint32 rbA = a & 0x00ff00ffu, gA = (a >> 8) & 0x00ff00ffu;
    const quint32 rbB = b & 0x00ff00ffu, gB = (b >> 8) & 0x00ff00ffu;
    const quint32 rb = ((rbA * (256 - alpha) + rbB * alpha) >> 8) & 0x00ff00ffu;
    const quint32 g = ((gA * (256 - alpha) + gB * alpha)) & 0xff00ff00u;
    return rb | g;
}

// `out` := a mixed with b at alpha/256 (0 to 256).
void mixImages(const QImage& a, const QImage& b, int alpha, QImage& out);

// Paints `src`'s part `from` scaled into `to` of `out` (bilinear), only within `clip`.
void drawScaled(const QImage& src, const QRectF& from, QImage& out, const QRect& to, const QRect& clip);

// Copies the rectangle `r` of `src` into `out` at the same place.
void copyRect(const QImage& src, QImage& out, const QRect& r);
// Fills the rectangle `r` of `out` with `colour`.
void fillRect(QImage& out, const QRect& r, quint32 colour);

} // namespace imaging::effects
