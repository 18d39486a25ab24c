/*
 * Exercises the Create New Image window TNewImage1: its controls, the sample panel Frame2 whose
 * pixels become the new picture, and the OK path that validates the fields, completes the name and
 * installs the picture. NewImageWindow builds the form with default colours and options and a
 * ScriptedPrompter that scripts colour and file answers and records notices. Its hooks record
 * installed pictures and help pages instead of acting on them. On OK the form captures a rectangle
 * where the sample panel sits, shifted by the scroll bars, scales it to the typed width and height
 * and converts it to the chosen format. Most tests compare the result with samplePicture or with
 * the panel's own rendering.
 */
#include "pictures/model/newimagerules.h"
#include "pictures/newimage/newimage.h"
#include "shell/scriptedprompter.h"
#include "support/imagebuilders.h"
#include "uikit/gradientpanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using pictures::TNewImage1;
using Bevel = uikit::GradientPanel::Bevel;
using BevelKind = uikit::GradientPanel::BevelKind;

namespace {

// The sample panel's size, matching Frame2's geometry of 145 × 129.
constexpr int kSampleW = 145;
constexpr int kSampleH = 129;

// Records one call of installPicture: the picture and the full name it was given.
struct Installed
{
    QImage picture;
    QString name;
};

struct NewImageWindow
{
    core::TGlobals g;
    ScriptedPrompter prompter;
    std::unique_ptr<TNewImage1> form;
    QList<Installed> installed;
    QStringList helpPages;

    // programFolder becomes g.ProgramFolder, which name completion uses as the base of its default
    // Pictures folder.
    explicit NewImageWindow(const QString& programFolder = "/opt/lumora")
    {
        core::SetDefaultColors(g);
        core::SetDefaultOptions(g);
        g.ProgramFolder = programFolder;
        form = std::make_unique<TNewImage1>(g, prompter);
        // The hooks are replaced before showNew, so no real install or help viewer is ever
        // reached.
        form->installPicture = [this](const QImage& picture, const QString& name) {
            installed << Installed{picture, name};
        };
        form->showHelp = [this](const QString& page) { helpPages << page; };
        form->showNew();
    }

    // Fills the three fields and presses the real OK button.
    void ok(const QString& name, const QString& height, const QString& width)
    {
        form->Text3->setText(name);
        form->Text1->setText(height);
        form->Text2->setText(width);
        // Clicking the real button runs the whole OK path, including validation and notices.
        form->OKBtn1->click();
    }
};

// Integer mean of the three channels, e.g. (255 + 255 + 0) / 3 = 170.
int grey(QRgb c)
{
    return (qRed(c) + qGreen(c) + qBlue(c)) / 3;
}

// Centre of the area that sample pixel `s` covers once `sampleSize` is scaled to `size`.
int mapped(int s, int sampleSize, int size)
{
    // Example: s = 8, sampleSize 129, size 480 gives 8.5 × 480 / 129 ≈ 31.6, truncated to 31.
    return int((s + 0.5) * size / sampleSize);
}

// The sample's gradient at row `y` (pixel centre): from silver to grey over the top half,
// back to silver over the bottom half.
int defaultGradientAt(int y)
{
    // half = 64. Example y = 8: t = 8.5 / 64 ≈ 0.133, so 192 − 64 × 0.133 ≈ 183.5 gives 183. At y
    // = 64 the second branch gives t ≈ 0.008 and 128.
    const int half = kSampleH / 2;
    const double t = y < half ? (y + 0.5) / half : (y - half + 0.5) / (kSampleH - half);
    return int(y < half ? 192 + (128 - 192) * t : 128 + (192 - 128) * t);
}

} // namespace

