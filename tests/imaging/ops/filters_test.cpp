#include "formats.h"
#include "imaging/ops/filters.h"
#include "imaging/ops/pixels.h"
#include "support/imagebuilders.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace imaging::ops;

namespace {

// Straightforward references: every neighbourhood gathered pixel by pixel, edges repeated.
int channel(QRgb c, int k)
{
    return k == 0 ? qRed(c) : (k == 1 ? qGreen(c) : qBlue(c));
}

std::vector<int> window(const QImage& in, int x, int y, int n, int k)
{
    std::vector<int> v;
    for (int dy = -(n - 1) / 2; dy <= n / 2; ++dy)
        for (int dx = -(n - 1) / 2; dx <= n / 2; ++dx)
            v.push_back(
                channel(in.pixel(std::clamp(x + dx, 0, in.width() - 1), std::clamp(y + dy, 0, in.height() - 1)), k));
    return v;
}

QImage reference(const QImage& in, int n, bool median)
{
    QImage out(in.size(), QImage::Format_RGB32);
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            int c[3];
            for (int k = 0; k < 3; ++k) {
                std::vector<int> v = window(in, x, y, n, k);
                if (median) {
                    std::nth_element(v.begin(), v.begin() + (v.size() - 1) / 2, v.end());
                    c[k] = v[(v.size() - 1) / 2];
                } else {
                    long sum = 0;
                    for (int e : v)
                        sum += e;
                    c[k] = int((sum * 2 + long(v.size())) / (2 * long(v.size())));
                }
            }
            out.setPixel(x, y, qRgb(c[0], c[1], c[2]));
        }
    return out;
}

struct SizeCase
{
    QImage::Format format;
    int size;
};

class NeighbourhoodSizes : public testing::TestWithParam<SizeCase>
{
};

std::string sizeName(const testing::TestParamInfo<SizeCase>& info)
{
    return std::string(formatName(info.param.format)) + "_" + std::to_string(info.param.size);
}

} // namespace

// Random pixels are the hardest input for the histogram bookkeeping; sizes larger than the
// picture exercise the repeated edges.
TEST_P(NeighbourhoodSizes, MedianAndAverageMatchTheDirectComputation)
{
    const auto [format, n] = GetParam();
    for (QSize size : {QSize(1, 1), QSize(23, 19), QSize(40, 3)}) {
        const QImage in = testsupport::noise(size.width(), size.height(), format, 11);
        const QString where =
            QString("%1-%2x%3-n%4").arg(formatName(format)).arg(size.width()).arg(size.height()).arg(n);
        EXPECT_EQ(testsupport::compareImages(reference(in, n, true), median(in, {n}), 0, "median-" + where), "");
        EXPECT_EQ(testsupport::compareImages(reference(in, n, false), average(in, {n}), 1, "average-" + where), "");
    }
}

std::vector<SizeCase> sizeCases()
{
    std::vector<SizeCase> all;
    for (QImage::Format f :
         {QImage::Format_Grayscale8, QImage::Format_RGB888, QImage::Format_RGB32, QImage::Format_Indexed8})
        for (int n : {2, 3, 4, 5, 8, 25})
            all.push_back({f, n});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Sizes, NeighbourhoodSizes, testing::ValuesIn(sizeCases()), sizeName);

