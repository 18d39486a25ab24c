/*
 * Checks that Region's shapes (rectangle, ellipse, rounded rectangle, polygon) cover the right
 * pixels, then that operations applied through a region leave every pixel outside it alone. It
 * also checks that combining, floating and putting back a piece follow the region. A pixel counts
 * as inside when its centre at x + 0.5, y + 0.5 lies within the shape; the triangle and
 * rounded-corner cases pin this down. apply takes a Descriptor, the picture, parsed argument
 * values and an optional region. It returns a Result whose region says where the changed pixels
 * now lie.
 */
#include "formats.h"
#include "imaging/ops/registry.h"
#include "support/imagebuilders.h"

#include <gtest/gtest.h>

using namespace imaging::ops;

TEST(Region, ShapesCoverTheExpectedPixels)
{
    const Region rect = Region::rectangle(QRect(5, 6, 10, 4));
    // 10 x 4 gives 40 pixels; x runs from 5 to 14, so x = 15 in the check below is outside.
    EXPECT_EQ(rect.area(), 40);
    EXPECT_TRUE(rect.contains(QPoint(5, 6)));
    EXPECT_FALSE(rect.contains(QPoint(15, 6)));

    // An odd 21 x 11 box puts the centre on pixel (10, 5) with radii 10.5 and 5.5, so the middle
    // of the left edge is inside and the box corners are outside.
    const Region ellipse = Region::ellipse(QRect(0, 0, 21, 11));
    EXPECT_TRUE(ellipse.contains(QPoint(10, 5)));
    EXPECT_TRUE(ellipse.contains(QPoint(0, 5)));
    EXPECT_FALSE(ellipse.contains(QPoint(0, 0)));
    EXPECT_FALSE(ellipse.contains(QPoint(20, 10)));
    // pi * 10.5 * 5.5 is about 181.4 pixels; the tolerance of 12 absorbs the staircase along the
    // rim.
    EXPECT_NEAR(double(ellipse.area()), 3.14159 * 10.5 * 5.5, 12.0);
    // Symmetric both ways.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 21; ++x)
            ASSERT_EQ(ellipse.contains(QPoint(x, y)), ellipse.contains(QPoint(20 - x, 10 - y)));

    // Rounded rectangle: corners cut by 50 x 50 ellipses, edges straight between them.
    const Region round = Region::roundedRectangle(QRect(0, 0, 200, 100));
    EXPECT_FALSE(round.contains(QPoint(0, 0)));
    // Pixel (5, 5) has its centre about 27.6 from the corner ellipse's centre (25, 25), beyond
    // radius 25, while (8, 8) is about 23.3 away.
    EXPECT_FALSE(round.contains(QPoint(5, 5)));
    EXPECT_TRUE(round.contains(QPoint(8, 8))); // inside the corner ellipse of radius 25
    EXPECT_TRUE(round.contains(QPoint(0, 25)));
    EXPECT_TRUE(round.contains(QPoint(100, 0)));
    EXPECT_FALSE(round.contains(QPoint(199, 99)));
    EXPECT_TRUE(round.contains(QPoint(199, 50)));
    // A 10 x 10 box is smaller than the 50 x 50 corners, and the shape is then expected to match
    // the box's ellipse, compared by area.
    EXPECT_EQ(Region::roundedRectangle(QRect(0, 0, 10, 10)).area(), Region::ellipse(QRect(0, 0, 10, 10)).area());

    // Right triangle with legs of 10 pixels: half the square, the diagonal splitting pixels.
    const Region tri = Region::polygon(QPolygon({QPoint(0, 0), QPoint(10, 0), QPoint(0, 10)}));
    EXPECT_EQ(tri.bounds(), QRect(0, 0, 10, 10));
    // Pixel (x, y) is inside when x + y + 1 < 10, so column x = 0 to 8 holds 9 - x pixels: 9 + 8 +
    // ... + 1 = 45.
    EXPECT_EQ(tri.area(), 45);
    EXPECT_TRUE(tri.contains(QPoint(0, 8)));
    EXPECT_FALSE(tri.contains(QPoint(0, 9))); // centre on the diagonal: outside
    EXPECT_FALSE(tri.contains(QPoint(9, 9)));
    // A polygon along a rectangle's corners is that rectangle.
    EXPECT_EQ(Region::polygon(QPolygon({QPoint(3, 4), QPoint(9, 4), QPoint(9, 9), QPoint(3, 9)})).area(), 30);

    // Translation moves the pixel set and the stored vertices alike: (0, 8) lands on (5, 15) and
    // the first vertex (0, 0) on (5, 7).
    Region moved = tri.translated(5, 7);
    EXPECT_TRUE(moved.contains(QPoint(5, 15)));
    EXPECT_EQ(moved.points().first(), QPoint(5, 7));
    // Two vertices enclose no area, so the polygon is empty.
    EXPECT_TRUE(Region::polygon(QPolygon({QPoint(0, 0), QPoint(5, 0)})).isEmpty());
}

