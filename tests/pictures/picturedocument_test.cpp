/*
 * Exercises PictureDocument on a generated 120 by 80 picture. Registry operations stay inside the
 * selected region, or cover the whole picture without one. Crop reduces the picture to the
 * region's bounding rectangle. Press, drag and release move a copy of the selection, and a right
 * release restores the picture. Paste either replaces the picture or fills the selection. Each
 * test builds its own document, so no state is shared.
 */
#include "imaging/ops/geometry.h"
#include "imaging/ops/registry.h"
#include "pictures/model/picturedocument.h"
#include "support/imagebuilders.h"

#include <gtest/gtest.h>

using namespace pictures;

namespace {

// Tests call this again for the reference picture, so they rely on each call producing the same
// pixels.
QImage start()
{
    return testsupport::photoLike(120, 80, QImage::Format_RGB32, 5);
}

// Counts pixels that differ at points the region does not contain; zero means the edit stayed
// inside. Both images are read over before's size, so after must be at least as large.
int changedOutside(const QImage& before, const QImage& after, const Region& region)
{
    int count = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (!region.contains({x, y}) && before.pixel(x, y) != after.pixel(x, y))
                ++count;
    return count;
}

} // namespace

TEST(RegionProcessing, FlipInsideAnEllipseChangesNothingOutside)
{
    PictureDocument doc;
    doc.setPicture(start());
    const Region ellipse = Region::ellipse(QRect(20, 10, 60, 50));
    doc.setRegion(ellipse);
    doc.applyOperation(*imaging::ops::findOperation("flip"), {});
    EXPECT_EQ(changedOutside(start(), doc.picture(), ellipse), 0);
    EXPECT_NE(doc.picture(), start());
    // Inside: the selected area upside down.
    EXPECT_EQ(doc.picture().pixel(50, 12), start().pixel(50, 10 + 49 - 2));
    EXPECT_EQ(doc.region().bounds(), ellipse.bounds());
}

TEST(RegionProcessing, SizeChangingOperationStaysCentredOnTheSelection)
{
    PictureDocument doc;
    QImage picture = testsupport::solid(100, 100, qRgb(0, 0, 0));
    for (int y = 30; y < 50; ++y)
        for (int x = 20; x < 60; ++x)
            picture.setPixel(x, y, qRgb(255, 255, 255));
    doc.setPicture(picture);
    doc.setRegion(Region::rectangle(QRect(20, 30, 40, 20)));
    doc.applyOperation(*imaging::ops::findOperation("size"), {20, 10, false});
    // 20 x 10 centred on the old centre (40, 40); nothing outside the old area changes.
    EXPECT_EQ(doc.region().bounds(), QRect(30, 35, 20, 10));
    // (30,35) and (49,44) are opposite corners of the new 20 by 10 area, both taken from white;
    // (19,35) and (40,29) lie just left of and just above the old area and stay black.
    EXPECT_EQ(doc.picture().pixel(30, 35), qRgb(255, 255, 255));
    EXPECT_EQ(doc.picture().pixel(49, 44), qRgb(255, 255, 255));
    EXPECT_EQ(doc.picture().pixel(19, 35), qRgb(0, 0, 0));
    EXPECT_EQ(doc.picture().pixel(40, 29), qRgb(0, 0, 0));
}

TEST(RegionProcessing, AMedianInsideAnEllipseOnADarkPictureAddsNoLightAtTheEdge)
{
    // Dark grain: a white work copy around the shape would show as a light halo at its edge.
    QImage dark(90, 70, QImage::Format_RGB32);
    // Channels stay at most 49, 39 and 29, so qGray of any source pixel is about 41 at most and
    // the limit of 80 can only be crossed by light from outside the picture.
    for (int y = 0; y < dark.height(); ++y)
        for (int x = 0; x < dark.width(); ++x)
            dark.setPixel(x, y, qRgb(20 + (x * 7 + y * 3) % 30, 15 + (x + y * 5) % 25, 10 + (x * y) % 20));
    for (const char* id : {"median", "average", "oilify"}) {
        SCOPED_TRACE(id);
        PictureDocument doc;
        doc.setPicture(dark);
        doc.setRegion(Region::ellipse(QRect(15, 10, 60, 50)));
        const auto* op = imaging::ops::findOperation(id);
        doc.applyOperation(*op, {9});
        int lightest = 0;
        for (int y = 0; y < dark.height(); ++y)
            for (int x = 0; x < dark.width(); ++x)
                lightest = std::max(lightest, qGray(doc.picture().pixel(x, y)));
        EXPECT_LT(lightest, 80);
    }
}

TEST(RegionProcessing, WholePictureWithoutSelection)
{
    PictureDocument doc;
    doc.setPicture(start());
    doc.applyOperation(*imaging::ops::findOperation("reverse"), {});
    EXPECT_EQ(doc.picture().pixel(0, 0), start().pixel(119, 0));
}

TEST(Crop, EllipseLeavesItsBoundingRectangleAndNoSelectionSwitchesToRectangles)
{
    PictureDocument doc;
    doc.setPicture(start());
    // With no selection, crop reports false, leaves the picture as it was and switches the mark
    // mode to rectangles.
    EXPECT_FALSE(doc.crop());
    EXPECT_EQ(doc.markMode(), PictureDocument::MarkMode::Rectangle);
    EXPECT_EQ(doc.picture(), start());

    doc.setRegion(Region::ellipse(QRect(10, 20, 30, 40)));
    ASSERT_TRUE(doc.crop());
    // The crop keeps the ellipse's whole bounding rectangle, corners included: (0,0) comes from
    // (10,20) and (29,39) from (39,59).
    EXPECT_EQ(doc.picture().size(), QSize(30, 40));
    EXPECT_EQ(doc.picture().pixel(0, 0), start().pixel(10, 20));
    EXPECT_EQ(doc.picture().pixel(29, 39), start().pixel(39, 59));
}