TEST(Median, RemovesIsolatedSaltAndKeepsAStepEdge)
{
    for (QImage::Format f :
         {QImage::Format_Grayscale8, QImage::Format_RGB888, QImage::Format_RGB32, QImage::Format_ARGB32}) {
        QImage step(31, 20, QImage::Format_RGB32);
        for (int y = 0; y < step.height(); ++y)
            for (int x = 0; x < step.width(); ++x)
                step.setPixel(x, y, x < 15 ? qRgb(20, 20, 20) : qRgb(220, 220, 220));
        QImage salty = step;
        for (QPoint p : {QPoint(3, 3), QPoint(7, 12), QPoint(25, 5), QPoint(20, 17)})
            salty.setPixel(p, p.x() < 15 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        const QImage out = median(salty.convertToFormat(f), {3});
        EXPECT_EQ(testsupport::compareImages(step.convertToFormat(f), out, 0, QString("median-salt-") + formatName(f)),
                  "");
    }
}

TEST(Mosaic, TilesAreUniformAndHoldTheMean)
{
    for (QImage::Format f : AllFormats) {
        const QImage in = testsupport::photoLike(37, 22, f);
        const int size = 8;
        const QImage out = mosaic(in, {size});
        ASSERT_EQ(out.size(), in.size());
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                ASSERT_EQ(out.pixel(x, y), out.pixel(x - x % size, y - y % size)) << formatName(f) << x << "," << y;
    }
    QImage two(2, 1, QImage::Format_RGB32);
    two.setPixel(0, 0, qRgb(0, 100, 200));
    two.setPixel(1, 0, qRgb(100, 200, 0));
    EXPECT_EQ(mosaic(two, {2}).pixel(1, 0), qRgb(50, 150, 100));
}

TEST(Oilify, PaintsEachPixelWithItsNeighbourhoodsCommonestColour)
{
    // Mostly dark with a thin bright line: the line disappears; a wide bright block stays.
    QImage in(40, 30, QImage::Format_RGB32);
    in.fill(qRgb(30, 40, 50));
    for (int y = 0; y < 30; ++y)
        in.setPixel(10, y, qRgb(250, 250, 250));
    for (int y = 0; y < 30; ++y)
        for (int x = 25; x < 40; ++x)
            in.setPixel(x, y, qRgb(200, 180, 160));
    for (QImage::Format f : {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_Grayscale8}) {
        const QImage src = in.convertToFormat(f);
        const QImage out = oilify(src, {5});
        EXPECT_EQ(out.pixel(10, 15), src.pixel(5, 15)) << formatName(f);
        EXPECT_EQ(out.pixel(35, 15), src.pixel(35, 15)) << formatName(f);
        EXPECT_EQ(out.pixel(0, 0), src.pixel(0, 0)) << formatName(f);
    }
    EXPECT_EQ(oilify(testsupport::solid(1, 1, qRgb(1, 2, 3)), {255}).pixel(0, 0), qRgb(1, 2, 3));
}

// Oil paint computed pixel by pixel: the window's levels of luma counted, the lowest of the
// commonest levels taken, and the mean colour of its pixels.
QImage oilReference(const QImage& in, int n)
{
    const QImage work = toWorkFormat(in);
    const Layout l = layoutOf(work.format());
    QImage out(work.size(), work.format());
    for (int y = 0; y < work.height(); ++y)
        for (int x = 0; x < work.width(); ++x) {
            uint32_t count[32] = {}, sum[32][3] = {};
            for (int dy = -(n - 1) / 2; dy <= n / 2; ++dy)
                for (int dx = -(n - 1) / 2; dx <= n / 2; ++dx) {
                    const uint8_t* s = work.constScanLine(std::clamp(y + dy, 0, work.height() - 1)) +
                                       std::clamp(x + dx, 0, work.width() - 1) * l.bytes;
                    const int v[3] = {s[l.red], s[l.green], s[l.blue]};
                    const int level = (l.colours == 1 ? s[0] : luma(v[0], v[1], v[2])) * 32 / 256;
                    ++count[level];
                    for (int c = 0; c < 3; ++c)
                        sum[level][c] += uint32_t(l.colours == 1 ? s[0] : v[c]);
                }
            const int best = int(std::max_element(count, count + 32) - count);
            uint8_t* d = out.scanLine(y) + x * l.bytes;
            for (int c = 0; c < (l.colours == 1 ? 1 : 3); ++c)
                d[l.colours == 1 ? 0
                                 : (c == 0   ? l.red
                                    : c == 1 ? l.green
                                             : l.blue)] =
                    uint8_t(float(sum[best][c]) * (1.0f / float(count[best])) + 0.5f);
            if (l.bytes == 4)
                d[3] = l.alpha >= 0 ? work.constScanLine(y)[x * 4 + 3] : 0xff;
        }
    return out;
}

TEST(Oilify, MatchesTheDirectComputation)
{
    for (QImage::Format f :
         {QImage::Format_Grayscale8, QImage::Format_RGB888, QImage::Format_RGB32, QImage::Format_ARGB32})
        for (int n : {2, 3, 7, 25})
            for (QSize size : {QSize(1, 1), QSize(37, 23), QSize(300, 9)}) {
                const QString where =
                    QString("oilify-%1-%2x%3-n%4").arg(formatName(f)).arg(size.width()).arg(size.height()).arg(n);
                // Noise for the bookkeeping, a photo-like picture for long runs of one level.
                for (const QImage& in : {testsupport::noise(size.width(), size.height(), f, n),
                                         testsupport::photoLike(size.width(), size.height(), f)})
                    ASSERT_EQ(testsupport::compareImages(oilReference(in, n), oilify(in, {n}), 0, where), "");
            }
}

// A vertical step, dark on the left (columns 0..9) and bright on the right, and the same
// turned so it is horizontal (dark on top).
struct FilterCase
{
    int filter;
    bool onVerticalStep;   // responds at a vertical step
    bool onHorizontalStep; // responds at a horizontal step
};

TEST(SpatialFilter, EachKernelRespondsToTheStepsItIsMadeFor)
{
    QImage vertical(20, 12, QImage::Format_RGB32), horizontal(12, 20, QImage::Format_RGB32);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            vertical.setPixel(x, y, x < 10 ? qRgb(40, 40, 40) : qRgb(160, 160, 160));
            horizontal.setPixel(y, x, x < 10 ? qRgb(40, 40, 40) : qRgb(160, 160, 160));
        }
    const FilterCase cases[] = {
        {8, false, false},  // north gradient: brighter to the north, neither step is
        {10, true, false},  // east: the right is brighter
        {14, false, false}, // west
        {12, false, true},  // south: the bottom is brighter
        {9, true, false},   // north-east picks up the east step
        {11, true, true},   // south-east picks up both
        {16, true, true},
        {17, true, true},
        {19, true, true},
        {18, false, false}, // Laplacian 3's rows and columns each sum to zero: straight edges vanish
        {20, true, false},
        {21, false, true}, // one-axis Laplacians
        {22, false, true},
        {23, true, false}, // Sobel horizontal edges, vertical edges
        {24, false, true},
        {25, true, false}, // Prewitt
        {26, true, true},
        {27, true, false},
        {28, false, true},
        // Line segments along an edge answer only on its bright side; across it not at all.
        {29, false, true},
        {30, true, false},
        {31, false, false},
        {32, false, false}, // diagonal lines: rows and columns sum to zero
    };
    auto responds = [](const QImage& out) {
        int peak = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                peak = std::max(peak, qRed(out.pixel(x, y)));
        return peak;
    };
    for (const FilterCase& c : cases) {
        const QImage v = spatialFilter(vertical, {c.filter});
        const QImage h = spatialFilter(horizontal, {c.filter});
        EXPECT_EQ(responds(v) > 0, c.onVerticalStep) << "filter " << c.filter;
        EXPECT_EQ(responds(h) > 0, c.onHorizontalStep) << "filter " << c.filter;
        // Far from the step the picture is flat: nothing responds there.
        EXPECT_EQ(qRed(v.pixel(2, 6)), 0) << "filter " << c.filter;
        EXPECT_EQ(qRed(v.pixel(17, 6)), 0) << "filter " << c.filter;
    }
    // A bright one-pixel line is what the line segment kernels look for.
    QImage line(9, 9, QImage::Format_Grayscale8);
    line.fill(0);
    for (int x = 0; x < 9; ++x)
        line.setPixel(x, 4, qRgb(100, 100, 100));
    EXPECT_EQ(qRed(spatialFilter(line, {29}).pixel(4, 4)), 255);
    EXPECT_EQ(qRed(spatialFilter(line, {30}).pixel(4, 4)), 0);
    EXPECT_THROW(spatialFilter(line, {33}), BadParameter);
}

