#include "formats.h"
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
        EXPECT_TRUE(bool(op.run) != bool(op.measure)) << op.id.toStdString();
        EXPECT_NO_THROW(validate(op, defaults(op))) << op.id.toStdString();
        // Defaults written out read back as themselves.
        QStringList written;
        for (size_t i = 0; i < op.params.size(); ++i)
            written << formatValue(op.params[i], defaults(op)[qsizetype(i)]);
        EXPECT_EQ(parseArguments(op, written.join(',')), defaults(op)) << op.id.toStdString();
    }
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
                if (op.id == "size")
                    values = {7, 3, true};
                const Result r = apply(op, in, values);
                if (op.measure) {
                    ASSERT_TRUE(r.value.has_value());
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
    };
    for (const Case& c : good)
        EXPECT_EQ(parseArguments(*findOperation(c.op), c.text), c.expected) << c.op << ":" << c.text;

    const std::pair<const char*, const char*> bad[] = {
        {"median", "101"}, {"median", "1"},       {"median", "x"},     {"emboss", "8,100"}, {"emboss", "up"},
        {"rotate", "0,2"}, {"rotate", "0,1,zzz"}, {"posterize", "65"}, {"flip", "1"},       {"sharpen", "-1001"},
    };
    for (const auto& [op, text] : bad)
        EXPECT_THROW(parseArguments(*findOperation(op), text), BadParameter) << op << ":" << text;
}

TEST(Registry, InversesUndoExactly)
{
    const QImage in = testsupport::photoLike(15, 8, QImage::Format_RGB888);
    int checked = 0;
    for (const Descriptor& op : operations()) {
        if (!op.inverse)
            continue;
        for (const QString& args : {QString(), QString("9000"), QString("-27000")}) {
            if (!args.isEmpty() && op.params.empty())
                continue;
            const ParamValues values = parseArguments(op, args);
            const auto undo = op.inverse(values);
            if (!undo)
                continue;
            const QImage done = apply(op, in, values).image;
            const QImage back = apply(*findOperation(undo->op), done, undo->values).image;
            EXPECT_TRUE(samePixels(back, in)) << op.id.toStdString() << ":" << args.toStdString();
            ++checked;
        }
    }
    EXPECT_GE(checked, 4);
    EXPECT_FALSE(findOperation("rotate")->inverse(parseArguments(*findOperation("rotate"), "4500")).has_value());
}

TEST(Cancellation, ASetFlagStopsEveryOperation)
{
    const QImage in = testsupport::photoLike(40, 30);
    std::atomic<bool> stop{true};
    Context ctx;
    ctx.cancel = &stop;
    for (const Descriptor& op : operations()) {
        ParamValues values = defaults(op);
        if (op.id == "size")
            values = {20, 15, true};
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
        ctx.progress = [&](int percent) {
            last = percent;
            if (percent > 0)
                stop = true;
        };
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
    EXPECT_THROW(median(big, {9}, ctx), Cancelled);
    // Without the flag, progress reaches 100.
    int last = -1;
    Context plain;
    plain.progress = [&](int percent) { last = percent; };
    median(big, {3}, plain);
    EXPECT_EQ(last, 100);
}