TEST(NewImage, WindowHasItsControlsAndStartLook)
{
    NewImageWindow w;
    TNewImage1& f = *w.form;
    EXPECT_EQ(f.objectName(), "NewImage1");
    EXPECT_EQ(f.windowTitle(), "Create New Image");
    EXPECT_FALSE(f.isModal());
    EXPECT_EQ(f.size(), QSize(400, 356));
    // The window cannot be resized: its minimum and maximum sizes are equal.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_EQ(f.Frame2->geometry(), QRect(12, 146, 145, 129));
    EXPECT_EQ(f.HScrollbar1->geometry().topLeft(), QPoint(12, 278));
    EXPECT_EQ(f.HScrollbar1->width(), 145);
    EXPECT_EQ(f.VScrollbar1->geometry().topLeft(), QPoint(164, 146));
    EXPECT_EQ(f.VScrollbar1->height(), 145);
    for (QScrollBar* bar : {f.HScrollbar1, f.VScrollbar1}) {
        EXPECT_EQ(bar->minimum(), -50);
        EXPECT_EQ(bar->maximum(), 50);
        EXPECT_EQ(bar->pageStep(), 5);
        EXPECT_EQ(bar->toolTip(), "Shift to Capture Picture");
    }
    // 3 and 23 are the rest values; later tests treat them as the position where the capture is
    // exactly the panel.
    EXPECT_EQ(f.HScrollbar1->value(), 3);
    EXPECT_EQ(f.VScrollbar1->value(), 23);
    EXPECT_EQ(f.Label9->text(), "");
    EXPECT_EQ(f.Label8->text(), "");
    EXPECT_EQ(f.Text3->text(), "NewImage");
    EXPECT_EQ(f.Text1->text(), "480");
    EXPECT_EQ(f.Text2->text(), "640");
    EXPECT_EQ(f.CMBFORMAT->currentText(), "16M color");
    EXPECT_EQ(f.CMBFORMAT->count(), 6);
    EXPECT_EQ(f.CMBSTYLE->currentText(), "Flat");
    EXPECT_EQ(f.CMBINNER->currentText(), "Lowered");
    EXPECT_EQ(f.CMBOUTER->currentText(), "Raised");
    EXPECT_FALSE(f.CHKBORDER->isChecked());
    EXPECT_EQ(f.CHKBORDER->text(), "Omit Border");
    EXPECT_EQ(f.CHKBORDER->toolTip(), "Do Not Display Border");
    EXPECT_TRUE(f.OKBtn1->isDefault());
    EXPECT_EQ(f.OKBtn1->toolTip(), "Create Image Shown Above. Adjust Position with Scrollbars.");
    EXPECT_EQ(f.CancelBtn->toolTip(), "Close New Image Window");
    EXPECT_EQ(f.HelpBtn->toolTip(), "Help with New Image Window");

    // The lists show other values than the sample starts with; only a change applies them.
    EXPECT_EQ(f.Frame2->bevelKind(), BevelKind::Tile);
    EXPECT_EQ(f.Frame2->innerBevel(), Bevel::Raised);
    EXPECT_EQ(f.Frame2->outerBevel(), Bevel::Lowered);
    // The sample starts as Tile with lowered outer, raised inner, width 2, and a silver-to-grey
    // gradient mirrored back to silver.
    EXPECT_EQ(f.Frame2->bevelWidth(), 2);
    EXPECT_EQ(f.Frame2->from(), QColor(192, 192, 192));
    EXPECT_EQ(f.Frame2->to(), QColor(128, 128, 128));
    EXPECT_EQ(f.Frame2->mirrorFrom(), QColor(128, 128, 128));
    EXPECT_EQ(f.Frame2->mirrorTo(), QColor(192, 192, 192));
}