TEST(Emboss, FlatIsMidGreyAndTheLightSideOfAnEdgeIsBright)
{
    QImage step(20, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 20; ++x)
            step.setPixel(x, y, x < 10 ? qRgb(0, 0, 0) : qRgb(100, 100, 100));
    const QImage east = emboss(step, {2, 100});
    EXPECT_EQ(east.pixel(3, 4), qRgb(128, 128, 128));
    EXPECT_EQ(qRed(east.pixel(9, 4)), 228); // light from the east sees the bright side
    const QImage west = emboss(step, {6, 100});
    EXPECT_EQ(qRed(west.pixel(9, 4)), 28);
    EXPECT_EQ(emboss(step, {2, 0}).pixel(9, 4), qRgb(128, 128, 128)); // depth 0: no relief
    EXPECT_TRUE(samePixels(spatialFilter(step, {2}), east));          // filters 0..7 are the embosses
}

TEST(Sharpen, RaisesContrastAtEdgesAndNegativeAmountsBlur)
{
    QImage step(12, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x)
            step.setPixel(x, y, x < 6 ? qRgb(50, 50, 50) : qRgb(150, 150, 150));
    const QImage sharp = sharpen(step, {500});
    EXPECT_LT(qRed(sharp.pixel(5, 1)), 50);
    EXPECT_GT(qRed(sharp.pixel(6, 1)), 150);
    EXPECT_EQ(qRed(sharp.pixel(1, 1)), 50); // flat areas stay
    const QImage soft = sharpen(step, {-1000});
    EXPECT_NEAR(qRed(soft.pixel(5, 1)), 83, 1); // the 3 x 3 mean
}

