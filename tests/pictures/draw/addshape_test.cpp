/*
 * Tests the shape dialog TAddShape1. The ShapeDialog fixture makes a temporary program folder
 * holding the background picture, sets up globals with the picture tab's starting shape values,
 * and replaces the colour picker and help with members that tests control or read. Tests click
 * list rows with real mouse clicks and read the dialog's preview image. changedArea compares that
 * image with the background, or with an earlier preview, to find where something was drawn. Shape
 * choices are checked through g.ShapeKind codes and g.ShapeListIndex, size fields through
 * ShapeWidth and ShapeHeight.
 */
#include "imaging/draw/shapes.h"
#include "pictures/draw/addshape.h"
#include "support/imagebuilders.h"
#include "support/modaldriver.h"
#include "support/tempprogramfolder.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::clickButton;
using testsupport::whenModal;

using namespace pictures;

namespace {

struct ShapeDialog
{
    // The folder is a member, so the background file lives as long as the fixture.
    testsupport::TempProgramFolder dir;
    core::TGlobals g;
    std::unique_ptr<TAddShape1> form;
    QImage background = testsupport::photoLike(160, 160);
    std::optional<QColor> nextColour;
    QStringList helpPages;

    ShapeDialog()
    {
        core::SetDefaultColors(g);
        // The values the picture tab starts with.
        g.ShapeKind = 8012;
        g.ShapeWidth = 20;
        g.ShapeHeight = 20;
        g.ShapeColor = core::colors::clPurple;
        g.ProgramFolder = dir.path();
        // The background is saved as PNG so its pixels stay exact, whatever the name says.
        // changedArea against the in-memory background then finds only drawn pixels.
        background.save(dir.filePath("a.jpg"), "PNG"); // lossless, whatever the name says
        // The form is built only after ProgramFolder points at the folder and the background is
        // written.
        form = std::make_unique<TAddShape1>(g);
        // The picker returns nextColour; leaving it empty acts as a cancelled colour dialog.
        form->pickColor = [this](QColor) { return nextColour; };
        form->showHelp = [this](const QString& page) { helpPages << page; };
    }

    void clickRow(int row)
    {
        QListWidgetItem* item = form->ListBox1->item(row);
        // Scrolling first brings the row into view, so visualItemRect gives a point inside the
        // viewport even for row 90.
        form->ListBox1->scrollToItem(item);
        QTest::mouseClick(form->ListBox1->viewport(), Qt::LeftButton, {},
                          form->ListBox1->visualItemRect(item).center());
    }

