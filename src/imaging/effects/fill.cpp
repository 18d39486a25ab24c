/*
 * Makes the picture a transition turns the old one into: black, a banded gradient or a hatch
 * pattern over a background, each in Format_RGB32 at the asked size. makeFill picks one by
 * transition style; makeGradient resolves the stored code, computes one colour per band and maps
 * each pixel's position to a band; makePattern paints a Qt brush over the background colour.
 */
#include "imaging/effects/fill.h"

#include "imaging/effects/catalogue.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace imaging::effects {

namespace {

// Where a pixel lies between the start colour (0) and the end colour (1).
double gradientPosition(int family, double x, double y, double w, double h)
{
    // u and v run from 0 to 1 across the picture; a side of one pixel gives 0 instead of dividing
    // by zero.
    const double u = w > 1 ? x / (w - 1) : 0, v = h > 1 ? y / (h - 1) : 0;
    switch (family) {
    case 2:
        return v;
    case 3:
        return (u + v) / 2;
    case 4:
        return (u + 1 - v) / 2;
    // Distance from the centre over the centre-to-corner distance, so the centre is 0 and each
    // corner 1.
    case 5:
        return std::min(1.0, std::hypot(u - 0.5, v - 0.5) / std::hypot(0.5, 0.5));
    // The larger of the two axis distances gives rectangular rings that reach 1 on every edge.
    case 6:
        return std::max(std::abs(u - 0.5), std::abs(v - 0.5)) * 2;
    case 7:
        return std::abs(u - 0.5) * 2;
    case 8:
        return std::abs(v - 0.5) * 2;
    default:
        return u;
    }
}

quint32 lerpColour(QRgb a, QRgb b, double t)
{
    // Each channel is rounded; qRgb makes the result opaque.
    auto channel = [t](int ca, int cb) { return int(std::lround(ca + (cb - ca) * t)); };
    return qRgb(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)));
}

} // namespace

QImage makeGradient(int style, int steps, QRgb start, QRgb end, QSize size)
{
    const int code = gradientStyleFor(style);
    if (code % 1000 == 1)
        std::swap(start, end);
    const int family = code / 1000;
    const int bands = std::clamp(steps, 1, 256);
    QImage image(size, QImage::Format_RGB32);
    // One colour per band, so the bands are exact and the loop only looks them up.
    std::vector<quint32> colours(static_cast<size_t>(bands));
    for (int b = 0; b < bands; ++b)
        colours[size_t(b)] = lerpColour(start, end, bands > 1 ? double(b) / (bands - 1) : 0.0);
    const double w = size.width(), h = size.height();
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double t = gradientPosition(family, x, y, w, h);
            // Flooring t * bands picks the band: with 4 bands, t 0.6 gives 2.4, band 2; t 1.0
            // gives 4, clamped to band 3.
            row[x] = colours[size_t(std::clamp(int(t * bands), 0, bands - 1))];
        }
    }
    return image;
}

QImage makePattern(int style, QRgb fore, QRgb back, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(back));
    const Qt::BrushStyle brush = patternBrush(style);
    if (brush != Qt::NoBrush) {
        QPainter p(&image);
        p.fillRect(image.rect(), QBrush(QColor::fromRgb(fore), brush));
    }
    return image;
}

QImage makeFill(const Params& params, QSize size)
{
    switch (params.transitionStyle) {
    case 1:
        return makeGradient(params.gradientStyle, params.gradientSteps, params.gradientStart, params.gradientEnd, size);
    case 2:
        return makePattern(params.patternStyle, params.patternFore, params.patternBack, size);
    default: {
        QImage black(size, QImage::Format_RGB32);
        black.fill(Qt::black);
        return black;
    }
    }
}

} // namespace imaging::effects
