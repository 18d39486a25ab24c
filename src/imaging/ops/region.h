#pragma once

#include <QImage>
#include <QPolygon>
#include <QRect>

namespace imaging::ops {

// A selected area of a picture in bitmap coordinates: its bounding rectangle and, for every
// pixel of that rectangle, whether it is inside. A pixel is inside a shape when its centre is.
class Region
{
public:
    enum class Kind { None, Rectangle, RoundedRectangle, Ellipse, Polygon, Mask };

    Region() = default;
    static Region rectangle(const QRect& rect);
    // Corner ellipses of `corner` (50 x 50 for the selection tool), shrunk to the rectangle
    // when it is smaller.
    static Region roundedRectangle(const QRect& rect, QSize corner = QSize(50, 50));
    // The ellipse inscribed in `rect`.
    static Region ellipse(const QRect& rect);
    // The free-hand shape through `points` (vertices at pixel corners), filled even-odd.
    static Region polygon(const QPolygon& points);
    // Inside where `mask` (8-bit grey) is 128 or more, `mask`'s top-left at `topLeft`.
    static Region fromMask(const QImage& mask, QPoint topLeft);

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::None || m_bounds.isEmpty(); }
    QRect bounds() const { return m_bounds; }
    bool contains(QPoint p) const;
    // 8-bit grey, bounds().size(): 255 inside, 0 outside.
    const QImage& mask() const { return m_mask; }
    // The vertices of a polygon region, moved with it; empty for the other kinds.
    QPolygon points() const { return m_points; }
    // Number of pixels inside.
    qint64 area() const;

    void translate(int dx, int dy);
    Region translated(int dx, int dy) const;

private:
    Kind m_kind = Kind::None;
    QRect m_bounds;
    QImage m_mask;
    QPolygon m_points;
};

// Source pixels replace the destination's in the rectangle `dstRect` of `dst`, read from
// `src` starting at `srcTopLeft`. When `dstRegion` is given (bitmap coordinates of `dst`) only
// pixels inside it change. Both rectangles are clipped to their pictures. When the two
// pictures differ in format, `dst` takes a format that holds both (an indexed picture becomes
// 32-bit, grey becomes colour for a colour source).
void combine(QImage& dst, const QRect& dstRect, const QImage& src, QPoint srcTopLeft,
             const Region* dstRegion = nullptr);

// A piece of a picture with its own region in the piece's coordinates.
struct Piece
{
    QImage image;
    Region region;
};

// The floater: the pixels of the region's bounding rectangle (clipped to the picture) and the
// region's shape moved to the piece's top-left corner.
Piece extractFloater(const QImage& picture, const Region& region);

// Puts a processed piece back: its region is moved so that the centre of its bounding
// rectangle lands on the centre of `oldRegion`'s (an operation that changed the size keeps
// the selection's centre), and the piece's pixels inside the moved region replace the
// picture's. Returns the new picture; `newRegion` receives the moved region.
QImage putBack(const QImage& picture, const Region& oldRegion, const Piece& piece, Region* newRegion = nullptr);

} // namespace imaging::ops
