/*
 * Checks the shape catalogue and drawShape by drawing onto pictures from the test-support image
 * builders. The catalogue test pins chosen rows and requires distinct codes. The drawing tests
 * draw each catalogue code into a fixed box and probe single pixels at fractions of that box. They
 * use changesBetween to require that nothing changes outside the box and its shadow copy. The
 * helper plain gives a borderless spec with a purple fill, so a probed pixel is either the fill or
 * the untouched grey; tests then switch on borders, bands, shadow or background one at a time.
 */
#include "drawtesthelpers.h"
#include "imaging/draw/shapes.h"
#include "imaging/ops/context.h"
#include "support/imagebuilders.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace imaging::draw;

namespace {

// Background of the solid test pictures: a probe expects either this colour or the fill colour.
constexpr QRgb kGrey = 0xff808080;
constexpr QRgb kPurple = 0xff800080;
constexpr QRgb kWhite = 0xffffffff;

// Sets only the code, the box, the purple fill and a border thickness of zero, so no border colour
// mixes into probed pixels; every other field keeps the ShapeSpec default.
ShapeSpec plain(int code, const QRect& box)
{
    ShapeSpec s;
    s.code = code;
    s.box = box;
    s.fill = kPurple;
    s.borderThickness = 0;
    return s;
}

} // namespace

TEST(ShapeCatalogue, HoldsTheRowsOfTheListInOrder)
{
    const auto& rows = shapeCatalogue();
    // 91 rows in all; with the uniqueness check below, 80 of them carry distinct codes, so 11 rows
    // are class terminators.
    ASSERT_EQ(rows.size(), 91u);
    struct Case
    {
        int row;
        const char* name;
        int code;
    } const cases[] = {
        {0, "Rectangle", 2000},
        {1, "Rounded rectangle", 2001},
        {2, "Number of shapes in this class.", 2001},
        {3, "Square", 1000},
        {16, "Circle", 7000},
        {17, "Circle 90\u00b0 left-top", 7001},
        {28, "Circle 270\u00b0 right-bottom", 7012},
        {42, "Ellipse 270\u00b0 right-bottom", 8012},
        {55, "Right triangle right-bottom", 5011},
        {61, "Line", 6004},
        {69, "Star 36 points", 9005},
        {89, "Arrow4 left and top and right and bottom", 11014},
        {90, "Number of shapes in this class.", 11014},
    };
    // Rows 2 and 90 are terminator rows: they are named "Number of shapes in this class." and
    // repeat the code of the row before, 2001 and 11014.
    for (const Case& c : cases) {
        EXPECT_EQ(rows[size_t(c.row)].name, QString::fromUtf8(c.name)) << c.row;
        EXPECT_EQ(rows[size_t(c.row)].code, c.code) << c.row;
    }
    QSet<int> codes;
    for (size_t i = 0; i < rows.size(); ++i) {
        // A terminator copies the previous row's code, so it cannot be row 0; it is kept out of
        // the set so that its repeated code does not count as a duplicate.
        if (rows[i].name == "Number of shapes in this class.") {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(rows[i].code, rows[i - 1].code) << "row " << i << " repeats the class's last code";
            continue;
        }
        EXPECT_FALSE(codes.contains(rows[i].code)) << rows[i].code;
        codes.insert(rows[i].code);
    }
    EXPECT_EQ(codes.size(), 80);
}

TEST(DrawShape, EveryShapeDrawsInsideItsBoxAndItsShadow)
{
    // Each variant is drawn for every catalogue row: no shadow, a shadow to the lower right with
    // both bands, an outline-only shape with a shadow to the upper left, and an opaque background.
    struct Variant
    {
        const char* name;
        int shadowX, shadowY;
        BandStyle inner, outer;
        bool filled, opaque;
    } const variants[] = {
        {"plain", 0, 0, BandStyle::None, BandStyle::None, true, false},
        {"bands and shadow", 3, 2, BandStyle::Raised, BandStyle::Inset, true, false},
        {"outline, shadow up-left", -4, -3, BandStyle::Inset, BandStyle::None, false, false},
        {"opaque", 1, 1, BandStyle::None, BandStyle::Raised, true, true},
    };
    const QRect box(25, 20, 64, 42);
    for (const ShapeRow& row : shapeCatalogue())
        for (const Variant& v : variants) {
            SCOPED_TRACE((row.name + " / " + v.name).toStdString());
            ShapeSpec s;
            s.code = row.code;
            s.box = box;
            s.shadowX = v.shadowX;
            s.shadowY = v.shadowY;
            s.inner = v.inner;
            s.outer = v.outer;
            s.filled = v.filled;
            s.opaqueBackground = v.opaque;
            const QImage before = testsupport::photoLike(120, 90);
            QImage picture = before;
            drawShape(picture, s);
            // The box plus its copy moved by the shadow offset; for "bands and shadow" these are
            // QRect(25, 20, 64, 42) and QRect(28, 22, 64, 42).
            const QRegion allowed = QRegion(box) + QRegion(box.translated(v.shadowX, v.shadowY));
            const Changes c = changesBetween(before, picture, allowed);
            // At least 61 changed pixels show that the shape was drawn. An empty outside region
            // shows that no band, shadow or opaque background spills past the two boxes.
            EXPECT_GT(c.count, 60);
            EXPECT_TRUE(c.outside.isEmpty());
        }
}