namespace {

// Pairs a region with a label used only in failure messages.
struct RegionCase
{
    const char* kind;
    Region region;
};

std::vector<RegionCase> regionKinds()
{
    // The shapes sit at different places inside the 71 x 45 test picture; the last ellipse starts
    // at (-10, -6), so part of it lies off the picture.
    return {{"rect", Region::rectangle(QRect(10, 8, 30, 20))},
            {"ellipse", Region::ellipse(QRect(10, 8, 31, 21))},
            {"roundrect", Region::roundedRectangle(QRect(5, 4, 60, 30))},
            {"polygon", Region::polygon(QPolygon({QPoint(12, 5), QPoint(50, 20), QPoint(20, 35), QPoint(30, 18)}))},
            {"clipped", Region::ellipse(QRect(-10, -6, 40, 30))}};
}

} // namespace

// Each operation, restricted to each kind of region, changes nothing outside it. Size-keeping
// operations must also leave the region where it was.
TEST(RegionApply, NoPixelOutsideTheRegionChanges)
{
    // Each entry is an operation id and its argument text as parseArguments reads it; an empty
    // text leaves the defaults.
    const char* ops[][2] = {{"invert", ""},      {"median", "5"},
                            {"average", "7"},    {"oilify", "5"},
                            {"emboss", "3,500"}, {"filter", "17"},
                            {"fill", "ff0000"},  {"flip", ""},
                            {"posterize", "3"},  {"noise", "500,0"},
                            {"gamma", "250"},    {"rotate", "4500,1,00ff00"},
                            {"size", "20,10,1"}, {"shear", "2000,0,0000ff"},
                            {"colorres", "2"}};
    // Palette and single-channel storage are covered as well as 32-bit RGB.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_Indexed8, QImage::Format_Grayscale8}) {
        const QImage picture = testsupport::photoLike(71, 45, format);
        for (const RegionCase& rc : regionKinds())
            for (const auto& [id, args] : ops) {
                const Descriptor* op = findOperation(id);
                ASSERT_NE(op, nullptr) << id;
                const Result r = apply(*op, picture, parseArguments(*op, args), &rc.region);
                // Whatever the operation, the result keeps the picture's size; only its region may
                // move or change size.
                ASSERT_EQ(r.image.size(), picture.size()) << id;
                if (!op->geometric) {
                    // A non-geometric operation must hand back a region with the same bounds it
                    // was given.
                    EXPECT_EQ(r.region.bounds(), rc.region.bounds()) << id;
                }
                int changedInside = 0;
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x) {
                        const bool same = r.image.pixel(x, y) == picture.pixel(x, y);
                        // A pixel may change if it lies in the old region or the new one; only
                        // pixels outside both must match the input.
                        if (!r.region.contains(QPoint(x, y)) && !rc.region.contains(QPoint(x, y))) {
                            ASSERT_TRUE(same)
                                << id << " " << rc.kind << " " << formatName(format) << " at " << x << "," << y;
                        }
                        changedInside += !same;
                    }
                // Without this, an operation that did nothing would pass the check above
                // trivially.
                EXPECT_GT(changedInside, 0) << id << " " << rc.kind << " " << formatName(format);
            }
    }
}