TEST(NewImage, DefaultsMakeA640By480GradientWithTheBevelFrameScaled)
{
    NewImageWindow w;
    const QImage sample = w.form->samplePicture();
    ASSERT_EQ(sample.size(), QSize(kSampleW, kSampleH));
    // With the bars at rest the rectangle is exactly the sample panel as it draws itself.
    const QImage panel = w.form->Frame2->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Zero tolerance: at rest the capture equals the panel's own rendering.
    EXPECT_EQ(testsupport::compareImages(panel, sample, 0, "newimage-sample-at-rest"), "");
    // The sample: lowered outer bevel (grey, dark), raised inner bevel (white, light) on the
    // left, then the gradient.
    const int row = 8;
    EXPECT_EQ(sample.pixel(0, 60), qRgb(128, 128, 128));
    EXPECT_EQ(sample.pixel(1, 60), qRgb(64, 64, 64));
    EXPECT_EQ(sample.pixel(2, 60), qRgb(255, 255, 255));
    EXPECT_EQ(sample.pixel(3, 60), qRgb(223, 223, 223));
    // Column 72 is the sample's horizontal centre; row 8 lies near the light top and row 64 at the
    // darkest middle, within 2 grey levels.
    EXPECT_NEAR(grey(sample.pixel(72, row)), defaultGradientAt(row), 2);
    EXPECT_NEAR(grey(sample.pixel(72, 64)), defaultGradientAt(64), 2);

    w.ok("Sunset", "480", "640");
    ASSERT_EQ(w.installed.size(), 1);
    const QImage picture = w.installed[0].picture;
    ASSERT_EQ(picture.size(), QSize(640, 480));
    // "16M color" gives a 24-bit picture.
    EXPECT_EQ(picture.depth(), 24);
    // The form keeps the installed picture as lastPicture.
    EXPECT_EQ(w.form->lastPicture(), picture);

    // top = mapped(8, 129, 480) = 31 and middle = 64.5 × 480 / 129 = 240.
    const int top = mapped(row, kSampleH, 480);
    const int middle = mapped(64, kSampleH, 480);
    const int centre = 320;
    // Top rows lighter than the middle, as the sample's gradient runs.
    EXPECT_NEAR(grey(picture.pixel(centre, top)), grey(sample.pixel(72, row)), 3);
    EXPECT_NEAR(grey(picture.pixel(centre, middle)), grey(sample.pixel(72, 64)), 3);
    // The default gradient gives about 183 at the top and 128 at the middle, a gap of about 55, so
    // at least 40 must remain after scaling.
    EXPECT_GT(grey(picture.pixel(centre, top)) - grey(picture.pixel(centre, middle)), 40);
    // The frame grew with the picture: the dark line and the white line inside it are about
    // 4.4 pixels wide each now.
    EXPECT_LT(grey(picture.pixel(mapped(1, kSampleW, 640), top)), 90);
    EXPECT_GT(grey(picture.pixel(mapped(2, kSampleW, 640), top)), 230);
    EXPECT_LT(grey(picture.pixel(639 - mapped(2, kSampleW, 640), top)), 90);
}

TEST(NewImage, OmitBorderRemovesTheFrameAndClearingItRestoresTheStartFrame)
{
    NewImageWindow w;
    TNewImage1& f = *w.form;
    // Each list change applies its item to Frame2 at once.
    f.CMBSTYLE->setCurrentText("Soft");
    f.CMBINNER->setCurrentText("None");
    f.CMBOUTER->setCurrentText("Space");
    EXPECT_EQ(f.Frame2->bevelKind(), BevelKind::Soft);
    EXPECT_EQ(f.Frame2->innerBevel(), Bevel::None);
    EXPECT_EQ(f.Frame2->outerBevel(), Bevel::Space);

    // A real click toggles the box, and checking it sets the frame kind to None.
    QTest::mouseClick(f.CHKBORDER, Qt::LeftButton);
    ASSERT_TRUE(f.CHKBORDER->isChecked());
    EXPECT_EQ(f.Frame2->bevelKind(), BevelKind::None);
    w.ok("Plain", "480", "640");
    ASSERT_EQ(w.installed.size(), 1);
    const QImage picture = w.installed[0].picture;
    const int top = mapped(8, kSampleH, 480);
    const int inside = grey(picture.pixel(320, top));
    // x = 0, 6, 11 and 639 are where the frame lines would fall; all must match the interior
    // within 3 levels.
    for (int x : {0, mapped(1, kSampleW, 640), mapped(2, kSampleW, 640), 639})
        EXPECT_NEAR(grey(picture.pixel(x, top)), inside, 3) << "x " << x;
    // Row 0 sits where the silver start colour (192) begins.
    EXPECT_NEAR(grey(picture.pixel(320, 0)), 192, 4);

    // Cleared again: the sample's own frame, not what the lists show.
    QTest::mouseClick(f.CHKBORDER, Qt::LeftButton);
    EXPECT_EQ(f.Frame2->bevelKind(), BevelKind::Tile);
    EXPECT_EQ(f.Frame2->innerBevel(), Bevel::Raised);
    EXPECT_EQ(f.Frame2->outerBevel(), Bevel::Lowered);
    EXPECT_EQ(f.Frame2->bevelWidth(), 2);
    // Column 1 shows the lowered outer bevel's dark line again.
    EXPECT_EQ(f.samplePicture().pixel(1, 60), qRgb(64, 64, 64));
}