    QRadioButton* radio(QGroupBox* group, const QString& caption)
    {
        // Finds a band radio button by its caption; returns null if no button in the group has it.
        for (QRadioButton* r : group->findChildren<QRadioButton*>())
            if (r->text() == caption)
                return r;
        return nullptr;
    }
};

// Where the preview differs from its background.
QRect changedArea(const QImage& a, const QImage& b)
{
    // Joining a 1x1 rectangle for each differing pixel gives their bounding box. An identical pair
    // gives an empty QRect. Both images are read at a's size.
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

TEST(AddShape, ListsTheCatalogueAndClicksSetTheShapeKind)
{
    ShapeDialog d;
    d.form->show();
    ASSERT_EQ(d.form->ListBox1->count(), 91);
    for (int i = 0; i < 91; ++i)
        ASSERT_EQ(d.form->ListBox1->item(i)->text(), imaging::draw::shapeCatalogue()[size_t(i)].name);
    // Row and code pairs. Rows 1 and 2 both give 2001, and the clicks go back and forth, so each
    // code must come from the row clicked, not from the order of clicks.
    const std::pair<int, int> clicks[] = {{0, 2000}, {2, 2001}, {3, 1000}, {1, 2001}, {90, 11014}, {17, 7001}};
    for (const auto& [row, code] : clicks) {
        d.clickRow(row);
        EXPECT_EQ(d.g.ShapeKind, code) << row;
    }
    // Row 17's name contains a degree sign, built from UTF-8.
    EXPECT_EQ(d.form->ListBox1->item(17)->text(), QString::fromUtf8("Circle 90\u00b0 left-top"));
    EXPECT_EQ(d.form->objectName(), "AddShape1");
    EXPECT_EQ(d.form->windowTitle(), "Add Shapes to Picture or Image");
    EXPECT_EQ(d.form->ListBox1->toolTip(), "Select Shape to Draw on Image");
}

TEST(AddShape, ShowPresetsTheControlsAndDrawsThePreviewOnAFreshBackground)
{
    ShapeDialog d;
    d.g.ShapeWidth = 30;
    d.g.ShapeHeight = 40;
    d.g.ShapeListIndex = 16; // "Circle"
    // Band styles set before show appear as checked radios: 1 as Inset, 2 as Raised.
    d.form->setInnerBandStyle(1);
    d.form->setOuterBandStyle(2);
    d.form->show();
    // Text1 shows the height (40) and Text2 the width (30).
    EXPECT_EQ(d.form->Text1->text(), "40");
    EXPECT_EQ(d.form->Text2->text(), "30");
    EXPECT_EQ(d.form->ListBox1->currentRow(), 16);
    EXPECT_EQ(d.g.ShapeKind, 7000);
    EXPECT_TRUE(d.radio(d.form->RDINNER, "Inset")->isChecked());
    EXPECT_TRUE(d.radio(d.form->RDOUTER, "Raised")->isChecked());

    const QImage circle = d.form->preview();
    ASSERT_EQ(circle.size(), QSize(160, 160));
    // The shape's box at the top-left corner, plus the one-pixel shadow.
    EXPECT_EQ(changedArea(d.background, circle), QRect(0, 0, 31, 41));
    // The point 15,20 lies inside the circle; 0xff800080 is the opaque purple set as ShapeColor in
    // the fixture.
    EXPECT_EQ(circle.pixel(15, 20), 0xff800080u) << "filled in the shape colour";

    d.clickRow(0); // rectangle
    const QImage rectangle = d.form->preview();
    EXPECT_NE(changedArea(circle, rectangle), QRect());
    d.clickRow(16);
    // Going back to the circle reproduces the first preview exactly, so nothing of the rectangle
    // is left behind.
    EXPECT_EQ(changedArea(circle, d.form->preview()), QRect()) << "each shape is drawn on a fresh background";
}

TEST(AddShape, WithoutTheBackgroundFileThePreviewIsWhite)
{
    ShapeDialog d;
    // With the background file missing, the preview keeps its 160x160 size. It is white away from
    // the shape, while the default 20x20 shape still covers 10,10.
    d.form->programFolder = d.dir.filePath("missing");
    d.form->show();
    const QImage preview = d.form->preview();
    ASSERT_EQ(preview.size(), QSize(160, 160));
    EXPECT_EQ(preview.pixel(150, 150), 0xffffffffu);
    EXPECT_EQ(preview.pixel(10, 10), 0xff800080u);
}

TEST(AddShape, SizeFieldsTakeDecimalNumbersOrZeroOnLeaving)
{
    // Surrounding spaces are trimmed and a minus sign is accepted. A unit suffix, a hex prefix,
    // letters or empty text all give 0.
    const std::pair<const char*, int> cases[] = {{"20", 20},  {" 7 ", 7},  {"abc", 0}, {"", 0},
                                                 {"12px", 0}, {"0x10", 0}, {"-5", -5}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(shapeSizeFromText(text), value) << text;

    ShapeDialog d;
    whenModal([&](QWidget* dialog) {
        // Focus moves (and so "leaving") happen only in the active window.
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog)) {
            ADD_FAILURE() << "the dialog never became active";
            clickButton(dialog, "CancelBtn");
            return;
        }
        QLineEdit* width = d.form->Text2;
        width->setFocus();
        width->selectAll();
        QTest::keyClicks(width, "abc");
        // Tab moves focus out of the field, and leaving the field is what stores its value.
        QTest::keyClick(width, Qt::Key_Tab); // leaving the field stores it
        EXPECT_EQ(d.g.ShapeWidth, 0);
        // A zero-wide shape changes no pixel at all, not even a shadow.
        EXPECT_EQ(changedArea(d.background, d.form->preview()), QRect()) << "a zero-wide shape draws nothing";

        QLineEdit* height = d.form->Text1;
        height->setFocus();
        height->selectAll();
        QTest::keyClicks(height, "55");
        QTest::keyClick(height, Qt::Key_Tab);
        EXPECT_EQ(d.g.ShapeHeight, 55);

        // setText does not leave the field, so only OK's own reading can store 33.
        width->setText("33");
        clickButton(dialog, "OKBtn1");
    });
    // The index is set before exec; showing presets row 3, and OK stores it back with that row's
    // code 1000.
    d.g.ShapeListIndex = 3;
    EXPECT_EQ(d.form->exec(), QDialog::Accepted);
    EXPECT_EQ(d.g.ShapeWidth, 33) << "OK reads both fields";
    EXPECT_EQ(d.g.ShapeHeight, 55);
    EXPECT_EQ(d.g.ShapeListIndex, 3);
    EXPECT_EQ(d.g.ShapeKind, 1000);
}

TEST(AddShape, OkStoresTheRowAndCancelLeavesIt)
{
    ShapeDialog d;
    whenModal([&](QWidget* dialog) {
        d.clickRow(2);
        d.form->Text1->setText("64");
        d.form->Text2->setText("48");
        clickButton(dialog, "OKBtn1");
    });
    EXPECT_EQ(d.form->exec(), QDialog::Accepted);
    EXPECT_EQ(d.g.ShapeListIndex, 2);
    EXPECT_EQ(d.g.ShapeKind, 2001) << "the class summary row draws the class's last shape";
    EXPECT_EQ(d.g.ShapeHeight, 64);
    EXPECT_EQ(d.g.ShapeWidth, 48);

    whenModal([&](QWidget* dialog) {
        // The second showing starts at the row stored by the first OK.
        EXPECT_EQ(d.form->ListBox1->currentRow(), 2);
        d.clickRow(90);
        clickButton(dialog, "CancelBtn");
    });
    EXPECT_EQ(d.form->exec(), QDialog::Rejected);
    // Cancel keeps the stored row although row 90 was clicked.
    EXPECT_EQ(d.g.ShapeListIndex, 2);
}

TEST(AddShape, BandsAndColoursRedrawThePreview)
{
    ShapeDialog d;
    d.g.ShapeWidth = 60;
    d.g.ShapeHeight = 50;
    d.g.ShapeListIndex = 0;
    // White is set as the starting inner band colour before the bands are switched on.
    d.g.ShapeInnerBandColor = core::colors::clWhite;
    d.form->show();
    const QImage plain = d.form->preview();

    struct Band
    {
        QGroupBox* group;
        const char* caption;
        int style;
    } const bands[] = {{d.form->RDINNER, "Raised", 2},
                       {d.form->RDINNER, "Inset", 1},
                       {d.form->RDINNER, "None", 0},
                       {d.form->RDOUTER, "Inset", 1},
                       {d.form->RDOUTER, "None", 0}};
    QImage last = plain;
    for (const Band& b : bands) {
        // Each radio click changes the style and must redraw the preview. The sequence ends at
        // None and None, which must match the plain preview.
        d.radio(b.group, b.caption)->click();
        const int style = b.group == d.form->RDINNER ? d.form->innerBandStyle() : d.form->outerBandStyle();
        EXPECT_EQ(style, b.style) << b.caption;
        EXPECT_NE(changedArea(last, d.form->preview()), QRect()) << b.caption;
        last = d.form->preview();
    }
    EXPECT_EQ(changedArea(plain, last), QRect()) << "back to no bands";

    struct Colour
    {
        QPushButton* button;
        // A member pointer names which global each colour button writes to.
        core::TColor core::TGlobals::*field;
    } const colours[] = {{d.form->ShapeClrBtn, &core::TGlobals::ShapeColor},
                         {d.form->ShapeBorderClrBtn, &core::TGlobals::ShapeBorderColor}};
    for (const Colour& c : colours) {
        d.nextColour = QColor(0, 160, 0);
        c.button->click();
        EXPECT_EQ(d.g.*c.field, core::colors::fromRgb(0, 160, 0));
    }
    // Both fill and border are now green: 30,25 is the middle of the 60x50 rectangle, and 30,0
    // lies on its top edge.
    EXPECT_EQ(d.form->preview().pixel(30, 25), 0xff00a000u) << "the fill";
    EXPECT_EQ(d.form->preview().pixel(30, 0), 0xff00a000u) << "the border";
    d.nextColour = QColor(255, 255, 0);
    // The same nextColour answers both band colour buttons.
    d.form->InnerClrBtn->click();
    EXPECT_EQ(d.g.ShapeInnerBandColor, core::colors::fromRgb(255, 255, 0));
    d.form->OuterClrBtn->click();
    EXPECT_EQ(d.g.ShapeOuterBandColor, core::colors::fromRgb(255, 255, 0));

    d.form->HelpBtn->click();
    EXPECT_EQ(d.helpPages, QStringList{"adding object shapes to an image.htm"});
}
