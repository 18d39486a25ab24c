/*
 * Maps colour depths to rows of the resolution list and checks the thumbnail options the user
 * typed. The check returns the first fault found, and faultMessage words it.
 */
#include "shell/model/settingsrules.h"

#include "core/textnumbers.h"

namespace shell {

const QStringList& resolutionItems()
{
    static const QStringList items = {"32 Bits", "24 Bits", "16 Bits", "8 Bits", "7 Bits", "6 Bits",
                                      "5 Bits",  "4 Bits",  "3 Bits",  "2 Bits", "1 Bit"};
    return items;
}

int resolutionRowForBits(int bits, int currentRow)
{
    switch (bits) {
    case 32:
        return 0;
    case 24:
        return 1;
    case 16:
    case 0:
        // A depth of 0 selects the 16 Bits row, the same as 16.
        return 2;
    default:
        break;
    }
    // Depths 1 to 8 map to rows 3 to 10: 8 gives row 3 ("8 Bits") and 1 gives row 10 ("1 Bit").
    if (bits >= 1 && bits <= 8)
        return 3 + (8 - bits);
    // Any other depth, such as 12, keeps the row already chosen.
    return currentRow;
}

int bitsFromResolutionText(const QString& text)
{
    // Only the first two characters are parsed, so "24 Bits" gives 24. Text that parseLeadingInt
    // rejects gives 0.
    return core::parseLeadingInt(text.left(2)).value_or(0);
}

ThumbnailOptions checkThumbnailOptions(const QString& height, const QString& width, const QString& resolution)
{
    ThumbnailOptions o;
    o.heightCm = core::parseLeadingReal(height).value_or(0.0);
    o.widthCm = core::parseLeadingReal(width).value_or(0.0);
    auto outOfRange = [](double v) { return v < 0.5 || v > 5.0; };
    // Checks run in order and stop at the first fault, so with both sizes out of range only Height
    // is reported. bitsPerPixel is set only when every check passes. An unparsable size counts as
    // 0 and so fails the range.
    if (outOfRange(o.heightCm))
        o.fault = OptionsFault::Height;
    else if (outOfRange(o.widthCm))
        o.fault = OptionsFault::Width;
    else if (resolution.trimmed().isEmpty())
        o.fault = OptionsFault::Resolution;
    else
        o.bitsPerPixel = bitsFromResolutionText(resolution);
    return o;
}

QString faultMessage(OptionsFault fault)
{
    switch (fault) {
    case OptionsFault::Height:
        return "Height must be between 0.5 and 5.0 Centimeters.";
    case OptionsFault::Width:
        return "Width must be between 0.5 and 5.0 Centimeters.";
    case OptionsFault::Resolution:
        return "You must Select a Resolution for Displaying ThumbNails.";
    case OptionsFault::None:
        break;
    }
    return {};
}

} // namespace shell