TEST(NewImage, EachListSetsItsPropertyOfTheSample)
{
    struct Case
    {
        const char* list;
        const char* item;
        BevelKind kind;
        Bevel inner, outer;
    } const cases[] = {
        {"CMBSTYLE", "None", BevelKind::None, Bevel::Raised, Bevel::Lowered},
        {"CMBSTYLE", "Soft", BevelKind::Soft, Bevel::Raised, Bevel::Lowered},
        {"CMBINNER", "Space", BevelKind::Tile, Bevel::Space, Bevel::Lowered},
        {"CMBINNER", "Lowered", BevelKind::Tile, Bevel::Lowered, Bevel::Lowered},
        {"CMBOUTER", "None", BevelKind::Tile, Bevel::Raised, Bevel::None},
        {"CMBOUTER", "Raised", BevelKind::Tile, Bevel::Raised, Bevel::Raised},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.item);
        NewImageWindow w;
        auto* list = w.form->findChild<QComboBox*>(c.list);
        ASSERT_NE(list, nullptr);
        // Move away first so that picking the item the list already shows is a change too.
        list->setCurrentIndex(-1);
        list->setCurrentText(c.item);
        // Each row changes only its own list's property; the other two stay at the start values
        // Tile, Raised and Lowered.
        EXPECT_EQ(w.form->Frame2->bevelKind(), c.kind);
        EXPECT_EQ(w.form->Frame2->innerBevel(), c.inner);
        EXPECT_EQ(w.form->Frame2->outerBevel(), c.outer);
    }
}

TEST(NewImage, OnlyAStartColourChosenPairsItWithBlack)
{
    NewImageWindow w;
    TNewImage1& f = *w.form;
    // nextColor is what the scripted colour dialog returns; pickerInitial records the colour each
    // dialog opened with.
    w.prompter.nextColor = QColor(Qt::yellow);
    f.StartBtn->click();
    // The dialog opens on black, not on the sample's silver start colour.
    ASSERT_EQ(w.prompter.pickerInitial, QList<QColor>{QColor(Qt::black)});
    EXPECT_EQ(f.Frame2->from(), QColor(Qt::yellow));
    // With only a start colour chosen, the end becomes black and the mirror pair swaps them.
    EXPECT_EQ(f.Frame2->to(), QColor(Qt::black));
    EXPECT_EQ(f.Frame2->mirrorFrom(), QColor(Qt::black));
    EXPECT_EQ(f.Frame2->mirrorTo(), QColor(Qt::yellow));

    // Omitting the border leaves only gradient in the pixels read below.
    f.CHKBORDER->setChecked(true);
    w.ok("Yellow", "200", "300");
    ASSERT_EQ(w.installed.size(), 1);
    const QImage picture = w.installed[0].picture;
    // Rows 1, 100 and 198 of 200: yellow at the top, near black in the middle, and yellow again at
    // the bottom from the mirrored half.
    const QRgb top = picture.pixel(150, 1), middle = picture.pixel(150, 100), bottom = picture.pixel(150, 198);
    EXPECT_GT(qRed(top), 240);
    EXPECT_GT(qGreen(top), 240);
    EXPECT_LT(qBlue(top), 10);
    EXPECT_LT(grey(middle), 12);
    EXPECT_GT(qRed(bottom), 240);
    EXPECT_LT(qBlue(bottom), 10);

    // A cancelled colour dialog changes nothing; the end colour starts from black too.
    w.prompter.nextColor.reset();
    f.EndBtn->click();
    // The end dialog opens on black as well, even though yellow was chosen as the start.
    EXPECT_EQ(w.prompter.pickerInitial.last(), QColor(Qt::black));
    EXPECT_EQ(f.Frame2->to(), QColor(Qt::black));
    EXPECT_EQ(f.endColor(), QColor(Qt::black));
    w.prompter.nextColor = QColor(Qt::blue);
    f.EndBtn->click();
    // Changing the end colour keeps the chosen start colour.
    EXPECT_EQ(f.Frame2->from(), QColor(Qt::yellow));
    EXPECT_EQ(f.Frame2->to(), QColor(Qt::blue));
    EXPECT_EQ(f.Frame2->mirrorFrom(), QColor(Qt::blue));
    EXPECT_EQ(f.Frame2->mirrorTo(), QColor(Qt::yellow));
}

