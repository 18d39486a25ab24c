// The slide show effects: every code of the catalogue played from one picture to another.
#include "imaging/effects/catalogue.h"
#include "imaging/effects/fill.h"
#include "imaging/effects/player.h"
#include "support/imagebuilders.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace imaging::effects;
using testsupport::compareImages;

namespace {

const QSize kSize(160, 90);

QImage oldPicture()
{
    return testsupport::photoLike(kSize.width(), kSize.height());
}

QImage newPicture()
{
    // Noise: any two different geometries of it (pan, zoom, push) differ almost everywhere.
    return testsupport::noise(kSize.width(), kSize.height());
}

Params paintOnly(int code, int wand = 0)
{
    Params p;
    p.paint = {code, 5, 4, wand, 0xffff0000};
    p.transition.code = 1000;
    p.holdMs = 3000;
    p.seed = 11;
    return p;
}

// Share of pixels that differ by more than a rounding step in some channel.
double differingShare(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 ||
                std::abs(qBlue(p) - qBlue(q)) > 8)
                ++differing;
        }
    return double(differing) / (a.width() * a.height());
}

QImage frame(Player& player, int ms)
{
    player.frameAt(ms);
    return player.image().copy();
}

} // namespace

TEST(EffectCatalogue, CodesTheShowFilesRelyOn)
{
    EXPECT_TRUE(isNoEffect(0));
    EXPECT_TRUE(isNoEffect(1000));
    // The editor's defaults for a new show are visible effects.
    EXPECT_FALSE(isNoEffect(13001));
    EXPECT_FALSE(isNoEffect(4000));
    QSet<int> families;
    QSet<int> codes;
    for (const EffectEntry& e : effectCatalogue()) {
        EXPECT_EQ(e.code, int(e.family) * 1000 + e.variant) << e.code;
        EXPECT_FALSE(codes.contains(e.code)) << e.code;
        codes.insert(e.code);
        if (e.family != Family::None)
            families.insert(int(e.family));
    }
    EXPECT_GE(families.size(), 12);

    struct Case
    {
        int stored;
        int plays;
    } const cases[] = {
        {2003, 2003}, {2099, 2000}, {13099, 13000}, {99000, 9000}, {-5, 9000}, {0, 1000}, {1005, 1000}, {14002, 14002},
    };
    for (const Case& c : cases)
        EXPECT_EQ(effectFor(c.stored).code, c.plays) << c.stored;
}

