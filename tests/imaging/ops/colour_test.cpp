/*
 * Checks the colour operations in imaging::ops against known values and against each other, mostly
 * as value-parameterized tests that run once for each format in AllFormats. ColourFormats builds
 * each test's picture in the format from GetParam(), and formatParamName turns that format into
 * the test name's suffix. channelValues gathers the distinct values of one channel so that
 * posterize results can be counted. Neutral settings, inverses and paired calls are compared pixel
 * for pixel with samePixels, which compares ARGB colours, so an operation may return a different
 * format from its input.
 */
#include "formats.h"
#include "imaging/ops/colorres.h"
#include "imaging/ops/colour.h"
#include "imaging/ops/filters.h"
#include "imaging/ops/pixels.h"
#include "support/imagebuilders.h"

#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using namespace imaging::ops;

namespace {

// Fixture parameterized by pixel format; each TEST_P below runs once for every format given at
// instantiation.
class ColourFormats : public testing::TestWithParam<QImage::Format>
{
protected:
    // A 23 x 14 picture from the support builders, made in the format under test.
    QImage picture() const { return testsupport::photoLike(23, 14, GetParam()); }
};

std::string formatParamName(const testing::TestParamInfo<QImage::Format>& info)
{
    return formatName(info.param);
}

// Collects the distinct values of one channel: 0 is red, 1 green and any other number blue.
// Reading through pixel() gives RGB values for paletted and grey formats too.
QSet<int> channelValues(const QImage& image, int channel)
{
    QSet<int> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            seen.insert(channel == 0 ? qRed(c) : (channel == 1 ? qGreen(c) : qBlue(c)));
        }
    return seen;
}

} // namespace

TEST_P(ColourFormats, NeutralSettingsChangeNothing)
{
    const QImage in = picture();
    // Each entry pairs a label for the failure message with an operation whose settings must leave
    // every pixel as it was; gamma 100 is the 1.0 setting, and hue must treat both 0 and 360 as no
    // turn.
    const std::pair<const char*, std::function<QImage(const QImage&)>> neutral[] = {
        {"gamma 1.0", [](const QImage& i) { return gammaCorrect(i, {100}); }},
        {"channel gammas 1.0", [](const QImage& i) { return gammaCorrectChannels(i, 100, 100, 100); }},
        {"brightness 0", [](const QImage& i) { return intensity(i, {0}); }},
        {"contrast 0", [](const QImage& i) { return contrast(i, {0}); }},
        {"saturation 0", [](const QImage& i) { return saturation(i, {0}); }},
        {"hue 0", [](const QImage& i) { return hue(i, {0}); }},
        {"hue 360", [](const QImage& i) { return hue(i, {360}); }},
        {"sharpen 0", [](const QImage& i) { return sharpen(i, {0}); }},
        {"noise 0",
         [](const QImage& i) {
             // Zero amount, so nothing may change whatever the other two fields hold.
             return addNoise(i, {0, 1, 1});
         }},
    };
    for (const auto& [name, op] : neutral)
        EXPECT_TRUE(samePixels(op(in), in)) << name;
}

TEST_P(ColourFormats, InvertTwiceIsIdentityAndOnceInverts)
{
    const QImage in = picture();
    const QImage once = invert(in);
    if (isPaletted(in)) {
        EXPECT_EQ(once.format(), in.format()); // only the palette changes
    }
    EXPECT_TRUE(samePixels(invert(once), in));
    // Inversion maps each channel v to 255 - v, so a pixel and its inverse sum to 255 in each
    // channel; (3, 4) lies inside the 23 x 14 picture.
    const QRgb a = in.pixel(3, 4), b = once.pixel(3, 4);
    EXPECT_EQ(qRed(a) + qRed(b), 255);
    EXPECT_EQ(qBlue(a) + qBlue(b), 255);
}

TEST_P(ColourFormats, PosterizeLeavesAtMostNValuesPerChannel)
{
    const QImage in = testsupport::noise(64, 32, GetParam());
    // The check is an upper bound only, because a channel of random pixels need not reach every
    // level.
    for (int levels : {2, 3, 4, 7, 64}) {
        const QImage out = posterize(in, {levels});
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(channelValues(out, c).size(), levels) << levels;
    }
}