TEST(NewImage, ScrollBarsShiftTheCapturedRectangleByTheirDistanceFromRest)
{
    NewImageWindow w;
    TNewImage1& f = *w.form;
    // Yellow and blue make the panel's own pixels easy to tell from the window's.
    w.prompter.nextColor = QColor(Qt::yellow);
    f.StartBtn->click();
    w.prompter.nextColor = QColor(Qt::blue);
    f.EndBtn->click();
    const QImage atRest = f.samplePicture();
    // Points that fall beyond Frame1 must show the window's background colour.
    const QRgb outside = f.palette().color(QPalette::Window).rgb();

    struct Case
    {
        int h, v;
    } const cases[] = {{13, 23}, {3, 33}, {-2, 16}, {50, 50}, {-50, -50}, {3, 23}};
    bool hMoved = false, vMoved = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v);
        // The flags latch: once a bar has moved, its label keeps showing numbers.
        hMoved = hMoved || c.h != f.HScrollbar1->value();
        vMoved = vMoved || c.v != f.VScrollbar1->value();
        f.HScrollbar1->setValue(c.h);
        f.VScrollbar1->setValue(c.v);
        // The labels stay empty until their bar first moves.
        EXPECT_EQ(f.Label9->text(), hMoved ? QString::number(c.h) : QString());
        EXPECT_EQ(f.Label8->text(), vMoved ? QString::number(c.v) : QString());
        const QImage shifted = f.samplePicture();
        ASSERT_EQ(shifted.size(), QSize(kSampleW, kSampleH));
        const QImage window = f.Frame1->grab().toImage();
        // Offsets from rest, e.g. h = 13 gives dx = 10, so sample column 0 reads panel column 10.
        const int dx = c.h - 3, dy = c.v - 23;
        int panelPixels = 0, windowPixels = 0, offWindowPixels = 0;
        // Every second pixel in each direction is checked, about a quarter of the sample.
        for (int y = 0; y < kSampleH; y += 2) {
            for (int x = 0; x < kSampleW; x += 2) {
                const QPoint inPanel(x + dx, y + dy);
                // (12, 146) is Frame2's top-left in its parent, turning panel coordinates into
                // coordinates in Frame1's grab.
                const QPoint inWindow = inPanel + QPoint(12, 146);
                const QRgb got = shifted.pixel(x, y);
                if (QRect(0, 0, kSampleW, kSampleH).contains(inPanel)) {
                    // The panel has moved by the bars' distance from rest, one pixel per step.
                    ASSERT_EQ(got, atRest.pixel(inPanel)) << x << "," << y;
                    ++panelPixels;
                } else if (window.rect().contains(inWindow)) {
                    // Uncovered parts come from the window around the panel.
                    ASSERT_EQ(got, window.pixel(inWindow)) << x << "," << y;
                    ++windowPixels;
                } else {
                    ASSERT_EQ(got, outside) << x << "," << y;
                    ++offWindowPixels;
                }
            }
        }
        EXPECT_GT(panelPixels, 0);
        // Window pixels appear only when the rectangle has moved off its rest position.
        EXPECT_EQ(windowPixels > 0, dx != 0 || dy != 0);
        // h = −50 gives dx = −53, so for x < 41 the window x is below 0. v = −50 gives dy = −73,
        // but y + 146 − 73 stays at 0 or above, so only the horizontal bar leaves the window.
        EXPECT_EQ(offWindowPixels > 0, c.h == -50);
    }
}

