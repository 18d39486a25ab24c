/*
 * Checks media::printlayout's arithmetic directly, then paints a PrintJob into a letter-size PDF
 * with zero margins and measures it with pdfcheck. The 241×316 preview panel maps onto an 8 × 10.5
 * inch area. A panel pixel therefore spans 8 / 241 inch across and 10.5 / 316 inch down, and each
 * check traces a box or text position through that mapping.
 */
#include "media/model/printlayout.h"
#include "pdfcheck.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

using namespace media::printlayout;

TEST(PrintLayout, ScrollBarsSizeOrMoveTheBox)
{
    const QSize panel = kPanelSize;
    const QRect box(24, 44, 193, 133);
    // The expectations fit range × percent / 100, truncated, less the offset. For example, 283 at
    // 50 is 141.5, truncated to 141, less 42 gives 99. Likewise 283 at 100 gives 241, and 351 at 0
    // gives −35.
    EXPECT_EQ(scrollValue(283, 100, kHorizontalOffset), 241);
    EXPECT_EQ(scrollValue(283, 50, kHorizontalOffset), 99); // 141.5 truncated
    EXPECT_EQ(scrollValue(351, 0, kVerticalOffset), -35);

    struct Case
    {
        const char* what;
        bool horizontal;
        ScrollMode mode;
        int value;
        QRect expected;
    } cases[] = {
        {"wider", true, ScrollMode::Size, 241, {24, 44, 241, 133}},
        {"never below a pixel", true, ScrollMode::Size, -42, {24, 44, 1, 133}},
        {"taller", false, ScrollMode::Size, 200, {24, 44, 193, 200}},
        {"moved right", true, ScrollMode::Position, 40, {40, 44, 193, 133}},
        {"left of the panel: home", true, ScrollMode::Position, -42, {20, 44, 193, 133}},
        {"right of the panel: home", true, ScrollMode::Position, 242, {20, 44, 193, 133}},
        {"moved down", false, ScrollMode::Position, 300, {24, 300, 193, 133}},
        {"above the panel: home", false, ScrollMode::Position, -35, {24, 44, 193, 133}},
        {"below the panel: home", false, ScrollMode::Position, 317, {24, 44, 193, 133}},
    };
    // Size mode sets the width or height to the value, never below 1. Position mode moves the box
    // to the value, unless that leaves the panel (below 0, or past 241 across or 316 down). In
    // that case the box returns home to x = 20 or y = 44.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.horizontal ? applyHorizontal(box, c.mode, c.value, panel)
                               : applyVertical(box, c.mode, c.value, panel),
                  c.expected);
    }
}

TEST(PrintLayout, BoxFollowsThePictureAndTheDescriptionFollowsTheBox)
{
    // The box takes the picture's size clipped to the default box side by side, without keeping
    // the aspect ratio, so 4000×3000 gives 193×133.
    EXPECT_EQ(boxForPicture(kDefaultBox, {100, 50}), QSize(100, 50));
    EXPECT_EQ(boxForPicture(kDefaultBox, {4000, 3000}), QSize(193, 133));
    EXPECT_EQ(boxForPicture(kDefaultBox, {100, 3000}), QSize(100, 133));
    EXPECT_EQ(centredLeft(241, 193), 24);
    EXPECT_EQ(centredLeft(241, 100), 71); // 70.5 rounded
    // The description sits at its home top unless the box reaches lower. A box starting at 100 and
    // 200 pixels tall puts it at 100 + 200 + 2 = 302.
    EXPECT_EQ(descriptionTop({24, 44, 193, 133}), kDescriptionHomeTop);
    EXPECT_EQ(descriptionTop({24, 100, 193, 200}), 302);
    // Any kind of line break, blank lines included, collapses to a single space, and a trailing
    // break is dropped.
    EXPECT_EQ(descriptionLine("First line\nsecond\r\n\nthird\n"), "First line second third");
}

