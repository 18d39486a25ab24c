#pragma once

#include "imaging/ops/context.h"

#include <QImage>
#include <QList>

namespace imaging::ops {

// Colour resolution: converts the picture to a number of bits per pixel.
struct ColorResParams
{
    enum class Palette { Optimized = 0, Fixed = 1, Grey = 2, User = 3 };

    // 1..8 (a palette of 2^bits colours; 1 bit gives a 1-bit picture, 2..8 an 8-bit indexed
    // one holding at most 2^bits colours), 16 (RGB 5-6-5), 24 or 32 (ARGB when the picture
    // has alpha).
    int bits = 24;
    // For 8 bits or fewer. Optimized: median cut of the picture's own colours (exact when
    // it has no more than 2^bits of them); Fixed: an even RGB cube (3-3-2 bits at 256 colours)
    // or black and white for 1 bit; Grey: an even grey ramp; User: `colours`, at most 2^bits.
    Palette palette = Palette::Optimized;
    // Floyd-Steinberg error diffusion when mapping to a palette.
    bool dither = false;
    QList<QRgb> colours;
};

QImage colorRes(const QImage& image, const ColorResParams& params, const Context& ctx = {});

} // namespace imaging::ops