TEST(DrawShape, UnknownCodesThrowAndLeaveThePicture)
{
    // Codes one past a class's last code (1002, 2002, 3004, 6006, 7013, 9006, 10003, 11015), codes
    // in gaps between classes, and zero or negative codes.
    for (int code : {0, -1, 999, 1002, 2002, 3004, 6006, 7013, 9006, 10003, 11015, 12000, 20000}) {
        const QImage before = testsupport::photoLike(40, 40);
        QImage picture = before;
        // The path builder and the drawing call must both reject the code with BadParameter, and
        // the comparison below requires the throw to come before anything is painted.
        EXPECT_THROW(shapePath(code, QRectF(0, 0, 20, 20)), imaging::ops::BadParameter) << code;
        EXPECT_THROW(drawShape(picture, plain(code, QRect(2, 2, 30, 30))), imaging::ops::BadParameter) << code;
        EXPECT_EQ(changesBetween(before, picture).count, 0) << code;
    }
}

TEST(DrawShape, ShapesSitInTheirBoxAsNamed)
{
    // Points as fractions of an 80 x 60 box: filled with the shape colour or left alone.
    struct Probe
    {
        double fx, fy;
        bool in;
    };
    struct Case
    {
        int code;
        const char* what;
        std::vector<Probe> probes;
    } const cases[] = {
        {2000, "rectangle", {{0.02, 0.02, true}, {0.98, 0.97, true}}},
        {2001, "rounded rectangle", {{0.01, 0.01, false}, {0.5, 0.02, true}}},
        {1000, "square: side = height, at the left", {{0.7, 0.95, true}, {0.8, 0.5, false}}},
        {3000,
         "parallelogram left: top edge moved left",
         {{0.05, 0.05, true}, {0.02, 0.95, false}, {0.98, 0.05, false}}},
        {3002, "parallelogram top: left edge moved up", {{0.02, 0.02, true}, {0.98, 0.02, false}, {0.02, 0.98, false}}},
        {4002, "trapezoid top: narrow at the top", {{0.05, 0.05, false}, {0.5, 0.05, true}, {0.02, 0.97, true}}},
        {4000, "trapezoid left: narrow at the left", {{0.02, 0.05, false}, {0.02, 0.5, true}, {0.98, 0.02, true}}},
        {7000, "circle: diameter = height", {{0.375, 0.5, true}, {0.9, 0.5, false}}},
        {8001, "ellipse 90° left-top", {{0.95, 0.95, true}, {0.05, 0.05, false}, {0.05, 0.95, true}}},
        {8004, "ellipse 90° right-bottom", {{0.05, 0.05, true}, {0.95, 0.95, false}}},
        {8005, "ellipse 180° left", {{0.95, 0.05, true}, {0.05, 0.05, false}, {0.05, 0.5, true}}},
        {8008, "ellipse 180° bottom", {{0.05, 0.05, true}, {0.95, 0.05, true}, {0.05, 0.95, false}}},
        {8009, "ellipse 270° left-top", {{0.3, 0.3, false}, {0.7, 0.3, true}, {0.3, 0.7, true}, {0.7, 0.7, true}}},
        {8012, "ellipse 270° right-bottom", {{0.7, 0.7, false}, {0.3, 0.3, true}}},
        {5002,
         "equilateral top: apex up, base = 2/√3 height",
         {{0.43, 0.1, true}, {0.1, 0.1, false}, {0.95, 0.9, false}}},
        {5006, "isosceles top", {{0.5, 0.05, true}, {0.1, 0.1, false}, {0.05, 0.98, true}}},
        {5004, "isosceles left", {{0.05, 0.5, true}, {0.1, 0.1, false}, {0.98, 0.02, true}}},
        {5008, "right triangle left-top", {{0.05, 0.05, true}, {0.9, 0.9, false}}},
        {5011, "right triangle right-bottom", {{0.95, 0.95, true}, {0.1, 0.1, false}}},
        {6001, "diamond", {{0.5, 0.5, true}, {0.1, 0.1, false}}},
        {9001, "star 5", {{0.5, 0.05, true}, {0.5, 0.5, true}, {0.5, 0.97, false}}},
        {10000, "cross small", {{0.5, 0.05, true}, {0.3, 0.05, false}, {0.05, 0.5, true}}},
        {11000, "arrow left", {{0.05, 0.5, true}, {0.02, 0.1, false}, {0.98, 0.5, true}, {0.98, 0.1, false}}},
        {11003, "arrow bottom", {{0.5, 0.98, true}, {0.1, 0.98, false}, {0.5, 0.02, true}}},
        {11006, "arrow2 left and top", {{0.06, 0.5, true}, {0.5, 0.02, true}, {0.98, 0.5, false}, {0.5, 0.98, false}}},
        {11014,
         "arrow4",
         {{0.06, 0.5, true}, {0.94, 0.5, true}, {0.5, 0.02, true}, {0.5, 0.98, true}, {0.1, 0.1, false}}},
    };
    const QRect box(10, 10, 80, 60);
    for (const Case& c : cases) {
        QImage picture = testsupport::solid(100, 80, kGrey);
        drawShape(picture, plain(c.code, box));
        for (const Probe& p : c.probes) {
            // Fractions map to whole pixels from the box corner. For the circle probe (0.375, 0.5)
            // this gives (10 + 30, 10 + 30) = (40, 40), the centre of a circle of diameter 60
            // placed at the left. The probe (0.9, 0.5) gives x = 82, past that circle's right edge
            // at 70.
            const QPoint at(box.x() + int(p.fx * box.width()), box.y() + int(p.fy * box.height()));
            EXPECT_EQ(picture.pixel(at), p.in ? kPurple : kGrey) << c.what << " at " << p.fx << "," << p.fy;
        }
    }
}

