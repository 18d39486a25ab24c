/*
 * Checks the operation registry as a whole: ids are unique, names are set, and each entry has
 * exactly one of run or measure. Defaults must validate and survive being written out and parsed
 * again. Further tests run each operation on every format, parse comma-separated argument text,
 * undo exact inverses, convert between stored and dialog scales and stop work through the
 * Context's cancel flag and progress callback. Operations are looked up by id with findOperation
 * and executed through apply. apply returns an image, or for measuring operations a value.
 */
#include "formats.h"
#include "imaging/ops/colour.h"
#include "imaging/ops/filters.h"
#include "imaging/ops/registry.h"
#include "support/imagebuilders.h"

#include <QSet>
#include <atomic>
#include <gtest/gtest.h>

using namespace imaging::ops;

TEST(Registry, DescribesEveryOperationConsistently)
{
    QSet<QString> ids;
    for (const Descriptor& op : operations()) {
        EXPECT_FALSE(ids.contains(op.id)) << op.id.toStdString();
        ids.insert(op.id);
        EXPECT_FALSE(op.name.isEmpty());
        // An operation either transforms the picture (run) or measures it (measure), never both
        // and never neither.
        EXPECT_TRUE(bool(op.run) != bool(op.measure)) << op.id.toStdString();
        EXPECT_NO_THROW(validate(op, defaults(op))) << op.id.toStdString();
        // Defaults written out read back as themselves.
        QStringList written;
        // formatValue writes each default in command-line form; joined with commas, they must
        // parse back to the same ParamValues.
        for (size_t i = 0; i < op.params.size(); ++i)
            written << formatValue(op.params[i], defaults(op)[qsizetype(i)]);
        EXPECT_EQ(parseArguments(op, written.join(',')), defaults(op)) << op.id.toStdString();
    }
    // Each of these ids must resolve; a missing one yields a null Descriptor.
    for (const char* id :
         {"flip",       "reverse", "rotate",    "shear",           "size",     "intensity", "contrast",
          "saturation", "hue",     "gamma",     "intensitydetect", "colorres", "invert",    "stretchintensity",
          "colorcount", "fill",    "posterize", "mosaic",          "average",  "median",    "sharpen",
          "noise",      "oilify",  "emboss",    "filter"})
        EXPECT_NE(findOperation(id), nullptr) << id;
}

TEST(Registry, EveryOperationRunsOnEveryFormatAndOnOnePixel)
{
    for (const Descriptor& op : operations())
        for (QImage::Format f : AllFormats)
            for (QSize size : {QSize(1, 1), QSize(13, 6)}) {
                const QImage in = testsupport::photoLike(size.width(), size.height(), f);
                ParamValues values = defaults(op);
                // size gets an explicit 7 x 3 target instead of its defaults.
                if (op.id == "size")
                    values = {7, 3, true};
                const Result r = apply(op, in, values);
                if (op.measure) {
                    ASSERT_TRUE(r.value.has_value());
                    // A measuring operation must return a value, and here it is at least 1.
                    EXPECT_GE(*r.value, 1);
                } else {
                    EXPECT_FALSE(r.image.isNull()) << op.id.toStdString() << " " << formatName(f);
                }
            }
}

TEST(Registry, ParsesTheCommandLineForms)
{
    struct Case
    {
        const char* op;
        const char* text;
        ParamValues expected;
    };
    // Colours gain an opaque alpha byte, so ff0000 becomes 0xffff0000. Words such as southwest,
    // blue, red, off and user read as numbers or flags. gamma's single value fills all three
    // channels.
    const Case good[] = {
        {"median", "25", {25}},
        {"emboss", "3,500", {3, 500}},
        {"emboss", "southwest", {5, 0}},
        {"rotate", "4500,1,ff0000", {4500, true, uint(0xffff0000)}},
        {"rotate", "-9000,off,#00ff00", {-9000, false, uint(0xff00ff00)}},
        {"noise", "300,blue", {300, 3, 1}},
        {"colorres",
         "4,user,1,ff0000/0000ff",
         {4, 3, true, QVariant::fromValue(QList<uint>{0xffff0000u, 0xff0000ffu})}},
        {"fill", "red", {uint(0xffff0000)}},
        {"gamma", "150", {150, 150, 150}},
    };
    for (const Case& c : good)
        EXPECT_EQ(parseArguments(*findOperation(c.op), c.text), c.expected) << c.op << ":" << c.text;

    // Each must throw BadParameter: out of range (median 101 and 1, emboss 8, posterize 65,
    // sharpen -1001), neither a number nor a known word (x, up, zzz), a flag of 2, or any argument
    // to flip.
    const std::pair<const char*, const char*> bad[] = {
        {"median", "101"}, {"median", "1"},       {"median", "x"},     {"emboss", "8,100"}, {"emboss", "up"},
        {"rotate", "0,2"}, {"rotate", "0,1,zzz"}, {"posterize", "65"}, {"flip", "1"},       {"sharpen", "-1001"},
    };
    for (const auto& [op, text] : bad)
        EXPECT_THROW(parseArguments(*findOperation(op), text), BadParameter) << op << ":" << text;
}

