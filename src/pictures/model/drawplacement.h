#pragma once

#include <QPoint>
#include <QRect>

namespace pictures {

// Where added text goes for a click at `at` (bitmap coordinates): the text box is the measured
// width + 1 wide and the measured line height times the lines + 10 high; the optional frame
// around it starts 12 pixels above the click and is 15 pixels taller than the text box, so
// the first line's ascent and the last line's descent stay inside it.
struct TextPlacement
{
    QRect text;
    QRect frame;
};

inline TextPlacement placeText(QPoint at, int measuredWidth, int measuredLineHeight, int lines)
{
    lines = lines < 1 ? 1 : lines;
    const int w = measuredWidth + 1;
    const int h = measuredLineHeight * lines + 10;
    return {QRect(at.x(), at.y(), w, h), QRect(at.x(), at.y() - 12, w, h + 15)};
}

} // namespace pictures