TEST(DrawShape, BordersBandsShadowAndBackground)
{
    const QRect box(10, 10, 60, 40);
    auto at = [&](const ShapeSpec& s, QPoint p) {
        QImage picture = testsupport::solid(90, 70, kGrey);
        drawShape(picture, s);
        return picture.pixel(p);
    };
    // Edge pixels of box (10, 10, 60, 40): rows 10 and 49 are its first and last rows, columns 10
    // and 69 its first and last columns, and (40, 30) is its centre.
    const QPoint top(40, 10), bottom(40, 49), left(10, 30), right(69, 30), middle(40, 30);
    // Steps d pixels inward from an edge: down from the top row, up from the bottom row. colBeside
    // does the same, rightward from the left column and leftward from the right column.
    auto rowBelow = [](QPoint p, int d) { return p.y() < 30 ? p + QPoint(0, d) : p - QPoint(0, d); };
    auto colBeside = [](QPoint p, int d) { return p.x() < 40 ? p + QPoint(d, 0) : p - QPoint(d, 0); };

    ShapeSpec bordered = plain(2000, box);
    // A 2-pixel border covers rows 10-11 and 48-49 (d = 0 and 1), so row 12, which is
    // rowBelow(top, 2), is already fill.
    bordered.borderThickness = 2;
    bordered.border = 0xff00ff00;
    for (QPoint p : {top, bottom})
        for (int d : {0, 1})
            EXPECT_EQ(at(bordered, rowBelow(p, d)), 0xff00ff00u) << p.y() << " " << d;
    EXPECT_EQ(at(bordered, rowBelow(top, 2)), kPurple);
    EXPECT_EQ(at(bordered, middle), kPurple);

    // One raised band inside the border: white (the highlight) at the top and left, a dark
    // shade at the bottom and right; inset swaps them. The inner band sits inside the outer.
    for (BandStyle style : {BandStyle::Raised, BandStyle::Inset})
        for (bool asOuter : {true, false}) {
            ShapeSpec s = bordered;
            (asOuter ? s.outer : s.inner) = style;
            (asOuter ? s.outerHighlight : s.innerHighlight) = kWhite;
            // The band shows the given highlight on its lit side and a fixed dark shade on the
            // other side; raised and inset swap which side is which.
            const QRgb lit = style == BandStyle::Raised ? kWhite : 0xff737373;
            const QRgb unlit = style == BandStyle::Raised ? 0xff737373 : kWhite;
            // Inside the 2-pixel border the band is probed at row 12, column 13, row 46 and column
            // 67, and row 14 must be fill again.
            EXPECT_EQ(at(s, rowBelow(top, 2)), lit);
            EXPECT_EQ(at(s, colBeside(left, 3)), lit);
            EXPECT_EQ(at(s, rowBelow(bottom, 3)), unlit);
            EXPECT_EQ(at(s, colBeside(right, 2)), unlit);
            EXPECT_EQ(at(s, rowBelow(top, 4)), kPurple);
        }
    ShapeSpec both = bordered;
    both.outer = BandStyle::Raised;
    both.outerHighlight = kWhite;
    both.inner = BandStyle::Raised;
    both.innerHighlight = 0xffffff00;
    // With both bands present, the outer band is found at row 13 and the inner band at row 14, and
    // the fill resumes by row 16.
    EXPECT_EQ(at(both, rowBelow(top, 3)), kWhite);
    EXPECT_EQ(at(both, rowBelow(top, 4)), 0xffffff00u);
    EXPECT_EQ(at(both, rowBelow(top, 6)), kPurple);
    both.innerHighlight = 0xff000000; // too dark to shade: the lit side is lifted
    EXPECT_NE(at(both, rowBelow(top, 4)), 0xff000000u);
    EXPECT_EQ(at(both, rowBelow(bottom, 4)), 0xff000000u);

    // Outline only: the inside keeps the picture.
    ShapeSpec hollow = bordered;
    hollow.filled = false;
    EXPECT_EQ(at(hollow, middle), kGrey);
    EXPECT_EQ(at(hollow, top), 0xff00ff00u);

    // Shadow: a copy in the shadow colour under the shape, moved by the depth.
    ShapeSpec shaded = plain(8000, box);
    shaded.shadowX = 4;
    shaded.shadowY = 3;
    shaded.shadow = 0xff000000;
    // The ellipse spans columns 10-69. Its shadow, moved 4 right and 3 down, reaches column 72 at
    // row 32, while (12, 12) lies outside both ellipses near the box corner.
    EXPECT_EQ(at(shaded, QPoint(72, 32)), 0xff000000u) << "beside the right edge";
    EXPECT_EQ(at(shaded, middle), kPurple);
    EXPECT_EQ(at(shaded, QPoint(12, 12)), kGrey);

    // Opaque background: the box's corners outside an ellipse take the background colour.
    ShapeSpec opaque = plain(8000, box);
    opaque.opaqueBackground = true;
    opaque.background = kWhite;
    EXPECT_EQ(at(opaque, QPoint(11, 11)), kWhite);
    EXPECT_EQ(at(plain(8000, box), QPoint(11, 11)), kGrey);
}

