#pragma once

#include "imaging/ops/context.h"
#include "imaging/ops/region.h"

#include <QImage>

namespace imaging::ops {

// Colour adjustments. Each maps colours through look-up tables (or a 3 x 3 matrix through
// tables), so an indexed or 1-bit picture only has its palette changed and keeps its format;
// other pictures keep their work format (see toWorkFormat). Alpha is never changed.

// Brightness. change -1000..1000 (tenths of a percent of full scale): each channel moves by
// change * 255 / 1000. 0 changes nothing.
struct IntensityParams
{
    int change = 0;
};
QImage intensity(const QImage& image, const IntensityParams& params, const Context& ctx = {});

// change -1000..1000 around mid-grey 128: negative values scale distances from 128 by
// (1000 + change) / 1000 (-1000 gives flat grey); positive values by 1000 / (1000 - change)
// (1000 gives a hard threshold at 128). 0 changes nothing.
struct ContrastParams
{
    int change = 0;
};
QImage contrast(const QImage& image, const ContrastParams& params, const Context& ctx = {});

// change -1000..1000: distances from each pixel's own grey (luma) scale by
// (1000 + change) / 1000; -1000 gives grey, 1000 doubles the colourfulness.
struct SaturationParams
{
    int change = 0;
};
QImage saturation(const QImage& image, const SaturationParams& params, const Context& ctx = {});

// angle in degrees, -360..360: turns every colour around the grey axis (luma kept), so
// 120 takes reds towards greens. 0 and ±360 change nothing.
struct HueParams
{
    int angle = 0;
};
QImage hue(const QImage& image, const HueParams& params, const Context& ctx = {});

// gamma in hundredths, 1..1000 (100 = 1.0 changes nothing): out = 255 (in / 255)^(100 / gamma),
// so values above 100 lighten the mid-tones. The gamma dialog hands three channel values, each
// starting at 150 (1.5); one gamma for the picture is their mean, not their sum, which would
// turn three neutral values of 100 into a strong 3.0.
struct GammaParams
{
    int gamma = 100;
};
QImage gammaCorrect(const QImage& image, const GammaParams& params, const Context& ctx = {});

// Gamma per channel, each in hundredths like GammaParams (1..1000; 100/100/100 changes
// nothing). A grey picture given unequal values comes back in colour.
QImage gammaCorrectChannels(const QImage& image, int red, int green, int blue, const Context& ctx = {});

// Two-colour threshold: pixels whose measured value lies in low..high (0..255, inclusive)
// become `inColour`, the others `outColour`. channel 0 measures intensity (luma), 1 red,
// 2 green, 3 blue. The dialog starts at 128, 255, black, white, 0.
struct IntensityDetectParams
{
    int low = 128;
    int high = 255;
    QRgb inColour = 0xff000000;
    QRgb outColour = 0xffffffff;
    int channel = 0;
};
QImage intensityDetect(const QImage& image, const IntensityDetectParams& params, const Context& ctx = {});

// Negative: every channel becomes 255 - value.
QImage invert(const QImage& image, const Context& ctx = {});

// Spreads the picture's darkest..lightest channel value over 0..255 with one table for all
// channels, so hues stay. A picture of one level is left as it is.
QImage stretchIntensity(const QImage& image, const Context& ctx = {});

// Every pixel becomes `colour`. A paletted picture whose palette holds the colour keeps its
// format; otherwise the result is the work format (colour when the colour is not grey).
QImage fill(const QImage& image, QRgb colour, const Context& ctx = {});

// Number of distinct colours (R, G, B; alpha ignored) among the pixels, or among the pixels
// inside `region` (bitmap coordinates) when one is given.
qint64 colorCount(const QImage& image, const Region* region = nullptr, const Context& ctx = {});

} // namespace imaging::ops
