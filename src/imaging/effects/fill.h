#pragma once

#include "imaging/effects/params.h"

#include <QImage>
#include <QSize>

namespace imaging::effects {

// What a transition turns the old picture into, at `size` (Format_RGB32): black for style 0, the
// gradient (`gradientStyle` from `gradientStart` to `gradientEnd` in `gradientSteps` bands) for
// style 1, the pattern (`patternStyle` lines in `patternFore` over `patternBack`) for style 2.
// Other styles give black.
QImage makeFill(const Params& params, QSize size);

// The gradient alone, and the pattern alone.
QImage makeGradient(int style, int steps, QRgb start, QRgb end, QSize size);
QImage makePattern(int style, QRgb fore, QRgb back, QSize size);

} // namespace imaging::effects