TEST(DrawShape, TheLineIsADiagonalOfBorderThickness)
{
    // In the square box 10..69 the line runs from top left to bottom right through (40, 40); (65,
    // 15) and (15, 65) lie in the other two corners, away from it.
    ShapeSpec s = plain(6004, QRect(10, 10, 60, 60));
    s.border = 0xff0000ff;
    // Thickness 0 must still draw a visible line through the centre.
    for (int thickness : {0, 1, 6}) {
        s.borderThickness = thickness;
        QImage picture = testsupport::solid(80, 80, kGrey);
        drawShape(picture, s);
        EXPECT_NE(picture.pixel(40, 40), kGrey) << thickness;
        EXPECT_EQ(picture.pixel(65, 15), kGrey) << thickness;
        EXPECT_EQ(picture.pixel(15, 65), kGrey) << thickness;
        if (thickness == 6)
            EXPECT_EQ(picture.pixel(41, 39), 0xff0000ffu) << "three pixels to either side of the diagonal";
    }
}

TEST(DrawShape, EmptyBoxesAndBoxesOffThePicture)
{
    const QImage before = testsupport::photoLike(50, 40);
    // Zero width, zero height, negative width, and a box lying wholly below and to the right of
    // the 50 x 40 picture must each leave every pixel as it was.
    for (const QRect& box : {QRect(5, 5, 0, 20), QRect(5, 5, 20, 0), QRect(5, 5, -10, 10), QRect(60, 50, 20, 20)}) {
        QImage picture = before;
        drawShape(picture, plain(8000, box));
        EXPECT_EQ(changesBetween(before, picture).count, 0);
    }
    // A huge box hanging over the picture: only the picture's part is computed and drawn.
    QImage picture = before;
    // A box more than 160 times the picture's width, drawn with a raised band, must change some
    // pixels and leave the picture's size unchanged.
    ShapeSpec big = plain(9003, QRect(-4000, -3000, 8050, 6040));
    big.inner = BandStyle::Raised;
    drawShape(picture, big);
    EXPECT_GT(changesBetween(before, picture).count, 0);
    EXPECT_EQ(picture.size(), before.size());
}