TEST(NewImage, ScrollBarShiftReachesThePictureMade)
{
    NewImageWindow w;
    const QImage panel = w.form->Frame2->grab().toImage();
    // dx = 13 − 3 = 10.
    w.form->HScrollbar1->setValue(13);
    // Typing the sample's own size means no scaling, so picture pixels can be compared one to one.
    w.ok("Shifted", QString::number(kSampleH), QString::number(kSampleW));
    ASSERT_EQ(w.installed.size(), 1);
    // At the sample's own size the picture is the shifted rectangle: the panel's left frame
    // has moved out and its right frame in, 10 pixels from the right edge.
    const QImage picture = w.installed[0].picture;
    EXPECT_EQ(picture.pixel(1, 60), panel.pixel(11, 60));
    // x = 134 reads panel column 144, the panel's last column.
    EXPECT_EQ(picture.pixel(kSampleW - 11, 60), panel.pixel(kSampleW - 1, 60));
    EXPECT_EQ(picture.pixel(kSampleW - 12, 60), panel.pixel(kSampleW - 2, 60));
}

TEST(NewImage, NameIsCompletedWithTheProgramFolderAndJpegExtension)
{
    // A bare name goes into ProgramFolder/Pictures with .JPG added; a path with a folder is kept
    // as typed. An existing extension is kept, and dots in folder names do not count as an
    // extension.
    struct Case
    {
        const char* folder;
        const char* typed;
        const char* expected;
    } const cases[] = {
        {"/opt/lumora", "Sunset", "/opt/lumora/Pictures/Sunset.JPG"},
        {"/opt/lumora", "/art/Frame", "/art/Frame.JPG"},
        {"/opt/lumora", "Frame.png", "/opt/lumora/Pictures/Frame.png"},
        {"/opt/lumora-4.0", "Sunset", "/opt/lumora-4.0/Pictures/Sunset.JPG"},
        {"/opt/lumora", "art/Frame", "art/Frame.JPG"},
        {"/home/me/.lumora", "Dawn", "/home/me/.lumora/Pictures/Dawn.JPG"},
        {"/home/me/.local/share/lumora4", "my.pics/Dawn", "my.pics/Dawn.JPG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        NewImageWindow w(c.folder);
        w.ok(c.typed, "48", "64");
        ASSERT_EQ(w.installed.size(), 1);
        EXPECT_EQ(w.installed[0].name, c.expected);
        // The completed name is written back into the name field.
        EXPECT_EQ(w.form->Text3->text(), c.expected);
        EXPECT_EQ(w.installed[0].picture.size(), QSize(64, 48));
        EXPECT_TRUE(w.prompter.notices.isEmpty());
    }
}

TEST(NewImage, ANameNoFormatIsWrittenForIsRefused)
{
    // No picture writer exists for .txt, for an empty extension after the dot, or for .copy, so
    // each is refused with a notice.
    for (const char* typed : {"Notes.txt", "Frame.", "/home/me/.lumora/Dawn.copy"}) {
        SCOPED_TRACE(typed);
        NewImageWindow w;
        w.ok(typed, "48", "64");
        EXPECT_TRUE(w.installed.isEmpty());
        ASSERT_EQ(w.prompter.notices.size(), 1);
        EXPECT_TRUE(w.prompter.notices[0].contains("Pictures cannot be saved as"));
    }
}

TEST(NewImage, EmptyFieldsAreReportedOneAtATimeInOrder)
{
    struct Case
    {
        // Name, height and width are checked in that order; whitespace counts as empty, and only
        // the first empty field is reported.
        const char *name, *height, *width, *message;
    } const cases[] = {
        {"", "", "", "You must Enter a File Name - Double Click to Find File Location and Type."},
        {"   ", "480", "640", "You must Enter a File Name - Double Click to Find File Location and Type."},
        {"Sunset", " ", "", "You must a Enter Number for the Image Height."},
        {"Sunset", "480", "  ", "You must a Enter Number for the Image Width."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        NewImageWindow w;
        w.ok(c.name, c.height, c.width);
        EXPECT_EQ(w.prompter.notices, QStringList{QString(" Lumora 4 |") + c.message});
        EXPECT_TRUE(w.installed.isEmpty());
        // The fields keep what was typed; the name is not completed.
        EXPECT_EQ(w.form->Text3->text(), c.name);
        EXPECT_EQ(w.form->Text1->text(), c.height);
        EXPECT_EQ(w.form->Text2->text(), c.width);
        EXPECT_TRUE(w.form->isVisible());
    }
}

TEST(NewImage, SizesAreReadLenientlyAndZeroEndsSilently)
{
    struct Case
    {
        const char *height, *width;
        QSize expected; // empty: nothing installed
    } const cases[] = {
        {"12abc", "640", {640, 12}}, {"  30", "20px", {20, 30}}, {"480", "64.9", {64, 480}}, {"abc", "640", {}},
        {"480", "x5", {}},           {"0", "640", {}},           {"480", "99999", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.height) + " x " + c.width);
        NewImageWindow w;
        w.ok("Sunset", c.height, c.width);
        EXPECT_TRUE(w.prompter.notices.isEmpty());
        // The name is completed before the size is read, and stays so.
        EXPECT_EQ(w.form->Text3->text(), "/opt/lumora/Pictures/Sunset.JPG");
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(w.installed.isEmpty());
            // The hidden picture holds the capture that could not be scaled.
            EXPECT_EQ(w.form->lastPicture().size(), QSize(kSampleW, kSampleH));
            continue;
        }
        ASSERT_EQ(w.installed.size(), 1);
        EXPECT_EQ(w.installed[0].picture.size(), c.expected);
    }
}

