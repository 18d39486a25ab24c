/*
 * Checks drawObject's lines, ellipses and rectangles, each dragged between two points with a pen
 * colour and width, against geometry the tests compute themselves. Thin lines must set one pixel
 * per step of the longer axis, lie within half a pixel of the ideal line and be the same in either
 * direction. Outlines must stay inside the drag box, touch all four of its edges and leave the
 * inside unchanged. Pixel sets come from pixelsOf and differences from changesBetween, so
 * positions are compared exactly, not just counted.
 */
#include "drawtesthelpers.h"
#include "imaging/draw/objects.h"
#include "support/imagebuilders.h"

#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

using namespace imaging::draw;

namespace {

// Opaque ARGB values. QImage::pixel returns colours with alpha 0xff for opaque formats too, so
// exact equality works on RGB888 and Grayscale8 pictures.
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kRed = 0xffff0000;

// Exact colour match only, so an anti-aliased pixel near the pen colour is not collected.
QSet<QPair<int, int>> pixelsOf(const QImage& picture, QRgb colour)
{
    QSet<QPair<int, int>> set;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == colour)
                set.insert({x, y});
    return set;
}

} // namespace

TEST(DrawObject, ThinLinesSetExactlyThePixelsNearestTheLineBothEndsIncluded)
{
    struct Case
    {
        QPoint a, b;
    } const cases[] = {
        {{10, 10}, {100, 50}}, // the drag of the draw-mode example
        {{100, 50}, {10, 10}}, // the same drag backwards
        {{5, 60}, {20, 3}},    // steep, going up
        {{3, 7}, {90, 7}},     // horizontal
        {{40, 2}, {40, 2}},    // a click without a drag: one pixel
        {{0, 0}, {9, 3}},      // halves: 1.5, 4.5 and 7.5 of the way must not depend on direction
    };
    // Width 0 and width 1 must both give the single-pixel line checked below.
    for (int width : {0, 1})
        for (const Case& c : cases) {
            SCOPED_TRACE(QString("(%1,%2)-(%3,%4) width %5")
                             .arg(c.a.x())
                             .arg(c.a.y())
                             .arg(c.b.x())
                             .arg(c.b.y())
                             .arg(width)
                             .toStdString());
            QImage picture = testsupport::solid(120, 70, kWhite);
            drawObject(picture, ObjectKind::Line, c.a, c.b, kRed, width);
            const auto set = pixelsOf(picture, kRed);
            const QImage untouched = testsupport::solid(120, 70, kWhite);
            // On a plain white picture every changed pixel must be one of the red ones, so the two
            // counts are equal only if no other colour was drawn.
            EXPECT_EQ(changesBetween(untouched, picture).count, set.size()) << "only the pen colour is used";

            const int dx = c.b.x() - c.a.x(), dy = c.b.y() - c.a.y();
            const bool xMajor = std::abs(dx) >= std::abs(dy);
            const int steps = std::max(std::abs(dx), std::abs(dy));
            // For (10,10)-(100,50), dx is 90 and dy is 40, so the line is x-major with 91 pixels.
            // The click case has 0 steps and 1 pixel.
            ASSERT_EQ(set.size(), steps + 1) << "one pixel per step of the longer axis";
            EXPECT_TRUE(set.contains({c.a.x(), c.a.y()}));
            EXPECT_TRUE(set.contains({c.b.x(), c.b.y()}));
            for (const auto& p : set) {
                // Distance along the shorter axis from the ideal line through both points.
                const double off = steps == 0 ? 0
                                   : xMajor   ? p.second - (c.a.y() + double(dy) * (p.first - c.a.x()) / dx)
                                              : p.first - (c.a.x() + double(dx) * (p.second - c.a.y()) / dy);
                // A bound of 0.5 means each pixel is the nearest one on its column or row. An
                // exact tie at 0.5 passes, and the reversed drawing below must then break the tie
                // the same way.
                EXPECT_LE(std::abs(off), 0.5) << p.first << "," << p.second;
            }

            QImage reversed = testsupport::solid(120, 70, kWhite);
            drawObject(reversed, ObjectKind::Line, c.b, c.a, kRed, width);
            EXPECT_EQ(pixelsOf(reversed, kRed), set) << "the same pixels either way round";
        }
}

