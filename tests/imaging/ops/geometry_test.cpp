/*
 * Checks the geometric operations: flip, reverse, rotate, shear and resize. The PixelMoves fixture
 * runs the lossless moves over every format in AllFormats at three sizes, one of them a single
 * pixel. It checks that each move keeps the format and that repeating the move gives back the
 * input. The other tests pin exact sizes and pixel positions on small pictures built here. rotate
 * takes an angle in hundredths of a degree, a flag that lets the canvas grow and a fill colour,
 * while shear's flag chooses between horizontal and vertical.
 */
#include "formats.h"
#include "imaging/ops/geometry.h"
#include "support/imagebuilders.h"

#include <gtest/gtest.h>

using namespace imaging::ops;

namespace {

// One test parameter: a pixel format and a picture size.
struct Case
{
    QImage::Format format;
    QSize size;
};

// Every format crossed with three sizes makes 6 x 3 = 18 cases. The 1 x 1 size has a single row
// and column, so flips must leave it unchanged.
std::vector<Case> cases()
{
    std::vector<Case> all;
    for (QImage::Format f : AllFormats)
        for (QSize s : {QSize(1, 1), QSize(17, 9), QSize(10, 13)})
            all.push_back({f, s});
    return all;
}

// Gives name suffixes such as rgb32_17x9.
std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return std::string(formatName(info.param.format)) + "_" + std::to_string(info.param.size.width()) + "x" +
           std::to_string(info.param.size.height());
}

class PixelMoves : public testing::TestWithParam<Case>
{
protected:
    QImage picture() const
    {
        return testsupport::photoLike(GetParam().size.width(), GetParam().size.height(), GetParam().format);
    }
};

} // namespace

TEST_P(PixelMoves, FlipAndReverseTwiceAreIdentityAndKeepTheFormat)
{
    const QImage in = picture();
    const QImage flipped = flip(in);
    const QImage reversed = reverse(in);
    EXPECT_EQ(flipped.format(), in.format());
    EXPECT_EQ(reversed.format(), in.format());
    EXPECT_TRUE(samePixels(flip(flipped), in));
    EXPECT_TRUE(samePixels(reverse(reversed), in));
    // One application really moves the rows and columns.
    for (int x = 0; x < in.width(); ++x)
        EXPECT_EQ(flipped.pixel(x, 0), in.pixel(x, in.height() - 1));
    for (int y = 0; y < in.height(); ++y)
        EXPECT_EQ(reversed.pixel(0, y), in.pixel(in.width() - 1, y));
}

TEST_P(PixelMoves, FourQuarterTurnsAreIdentity)
{
    const QImage in = picture();
    QImage turned = in;
    for (int i = 0; i < 4; ++i) {
        // 9000 is a quarter turn. The size swaps on each turn, so after the first and third turns
        // (i even) it is the transposed size.
        turned = rotate(turned, {9000, true, 0xffffffff});
        EXPECT_EQ(turned.format(), in.format());
        EXPECT_EQ(turned.size(), i % 2 == 0 ? in.size().transposed() : in.size());
    }
    EXPECT_TRUE(samePixels(turned, in));
    // Counter-clockwise turns undo clockwise ones.
    EXPECT_TRUE(samePixels(rotate(rotate(in, {9000, true, 0}), {-9000, true, 0}), in));
}