TEST(Posterize, AFullRampKeepsExactlyNLevelsFromBlackToWhite)
{
    // One row holding every grey value from 0 to 255, so every posterize level is reached.
    QImage ramp(256, 1, QImage::Format_Grayscale8);
    for (int x = 0; x < 256; ++x)
        ramp.scanLine(0)[x] = uchar(x);
    for (int levels : {2, 5, 64}) {
        const QSet<int> values = channelValues(posterize(ramp, {levels}), 0);
        // Exactly N values with both ends kept: for 2 levels that means 0 and 255 and nothing
        // else.
        EXPECT_EQ(values.size(), levels);
        EXPECT_TRUE(values.contains(0) && values.contains(255));
    }
}

TEST_P(ColourFormats, ColorResKeepsThePaletteLimits)
{
    const QImage in = testsupport::photoLike(48, 40, GetParam());
    // Four bit depths, three palette kinds and two dither settings make 24 calls. Each is checked
    // on its format, on the size of its colour table and on the number of colours its pixels
    // actually use.
    for (int bits : {1, 2, 4, 8})
        for (auto palette :
             {ColorResParams::Palette::Optimized, ColorResParams::Palette::Fixed, ColorResParams::Palette::Grey})
            for (bool dither : {false, true}) {
                ColorResParams p;
                p.bits = bits;
                p.palette = palette;
                p.dither = dither;
                const QImage out = colorRes(in, p);
                // One bit gives a Mono image and 2 to 8 bits an 8-bit indexed one; 4 bits, for
                // example, allow at most 16 colours.
                EXPECT_EQ(out.format(), bits == 1 ? QImage::Format_Mono : QImage::Format_Indexed8);
                EXPECT_LE(out.colorCount(), 1 << bits);
                EXPECT_LE(colorCount(out), 1 << bits) << bits << " " << int(palette);
            }
}

// Runs ColourFormats once for each of the six formats, with the format name as the suffix.
INSTANTIATE_TEST_SUITE_P(Formats, ColourFormats, testing::ValuesIn(AllFormats), formatParamName);

TEST(ColorRes, FewColoursAreKeptExactlyAndUserPaletteIsUsed)
{
    const QImage in = testsupport::checker(9, 7, 2, qRgb(200, 10, 10), qRgb(10, 10, 200));
    ColorResParams p;
    p.bits = 4;
    // The checker holds two colours, far below the 16 that 4 bits allow, so every pixel is kept
    // exactly.
    const QImage exact = colorRes(in, p);
    EXPECT_TRUE(samePixels(exact, in));

    // With a user palette, pixel (0, 0) takes the red entry, and (2, 0), in the next 2-pixel
    // square, takes the blue one.
    p.palette = ColorResParams::Palette::User;
    p.colours = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0)};
    const QImage user = colorRes(in, p);
    EXPECT_EQ(user.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(user.pixel(2, 0), qRgb(0, 0, 255));

    // Depths of 16, 24 and 32 return images of that depth, while 12 is refused with BadParameter.
    for (int bits : {16, 24, 32})
        EXPECT_EQ(colorRes(in, {bits, ColorResParams::Palette::Optimized, false, {}}).depth(), bits);
    EXPECT_THROW(colorRes(in, {12, ColorResParams::Palette::Optimized, false, {}}), BadParameter);
}

