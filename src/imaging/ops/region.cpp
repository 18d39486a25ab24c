/*
 * Builds selection regions as a bounding rectangle plus an 8-bit mask holding 255 for each pixel
 * whose centre lies inside the shape, and copies pixels between pictures through such a mask. The
 * shape constructors rasterise row by row at pixel centres through span, and fromMask thresholds
 * an existing mask. combine first brings both pictures to a shared format when they differ, then
 * copies rows whole, or pixel by pixel where a region's mask decides. extractFloater and putBack
 * use these to lift a region's pixels into a piece and write a processed piece back, centred where
 * the selection was.
 */
#include "imaging/ops/region.h"

#include "imaging/ops/pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace imaging::ops {

namespace {

QImage blankMask(QSize size)
{
    QImage m(size, QImage::Format_Grayscale8);
    m.fill(0);
    return m;
}

// Marks pixels first..last (inclusive, clipped) of mask row `y`.
void span(QImage& m, int y, int first, int last)
{
    // Clipping lets callers pass ends beyond the row: first -2, last 3 on a 3-pixel row marks
    // pixels 0..2, and a span that ends up reversed marks nothing.
    first = std::max(first, 0);
    last = std::min(last, m.width() - 1);
    if (first <= last)
        std::memset(m.scanLine(y) + first, 255, size_t(last - first + 1));
}

QImage::Format commonFormat(const QImage& dst, const QImage& src)
{
    // Grey wins only when both sides are grey; any alpha forces ARGB32; RGB888 stays only when the
    // source fits in it; everything else meets in RGB32.
    if (isGreyOnly(dst) && isGreyOnly(src))
        return QImage::Format_Grayscale8;
    if (dst.hasAlphaChannel() || src.hasAlphaChannel())
        return QImage::Format_ARGB32;
    if (dst.format() == QImage::Format_RGB888 && (src.format() == QImage::Format_RGB888 || isGreyOnly(src)))
        return QImage::Format_RGB888;
    return QImage::Format_RGB32;
}

bool isMono(const QImage& image)
{
    return image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
}

} // namespace

Region Region::rectangle(const QRect& rect)
{
    Region r;
    // An empty rectangle gives the default region of kind None with no mask.
    if (rect.isEmpty())
        return r;
    r.m_kind = Kind::Rectangle;
    r.m_bounds = rect;
    r.m_mask = QImage(rect.size(), QImage::Format_Grayscale8);
    r.m_mask.fill(255);
    return r;
}

Region Region::roundedRectangle(const QRect& rect, QSize corner)
{
    Region r = rectangle(rect);
    if (r.isEmpty())
        return r;
    r.m_kind = Kind::RoundedRectangle;
    const int w = rect.width(), h = rect.height();
    // Radii are half the corner size, capped at half the rectangle: corner 50 on a 10-wide
    // rectangle gives rx = 5. A zero radius keeps the all-255 mask of the plain rectangle.
    const double rx = std::min(corner.width(), w) / 2.0, ry = std::min(corner.height(), h) / 2.0;
    if (rx <= 0 || ry <= 0)
        return r;
    r.m_mask.fill(0);
    // For each row, dy is the row centre's normalised depth into the top or bottom corner band (0
    // in the straight middle) and half is the corner ellipse's half-chord there. Example: w = h =
    // 10, rx = ry = 5, row 0: dy = 0.9, half ≈ 2.18, span ceil(2.32) = 3 to floor(6.68) = 6, the
    // pixels whose centres lie between 2.82 and 7.18.
    for (int j = 0; j < h; ++j) {
        const double yc = j + 0.5;
        double dy = 0;
        if (yc < ry)
            dy = (ry - yc) / ry;
        else if (yc > h - ry)
            dy = (yc - (h - ry)) / ry;
        const double half = rx * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        span(r.m_mask, j, int(std::ceil(rx - half - 0.5)), int(std::floor(w - rx + half - 0.5)));
    }
    return r;
}

