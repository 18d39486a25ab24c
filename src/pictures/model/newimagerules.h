#pragma once

#include <QImage>
#include <QRect>
#include <QString>

namespace pictures {

// Geometry of the "Create New Image" window that the picture depends on: the sample panel
// in the window's client coordinates and the resting positions of the two offset bars.
inline constexpr QRect kSampleRect{12, 146, 145, 129};
inline constexpr int kHOffsetRest = 3;
inline constexpr int kVOffsetRest = 23;

// The rectangle of the window's client area that becomes the new picture. The bars' resting
// positions stand for the window's frame and title bar, so only their distance from rest
// moves the rectangle, one pixel per step.
QRect sampleCaptureRect(int hPosition, int vPosition);

// The name as OK completes it: a bare name (no folder separator) goes into the program's
// Pictures folder, and a file name without any "." gets ".JPG".
QString completeNewImageName(const QString& typed, const QString& programFolder);

// Whether a picture can later be saved under this name: its extension is a format we write.
bool canSaveNewImageAs(const QString& name);

// Rows of the format list, in order.
enum class NewImageFormat { Monochrome, Colors16, Colors256, Colors32K, Colors16M, Grayscale };

// Converts the scaled sample to the format row chosen:
//   Monochrome             1 bit, black and white, dithered so the gradient stays visible;
//   16 color palettized    at most 16 colours, optimised palette (held in an 8-bit indexed image);
//   256 color palettized   8-bit indexed, optimised palette;
//   32K color              16 bits (5-6-5);
//   16M color              24 bits;
//   Grayscale              8-bit indexed grey ramp.
// Rows outside the list leave the picture as it is.
QImage convertToNewImageFormat(const QImage& picture, int formatRow);

} // namespace pictures