TEST(ColorCount, IsExactOnConstructedPictures)
{
    // Red runs over 256 columns and green over 3 rows, so the picture holds 256 x 3 = 768 distinct
    // colours.
    QImage ramp(256, 3, QImage::Format_RGB32);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 3; ++y)
            ramp.setPixel(x, y, qRgb(x, y, 7)); // 768 colours
    QImage indexed(5, 5, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(1, 2, 3), qRgb(9, 9, 9)});
    indexed.fill(0);
    indexed.setPixel(1, 1, 1);
    indexed.setPixel(2, 2, 2); // same colour as entry 0; entry 3 unused
    QImage alpha(2, 1, QImage::Format_ARGB32);
    alpha.setPixel(0, 0, qRgba(5, 5, 5, 10));
    alpha.setPixel(1, 0, qRgba(5, 5, 5, 250)); // alpha is not a colour difference

    // Each picture is paired with its exact count. The indexed picture counts 2, not 3, because
    // entries 0 and 2 hold the same colour and entry 3 is never used.
    const std::pair<QImage, qint64> cases[] = {
        {testsupport::solid(31, 17, qRgb(3, 4, 5)), 1},
        {testsupport::checker(33, 21, 4, qRgb(0, 0, 0), qRgb(255, 255, 255)), 2},
        {testsupport::checker(9, 9, 2, qRgb(0, 0, 0), qRgb(255, 255, 255), QImage::Format_Mono), 2},
        {ramp, 768},
        {ramp.convertToFormat(QImage::Format_RGB888), 768},
        {indexed, 2},
        {alpha, 1},
        {testsupport::solid(1, 1, qRgb(9, 9, 9), QImage::Format_Grayscale8), 1},
    };
    for (const auto& [image, expected] : cases)
        EXPECT_EQ(colorCount(image), expected) << formatName(image.format());
    // 4096 random pixels: compare with a plain set.
    const QImage random = testsupport::noise(64, 64);
    QSet<QRgb> distinct;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            distinct.insert(random.pixel(x, y) & 0xffffff);
    EXPECT_EQ(colorCount(random), distinct.size());
}

TEST(ColourAdjustments, MoveValuesTheDocumentedWay)
{
    const QImage grey = testsupport::solid(3, 3, qRgb(100, 100, 100));
    EXPECT_EQ(qRed(intensity(grey, {200}).pixel(1, 1)), 151); // + 200 * 255 / 1000
    EXPECT_EQ(qRed(intensity(grey, {-1000}).pixel(1, 1)), 0);
    EXPECT_EQ(qRed(contrast(grey, {-1000}).pixel(1, 1)), 128); // flat grey
    EXPECT_EQ(qRed(contrast(grey, {1000}).pixel(1, 1)), 0);    // threshold at 128
    // Gamma above 100 lightens mid grey and gamma below 100 darkens it.
    EXPECT_GT(qRed(gammaCorrect(grey, {150}).pixel(1, 1)), 100);
    EXPECT_LT(qRed(gammaCorrect(grey, {50}).pixel(1, 1)), 100);

    const QImage red = testsupport::solid(2, 2, qRgb(200, 40, 40));
    // -1000 is the strongest desaturation and must leave a grey with three equal channels.
    const QRgb desaturated = saturation(red, {-1000}).pixel(0, 0);
    EXPECT_EQ(qRed(desaturated), qGreen(desaturated));
    EXPECT_EQ(qGreen(desaturated), qBlue(desaturated));
    const QRgb turned = hue(red, {120}).pixel(0, 0);
    EXPECT_GT(qGreen(turned), qRed(turned)); // red turns towards green
    EXPECT_GT(qGreen(turned), qBlue(turned));
    // The neutral test shows 360 is accepted, so 361 must throw; a gamma of 0 throws as well.
    EXPECT_THROW(hue(red, {361}), BadParameter);
    EXPECT_THROW(gammaCorrect(red, {0}), BadParameter);
}

TEST_P(ColourFormats, ChannelGammasActOnEachChannelAlone)
{
    const QImage in = picture();
    // Equal values are the single gamma.
    for (int g : {40, 150, 300})
        EXPECT_TRUE(samePixels(gammaCorrectChannels(in, g, g, g), gammaCorrect(in, {g}))) << g;
    // One channel changed: that channel follows the single gamma of its value, the others stay.
    const QImage redOnly = gammaCorrectChannels(in, 250, 100, 100);
    // Reference for the red channel: the single gamma of 250 applied to all channels.
    const QImage allAt250 = gammaCorrect(in, {250});
    EXPECT_EQ(redOnly.size(), in.size());
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            const QRgb got = redOnly.pixel(x, y), was = in.pixel(x, y);
            // ASSERT stops the test at the first differing pixel, so one fault does not flood the
            // output.
            ASSERT_EQ(qRed(got), qRed(allAt250.pixel(x, y))) << x << "," << y;
            ASSERT_EQ(qGreen(got), qGreen(was)) << x << "," << y;
            ASSERT_EQ(qBlue(got), qBlue(was)) << x << "," << y;
            ASSERT_EQ(qAlpha(got), qAlpha(was)) << x << "," << y;
        }
}

