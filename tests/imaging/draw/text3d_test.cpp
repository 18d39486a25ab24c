/*
 * Checks the 3D text drawer: the textWidth and textHeight measures, where each style places its
 * face, highlight and shadow colours, line stacking, clipping to the box, picture format and empty
 * text. Every picture uses one fixed bold 40-pixel font and four distinct colours. This lets inkOf
 * count exact-colour pixels and lets nearestInk assign blended edge pixels to a colour. The
 * centroids of those pixel sets show on which side of the text a colour lies. drawn sizes its box
 * from the measures, so the whole text fits.
 */
#include "drawtesthelpers.h"
#include "imaging/draw/text3d.h"
#include "support/imagebuilders.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

using namespace imaging::draw;

namespace {

constexpr QRgb kGrey = 0xff808080;
constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kYellow = 0xffffff00;

// A fixed family, pixel size and weight keep the measures repeatable across tests; the shadow
// offsets stay at the TextSpec defaults.
TextSpec spec(TextStyle style, const QString& text = "Hi")
{
    TextSpec s;
    s.text = text;
    s.font = QFont("DejaVu Sans");
    s.font.setPixelSize(40);
    s.font.setBold(true);
    s.colour = kBlue;
    s.shadow = kBlack;
    s.highlight = kYellow;
    s.style = style;
    return s;
}

// Pixels of exactly one colour: how many and where their centre is.
struct Ink
{
    int count = 0;
    QPointF centre;
};

// Counts pixels exactly equal to colour and averages their coordinates. With no match the centre
// stays default-constructed, so callers check the count first.
Ink inkOf(const QImage& picture, QRgb colour)
{
    Ink ink;
    double sx = 0, sy = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == colour) {
                ++ink.count;
                sx += x;
                sy += y;
            }
    if (ink.count)
        ink.centre = QPointF(sx / ink.count, sy / ink.count);
    return ink;
}

// Pixels nearer to `colour` than to any other colour of the drawing (anti-aliased edges
// count for the side they are closest to).
Ink nearestInk(const QImage& picture, QRgb colour)
{
    // The four colours that any drawing in these tests uses. A pixel counts only when it is
    // strictly nearer to colour than to each of the other three, so a tie counts for no colour.
    const QRgb all[] = {kGrey, kBlue, kBlack, kYellow};
    // Squared RGB distance with alpha ignored: a plain 0xff808080 pixel is at distance 0 from
    // grey, so it never counts for yellow or black.
    auto distance = [](QRgb a, QRgb b) {
        const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
        return dr * dr + dg * dg + db * db;
    };
    Ink ink;
    double sx = 0, sy = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            bool nearest = true;
            for (QRgb other : all)
                if (other != colour && distance(p, other) <= distance(p, colour))
                    nearest = false;
            if (nearest) {
                ++ink.count;
                sx += x;
                sy += y;
            }
        }
    if (ink.count)
        ink.centre = QPointF(sx / ink.count, sy / ink.count);
    return ink;
}

// All twelve styles, for checks that must hold for each one.
const TextStyle kAllStyles[] = {TextStyle::Normal,       TextStyle::InsetLight,       TextStyle::InsetExtraLight,
                                TextStyle::InsetHeavy,   TextStyle::InsetExtraHeavy,  TextStyle::RaisedLight,
                                TextStyle::RaisedHeavy,  TextStyle::DropShadow,       TextStyle::BlockShadow,
                                TextStyle::OutlineBlock, TextStyle::RaisedExtraHeavy, TextStyle::RaisedExtraLight};

QImage drawn(const TextSpec& s, QRect* boxOut = nullptr)
{
    QImage picture = testsupport::solid(200, 120, kGrey);
    // One pixel wider than the measured width and ten pixels taller than the measured height,
    // placed at (30, 20) in a 200 x 120 grey picture.
    const QRect box(30, 20, textWidth(s) + 1, textHeight(s) + 10);
    drawText(picture, box, s);
    if (boxOut)
        *boxOut = box;
    return picture;
}

} // namespace

TEST(Text3D, MeasuresAreTheWidestLineAndOneLinePlusTheShadowDepths)
{
    TextSpec one = spec(TextStyle::Normal, "longer line");
    one.shadowX = 0;
    one.shadowY = 0;
    const QFontMetrics fm(one.font);
    // Without shadow offsets, the width is the line's horizontal advance and the height is one
    // font line.
    EXPECT_EQ(textWidth(one), fm.horizontalAdvance("longer line"));
    EXPECT_EQ(textHeight(one), fm.height());

    // Lone \n, \r\n and lone \r each end a line; if \r did not, the third text would be a single
    // line measuring wider than "longer line".
    for (const char* text : {"a\nlonger line\nb", "a\r\nlonger line\r\nb", "longer line\rx"}) {
        TextSpec three = spec(TextStyle::Normal, text);
        three.shadowX = -7;
        three.shadowY = 4;
        // The width grows by the absolute shadow offset (7 for shadowX = -7). The height adds
        // shadowY = 4 to a single line height, whatever the line count.
        EXPECT_EQ(textWidth(three), fm.horizontalAdvance("longer line") + 7) << text;
        EXPECT_EQ(textHeight(three), fm.height() + 4) << text << ": one line, not three";
    }
}

