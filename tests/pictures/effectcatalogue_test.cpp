// The operations behind the effect and filter codes: each code must run its own operation with
// its own TGlobals field(s), and previews on reduced copies must shrink neighbourhoods only.
#include "imaging/ops/filters.h"
#include "pictures/model/effectcatalogue.h"
#include "support/imagebuilders.h"

#include <functional>
#include <gtest/gtest.h>

namespace ops = imaging::ops;
using core::TGlobals;
using testsupport::compareImages;
using testsupport::photoLike;

namespace {

// Every field the dialogs write holds a different valid value, so a code that reads a
// neighbour's field gives a different picture.
TGlobals distinctValues()
{
    TGlobals g;
    g.PosterizeLevels = 5;
    g.MosaicSize = 7;
    g.AverageSize = 4;
    g.MedianSize = 3;
    g.SharpenAmount = 400;
    g.NoiseRange = 300;
    g.NoiseChannel = 3;
    g.OilifySize = 6;
    g.EmbossDirection = 3;
    g.EmbossDepth = 250;
    g.FilterKernel = 2;
    return g;
}

struct DispatchCase
{
    const char* code;
    std::function<void(TGlobals&)> choose; // the dialog's choice on top of distinctValues()
    std::function<QImage(const QImage&)> direct;
};

} // namespace

TEST(ApplyEffect, EachCodeRunsItsOperationWithItsStoredValues)
{
    const QImage source = photoLike(64, 48);
    const auto keep = [](TGlobals&) {};
    const DispatchCase cases[] = {
        {"P", keep, [](const QImage& s) { return ops::posterize(s, {5}); }},
        {"C", keep, [](const QImage& s) { return ops::mosaic(s, {7}); }},
        {"A", keep, [](const QImage& s) { return ops::average(s, {4}); }},
        {"M", keep, [](const QImage& s) { return ops::median(s, {3}); }},
        {"S", keep, [](const QImage& s) { return ops::sharpen(s, {400}); }},
        {"S", [](TGlobals& g) { g.SharpenAmount = -1000; }, [](const QImage& s) { return ops::sharpen(s, {-1000}); }},
        {"N", keep,
         [](const QImage& s) {
             ops::NoiseParams p;
             p.range = 300;
             p.channel = 3;
             return ops::addNoise(s, p);
         }},
        {"N", [](TGlobals& g) { g.NoiseChannel = 1; },
         [](const QImage& s) {
             ops::NoiseParams p;
             p.range = 300;
             p.channel = 1;
             return ops::addNoise(s, p);
         }},
        {"O", keep, [](const QImage& s) { return ops::oilify(s, {6}); }},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.code);
        TGlobals g = distinctValues();
        c.choose(g);
        const QImage expected = c.direct(source);
        EXPECT_EQ(
            compareImages(expected, pictures::applyEffect(c.code, g, source), 0, QString("effect-%1").arg(c.code)), "");
    }
}

TEST(ApplyFilter, EmbossUsesDirectionAndDepthOtherCodesTheStoredKernel)
{
    const QImage source = photoLike(64, 48);
    const auto kernel = [](int number) { return [number](TGlobals& g) { g.FilterKernel = number; }; };
    const auto spatial = [](int number) {
        return [number](const QImage& s) { return ops::spatialFilter(s, {number}); };
    };
    const DispatchCase cases[] = {
        // FilterKernel holds 2 (an emboss kernel at depth 100): emboss must not use it.
        {"E", [](TGlobals&) {},
         [](const QImage& s) {
             return ops::emboss(s, {3, 250});
         }},
        {"E", [](TGlobals& g) { g.EmbossDepth = 0; },
         [](const QImage& s) {
             return ops::emboss(s, {3, 0});
         }},
        {"G", kernel(12), spatial(12)},
        {"L", kernel(16), spatial(16)},
        {"S", kernel(23), spatial(23)},
        {"P", kernel(24), spatial(24)},
        {"D", kernel(27), spatial(27)},
        {"I", kernel(31), spatial(31)},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.code);
        TGlobals g = distinctValues();
        c.choose(g);
        const QImage expected = c.direct(source);
        EXPECT_EQ(
            compareImages(expected, pictures::applyFilter(c.code, g, source), 0, QString("filter-%1").arg(c.code)), "");
    }
}

TEST(ApplyEffectAndFilter, UnknownCodesAndBadValuesThrow)
{
    const QImage source = photoLike(16, 16);
    const TGlobals g = distinctValues();
    // Codes of the other dialog are unknown too: "E" is a filter, "A", "C", "M", "N", "O" effects.
    for (const char* code : {"", "X", "p", "PP", "E"})
        EXPECT_THROW(pictures::applyEffect(code, g, source), ops::BadParameter) << code;
    for (const char* code : {"", "X", "e", "A", "C", "M", "N", "O"})
        EXPECT_THROW(pictures::applyFilter(code, g, source), ops::BadParameter) << code;
    // A handler that runs before any dialog stored a value reaches the error display.
    EXPECT_THROW(pictures::applyEffect("C", TGlobals{}, source), ops::BadParameter);
}

TEST(PreviewValues, OnlyNeighbourhoodSizesShrinkAndNeverBelowTheMinimum)
{
    struct Case
    {
        const char* code;
        qint32 TGlobals::*field;
        int stored;
        double factor;
        int expected;
    };
    const Case cases[] = {
        {"C", &TGlobals::MosaicSize, 32, 0.5, 16},
        {"C", &TGlobals::MosaicSize, 64, 1.0, 64},
        {"A", &TGlobals::AverageSize, 255, 0.25, 64},
        {"M", &TGlobals::MedianSize, 3, 0.25, 2},
        {"M", &TGlobals::MedianSize, 100, 0.3, 30},
        {"O", &TGlobals::OilifySize, 2, 0.1, 2},
        {"O", &TGlobals::OilifySize, 50, 0.5, 25},
        // Levels, amounts and ranges look the same at any size.
        {"P", &TGlobals::PosterizeLevels, 64, 0.25, 64},
        {"S", &TGlobals::SharpenAmount, -1000, 0.25, -1000},
        {"N", &TGlobals::NoiseRange, 1000, 0.25, 1000},
        {"E", &TGlobals::EmbossDepth, 500, 0.25, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.stored << " x" << c.factor);
        TGlobals g = distinctValues();
        g.*c.field = c.stored;
        const TGlobals scaled = pictures::previewValues(c.code, g, c.factor);
        EXPECT_EQ(scaled.*c.field, c.expected);
        // Nothing else moves, the other sizes included.
        TGlobals rest = scaled;
        rest.*c.field = c.stored;
        for (auto field :
             {&TGlobals::PosterizeLevels, &TGlobals::MosaicSize, &TGlobals::AverageSize, &TGlobals::MedianSize,
              &TGlobals::SharpenAmount, &TGlobals::NoiseRange, &TGlobals::NoiseChannel, &TGlobals::OilifySize,
              &TGlobals::EmbossDepth, &TGlobals::EmbossDirection, &TGlobals::FilterKernel})
            EXPECT_EQ(rest.*field, g.*field);
    }
}
