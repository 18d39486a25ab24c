/*
 * Paints a GradientPanel whose two gradient colours are both kFace and reads its pixels back, so
 * any pixel that differs from kFace belongs to the bevel frame. The tests check that a new panel
 * draws no frame, and that each mix of kind, outer bevel, inner bevel and width gives the expected
 * colour run on all four edges. They also check that Soft bevels blend their light and dark shades
 * with the face.
 */
#include "uikit/gradientpanel.h"

#include <QImage>
#include <gtest/gtest.h>

using uikit::GradientPanel;
using Bevel = GradientPanel::Bevel;
using Kind = GradientPanel::BevelKind;

namespace {

// A 40 x 30 panel of one colour, so that every pixel that differs belongs to the frame.
QImage paint(Kind kind, Bevel outer, Bevel inner, int width)
{
    GradientPanel panel;
    panel.resize(40, 30);
    panel.setColors(QColor(100, 150, 200), QColor(100, 150, 200));
    panel.setBevelKind(kind);
    panel.setOuterBevel(outer);
    panel.setInnerBevel(inner);
    panel.setBevelWidth(width);
    // grab renders the widget offscreen; converting to RGB32 lets pixel() be compared with plain
    // qRgb values.
    return panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour paint passes as both gradient ends, so it is the colour of every face pixel.
const QRgb kFace = qRgb(100, 150, 200);

} // namespace

TEST(GradientPanelBevels, NewPanelHasNoFrame)
{
    GradientPanel panel;
    EXPECT_EQ(panel.bevelKind(), Kind::None);
    EXPECT_EQ(panel.innerBevel(), Bevel::None);
    EXPECT_EQ(panel.outerBevel(), Bevel::None);
    panel.resize(20, 20);
    panel.setColors(QColor(10, 20, 30), QColor(10, 20, 30));
    const QImage image = panel.grab().toImage();
    // Row 0 and columns 0 and 19 are where a frame would have to appear.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(image.pixel(i, 0), qRgb(10, 20, 30));
        EXPECT_EQ(image.pixel(0, i), qRgb(10, 20, 30));
        EXPECT_EQ(image.pixel(19, i), qRgb(10, 20, 30));
    }
}

TEST(GradientPanelBevels, EdgesFollowKindAndDirection)
{
    // The four shades that Tile bevels draw; Flat uses only shadow.
    const QRgb white = qRgb(255, 255, 255), light = qRgb(223, 223, 223), shadow = qRgb(128, 128, 128),
               dark = qRgb(64, 64, 64);
    struct Case
    {
        const char* what;
        Kind kind;
        Bevel outer, inner;
        int width;
        // Colours along the left edge (x = 0, 1, ...) and the right edge (x = 39, 38, ...) at
        // mid height, up to and including the first face pixel.
        std::vector<QRgb> left, right;
    } const cases[] = {
        {"tile raised", Kind::Tile, Bevel::Raised, Bevel::None, 2, {white, light, kFace}, {dark, shadow, kFace}},
        {"tile lowered", Kind::Tile, Bevel::Lowered, Bevel::None, 2, {shadow, dark, kFace}, {white, light, kFace}},
        {"tile lowered outside raised inside",
         Kind::Tile,
         Bevel::Lowered,
         Bevel::Raised,
         2,
         {shadow, dark, white, light, kFace},
         {white, light, dark, shadow, kFace}},
        {"flat is one colour",
         Kind::Flat,
         Bevel::Raised,
         Bevel::Lowered,
         1,
         {shadow, shadow, kFace},
         {shadow, shadow, kFace}},
        {"space keeps its width empty",
         Kind::Tile,
         Bevel::Space,
         Bevel::Raised,
         2,
         {kFace, kFace, white, light, kFace},
         {kFace, kFace, dark, shadow, kFace}},
        {"kind none draws nothing", Kind::None, Bevel::Raised, Bevel::Raised, 2, {kFace, kFace}, {kFace, kFace}},
        {"bevel none draws nothing", Kind::Tile, Bevel::None, Bevel::None, 3, {kFace}, {kFace}},
        {"width 3",
         Kind::Tile,
         Bevel::Raised,
         Bevel::None,
         3,
         {white, light, light, kFace},
         {dark, shadow, shadow, kFace}},
    };
    // Example "tile lowered outside raised inside" at width 2: outer lowered takes x 0–1 (shadow,
    // dark), inner raised x 2–3 (white, light), and x 4 is face.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage image = paint(c.kind, c.outer, c.inner, c.width);
        for (size_t i = 0; i < c.left.size(); ++i) {
            EXPECT_EQ(image.pixel(int(i), 15), c.left[i]) << "left " << i;
            // The top edge, read at column 20, must match the left list and the bottom must match
            // the right list, so both lit and shaded sides are checked twice.
            EXPECT_EQ(image.pixel(20, int(i)), c.left[i]) << "top " << i;
        }
        for (size_t i = 0; i < c.right.size(); ++i) {
            EXPECT_EQ(image.pixel(39 - int(i), 15), c.right[i]) << "right " << i;
            EXPECT_EQ(image.pixel(20, 29 - int(i)), c.right[i]) << "bottom " << i;
        }
    }
}

TEST(GradientPanelBevels, SoftShadesBlendWithTheFace)
{
    // Width 1 puts each side's whole bevel in the edge pixel read here.
    const QImage raised = paint(Kind::Soft, Bevel::Raised, Bevel::None, 1);
    const QRgb topLeft = raised.pixel(0, 15), bottomRight = raised.pixel(39, 15);
    // Lighter and darker than the face, yet still tinted by it (blue stays the strongest).
    EXPECT_GT(qRed(topLeft), 100);
    EXPECT_LT(qRed(topLeft), 255);
    EXPECT_GT(qBlue(topLeft), qRed(topLeft));
    EXPECT_LT(qRed(bottomRight), 100);
    EXPECT_GT(qRed(bottomRight), 0);
    EXPECT_GT(qBlue(bottomRight), qRed(bottomRight));
    const QImage lowered = paint(Kind::Soft, Bevel::Lowered, Bevel::None, 1);
    // Lowered swaps the raised shades: the left edge takes the raised right-edge colour and the
    // right edge takes the raised left-edge colour.
    EXPECT_EQ(lowered.pixel(0, 15), bottomRight);
    EXPECT_EQ(lowered.pixel(39, 15), topLeft);
}
