#pragma once

#include <QImage>

namespace imaging::thumbs {

// A thumbnail at the colour depth of the options (0 keeps it), as imaging::convertToBitsPerPixel
// gives it, except that an opaque thumbnail with more colours than 1..8 bits hold gets its
// palette here: ImageMagick's quantizer clears a 128 MB colour cache on every call, which cost
// forty times the making of the thumbnail itself.
QImage reduceDepth(const QImage& thumbnail, int bitsPerPixel);

// An opaque picture as 8-bit indexed with an adaptive palette of at most `colors` (2..256):
// median cut over a 5-bit-per-channel histogram, then Floyd-Steinberg error diffusion. Meant for
// small pictures; the result does not depend on anything but the pixels.
QImage quantize(const QImage& image, int colors);

} // namespace imaging::thumbs
