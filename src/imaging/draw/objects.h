#pragma once

#include <QImage>
#include <QPoint>

namespace imaging::draw {

// The three pen objects of draw mode.
enum class ObjectKind { Ellipse = 0, Line = 1, Rectangle = 2 };

// Draws an object into `picture` in bitmap coordinates, from `start` to `end` as dragged (in
// either order). A line runs from start to end, both end points included. The ellipse and
// the rectangle fill the rectangle (start.x, start.y, end.x - start.x, end.y - start.y)
// normalised, whose outline covers both dragged points; a thick pen stays inside it. Nothing
// is filled. Pen widths 0 and 1 draw one pixel wide without anti-aliasing, so those pixels
// are exact (a line sets the pixel nearest the ideal line in each column or row of its
// longer axis); wider pens are anti-aliased. The picture keeps its format where it can
// hold the colour (see prepareCanvas).
void drawObject(QImage& picture, ObjectKind kind, QPoint start, QPoint end, QRgb colour, int penWidth);

} // namespace imaging::draw
