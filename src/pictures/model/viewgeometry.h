#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace pictures {

// How the picture control paints its picture.
enum class PaintSizeMode { Normal = 0, Stretch = 1, FitSides = 2, Fit = 3, Zoom = 4 };

// The zoom steps of the picture tab.
namespace zoom {
// "+" (main keyboard, or one of the two events of the numeric-pad key): 5 more; past 600
// it falls back to 590 so that holding the key keeps moving.
int plusKey(int percent);
// "-": 5 less, never below 5.
int minusKey(int percent);
// "Zoom Image": 10 more, without a limit.
int zoomImage(int percent);
} // namespace zoom

// Where the picture is painted inside a viewport of `viewport` pixels (before scrolling):
// normal and zoom at their size and centred (top-left when larger than the viewport),
// stretch over the whole viewport, fit keeping the aspect ratio inside it (never enlarged
// beyond its own size for FitSides).
QRect displayRect(PaintSizeMode mode, int zoomPercent, QSize picture, QSize viewport);

// Viewport point to bitmap coordinates and back, through the display rectangle.
QPointF viewToBitmap(QPoint view, const QRect& display, QSize picture);
QPoint bitmapToView(QPointF bitmap, const QRect& display, QSize picture);
QRect bitmapRectToView(const QRect& bitmap, const QRect& display, QSize picture);

// "Snap Image to Window": the client size that shows the picture at `zoomPercent` with
// room for the tab's toolbar and borders.
QSize snapClientSize(QSize picture, int zoomPercent);

} // namespace pictures