TEST(NewImage, FormatRowsGiveTheirColourDepth)
{
    struct Case
    {
        const char* item;
        int depth;
        int maxColours; // 0: not palettized
        bool grey;
    } const cases[] = {
        {"Monochrome", 1, 2, false}, {"16 color palettized", 8, 16, false}, {"256 color palettized", 8, 256, false},
        {"32K color", 16, 0, false}, {"16M color", 24, 0, false},           {"Grayscale", 8, 256, true},
    };
    NewImageWindow w;
    // A colourful sample, so that a palette or a grey ramp really has to reduce it.
    w.prompter.nextColor = QColor(255, 128, 0);
    w.form->StartBtn->click();
    w.prompter.nextColor = QColor(0, 64, 255);
    w.form->EndBtn->click();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The form stays open after OK, so installs accumulate and `before` counts them.
        w.form->CMBFORMAT->setCurrentText(c.item);
        ASSERT_EQ(w.form->CMBFORMAT->currentText(), c.item);
        const qsizetype before = w.installed.size();
        w.ok("Formats", "120", "160");
        ASSERT_EQ(w.installed.size(), before + 1);
        const QImage picture = w.installed.last().picture;
        EXPECT_EQ(picture.size(), QSize(160, 120));
        EXPECT_EQ(picture.depth(), c.depth);
        // Palettized rows must have between 2 and maxColours colour-table entries.
        if (c.maxColours > 0) {
            EXPECT_GT(picture.colorCount(), 1);
            EXPECT_LE(picture.colorCount(), c.maxColours);
        }
        // Depth 1 is skipped because a black-and-white table is checked separately below.
        if (c.depth > 1)
            EXPECT_EQ(picture.isGrayscale(), c.grey);
    }
    // Monochrome means black and white.
    w.form->CMBFORMAT->setCurrentText("Monochrome");
    w.ok("Formats", "120", "160");
    // Every colour-table entry must be pure black or pure white.
    for (QRgb entry : w.installed.last().picture.colorTable())
        EXPECT_TRUE(entry == qRgb(0, 0, 0) || entry == qRgb(255, 255, 255));
}

TEST(NewImage, PressingOkTwiceInstallsTwiceWithTheCompletedName)
{
    NewImageWindow w;
    w.ok("Twice", "100", "200");
    // Only the height changes; the already completed name must not gain a second .JPG.
    w.form->Text1->setText("50");
    w.form->OKBtn1->click();
    ASSERT_EQ(w.installed.size(), 2);
    EXPECT_EQ(w.installed[0].name, "/opt/lumora/Pictures/Twice.JPG");
    EXPECT_EQ(w.installed[1].name, "/opt/lumora/Pictures/Twice.JPG");
    EXPECT_EQ(w.installed[0].picture.size(), QSize(200, 100));
    EXPECT_EQ(w.installed[1].picture.size(), QSize(200, 50));
    // OK leaves the window open for another picture.
    EXPECT_TRUE(w.form->isVisible());
}