TEST(Registry, ExactInversesGiveThePictureBack)
{
    const QImage in = testsupport::photoLike(15, 8, QImage::Format_RGB888);
    // Each pair runs the first operation and then the second on its output; all the rotations are
    // whole quarter turns.
    const std::pair<const char*, const char*> pairs[][2] = {
        {{"flip", ""}, {"flip", ""}},
        {{"reverse", ""}, {"reverse", ""}},
        {{"invert", ""}, {"invert", ""}},
        {{"rotate", "9000"}, {"rotate", "-9000"}},
        {{"rotate", "-27000"}, {"rotate", "27000"}},
    };
    for (const auto& pair : pairs) {
        const Descriptor& there = *findOperation(pair[0].first);
        const Descriptor& back = *findOperation(pair[1].first);
        const QImage done = apply(there, in, parseArguments(there, pair[0].second)).image;
        const QImage undone = apply(back, done, parseArguments(back, pair[1].second)).image;
        EXPECT_TRUE(samePixels(undone, in)) << pair[0].first << ":" << pair[0].second;
    }
}

TEST(Registry, GammaTakesOneValueForAllChannelsOrOneEach)
{
    const Descriptor& gamma = *findOperation("gamma");
    EXPECT_EQ(parseArguments(gamma, "150"), (ParamValues{150, 150, 150}));
    // With two values, the third channel takes the first value, not the second.
    EXPECT_EQ(parseArguments(gamma, "150,100"), (ParamValues{150, 100, 150}));
    EXPECT_EQ(parseArguments(gamma, "150,100,200"), (ParamValues{150, 100, 200}));
    const QImage in = testsupport::photoLike(9, 5, QImage::Format_RGB32);
    // The registry entry must give the same pixels as calling the colour functions directly.
    EXPECT_TRUE(samePixels(apply(gamma, in, {150, 150, 150}).image, gammaCorrect(in, {150})));
    EXPECT_TRUE(samePixels(apply(gamma, in, {150, 100, 200}).image, gammaCorrectChannels(in, 150, 100, 200)));
}

TEST(Registry, DialogScaleAndPreviewSizesConvertInOnePlace)
{
    const ParamSpec& angle = findOperation("rotate")->params[0];
    // Angles are stored in hundredths of a degree: 4550 shows as 45.5 in the dialog.
    EXPECT_EQ(toDialog(angle, 4550), 45.5);
    EXPECT_EQ(fromDialog(angle, 45.5), 4550);
    // -0.004 degrees is -0.4 hundredths, which rounds to 0.
    EXPECT_EQ(fromDialog(angle, -0.004), 0);
    EXPECT_EQ(fromDialog(angle, toDialog(angle, -36000)), -36000);
    const ParamSpec& change = findOperation("intensity")->params[0];
    // intensity uses the same scale in storage and in the dialog.
    EXPECT_EQ(toDialog(change, -1000), -1000.0);
    EXPECT_EQ(fromDialog(change, 250), 250);

    // Sizes in pixels shrink with a reduced preview, never below their minimum; others stay.
    const Descriptor& median = *findOperation("median");
    // 40 * 0.25 = 10; 5 * 0.1 = 0.5 is raised to median's minimum of 2; a full-size preview keeps
    // 40.
    EXPECT_EQ(previewValues(median, {40}, 0.25), (ParamValues{10}));
    EXPECT_EQ(previewValues(median, {5}, 0.1), (ParamValues{2}));
    EXPECT_EQ(previewValues(median, {40}, 1.0), (ParamValues{40}));
    // sharpen's strength and noise's values are not pixel sizes, so a reduced preview leaves them
    // unchanged.
    EXPECT_EQ(previewValues(*findOperation("sharpen"), {400}, 0.25), (ParamValues{400}));
    EXPECT_EQ(previewValues(*findOperation("noise"), {400, 2, 1}, 0.25), (ParamValues{400, 2, 1}));
}

TEST(Cancellation, ASetFlagStopsEveryOperation)
{
    const QImage in = testsupport::photoLike(40, 30);
    // The flag is already raised before apply starts, so each operation must notice it and throw
    // Cancelled.
    std::atomic<bool> stop{true};
    Context ctx;
    ctx.cancel = &stop;
    for (const Descriptor& op : operations()) {
        ParamValues values = defaults(op);
        if (op.id == "size")
            values = {20, 15, true};
        // size again gets an explicit target instead of its defaults.
        EXPECT_THROW(apply(op, in, values, nullptr, ctx), Cancelled) << op.id.toStdString();
    }
}

TEST(Cancellation, AFlagRaisedWhileRunningStopsBeforeTheEnd)
{
    const QImage big = testsupport::photoLike(600, 800);
    for (int size : {3, 9}) {
        std::atomic<bool> stop{false};
        int last = -1;
        Context ctx;
        ctx.cancel = &stop;
        ctx.threads = 1; // one thread: the bands run one after another, so the stop lands mid-way
        // The first report above 0 raises the flag; the last report seen must then lie strictly
        // between 0 and 100.
        ctx.progress = [&](int percent) {
            last = percent;
            if (percent > 0)
                stop = true;
        };
        // median is called directly here, with a window of 3 and then 9.
        EXPECT_THROW(median(big, {size}, ctx), Cancelled);
        EXPECT_GT(last, 0);
        EXPECT_LT(last, 100);
    }
    // With helpers the stop may come after the last band, but it is never ignored.
    std::atomic<bool> stop{false};
    Context ctx;
    ctx.cancel = &stop;
    ctx.progress = [&](int percent) {
        if (percent > 0)
            stop = true;
    };
    // With the default thread count only the throw is checked, since progress may already have
    // reached the end.
    EXPECT_THROW(median(big, {9}, ctx), Cancelled);
    // Without the flag, progress reaches 100.
    int last = -1;
    Context plain;
    plain.progress = [&](int percent) { last = percent; };
    // With no cancel pointer in the Context, the run goes to completion.
    median(big, {3}, plain);
    EXPECT_EQ(last, 100);
}
