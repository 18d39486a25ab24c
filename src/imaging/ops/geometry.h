#pragma once

#include "imaging/ops/context.h"

#include <QImage>

namespace imaging::ops {

// Geometry. Operations that only move pixels (flip, reverse, quarter turns, resize without
// resampling) keep every format, 1-bit and indexed included. Those that blend pixels return
// the work format of the picture (see toWorkFormat): 8-bit grey for grey pictures, else 24 or
// 32 bits as given, 32 bits for indexed colour.

// Top to bottom.
QImage flip(const QImage& image, const Context& ctx = {});
// Left to right.
QImage reverse(const QImage& image, const Context& ctx = {});

struct RotateParams
{
    // Hundredths of a degree, clockwise as seen on screen; any value, taken modulo 36000
    // (the rotate dialog hands -36000..36000).
    int angle = 0;
    // On: the result grows to hold the whole turned picture (its growth is kept even, so
    // the centre pixel stays the centre pixel). Off: the result keeps the picture's size and
    // the corners that turn out of it are lost.
    bool resize = true;
    // Colour of the areas the turned picture does not cover.
    QRgb fill = 0xffffffff;
};
// Multiples of 90 degrees are exact and keep the format; other angles interpolate bilinearly.
QImage rotate(const QImage& image, const RotateParams& params, const Context& ctx = {});

struct ShearParams
{
    // Hundredths of a degree, -4500..4500 (the shear dialog's range, ±45°). Horizontal: a
    // positive angle moves the bottom rows to the right; vertical: moves the right-hand
    // columns down. The result grows to hold the whole sheared picture.
    int angle = 0;
    bool horizontal = true;
    QRgb fill = 0xffffffff;
};
QImage shear(const QImage& image, const ShearParams& params, const Context& ctx = {});

struct SizeParams
{
    // New size in pixels: 1..9999 each from the resize dialog's spin edits (0 is refused);
    // up to 65535 accepted.
    int width = 1;
    int height = 1;
    // On ("Resample Picture (Smooth Edges)", flag 2): a triangle filter widened by the
    // reduction factor when shrinking, so every source pixel contributes; bilinear when
    // enlarging. Off: nearest pixel, which keeps the format.
    bool resample = true;
};
QImage resize(const QImage& image, const SizeParams& params, const Context& ctx = {});

} // namespace imaging::ops
