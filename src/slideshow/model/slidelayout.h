#pragma once

#include "imaging/effects/params.h"
#include "slideshow/model/slideshowsettings.h"

#include <QImage>
#include <QPalette>
#include <QRect>

namespace slideshow {

// The window of a show: a share of the screen by value 29 (0: all of it, 1: three quarters,
// 2: half, 3: a quarter; others count as 1), centred by value 33, else at the screen's top left.
QRect showWindowRect(const QRect& screen, const SlideShowSettings& settings);

// The frame around each picture (values 21 to 28): an outer band, raised; the frame; an inner band,
// sunken. Widths 0 to 20; all 0 when value 30 omits the frame.
struct FrameSpec
{
    int outer = 0;
    int frame = 0;
    int inner = 0;
    QRgb frameColour = 0xff000000;
    QRgb innerHighlight = 0xffffffff;
    QRgb outerHighlight = 0xffffffff;
    QRgb innerShadow = 0xff808080;
    QRgb outerShadow = 0xff000000;

    int total() const { return outer + frame + inner; }
};
// System colours (negative values) resolve through `palette`.
FrameSpec frameSpec(const SlideShowSettings& settings, const QPalette& palette);

// Where the picture goes inside a window of `size`.
QRect pictureRect(QSize size, const FrameSpec& frame);

// A slide: the window's size, black, the frame, and the picture stretched to fill the frame.
// A null picture gives the frame around black.
QImage composeSlide(const QImage& picture, QSize size, const FrameSpec& frame);

// The effect values of the show (one meaning for the runner, the editor's preview and the video):
// transition by values 4 to 8 and 16; the paint effect (value 1) stepping like the transition
// (values 5 to 7 and 16: the paint's own grain, wand width and colour are kept in the file only);
// passes by values 0 and 32; gradient 11, 12, 17, 18; pattern 10, 19, 20; capped to value 9 seconds.
imaging::effects::Params effectParams(const SlideShowSettings& settings, const QPalette& palette);

} // namespace slideshow