TEST(Dragging, TwoDragsLeaveOneCopyAndRightClickRestores)
{
    const QImage base = start();
    PictureDocument doc;
    doc.setPicture(base);
    doc.setRegion(Region::rectangle(QRect(10, 10, 20, 20)));
    const QImage piece = base.copy(10, 10, 20, 20);

    auto dragBy = [&](QPoint from, QPoint by) {
        EXPECT_EQ(doc.press(Qt::LeftButton, from), PictureDocument::Press::InsideSelection);
        doc.drag(from + by);
        return doc.release(Qt::LeftButton);
    };
    auto r1 = dragBy(QPoint(15, 15), QPoint(40, 0));
    EXPECT_TRUE(r1.dropped && r1.moved);
    // The press at (15,15) moved by (40,0) shifts the 20 by 20 selection from x 10 to x 50.
    EXPECT_EQ(doc.region().bounds(), QRect(50, 10, 20, 20));
    auto r2 = dragBy(QPoint(55, 15), QPoint(0, 40));
    EXPECT_TRUE(r2.moved);
    EXPECT_EQ(doc.region().bounds(), QRect(50, 50, 20, 20));

    // The copy is at the last place, the first place shows the original pixels again, and the
    // start place was never touched.
    EXPECT_EQ(doc.picture().copy(50, 50, 20, 20), piece);
    EXPECT_EQ(doc.picture().copy(50, 10, 20, 20), base.copy(50, 10, 20, 20));
    EXPECT_EQ(doc.picture().copy(10, 10, 20, 20), piece);

    const auto restored = doc.release(Qt::RightButton);
    EXPECT_TRUE(restored.restored);
    EXPECT_EQ(doc.picture(), base);
}

TEST(Dragging, AClickWithoutMovingRecordsNothingAndOutsideDropsTheSelection)
{
    PictureDocument doc;
    doc.setPicture(start());
    doc.setRegion(Region::rectangle(QRect(10, 10, 20, 20)));
    doc.press(Qt::LeftButton, {12, 12});
    EXPECT_FALSE(doc.release(Qt::LeftButton).moved);
    // A press outside the selection clears it and leaves the picture unchanged.
    EXPECT_EQ(doc.press(Qt::LeftButton, {100, 70}), PictureDocument::Press::OutsideSelection);
    EXPECT_FALSE(doc.hasRegion());
    EXPECT_EQ(doc.picture(), start());
}

TEST(Dragging, APieceDroppedWhollyOffThePictureTakesTheSelectionWithIt)
{
    const QImage base = start();
    PictureDocument doc;
    doc.setPicture(base);
    doc.setRegion(Region::rectangle(QRect(10, 10, 20, 20)));
    doc.press(Qt::LeftButton, {15, 15});
    // Moves the grab point 170 pixels right, so the piece spans x 180 to 199, wholly past the 120
    // pixel width.
    doc.drag({15 + base.width() + 50, 15});
    EXPECT_TRUE(doc.release(Qt::LeftButton).dropped);
    EXPECT_FALSE(doc.hasRegion());
    EXPECT_EQ(doc.picture(), base); // copy semantics: the place it came from keeps its pixels
}

TEST(Dragging, RightClickAfterAnEditDoesNotThrowTheEditAway)
{
    PictureDocument doc;
    doc.setPicture(start());
    doc.applyOperation(*imaging::ops::findOperation("flip"), {});
    const QImage edited = doc.picture();
    doc.setRegion(Region::rectangle(QRect(5, 5, 10, 10)));
    // A right release with a fresh selection and no drag keeps the flipped picture rather than the
    // one set before the flip.
    doc.release(Qt::RightButton);
    EXPECT_EQ(doc.picture(), edited);
}

TEST(Clipboard, PasteWithAndWithoutSelection)
{
    const QImage clip = testsupport::solid(8, 6, qRgb(250, 0, 0));
    PictureDocument doc;
    doc.setPicture(start());
    EXPECT_FALSE(doc.paste(clip)); // replaces the whole picture, no version
    EXPECT_EQ(doc.picture().size(), QSize(8, 6));

    doc.setPicture(start());
    doc.setRegion(Region::rectangle(QRect(20, 20, 30, 30)));
    EXPECT_EQ(doc.copySource().size(), QSize(30, 30));
    EXPECT_TRUE(doc.paste(clip)); // into the selection: a version
    // The 8 by 6 clip lands at the selection's top-left, covering (20,20) to (27,25); (28,20) is
    // the first column past it and keeps its old pixel.
    EXPECT_EQ(doc.picture().pixel(20, 20), qRgb(250, 0, 0));
    EXPECT_EQ(doc.picture().pixel(27, 25), qRgb(250, 0, 0));
    EXPECT_EQ(doc.picture().pixel(28, 20), start().pixel(28, 20));
    // After pasting, the selection is gone and copySource falls back to the whole 120 by 80
    // picture.
    EXPECT_FALSE(doc.hasRegion());
    EXPECT_EQ(doc.copySource().size(), QSize(120, 80));
}
