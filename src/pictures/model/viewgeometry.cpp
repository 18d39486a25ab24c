/*
 * Pure geometry for the picture tab: the zoom steps of its keys and menu, where a picture lands
 * inside a viewport for each paint mode, the mapping between viewport and bitmap coordinates
 * through that display rectangle, and the window size that fits a zoomed picture. The rectangle
 * from displayRect is what the mapping functions take; PictureView shifts it by the scroll
 * position before passing it in.
 */
#include "pictures/model/viewgeometry.h"

#include <cmath>

namespace pictures {

namespace zoom {
int plusKey(int percent)
{
    const int next = percent + 5;
    // 600 itself is kept (595 gives 600), while 598 gives 603, which falls back to 590.
    return next > 600 ? 590 : next;
}
int minusKey(int percent)
{
    // 7 gives 5, and 5 stays 5, because qMax(5, 0) is 5.
    return qMax(5, percent - 5);
}
int zoomImage(int percent)
{
    return percent + 10;
}
} // namespace zoom

QRect displayRect(PaintSizeMode mode, int zoomPercent, QSize picture, QSize viewport)
{
    // An empty picture or viewport yields a null rectangle, which the mapping functions treat as
    // nothing to map.
    if (picture.isEmpty() || viewport.isEmpty())
        return {};
    QSize size;
    switch (mode) {
    case PaintSizeMode::Stretch:
        return QRect(QPoint(0, 0), viewport);
    case PaintSizeMode::Normal:
        size = picture;
        break;
    case PaintSizeMode::Zoom:
        // The qMax(1, ...) keeps a tiny zoom from giving an empty size. Rounding example: width
        // 201 at 150% is 301.5, which lround makes 302.
        size = QSize(qMax(1, int(std::lround(picture.width() * zoomPercent / 100.0))),
                     qMax(1, int(std::lround(picture.height() * zoomPercent / 100.0))));
        break;
    case PaintSizeMode::Fit:
    case PaintSizeMode::FitSides:
        // For example, an 800 x 600 picture in a 400 x 400 viewport becomes 400 x 300, centred at
        // top 50. A 200 x 100 picture under FitSides keeps its size and lands at (100, 150).
        size = picture.scaled(viewport, Qt::KeepAspectRatio);
        if (mode == PaintSizeMode::FitSides && picture.width() <= viewport.width() &&
            picture.height() <= viewport.height())
            size = picture;
        size = size.expandedTo(QSize(1, 1));
        break;
    }
    // When the picture is wider or taller than the viewport, the offset would be negative;
    // clamping it to 0 pins the picture to the top-left edge.
    const int left = qMax(0, (viewport.width() - size.width()) / 2);
    const int top = qMax(0, (viewport.height() - size.height()) / 2);
    return QRect(QPoint(left, top), size);
}

QPointF viewToBitmap(QPoint view, const QRect& display, QSize picture)
{
    if (display.isEmpty() || picture.isEmpty())
        return {};
    // This is the scale of display pixels per bitmap pixel. At 400 display pixels for an 800-pixel
    // picture it is 0.5, so view (100, 80) with the display at top 50 maps to bitmap (200, 60).
    // Results are not clamped, so points outside the display give coordinates outside the picture.
    const double sx = double(display.width()) / picture.width();
    const double sy = double(display.height()) / picture.height();
    return QPointF((view.x() - display.left()) / sx, (view.y() - display.top()) / sy);
}

QPoint bitmapToView(QPointF bitmap, const QRect& display, QSize picture)
{
    if (picture.isEmpty())
        return display.topLeft();
    const double sx = double(display.width()) / picture.width();
    const double sy = double(display.height()) / picture.height();
    return QPoint(int(std::lround(display.left() + bitmap.x() * sx)),
                  int(std::lround(display.top() + bitmap.y() * sy)));
}

QRect bitmapRectToView(const QRect& bitmap, const QRect& display, QSize picture)
{
    // The exclusive corner (right + 1, bottom + 1) is mapped and then stepped back one pixel, so
    // the view rectangle covers whole scaled pixels. At scale 2, bitmap (0,0)-(1,1) becomes view
    // (0,0)-(3,3).
    return QRect(bitmapToView(bitmap.topLeft(), display, picture),
                 bitmapToView(QPointF(bitmap.right() + 1, bitmap.bottom() + 1), display, picture) - QPoint(1, 1));
}

QSize snapClientSize(QSize picture, int zoomPercent)
{
    // The fixed 230 and 88 are added on top of the scaled picture. For example, 640 x 480 at 50%
    // gives 550 x 328.
    return QSize(int(std::lround(picture.width() * zoomPercent / 100.0)) + 230,
                 int(std::lround(picture.height() * zoomPercent / 100.0)) + 88);
}

} // namespace pictures
