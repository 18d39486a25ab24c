#pragma once

#include <QString>
#include <QStringList>

namespace shell {

// Rules of the colours and options dialog that do not need a window.

// Items of the thumbnail resolution combo, in order.
const QStringList& resolutionItems();

// The combo row for a bits-per-pixel value: 32, 24 and 16 their rows, 8 down to 1 theirs,
// 0 the "16 Bits" row; any other value keeps `currentRow`.
int resolutionRowForBits(int bits, int currentRow);

// Bits per pixel from the combo text: the integer at the start of its first two characters
// ("32 Bits" 32, "8 Bits" 8, "1 Bit" 1); 0 when there is none.
int bitsFromResolutionText(const QString& text);

enum class OptionsFault { None, Height, Width, Resolution };

struct ThumbnailOptions
{
    double heightCm = 0;
    double widthCm = 0;
    int bitsPerPixel = 0;
    OptionsFault fault = OptionsFault::None;
};

// Checks the thumbnail fields in the dialog's order (height, width, resolution). Text that
// does not start with a number reads as 0; sizes from 0.5 to 5.0 cm are accepted.
ThumbnailOptions checkThumbnailOptions(const QString& height, const QString& width, const QString& resolution);

// The message for a fault, as the dialog shows it.
QString faultMessage(OptionsFault fault);

} // namespace shell