TEST(EffectCatalogue, StylesAndTheirCodes)
{
    for (const StyleEntry& s : gradientStyles())
        EXPECT_GT(s.code, 231) << "pattern styles and gradient styles share a value in the transition dialog";
    EXPECT_EQ(gradientStyleFor(1000), 1000);
    EXPECT_EQ(gradientStyleFor(5001), 5001);
    EXPECT_EQ(gradientStyleFor(5077), 5000);
    EXPECT_EQ(gradientStyleFor(42000), 1000);
    EXPECT_GT(differingShare(makeGradient(1000, 256, 0xffff0000, 0xff0000ff, kSize),
                             makeGradient(5000, 256, 0xffff0000, 0xff0000ff, kSize)),
              0.5);

    const Qt::BrushStyle brushes[] = {Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
                                      Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    ASSERT_EQ(patternStyles().size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(patternBrush(i), brushes[i]) << i;
    EXPECT_EQ(patternBrush(8), Qt::NoBrush);
    EXPECT_EQ(patternBrush(-1), Qt::NoBrush);
    ASSERT_EQ(transitionStyles().size(), 3u);
}

// Every code: the first frame is the old picture, the last exactly the new one, a frame is the same
// whenever and by whichever player it is asked for, and only the reported region changes.
TEST(EffectPlayer, EveryCodeStartsAndEndsExactlyAndRepeatsItsFrames)
{
    const QImage from = oldPicture(), to = newPicture();
    for (const EffectEntry& e : effectCatalogue()) {
        SCOPED_TRACE(e.code);
        const auto prepared = Prepared::make(paintOnly(e.code, 3), kSize);
        Player player(prepared, from, to);
        const int d = player.durationMs();
        const QString name = "effect-" + QString::number(e.code);
        EXPECT_EQ(compareImages(from, frame(player, 0), 0, name + "-first"), "");
        EXPECT_EQ(compareImages(to, frame(player, d), 0, name + "-last"), "");
        EXPECT_EQ(compareImages(to, frame(player, d + 5000), 0, name + "-after"), "");

        // Forwards, backwards and across a restart, against a fresh player for each time.
        QImage shown = frame(player, 0);
        for (int ms : {d / 7, d / 3, d / 3 + 1, d / 2, d / 4, d * 9 / 10, d / 2, 0, d}) {
            const QRegion changed = player.frameAt(ms);
            const QImage now = player.image().copy();
            Player fresh(prepared, from, to);
            EXPECT_EQ(compareImages(frame(fresh, ms), now, 0, name + "-at-" + QString::number(ms)), "") << ms;
            for (int y = 0; y < kSize.height(); ++y)
                for (int x = 0; x < kSize.width(); ++x)
                    if (now.pixel(x, y) != shown.pixel(x, y)) {
                        ASSERT_TRUE(changed.contains(QPoint(x, y)))
                            << "unreported change at " << x << "," << y << " going to " << ms << " ms";
                    }
            shown = now;
        }
    }
}

TEST(EffectPlayer, MiddleFramesOfAnyTwoCodesDiffer)
{
    const QImage from = oldPicture(), to = newPicture();
    struct Frames
    {
        int code;
        QImage at[3];
    };
    std::vector<Frames> all;
    for (const EffectEntry& e : effectCatalogue()) {
        if (e.family == Family::None)
            continue;
        Player player(Prepared::make(paintOnly(e.code), kSize), from, to);
        Frames f{e.code, {}};
        for (int i = 0; i < 3; ++i)
            f.at[i] = frame(player, player.durationMs() * (i + 1) / 4);
        all.push_back(f);
    }
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            double most = 0;
            for (int k = 0; k < 3; ++k)
                most = std::max(most, differingShare(all[i].at[k], all[j].at[k]));
            EXPECT_GE(most, 0.05) << all[i].code << " and " << all[j].code << " look alike";
        }
}

TEST(EffectPlayer, StepsAdvanceTheGrainWithTheWandOnTheEdge)
{
    struct Case
    {
        int grain;
        int ms;
        int edge;
    } const cases[] = {{10, 50, 100}, {20, 50, 200}, {10, 52, 100}, {10, 55, 110}, {7, 5, 7}};
    const QImage from = testsupport::solid(kSize.width() * 2, kSize.height(), 0xff000000);
    const QImage to = testsupport::solid(kSize.width() * 2, kSize.height(), 0xffffffff);
    for (const Case& c : cases) {
        Params p = paintOnly(2000, 4);
        p.paint.grain = c.grain;
        p.paint.wandColor = 0xff00ff00;
        Player player(Prepared::make(p, from.size()), from, to);
        const QImage f = frame(player, c.ms);
        EXPECT_EQ(f.pixel(c.edge - 1, 40), 0xffffffff) << c.grain << " " << c.ms;
        for (int x = c.edge; x < c.edge + 4; ++x)
            EXPECT_EQ(f.pixel(x, 40), 0xff00ff00) << c.grain << " " << c.ms << " x " << x;
        EXPECT_EQ(f.pixel(c.edge + 4, 40), 0xff000000) << c.grain << " " << c.ms;
    }
}

TEST(EffectPlayer, TransitionIntoTheFillThenPassesAtRisingStrength)
{
    const QImage from = testsupport::solid(kSize.width(), kSize.height(), 0xff102030);
    const QImage to = testsupport::solid(kSize.width(), kSize.height(), 0xfff0f0f0);
    Params p = paintOnly(2000);
    p.transition = {2000, 5, 4, 0, 0};
    p.transitionStyle = 0;
    p.passes = 3;
    p.holdMs = 0;
    const auto prepared = Prepared::make(p, kSize);
    ASSERT_EQ(prepared->phases().size(), 4u);
    Player player(prepared, from, to);
    const double phase = prepared->phases()[0].durationMs; // 40 steps of 5 ms
    EXPECT_EQ(phase, 200.0);
    // Half way through the transition: black on the left, the old picture on the right.
    QImage f = frame(player, int(phase / 2));
    EXPECT_EQ(f.pixel(10, 10), 0xff000000);
    EXPECT_EQ(f.pixel(150, 10), 0xff102030);
    // Half way through pass 1 of 3 and pass 2 of 3: a third, then two thirds of the new picture.
    f = frame(player, int(phase * 1.5));
    EXPECT_NEAR(qRed(f.pixel(10, 10)), 0xf0 / 3, 2);
    EXPECT_EQ(f.pixel(150, 10), 0xff000000);
    f = frame(player, int(phase * 2.5));
    EXPECT_NEAR(qRed(f.pixel(10, 10)), 0xf0 * 2 / 3, 2);
    EXPECT_NEAR(qRed(f.pixel(150, 10)), 0xf0 / 3, 2);
    EXPECT_EQ(frame(player, int(phase * 4)).pixel(150, 10), 0xfff0f0f0);

    // A hold time shorter than the effect speeds it up to fit.
    p.holdMs = 300;
    EXPECT_LE(Prepared::make(p, kSize)->durationMs(), 300);
    // Ken Burns moves for the whole hold time, after the transition.
    p.paint.code = 14000;
    p.holdMs = 3000;
    const auto kenBurns = Prepared::make(p, kSize);
    EXPECT_EQ(kenBurns->durationMs(), 3000);
    EXPECT_EQ(kenBurns->phases().size(), 2u) << "Ken Burns paints in one pass";
}

TEST(EffectFills, PatternAndGradientPixels)
{
    const QRgb fore = 0xffff0000, back = 0xff0000ff;
    QImage solid = makePattern(0, fore, back, kSize), none = makePattern(1, fore, back, kSize);
    EXPECT_EQ(solid.pixel(33, 17), fore);
    EXPECT_EQ(none.pixel(33, 17), back);
    // Lines: whole rows (horizontal) or whole columns (vertical) of the foreground, the rest background.
    const QImage rows = makePattern(2, fore, back, kSize), cols = makePattern(3, fore, back, kSize);
    int foreRows = 0, foreCols = 0;
    for (int i = 0; i < 80; ++i) {
        const QRgb r = rows.pixel(0, i), c = cols.pixel(i, 0);
        foreRows += r == fore;
        foreCols += c == fore;
        for (int j = 1; j < 80; j += 13) {
            EXPECT_EQ(rows.pixel(j, i), r) << "row " << i;
            EXPECT_EQ(cols.pixel(i, j), c) << "column " << i;
        }
    }
    EXPECT_GT(foreRows, 4);
    EXPECT_LT(foreRows, 40);
    EXPECT_GT(foreCols, 4);
    EXPECT_LT(foreCols, 40);
    // A downward diagonal runs from top left to bottom right: a foreground pixel's lower right
    // neighbour is foreground too.
    const QImage down = makePattern(4, fore, back, kSize), up = makePattern(5, fore, back, kSize);
    for (int x = 10; x < 20; ++x) {
        if (down.pixel(x, 10) == fore)
            EXPECT_EQ(down.pixel(x + 1, 11), fore) << x;
        if (up.pixel(x, 10) == fore)
            EXPECT_EQ(up.pixel(x - 1, 11), fore) << x;
    }

    // Two bands left to right: the left half the start colour, the right half the end colour.
    const QImage two = makeGradient(1000, 2, 0xffff0000, 0xff0000ff, kSize);
    EXPECT_EQ(two.pixel(0, 0), 0xffff0000);
    EXPECT_EQ(two.pixel(79, 89), 0xffff0000);
    EXPECT_EQ(two.pixel(80, 0), 0xff0000ff);
    EXPECT_EQ(two.pixel(159, 45), 0xff0000ff);
    const QImage reversed = makeGradient(1001, 2, 0xffff0000, 0xff0000ff, kSize);
    EXPECT_EQ(reversed.pixel(0, 0), 0xff0000ff);
    const QImage centre = makeGradient(5000, 256, 0xffff0000, 0xff0000ff, kSize);
    EXPECT_GT(qRed(centre.pixel(80, 45)), 250);
    EXPECT_EQ(centre.pixel(0, 0), 0xff0000ff);
    // Bands: a gradient of 4 steps holds 4 colours.
    const QImage four = makeGradient(2000, 4, 0xffff0000, 0xff0000ff, kSize);
    QSet<QRgb> colours;
    for (int y = 0; y < kSize.height(); ++y)
        colours.insert(four.pixel(5, y));
    EXPECT_EQ(colours.size(), 4);
}

TEST(EffectPlayer, OddSizesAndValuesOutsideTheirRanges)
{
    // One pixel, a zero delay, a zero grain, a huge wand and pass count: no crash, exact ends.
    struct Case
    {
        QSize size;
        int delay;
        int grain;
        int wand;
        int passes;
    } const cases[] = {
        {{1, 1}, 5, 10, 3, 1}, {{3, 700}, 0, 0, 5000, 99}, {{700, 2}, -5, -3, -1, -4}, {{17, 13}, 10000, 1, 2, 25}};
    for (const Case& c : cases) {
        for (int code : {2004, 5002, 8000, 10002, 11001, 14004, 3003}) {
            Params p = paintOnly(code, c.wand);
            p.paint.delayMs = c.delay;
            p.paint.grain = c.grain;
            p.passes = c.passes;
            p.transition = {7001, c.delay, c.grain, c.wand, 0};
            p.transitionStyle = 1;
            const QImage from = testsupport::photoLike(c.size.width(), c.size.height());
            const QImage to = testsupport::noise(c.size.width(), c.size.height());
            Player player(Prepared::make(p, c.size), from, to);
            EXPECT_EQ(frame(player, 0), from) << code;
            frame(player, player.durationMs() / 2);
            EXPECT_EQ(frame(player, player.durationMs()), to) << code;
        }
    }
}
