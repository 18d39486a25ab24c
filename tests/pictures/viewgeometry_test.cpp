/*
 * Checks the pure geometry helpers of the picture view: zoom steps for the keys, where each
 * display mode places the picture in the viewport, mapping points between view and bitmap both
 * ways, and the client size that fits a picture at a given zoom.
 */
#include "pictures/model/viewgeometry.h"

#include <gtest/gtest.h>

using namespace pictures;

TEST(Zoom, KeySequences)
{
    // Applies the keys in order: '+' and '-' use the key steps, and any other character applies
    // `zoomImage`.
    auto press = [](int start, const std::string& keys) {
        int z = start;
        for (char k : keys)
            z = k == '+' ? zoom::plusKey(z) : k == '-' ? zoom::minusKey(z) : zoom::zoomImage(z);
        return z;
    };
    struct Case
    {
        int start;
        const char* keys;
        int result;
    } const cases[] = {{100, "+++++", 125}, {600, "+", 590}, {590, "+", 595}, {590, "++", 600}, {590, "+++", 590},
                       {5, "-", 5},         {10, "--", 5},   {600, "Z", 610}, {100, "++", 110}};
    for (const auto& c : cases)
        EXPECT_EQ(press(c.start, c.keys), c.result) << c.start << " " << c.keys;
}

TEST(DisplayRect, ModesPlaceThePicture)
{
    const QSize pic(400, 200), view(800, 600);
    struct Case
    {
        PaintSizeMode mode;
        int zoom;
        QSize picture, viewport;
        QRect expected;
    } const cases[] = {
        {PaintSizeMode::Normal, 100, pic, view, QRect(200, 200, 400, 200)},
        {PaintSizeMode::Zoom, 100, pic, view, QRect(200, 200, 400, 200)},
        {PaintSizeMode::Zoom, 50, pic, view, QRect(300, 250, 200, 100)},
        {PaintSizeMode::Zoom, 300, pic, view, QRect(0, 0, 1200, 600)},
        {PaintSizeMode::Stretch, 100, pic, view, QRect(0, 0, 800, 600)},
        {PaintSizeMode::Fit, 100, pic, view, QRect(0, 100, 800, 400)},
        {PaintSizeMode::FitSides, 100, pic, view, QRect(200, 200, 400, 200)},
        {PaintSizeMode::Normal, 100, QSize(2000, 100), view, QRect(0, 250, 2000, 100)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayRect(c.mode, c.zoom, c.picture, c.viewport), c.expected) << int(c.mode) << " " << c.zoom;
}

TEST(DisplayRect, CoordinatesMapBothWays)
{
    const QRect display(100, 50, 200, 100); // a 400 x 200 picture shown at half size
    const QSize pic(400, 200);
    EXPECT_EQ(viewToBitmap(QPoint(100, 50), display, pic), QPointF(0, 0));
    // The view point minus the offset (100, 50) is (100, 50), and scaling by 400 / 200 = 2 gives
    // (200, 100).
    EXPECT_EQ(viewToBitmap(QPoint(200, 100), display, pic), QPointF(200, 100));
    EXPECT_EQ(bitmapToView(QPointF(200, 100), display, pic), QPoint(200, 100));
    // At 50 percent the picture is 320 × 240, and the window adds 230 to the width and 88 to the
    // height around it.
    EXPECT_EQ(snapClientSize(QSize(640, 480), 50), QSize(320 + 230, 240 + 88));
}