TEST(ChannelGamma, GreyPictureTakesColourAndRangesAreChecked)
{
    const QImage grey = testsupport::solid(3, 2, qRgb(100, 100, 100), QImage::Format_Grayscale8);
    // A grey input with unequal channel gammas comes back in colour: 200 lightens red, 100 leaves
    // green unchanged and 50 darkens blue.
    const QRgb c = gammaCorrectChannels(grey, 200, 100, 50).pixel(1, 1);
    EXPECT_GT(qRed(c), 100); // lightened
    EXPECT_EQ(qGreen(c), 100);
    EXPECT_LT(qBlue(c), 100); // darkened
    // Each triple has one value out of range (0, 1001 and -5), and each must throw.
    const std::tuple<int, int, int> bad[] = {{0, 100, 100}, {100, 1001, 100}, {100, 100, -5}};
    for (const auto& [r, g, b] : bad)
        EXPECT_THROW(gammaCorrectChannels(grey, r, g, b), BadParameter) << r << " " << g << " " << b;
}

TEST(IntensityDetect, SplitsByChannelIntoTwoColours)
{
    QImage in(4, 1, QImage::Format_RGB32);
    in.setPixel(0, 0, qRgb(0, 0, 0));
    in.setPixel(1, 0, qRgb(200, 200, 200));
    in.setPixel(2, 0, qRgb(250, 0, 0));
    in.setPixel(3, 0, qRgb(0, 0, 250));
    const QImage all = intensityDetect(in, {}); // 128..255 -> black, else white
    EXPECT_EQ(all.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(all.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(all.pixel(2, 0), qRgb(255, 255, 255)); // luma of pure red is below 128
    // Range 128..255, colours red and blue, selector 1. Pixel (250, 0, 0) takes the first colour
    // and (0, 0, 250) the second, so only the red channel decides.
    const QImage redOnly = intensityDetect(in, {128, 255, qRgb(255, 0, 0), qRgb(0, 0, 255), 1});
    EXPECT_EQ(redOnly.pixel(2, 0), qRgb(255, 0, 0));
    EXPECT_EQ(redOnly.pixel(3, 0), qRgb(0, 0, 255));
    // A grey picture given colours comes back in colour.
    const QImage g =
        intensityDetect(in.convertToFormat(QImage::Format_Grayscale8), {0, 100, qRgb(255, 0, 0), 0xffffffff, 0});
    // The black pixel's value 0 lies in 0..100, so it takes the first colour, red.
    EXPECT_EQ(g.pixel(0, 0), qRgb(255, 0, 0));
}

TEST(StretchIntensity, SpreadsTheUsedRangeOverFullScale)
{
    QImage in(3, 1, QImage::Format_RGB888);
    in.setPixel(0, 0, qRgb(50, 60, 70));
    in.setPixel(1, 0, qRgb(100, 100, 100));
    in.setPixel(2, 0, qRgb(150, 150, 150));
    // The lowest and highest channel values in the picture, 50 and 150, are spread to 0 and 255.
    // Green 60 gives (60 - 50) * 255 / 100 = 25.5, rounded to 26, and blue 70 gives 51.
    const QImage out = stretchIntensity(in);
    EXPECT_EQ(out.pixel(0, 0), qRgb(0, 26, 51));
    EXPECT_EQ(out.pixel(2, 0), qRgb(255, 255, 255));
    const QImage flat = testsupport::solid(4, 4, qRgb(9, 9, 9));
    // A flat picture has no range to spread and comes back unchanged.
    EXPECT_TRUE(samePixels(stretchIntensity(flat), flat));
}

TEST(Fill, PaintsEveryPixelAndKeepsAPaletteThatHoldsTheColour)
{
    // In every format in AllFormats, every pixel must read back as the fill colour.
    for (QImage::Format f : AllFormats) {
        const QImage in = testsupport::photoLike(7, 5, f);
        const QImage out = fill(in, qRgb(10, 200, 30));
        EXPECT_TRUE(samePixels(out, testsupport::solid(7, 5, qRgb(10, 200, 30)))) << formatName(f);
    }
    QImage mono = testsupport::checker(8, 8, 2, qRgb(0, 0, 0), qRgb(255, 255, 255), QImage::Format_Mono);
    // White is one of the mono picture's two colours, so the image stays Mono.
    EXPECT_EQ(fill(mono, qRgb(255, 255, 255)).format(), QImage::Format_Mono);
}