TEST(NewImage, ShowingResetsNameAndFormatOnlyWhenNotVisible)
{
    NewImageWindow w;
    TNewImage1& f = *w.form;
    f.Text3->setText("Mine");
    f.Text1->setText("100");
    f.CMBFORMAT->setCurrentIndex(0);
    f.HScrollbar1->setValue(10);
    // showNew on a visible window keeps the typed name and the chosen format.
    f.showNew();
    EXPECT_EQ(f.Text3->text(), "Mine");
    EXPECT_EQ(f.CMBFORMAT->currentIndex(), 0);

    f.CancelBtn->click();
    EXPECT_FALSE(f.isVisible());
    f.showNew();
    EXPECT_TRUE(f.isVisible());
    // After Cancel hides the window, showNew restores the default name and the "16M color" format.
    EXPECT_EQ(f.Text3->text(), "NewImage");
    EXPECT_EQ(f.CMBFORMAT->currentText(), "16M color");
    // Everything else keeps its value from one use to the next.
    EXPECT_EQ(f.Text1->text(), "100");
    EXPECT_EQ(f.HScrollbar1->value(), 10);

    f.HelpBtn->click();
    // HelpBtn passes its fixed page to showHelp.
    EXPECT_EQ(w.helpPages, QStringList{"create a blank picture frame.htm"});
}

TEST(NewImage, DoubleClickOnTheNameChoosesItWithTheLastPictureAsPreview)
{
    NewImageWindow w;
    TNewImage1& f = *w.form;
    QStringList presets;
    QList<QImage> previews;
    std::optional<QString> answer = "/data/Chosen.png";
    // The hook receives the current text and a preview and returns the chosen name, or nullopt to
    // cancel.
    f.chooseName = [&](const QString& preset, const QImage& preview) {
        presets << preset;
        previews << preview;
        return answer;
    };
    QTest::mouseDClick(f.Text3, Qt::LeftButton);
    ASSERT_EQ(presets, QStringList{"NewImage"});
    // No picture has been made yet, so the preview is null.
    EXPECT_TRUE(previews[0].isNull());
    EXPECT_EQ(f.Text3->text(), "/data/Chosen.png");

    w.ok(f.Text3->text(), "30", "40");
    answer.reset();
    QTest::mouseDClick(f.Text3, Qt::LeftButton);
    ASSERT_EQ(previews.size(), 2);
    // After OK, the preview is the last picture made, 40 × 30.
    EXPECT_EQ(previews[1].size(), QSize(40, 30));
    // A cancelled choice leaves the name field unchanged.
    EXPECT_EQ(f.Text3->text(), "/data/Chosen.png");
    EXPECT_TRUE(w.installed.size() == 1 && w.installed[0].name == "/data/Chosen.png");
}

TEST(NewImage, DefaultNameDialogStartsOnJpegAndRemembersTheChosenFormat)
{
    NewImageWindow w;
    TNewImage1& f = *w.form;
    // The first dialog returns a path with index 15 and the second is cancelled. fileDialogs
    // records each call as '|'-separated fields: title at 1, preset name at 2, filter list at 3
    // and index at 4.
    w.prompter.fileAnswers = {uikit::FileChoice{"/data/Pick.png", 15}, std::nullopt};
    // No chooseName hook is set, so the double click goes to the prompter's file dialog.
    f.Text3DblClick();
    ASSERT_EQ(w.prompter.fileDialogs.size(), 1);
    const QStringList first = w.prompter.fileDialogs[0].split('|');
    EXPECT_EQ(first[1], "Save New Image File");
    EXPECT_EQ(first[2], "NewImage");
    EXPECT_TRUE(first[3].startsWith("JPEG"));
    // The first dialog opens at index 0, with JPEG as the first filter.
    EXPECT_EQ(first[4], "0");
    EXPECT_EQ(f.Text3->text(), "/data/Pick.png");

    f.Text3DblClick();
    ASSERT_EQ(w.prompter.fileDialogs.size(), 2);
    // The second dialog reopens on the index and name the first one returned; its cancel keeps the
    // text.
    EXPECT_EQ(w.prompter.fileDialogs[1].split('|')[4], "15");
    EXPECT_EQ(w.prompter.fileDialogs[1].split('|')[2], "/data/Pick.png");
    EXPECT_EQ(f.Text3->text(), "/data/Pick.png");
}