TEST(DrawObject, EllipsesAndRectanglesTouchTheirBoxAndLeaveTheInsideAlone)
{
    // Dragged from (10, 10) to (100, 50), or backwards: the box spans both points.
    const QRect box(QPoint(10, 10), QPoint(100, 50));
    for (ObjectKind kind : {ObjectKind::Ellipse, ObjectKind::Rectangle})
        for (int width : {0, 1, 3})
            for (bool backwards : {false, true}) {
                SCOPED_TRACE(QString("kind %1 width %2 %3")
                                 .arg(int(kind))
                                 .arg(width)
                                 .arg(backwards ? "backwards" : "")
                                 .toStdString());
                const QImage before = testsupport::photoLike(120, 70);
                QImage picture = before;
                const QPoint start = backwards ? box.bottomRight() : box.topLeft();
                const QPoint end = backwards ? box.topLeft() : box.bottomRight();
                drawObject(picture, kind, start, end, kRed, width);
                // Changed pixels outside the box collect in `outside`. `bounds` covers all changed
                // pixels, so equality with the box means every edge was reached.
                const Changes c = changesBetween(before, picture, QRegion(box));
                EXPECT_TRUE(c.outside.isEmpty()) << "nothing outside the box";
                EXPECT_EQ(c.bounds, box) << "the outline reaches every edge of the box";
                // Width 0 is treated as a 1-pixel pen here, as for lines.
                const int pen = std::max(1, width);
                // Inside the outline: the inner box of the rectangle, the inner ellipse of the
                // ellipse (a pixel and a half of slack for the curve's steps).
                const QRect inside = box.adjusted(pen, pen, -pen, -pen);
                const QPointF centre = QRectF(box).center();
                // Semi-axes measured to pixel centres. For pen 3 they are 45.5 - 4.5 = 41 and 20.5
                // - 4.5 = 16.
                const double rx = box.width() / 2.0 - pen - 1.5, ry = box.height() / 2.0 - pen - 1.5;
                int changedInside = 0;
                for (int y = inside.top(); y <= inside.bottom(); ++y)
                    for (int x = inside.left(); x <= inside.right(); ++x) {
                        const double ex = (x + 0.5 - centre.x()) / rx, ey = (y + 0.5 - centre.y()) / ry;
                        // For a rectangle every pixel of the inner box counts. For an ellipse only
                        // those strictly inside the shrunken ellipse count.
                        const bool in = kind == ObjectKind::Rectangle || ex * ex + ey * ey < 1;
                        if (in && before.pixel(x, y) != picture.pixel(x, y))
                            ++changedInside;
                    }
                EXPECT_EQ(changedInside, 0) << "nothing inside the outline";
                if (kind == ObjectKind::Ellipse) {
                    for (QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
                        EXPECT_EQ(picture.pixel(corner), before.pixel(corner)) << "the box's corners stay";
                }
                if (kind == ObjectKind::Rectangle) {
                    // A straight outline is exactly `pen` pixels of solid colour.
                    EXPECT_EQ(pixelsOf(picture.copy(box), kRed).size(),
                              box.width() * box.height() - inside.width() * inside.height());
                }
            }
}

TEST(DrawObject, WidePensAreThickerAndDegenerateDragsStillDraw)
{
    const QImage before = testsupport::solid(60, 60, kWhite);
    QImage thin = before, thick = before;
    drawObject(thin, ObjectKind::Line, {5, 30}, {55, 30}, kRed, 1);
    drawObject(thick, ObjectKind::Line, {5, 30}, {55, 30}, kRed, 5);
    // x runs from 5 to 55 inclusive, which gives 51 pixels.
    EXPECT_EQ(pixelsOf(thin, kRed).size(), 51);
    EXPECT_GE(pixelsOf(thick, kRed).size(), 51 * 4) << "a 5-pixel pen covers about five rows";
    // Rows 28 and 32, two above and two below the line's row 30, must be covered.
    EXPECT_EQ(thick.pixel(30, 28), kRed);
    EXPECT_EQ(thick.pixel(30, 32), kRed);

    for (ObjectKind kind : {ObjectKind::Ellipse, ObjectKind::Rectangle})
        for (int width : {1, 4}) {
            QImage flat = before;
            // A box with no height. The allowed region is the single row of 31 pixels from (10,20)
            // to (40,20), so both shapes must draw something there and nothing beside it.
            drawObject(flat, kind, {10, 20}, {40, 20}, kRed, width); // no height
            const Changes c = changesBetween(before, flat, QRegion(QRect(QPoint(10, 20), QPoint(40, 20))));
            EXPECT_GT(c.count, 0) << int(kind) << " " << width;
            EXPECT_TRUE(c.outside.isEmpty()) << int(kind) << " " << width;
        }
}

TEST(DrawObject, KeepsThePictureFormatWhereItCanHoldTheColour)
{
    struct Case
    {
        QImage::Format in;
        QRgb colour;
        QImage::Format out;
    } const cases[] = {
        {QImage::Format_RGB888, kRed, QImage::Format_RGB888},
        {QImage::Format_ARGB32, kRed, QImage::Format_ARGB32},
        {QImage::Format_Grayscale8, 0xff404040, QImage::Format_Grayscale8},
        {QImage::Format_Grayscale8, kRed, QImage::Format_RGB32},
        {QImage::Format_Indexed8, kRed, QImage::Format_RGB32},
        {QImage::Format_Mono, 0xff000000, QImage::Format_RGB32},
    };
    // A format that can hold the pen colour is kept. Grey 0x404040 fits Grayscale8 but red does
    // not. The Indexed8 and Mono rows expect RGB32 whatever the colour.
    for (const Case& c : cases) {
        QImage picture = testsupport::solid(30, 20, kWhite, c.in);
        drawObject(picture, ObjectKind::Line, {2, 2}, {20, 12}, c.colour, 1);
        EXPECT_EQ(picture.format(), c.out) << int(c.in);
        EXPECT_EQ(picture.pixel(2, 2), c.colour) << int(c.in);
        // (25,5) lies off the line from (2,2) to (20,12), so it must stay white after any
        // conversion.
        EXPECT_EQ(picture.pixel(25, 5), kWhite) << int(c.in);
    }
}