TEST(AddNoise, TouchesOnlyTheChosenChannelWithinTheRangeAndRepeats)
{
    const QImage in = testsupport::solid(64, 40, qRgb(128, 128, 128));
    const int channelOf[] = {0, 1, 2}; // dialog codes 1 red, 2 green, 3 blue
    for (int code = 1; code <= 3; ++code) {
        const QImage out = addNoise(in, {400, code, 5});
        int changed = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const QRgb c = out.pixel(x, y);
                for (int k = 0; k < 3; ++k) {
                    const int v = k == 0 ? qRed(c) : (k == 1 ? qGreen(c) : qBlue(c));
                    if (k != channelOf[code - 1]) {
                        ASSERT_EQ(v, 128);
                    } else {
                        ASSERT_LE(std::abs(v - 128), 102); // 400 * 255 / 1000
                        changed += v != 128;
                    }
                }
            }
        EXPECT_GT(changed, out.width() * out.height() / 2);
    }
    Context oneThread;
    oneThread.threads = 1;
    EXPECT_TRUE(samePixels(addNoise(in, {300, 0, 9}, oneThread), addNoise(in, {300, 0, 9})));
    EXPECT_FALSE(samePixels(addNoise(in, {300, 0, 9}), addNoise(in, {300, 0, 10})));
}

// Median and oilify work in vertical stripes whose width follows the thread count; the seams
// must not show.
TEST(Stripes, ResultDoesNotDependOnTheThreadCount)
{
    const QImage in = testsupport::noise(701, 23, QImage::Format_RGB32, 3);
    for (int threads : {2, 3, 5}) {
        Context one, many;
        one.threads = 1;
        many.threads = threads;
        EXPECT_EQ(testsupport::compareImages(median(in, {9}, one), median(in, {9}, many), 0, "median-stripes"), "");
        EXPECT_EQ(testsupport::compareImages(oilify(in, {7}, one), oilify(in, {7}, many), 0, "oilify-stripes"), "");
    }
    // And a wide picture's median still matches the direct computation at a seam.
    const QImage wide = testsupport::noise(300, 7, QImage::Format_RGB888, 4);
    const QImage out = median(wide, {7});
    for (int x : {0, 63, 64, 65, 127, 128, 150, 151, 299})
        for (int y = 0; y < 7; ++y)
            for (int k = 0; k < 3; ++k) {
                std::vector<int> v = window(wide, x, y, 7, k);
                std::nth_element(v.begin(), v.begin() + 24, v.end());
                ASSERT_EQ(channel(out.pixel(x, y), k), v[24]) << x << "," << y;
            }
}