Region Region::ellipse(const QRect& rect)
{
    Region r = rectangle(rect);
    if (r.isEmpty())
        return r;
    r.m_kind = Kind::Ellipse;
    r.m_mask.fill(0);
    const double a = rect.width() / 2.0, b = rect.height() / 2.0;
    for (int j = 0; j < rect.height(); ++j) {
        // dy is the row centre's distance from the ellipse centre in units of b, and the span
        // holds the pixels whose centres lie within the chord. Example: a 4 x 4 rectangle, row 0:
        // dy = -0.75, half ≈ 1.32, span ceil(0.18) = 1 to floor(2.82) = 2.
        const double dy = (j + 0.5 - b) / b;
        if (std::fabs(dy) > 1.0)
            continue;
        const double half = a * std::sqrt(1.0 - dy * dy);
        span(r.m_mask, j, int(std::ceil(a - half - 0.5)), int(std::floor(a + half - 0.5)));
    }
    return r;
}

Region Region::polygon(const QPolygon& points)
{
    Region r;
    if (points.size() < 3)
        return r;
    int minX = points[0].x(), maxX = minX, minY = points[0].y(), maxY = minY;
    for (const QPoint& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // Vertices sit at pixel corners, so the box spans maxX - minX pixels without the + 1 of
    // pixel-indexed bounds; points all on one line give an empty box and an empty region.
    const QRect bounds(minX, minY, maxX - minX, maxY - minY);
    if (bounds.isEmpty())
        return r;
    r.m_kind = Kind::Polygon;
    r.m_bounds = bounds;
    r.m_points = points;
    r.m_mask = blankMask(bounds.size());
    std::vector<double> xs;
    const int n = int(points.size());
    for (int j = 0; j < bounds.height(); ++j) {
        const double yc = minY + j + 0.5;
        xs.clear();
        for (int i = 0; i < n; ++i) {
            const QPoint a = points[i], b = points[(i + 1) % n];
            // The half-open test counts a vertex on the row's centre line for just one of its two
            // edges and skips horizontal edges, which also keeps b.y() - a.y() from being zero.
            if ((a.y() <= yc) != (b.y() <= yc))
                xs.push_back(a.x() + (yc - a.y()) * (b.x() - a.x()) / double(b.y() - a.y()));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up into inside intervals (even-odd), and a pixel is marked when
        // its centre lies in [x_in, x_out): crossings at 1 and 4 mark pixels 1..3.
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            span(r.m_mask, j, int(std::ceil(xs[k] - 0.5)) - minX, int(std::ceil(xs[k + 1] - 0.5)) - 1 - minX);
    }
    return r;
}

Region Region::fromMask(const QImage& mask, QPoint topLeft)
{
    // Other mask formats are converted to 8-bit grey so that the threshold of 128 applies to one
    // byte per pixel.
    const QImage m =
        mask.format() == QImage::Format_Grayscale8 ? mask : mask.convertToFormat(QImage::Format_Grayscale8);
    int minX = m.width(), maxX = -1, minY = m.height(), maxY = -1;
    for (int y = 0; y < m.height(); ++y) {
        const uint8_t* s = m.constScanLine(y);
        for (int x = 0; x < m.width(); ++x)
            if (s[x] >= 128) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    }
    Region r;
    // A mask with no value of 128 or more gives an empty region.
    if (maxX < 0)
        return r;
    r.m_kind = Kind::Mask;
    // The box is trimmed to the inside pixels; topLeft offsets only the bounds, while the new mask
    // stays relative to them and holds just 0 or 255.
    r.m_bounds = QRect(topLeft.x() + minX, topLeft.y() + minY, maxX - minX + 1, maxY - minY + 1);
    r.m_mask = blankMask(r.m_bounds.size());
    for (int y = minY; y <= maxY; ++y) {
        const uint8_t* s = m.constScanLine(y) + minX;
        uint8_t* d = r.m_mask.scanLine(y - minY);
        for (int x = 0; x <= maxX - minX; ++x)
            d[x] = s[x] >= 128 ? 255 : 0;
    }
    return r;
}

bool Region::contains(QPoint p) const
{
    if (isEmpty() || !m_bounds.contains(p))
        return false;
    // The mask is indexed relative to the bounds' top-left corner.
    return m_mask.constScanLine(p.y() - m_bounds.top())[p.x() - m_bounds.left()] != 0;
}

qint64 Region::area() const
{
    qint64 n = 0;
    for (int y = 0; y < m_mask.height(); ++y) {
        const uint8_t* s = m_mask.constScanLine(y);
        for (int x = 0; x < m_mask.width(); ++x)
            n += s[x] != 0;
    }
    return n;
}

void Region::translate(int dx, int dy)
{
    // Only the bounds and the vertices move; the mask is relative to the bounds, so it stays valid
    // unchanged.
    m_bounds.translate(dx, dy);
    m_points.translate(dx, dy);
}

Region Region::translated(int dx, int dy) const
{
    Region r = *this;
    r.translate(dx, dy);
    return r;
}

void combine(QImage& dst, const QRect& dstRect, const QImage& src, QPoint srcTopLeft, const Region* dstRegion)
{
    if (dst.isNull() || src.isNull())
        return;
    const QPoint shift = srcTopLeft - dstRect.topLeft(); // destination to source coordinates
    // r is the part of dstRect that lies both in dst and over src after the shift. Example:
    // dstRect at (10,10) with srcTopLeft (0,0) gives shift (-10,-10), so destination x 10 reads
    // source x 0.
    QRect r = dstRect & dst.rect() & src.rect().translated(-shift);
    if (dstRegion) {
        if (dstRegion->isEmpty())
            return;
        r &= dstRegion->bounds();
    }
    if (r.isEmpty())
        return;

    QImage s = src;
    // Equal formats with different palettes still count as a mismatch, because equal indices would
    // stand for different colours.
    const bool samePalette = !isPaletted(dst) || dst.colorTable() == src.colorTable();
    if (dst.format() != src.format() || !samePalette) {
        const QImage::Format target = commonFormat(dst, src);
        if (dst.format() != target)
            dst = toWorkFormat(dst).convertToFormat(target);
        s = toWorkFormat(src).convertToFormat(target);
    }
    // 1-bit pixels share bytes, so they are expanded to one index per byte, combined by the
    // recursive call with formats now equal, and packed back in dst's own bit order.
    if (isMono(dst)) {
        QImage unpacked = unpackMono(dst);
        combine(unpacked, dstRect, unpackMono(s), srcTopLeft, dstRegion);
        dst = packMono(unpacked, dst.format());
        return;
    }
    const int bytes = dst.depth() / 8;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        uint8_t* d = dst.scanLine(y) + r.left() * bytes;
        const uint8_t* p = s.constScanLine(y + shift.y()) + (r.left() + shift.x()) * bytes;
        if (!dstRegion) {
            std::memcpy(d, p, size_t(r.width()) * size_t(bytes));
            continue;
        }
        const QRect b = dstRegion->bounds();
        // r was clipped to the region's bounds, so these bounds-relative indices stay inside the
        // mask; the region must therefore be given in dst's coordinates.
        const uint8_t* m = dstRegion->mask().constScanLine(y - b.top()) + (r.left() - b.left());
        for (int x = 0; x < r.width(); ++x)
            if (m[x])
                std::memcpy(d + x * bytes, p + x * bytes, size_t(bytes));
    }
}

Piece extractFloater(const QImage& picture, const Region& region)
{
    Piece piece;
    if (region.isEmpty() || picture.isNull())
        return piece;
    const QRect b = region.bounds();
    piece.image = picture.copy(b);
    // The region moves with the crop so its mask lines up with pixel (0,0) of the piece.
    piece.region = region.translated(-b.left(), -b.top());
    return piece;
}

QImage putBack(const QImage& picture, const Region& oldRegion, const Piece& piece, Region* newRegion)
{
    const QRect a = oldRegion.bounds(), b = piece.region.bounds();
    // Integer division truncates toward zero, as the placement rule wants.
    const int dx = a.left() - b.left() + (a.width() - b.width()) / 2;
    const int dy = a.top() - b.top() + (a.height() - b.height()) / 2;
    const Region moved = piece.region.translated(dx, dy);
    QImage out = picture.copy();
    // Source pixels are read from the region's own top-left in the piece, which need not be the
    // piece's origin.
    combine(out, b.translated(dx, dy), piece.image, b.topLeft(), &moved);
    if (newRegion)
        *newRegion = moved;
    return out;
}

} // namespace imaging::ops