TEST(PrintLayout, PagePlacementInDevicePixels)
{
    // A 193-pixel box of a 241-pixel panel is 6.4 inches of the 8-inch line.
    const QRect r = pictureRect(kPanelSize, {24, 44, 193, 133}, 600, 300);
    // At 600 dpi across and 300 down, left is 24 / 241 × 8 × 600 ≈ 478.0 and width 193 / 241 × 8 ×
    // 600 ≈ 3843.98, kept as 3843. Top is 44 / 316 × 10.5 × 300 ≈ 438.6, kept as 438, and height ≈
    // 1325.8 is kept as 1325.
    EXPECT_EQ(r, QRect(478, 438, 3843, 1325));
    EXPECT_NEAR(r.width() / 600.0, 6.4, 0.01);
    // Centring on the 8-inch line: 4 × 600 = 2400, less half the 1000-pixel text width, gives
    // 1900.
    EXPECT_EQ(centredTextX(600, 1000), 1900);
    EXPECT_EQ(descriptionY(212, 316, 300), 2188); // (10.5 x 212 / 316 + 0.25) x 300 = 2188.3
}

TEST(PrintLayout, PrintedPdfHasTheSizesOfThePreview)
{
    testsupport::TempProgramFolder dir;
    const QString pdf = dir.filePath("page.pdf");
    {
        // The writer and painter live in their own scope, so painting ends and the PDF is finished
        // before pdfimages reads it.
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        PrintJob job;
        job.picture = testsupport::solid(640, 441, qRgb(230, 20, 20)); // 100 pixels per inch at 6.4 inches
        job.box = QRect(24, 60, 193, 133);
        job.title = "Summer by the Sea";
        job.titleFont = QFont("DejaVu Sans", 20, QFont::Bold);
        job.description = "Two lines\nof description";
        job.descriptionFont = QFont("DejaVu Sans", 10);
        QPainter painter(&writer);
        paintPage(painter, writer.logicalDpiX(), writer.logicalDpiY(), job);
    }
    const pdfcheck::PlacedImage placed = pdfcheck::firstImage(pdf);
    ASSERT_EQ(placed.width, 640);
    EXPECT_NEAR(placed.width / placed.xPpi, 6.4, 0.05);
    // Down a 10.5-inch area, 133 of 316 panel pixels is about 4.42 inches of placed height.
    EXPECT_NEAR(placed.height / placed.yPpi, 10.5 * 133 / 316, 0.05);

    const int dpi = 72;
    const QImage page = pdfcheck::render(pdf, dpi);
    ASSERT_FALSE(page.isNull());
    const QRect picture = pdfcheck::inkBox(page, page.rect(), pdfcheck::isRed);
    EXPECT_NEAR(picture.width() / double(dpi), 6.4, 0.05);
    EXPECT_NEAR(picture.left() / double(dpi), 8.0 * 24 / 241, 0.05);
    EXPECT_NEAR(picture.top() / double(dpi), 10.5 * 60 / 316, 0.05);

    // The title: centred on the 8-inch line, its top one inch down.
    const QRect title = pdfcheck::inkBox(page, QRect(0, 0, page.width(), picture.top() - 2), pdfcheck::isDark);
    ASSERT_FALSE(title.isEmpty());
    EXPECT_NEAR((title.left() + title.right() + 1) / 2.0 / dpi, 4.0, 0.05);
    EXPECT_NEAR(title.top() / double(dpi), 1.0, 0.1);
    // At 72 dpi, dpi pixels is exactly one inch, so the title must not start above the one-inch
    // line.
    EXPECT_GE(title.top(), dpi);

    // The description: one line, centred, a quarter inch below where its label stands.
    const QRect description =
        pdfcheck::inkBox(page, QRect(0, picture.bottom() + 2, page.width(), page.height()), pdfcheck::isDark);
    ASSERT_FALSE(description.isEmpty());
    EXPECT_NEAR((description.left() + description.right() + 1) / 2.0 / dpi, 4.0, 0.05);
    // The label top of 212 puts the printed description at 10.5 × 212 / 316 + 0.25 ≈ 7.29 inches.
    EXPECT_NEAR(description.top() / double(dpi), 10.5 * 212 / 316 + 0.25, 0.1);
    EXPECT_LT(description.height(), dpi / 4); // a single line of 10-point type
}