TEST(Text3D, EveryStyleDrawsInsideItsBoxOnly)
{
    for (TextStyle style : kAllStyles)
        for (int depth : {10, -10}) {
            SCOPED_TRACE(QString("style %1 depth %2").arg(int(style)).arg(depth).toStdString());
            TextSpec s = spec(style);
            s.shadowX = depth;
            s.shadowY = depth;
            QRect box;
            const QImage picture = drawn(s, &box);
            const Changes c = changesBetween(testsupport::solid(200, 120, kGrey), picture, QRegion(box));
            // More than 200 changed pixels inside the box, none outside it, and more than 100
            // pixels of exact blue for the face.
            EXPECT_GT(c.count, 200);
            EXPECT_TRUE(c.outside.isEmpty());
            EXPECT_GT(inkOf(picture, kBlue).count, 100) << "the text face in the text colour";
        }
}

TEST(Text3D, StylesUseTheirColoursOnTheRightSides)
{
    // Normal: the text colour alone.
    const QImage normal = drawn(spec(TextStyle::Normal));
    EXPECT_EQ(inkOf(normal, kBlack).count, 0);
    EXPECT_EQ(inkOf(normal, kYellow).count, 0);

    // Raised is lit from the top left, inset the other way round; heavier bevels show more.
    struct Bevel
    {
        TextStyle style;
        bool raised;
    } const bevels[] = {{TextStyle::RaisedLight, true},      {TextStyle::RaisedHeavy, true},
                        {TextStyle::RaisedExtraHeavy, true}, {TextStyle::InsetLight, false},
                        {TextStyle::InsetHeavy, false},      {TextStyle::InsetExtraHeavy, false}};
    for (const Bevel& b : bevels) {
        const QImage picture = drawn(spec(b.style));
        // Pixels nearest to yellow or to black, anti-aliased edges included; at least 21 of each
        // are required so the two centroids mean something.
        const Ink light = nearestInk(picture, kYellow), dark = nearestInk(picture, kBlack);
        ASSERT_GT(light.count, 20) << int(b.style);
        ASSERT_GT(dark.count, 20) << int(b.style);
        // Vector from the highlight's centroid to the shadow's centroid: raised styles need it to
        // point right and down, inset styles left and up.
        const QPointF fromLightToDark = dark.centre - light.centre;
        if (b.raised) {
            EXPECT_GT(fromLightToDark.x(), 0) << int(b.style);
            EXPECT_GT(fromLightToDark.y(), 0) << int(b.style);
        } else {
            EXPECT_LT(fromLightToDark.x(), 0) << int(b.style);
            EXPECT_LT(fromLightToDark.y(), 0) << int(b.style);
        }
    }
    auto bevelInk = [](TextStyle style) {
        const QImage picture = drawn(spec(style));
        // Total bevel pixels, compared in pairs so that each heavier weight of a family must show
        // strictly more.
        return nearestInk(picture, kYellow).count + nearestInk(picture, kBlack).count;
    };
    EXPECT_LT(bevelInk(TextStyle::RaisedLight), bevelInk(TextStyle::RaisedHeavy));
    EXPECT_LT(bevelInk(TextStyle::RaisedHeavy), bevelInk(TextStyle::RaisedExtraHeavy));
    EXPECT_LT(bevelInk(TextStyle::InsetLight), bevelInk(TextStyle::InsetHeavy));
    EXPECT_LT(bevelInk(TextStyle::InsetHeavy), bevelInk(TextStyle::InsetExtraHeavy));

    // The extra light bevels are faint: neither colour appears at full strength.
    for (TextStyle faint : {TextStyle::RaisedExtraLight, TextStyle::InsetExtraLight}) {
        const QImage picture = drawn(spec(faint));
        // No pixel may be exactly yellow or black, yet more than 20 pixels must differ from the
        // Normal drawing, so the bevel is present only in blended colours.
        EXPECT_EQ(inkOf(picture, kYellow).count + inkOf(picture, kBlack).count, 0) << int(faint);
        EXPECT_GT(changesBetween(picture, drawn(spec(TextStyle::Normal))).count, 20) << int(faint);
    }

    // Drop shadow: a shadow copy moved by the depth; block shadow fills the way there.
    TextSpec drop = spec(TextStyle::DropShadow);
    const QImage dropped = drawn(drop);
    const Ink dropShadow = inkOf(dropped, kBlack), dropText = inkOf(dropped, kBlue);
    ASSERT_GT(dropShadow.count, 50);
    // The black centroid must lie more than 3 pixels right of and below the blue centroid. The
    // face must also keep exactly as many blue pixels as in Normal, so the shadow covers none of
    // it.
    EXPECT_GT(dropShadow.centre.x(), dropText.centre.x() + 3);
    EXPECT_GT(dropShadow.centre.y(), dropText.centre.y() + 3);
    EXPECT_EQ(inkOf(dropped, kBlue).count, inkOf(normal, kBlue).count) << "the text itself is unchanged";
    const QImage block = drawn(spec(TextStyle::BlockShadow));
    // The block shadow must hold more than 1.5 times as many black pixels as the drop shadow.
    EXPECT_GT(inkOf(block, kBlack).count, dropShadow.count * 3 / 2);

    // Outline block: a highlight face outlined in the text colour over the extrusion.
    const QImage outlined = drawn(spec(TextStyle::OutlineBlock));
    // The face is yellow and blue is only its outline, so there are fewer blue pixels than in
    // Normal; the extrusion has more black pixels than the drop shadow.
    EXPECT_GT(inkOf(outlined, kYellow).count, 100);
    EXPECT_LT(inkOf(outlined, kBlue).count, inkOf(normal, kBlue).count);
    EXPECT_GT(inkOf(outlined, kBlack).count, dropShadow.count);
}