TEST(RegionApply, ResizedResultIsCentredOnTheOldRegion)
{
    const QImage picture = testsupport::solid(100, 80, qRgb(0, 0, 0));
    const Region rect = Region::rectangle(QRect(30, 20, 20, 10));
    const Descriptor* rotate = findOperation("rotate");
    // Angles are in hundredths of a degree, so 9000 is a quarter turn.
    const Result r = apply(*rotate, picture, parseArguments(*rotate, "9000"), &rect);
    // 20 x 10 turned is 10 x 20 with the same centre: left 30 + (20 - 10) / 2, top 20 + (10 - 20) / 2.
    EXPECT_EQ(r.region.bounds(), QRect(35, 15, 10, 20));
    const Descriptor* size = findOperation("size");
    // The 5 x 3 target is smaller than the 20 x 10 region, so the centring offsets round down in
    // both directions.
    const Result s = apply(*size, picture, parseArguments(*size, "5,3,0"), &rect);
    EXPECT_EQ(s.region.bounds(), QRect(37, 23, 5, 3)); // (20 - 5) / 2 = 7, (10 - 3) / 2 = 3
}

TEST(RegionApply, ColorCountWithinARegionCountsOnlyItsPixels)
{
    QImage picture = testsupport::solid(40, 40, qRgb(10, 10, 10));
    for (int x = 0; x < 40; ++x)
        picture.setPixel(x, 0, qRgb(x, 0, 0)); // 40 colours along the top row
    const Descriptor* count = findOperation("colorcount");
    // The top row holds red levels 0 to 39 and the rest is grey (10, 10, 10), which equals none of
    // them, so 40 + 1 = 41.
    EXPECT_EQ(apply(*count, picture, {}).value, 41);
    const Region inner = Region::rectangle(QRect(5, 5, 10, 10));
    // The inner square touches only grey pixels.
    EXPECT_EQ(apply(*count, picture, {}, &inner).value, 1);
    const Region top = Region::rectangle(QRect(0, 0, 10, 2));
    EXPECT_EQ(apply(*count, picture, {}, &top).value, 11); // 0..9 red and the grey below
}

TEST(Combine, SourceReplacesDestinationOnlyInsideTheRegion)
{
    QImage dst = testsupport::solid(20, 20, qRgb(0, 0, 0));
    const QImage src = testsupport::solid(30, 30, qRgb(255, 255, 255));
    const Region ellipse = Region::ellipse(QRect(2, 2, 10, 10));
    // The source is larger than the destination and offset by (5, 5), so every destination pixel
    // has a source pixel; the ellipse alone decides which ones turn white.
    combine(dst, QRect(0, 0, 20, 20), src, QPoint(5, 5), &ellipse);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(dst.pixel(x, y) == qRgb(255, 255, 255), ellipse.contains(QPoint(x, y))) << x << "," << y;
    // Without a region the rectangle is copied, clipped to both pictures.
    QImage a = testsupport::solid(10, 10, qRgb(0, 0, 0));
    const QImage b = testsupport::checker(4, 4, 1, qRgb(255, 0, 0), qRgb(0, 255, 0), QImage::Format_RGB888);
    // The 5 x 5 rectangle at (8, 8) is cut to 2 x 2 by the 10 x 10 destination, taking b's pixels
    // (1, 1) to (2, 2).
    combine(a, QRect(8, 8, 5, 5), b, QPoint(1, 1));
    EXPECT_EQ(a.pixel(8, 8), b.pixel(1, 1));
    EXPECT_EQ(a.pixel(9, 9), b.pixel(2, 2));
    // Just outside the clipped rectangle the destination stays black.
    EXPECT_EQ(a.pixel(7, 7), qRgb(0, 0, 0));
}

TEST(Floater, HoldsTheBoundingRectangleAndTheShapeAtItsCorner)
{
    const QImage picture = testsupport::photoLike(50, 40);
    const Region ellipse = Region::ellipse(QRect(10, 5, 20, 16));
    // The floater is the region's bounding rectangle, with the region moved so that rectangle's
    // corner is (0, 0).
    const Piece floater = extractFloater(picture, ellipse);
    ASSERT_EQ(floater.image.size(), QSize(20, 16));
    EXPECT_EQ(floater.image.pixel(0, 0), picture.pixel(10, 5));
    EXPECT_EQ(floater.region.bounds(), QRect(0, 0, 20, 16));
    // Floater pixel (10, 8) maps back to picture pixel (10 + 10, 5 + 8).
    EXPECT_EQ(floater.image.pixel(10, 8), picture.pixel(20, 13));
    // Putting it back unchanged gives the picture back.
    EXPECT_TRUE(samePixels(putBack(picture, ellipse, floater), picture));
}