TEST_P(PixelMoves, NearestResizeKeepsFormatAndPicksSourcePixels)
{
    const QImage in = picture();
    // false selects nearest-pixel scaling, so each source pixel becomes a 2 x 2 block, and output
    // (x, y) reads input (x / 2, y / 2).
    const QImage twice = resize(in, {in.width() * 2, in.height() * 2, false});
    EXPECT_EQ(twice.format(), in.format());
    ASSERT_EQ(twice.size(), in.size() * 2);
    for (int y = 0; y < twice.height(); ++y)
        for (int x = 0; x < twice.width(); ++x)
            ASSERT_EQ(twice.pixel(x, y), in.pixel(x / 2, y / 2)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Formats, PixelMoves, testing::ValuesIn(cases()), caseName);

TEST(Rotate, QuarterTurnIsClockwise)
{
    QImage in(3, 2, QImage::Format_RGB32);
    in.fill(Qt::black);
    in.setPixel(0, 0, qRgb(255, 0, 0)); // top-left
    const QImage out = rotate(in, {9000, true, 0});
    ASSERT_EQ(out.size(), QSize(2, 3));
    // Clockwise turning moves the top-left of the 3 x 2 picture to the top-right of the 2 x 3
    // result.
    EXPECT_EQ(out.pixel(1, 0), qRgb(255, 0, 0)); // now top-right
}

TEST(Rotate, GrownRotationKeepsTheCentreAndCoversTheCorners)
{
    for (QSize size : {QSize(41, 41), QSize(61, 31), QSize(31, 61)}) {
        QImage in(size, QImage::Format_RGB32);
        in.fill(qRgb(0, 0, 255));
        const QPoint c(size.width() / 2, size.height() / 2);
        in.setPixel(c, qRgb(255, 0, 0));
        // A 45° turn with growth allowed; green fills whatever the turned picture does not cover.
        const QImage out = rotate(in, {4500, true, qRgb(0, 255, 0)});
        // Grown by an even amount on each axis so the centre pixel stays a pixel centre.
        EXPECT_GT(out.width(), size.width());
        // The even growth is what puts the red centre pixel back at the result's width / 2 and
        // height / 2.
        EXPECT_EQ((out.width() - size.width()) % 2, 0);
        EXPECT_EQ((out.height() - size.height()) % 2, 0);
        EXPECT_EQ(out.pixel(out.width() / 2, out.height() / 2), qRgb(255, 0, 0)) << size.width();
        EXPECT_EQ(out.pixel(0, 0), qRgb(0, 255, 0)); // a corner the turned picture leaves bare
    }
}

TEST(Rotate, WithoutResizeKeepsTheSize)
{
    const QImage in = testsupport::photoLike(40, 30);
    const QImage out = rotate(in, {3000, false, 0xffffffff});
    EXPECT_EQ(out.size(), in.size());
    // 36000 is a full turn and must reproduce every pixel exactly.
    const QImage full = rotate(in, {36000, false, 0});
    EXPECT_TRUE(samePixels(full, in));
}

TEST(Shear, GrowsByTheTangentAndShiftsRows)
{
    QImage in(10, 11, QImage::Format_RGB32);
    in.fill(qRgb(200, 0, 0));
    const QImage h = shear(in, {4500, true, qRgb(0, 0, 0)});
    ASSERT_EQ(h.size(), QSize(10 + 10, 11));   // tan 45° * (11 - 1)
    EXPECT_EQ(h.pixel(0, 0), qRgb(200, 0, 0)); // top row unshifted
    EXPECT_EQ(h.pixel(0, 10), qRgb(0, 0, 0));  // bottom row moved right by 10
    EXPECT_EQ(h.pixel(10, 10), qRgb(200, 0, 0));
    // Vertical shear grows the height by tan 45° * (10 - 1) = 9 rows.
    const QImage v = shear(in, {-4500, false, qRgb(0, 0, 0)});
    ASSERT_EQ(v.size(), QSize(10, 11 + 9));
    EXPECT_EQ(v.pixel(9, 0), qRgb(200, 0, 0)); // negative: the right-hand column stays
    EXPECT_EQ(v.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_TRUE(samePixels(shear(in, {0, true, 0}), in));
    // 4501, just past 45°, is refused.
    EXPECT_THROW(shear(in, {4501, true, 0}), BadParameter);
}

TEST(Resize, ResampledFlatPictureStaysFlatAndHalfAveragesPairs)
{
    const QImage flat = testsupport::solid(37, 23, qRgb(10, 120, 250));
    // true selects resampling. 37 x 23 to 18 x 11 is not an exact halving, yet a flat picture must
    // keep its exact colour.
    const QImage half = resize(flat, {18, 11, true});
    ASSERT_EQ(half.size(), QSize(18, 11));
    EXPECT_EQ(testsupport::maxChannelDifference(half, testsupport::solid(18, 11, qRgb(10, 120, 250))), 0);
    // Stripes one pixel wide blur to their mean at half size: every source pixel counts.
    const QImage stripes = testsupport::checker(40, 40, 1, qRgb(0, 0, 0), qRgb(200, 200, 200));
    const QImage small = resize(stripes, {20, 20, true});
    // Only the interior from 2 to 17 is checked, each value within 2 of 100, the mean of 0 and
    // 200.
    for (int y = 2; y < 18; ++y)
        for (int x = 2; x < 18; ++x)
            ASSERT_NEAR(qRed(small.pixel(x, y)), 100, 2);
    // A width of 0 is refused.
    EXPECT_THROW(resize(flat, {0, 10, true}), BadParameter);
}