TEST(Text3D, LinesAreStackedOneLineHeightApartAndClippedToTheBox)
{
    TextSpec s = spec(TextStyle::DropShadow, "Ab\nCd\r\nEf");
    // One line's pitch is the measured height less the vertical shadow offset, because textHeight
    // counts the shadow only once.
    const int line = textHeight(s) - s.shadowY;
    QImage picture = testsupport::solid(200, 220, kGrey);
    const QRect box(10, 10, textWidth(s) + 1, textHeight(s) * 3 + 10);
    drawText(picture, box, s);
    for (int i = 0; i < 3; ++i) {
        // Band i covers line i from the top of the box, so each of the three lines must put more
        // than 50 blue pixels into its own band.
        const QImage band = picture.copy(box.x(), box.y() + i * line, box.width(), line);
        EXPECT_GT(inkOf(band, kBlue).count, 50) << "line " << i;
    }

    // A box smaller than the text, and one hanging over the picture's corner.
    for (const QRect& small : {QRect(20, 15, 25, 12), QRect(-20, -15, 60, 40), QRect(180, 200, 80, 80)}) {
        const QImage before = testsupport::photoLike(200, 220);
        QImage clipped = before;
        drawText(clipped, small, s);
        const Changes c = changesBetween(before, clipped, QRegion(small));
        EXPECT_GT(c.count, 0);
        EXPECT_TRUE(c.outside.isEmpty());
    }
}

TEST(Text3D, KeepsTheFormatAndDrawsNothingWithoutText)
{
    // A grey picture drawn with a white face, a grey highlight and a black shadow keeps its 8-bit
    // grey format, while blue text turns a grey picture into RGB32.
    QImage grey = testsupport::solid(200, 120, kGrey, QImage::Format_Grayscale8);
    TextSpec s = spec(TextStyle::DropShadow);
    s.colour = 0xffffffff;
    s.highlight = 0xffe0e0e0;
    drawText(grey, QRect(10, 10, 150, 80), s);
    EXPECT_EQ(grey.format(), QImage::Format_Grayscale8) << "white, black and grey fit a grey picture";
    QImage greyToColour = testsupport::solid(200, 120, kGrey, QImage::Format_Grayscale8);
    drawText(greyToColour, QRect(10, 10, 150, 80), spec(TextStyle::Normal));
    EXPECT_EQ(greyToColour.format(), QImage::Format_RGB32);

    // An indexed picture comes back as RGB32, with the blue face present.
    QImage indexed = testsupport::solid(200, 120, kGrey, QImage::Format_Indexed8);
    drawText(indexed, QRect(10, 10, 150, 80), spec(TextStyle::Normal));
    EXPECT_EQ(indexed.format(), QImage::Format_RGB32);
    EXPECT_GT(inkOf(indexed, kBlue).count, 100);

    QImage picture = testsupport::solid(50, 50, kGrey);
    // Empty text, even with a block shadow, must leave every pixel unchanged.
    drawText(picture, QRect(0, 0, 50, 50), spec(TextStyle::BlockShadow, ""));
    EXPECT_EQ(changesBetween(testsupport::solid(50, 50, kGrey), picture).count, 0);
}
