/*
 * Tests drawing on the picture tab by driving menu actions by object name, mouse events on the
 * image view's viewport, and modal dialogs. The Drawing fixture opens a generated photo-like
 * picture and keeps an RGB32 copy of it as the reference. Each expected image is built with the
 * same imaging::draw routine or checked pixel by pixel. The undo index is read to confirm that one
 * version is recorded per drawn edit, starting from 1 after the picture is opened. A whenModal
 * handler has to be armed before the action that opens a dialog, because the dialog runs modally
 * inside trigger().
 */
#include "imaging/draw/objects.h"
#include "pictureprogram.h"
#include "pictures/model/drawplacement.h"
#include "pictures/newimage/newimage.h"
#include "pictures/ui/pictureview.h"
#include "support/imagebuilders.h"
#include "support/modaldriver.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace pictures;
using testsupport::clickButton;
using testsupport::whenModal;
namespace draw = imaging::draw;

namespace {

struct Drawing : Program
{
    // Kept in RGB32 so that pixel comparisons with now(), which converts the same way, compare
    // like with like.
    QImage original;

    // Opens the picture through the main window's OpenFile, so the tab is in the same state as
    // after a real open. Tests that need a small picture pass their own size.
    explicit Drawing(QSize size = {1200, 900})
    {
        w->OpenFile(picture("draw.png", testsupport::photoLike(size.width(), size.height())));
        original = tab->currentPicture().convertToFormat(QImage::Format_RGB32);
    }
    QWidget* viewport() { return tab->Image1->viewport(); }
    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(viewport(), button, {}, from);
        // The midpoint move gives the view a motion between the press and the end. A drag from
        // (10, 10) to (100, 50), for example, passes through (55, 30).
        QTest::mouseMove(viewport(), (from + to) / 2);
        QTest::mouseMove(viewport(), to);
        QTest::mouseRelease(viewport(), button, {}, to);
    }
    QImage now() { return tab->currentPicture().convertToFormat(QImage::Format_RGB32); }
    // The undo index counts the versions: 1 right after opening, plus one for each recorded edit.
    int versionCount() { return tab->versions().UndoIndex(); }
};

} // namespace

TEST(PictureDrawing, ObjectsDraggedInViewCoordinatesLandMappedInThePicture)
{
    struct Case
    {
        const char* item;
        draw::ObjectKind kind;
        int zoom;
    };
    // The last case repeats the line at zoom 200, where view coordinates halve on the way into the
    // bitmap.
    const Case cases[] = {
        {"mnuSetObjecttoLine", draw::ObjectKind::Line, 100},
        {"mnuSetObjecttoEllipse", draw::ObjectKind::Ellipse, 100},
        {"mnuSetObjecttoRectangle", draw::ObjectKind::Rectangle, 100},
        {"mnuSetObjecttoLine", draw::ObjectKind::Line, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " at " + std::to_string(c.zoom));
        Drawing d;
        // The zoom is set before anything is drawn, so that both the mapping assertion and the
        // drag see it.
        d.tab->Image1->setZoomFactor(c.zoom);
        // The colour and the object kind are chosen before draw mode is switched on.
        // mnuSetObjecttoDrawColor takes its colour from prompter.nextColor.
        d.prompter.nextColor = QColor(255, 0, 0);
        d.action("mnuSetObjecttoDrawColor")->trigger();
        d.action(c.item)->trigger();
        d.action("mnuEnableDraw")->trigger();
        ASSERT_TRUE(d.tab->drawing().DrawEnabled);
        const QPoint from(10, 10), to(100, 50);
        // At zoom 200, view point (10, 10) maps to bitmap (5, 5) and (100, 50) maps to (50, 25).
        // This is checked before the drag so that a mapping error is reported as one.
        ASSERT_EQ(d.tab->Image1->viewToBitmap(from).toPoint(), from * 100 / c.zoom);
        d.drag(from, to);
        QImage expected = d.original;
        // Draws the expected picture with the same routine at pen width 1 and compares it with a
        // tolerance of zero.
        draw::drawObject(expected, c.kind, from * 100 / c.zoom, to * 100 / c.zoom, qRgb(255, 0, 0), 1);
        EXPECT_EQ(testsupport::compareImages(expected, d.now(), 0, "object"), "");
        // Two versions: the opened picture plus the one drawn object.
        EXPECT_EQ(d.versionCount(), 2);
        EXPECT_TRUE(d.g.PictureModified);
    }
}

TEST(PictureDrawing, TheRubberBandLeavesThePictureAloneUntilRelease)
{
    Drawing d;
    d.action("mnuEnableDraw")->trigger();
    const QPoint from(20, 20), to(120, 80);
    QTest::mousePress(d.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(d.viewport(), to);
    // The outline kind reads 1 while the button is held and -1 after the release. Meanwhile the
    // picture and the version count stay as they were until the release.
    EXPECT_EQ(d.tab->Image1->drawOutlineKind(), 1);
    EXPECT_EQ(testsupport::compareImages(d.original, d.now(), 0, "during"), "");
    EXPECT_EQ(d.versionCount(), 1);
    EXPECT_EQ(d.w->statusPanel(3)->text(), "Mouse X = 120, Mouse Y = 80");
    // Runs the posted layout requests, so the label's width already reflects its new text when it
    // is measured.
    QApplication::sendPostedEvents();
    QLabel* position = d.w->statusPanel(3);
    EXPECT_GE(position->width(), position->fontMetrics().horizontalAdvance(position->text())); // not cut off
    QTest::mouseRelease(d.viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(d.tab->Image1->drawOutlineKind(), -1);
    // (70, 50) is the midpoint of the drag from (20, 20) to (120, 80). It must differ from the
    // original once the object is drawn on release.
    EXPECT_NE(d.now().pixel(70, 50), d.original.pixel(70, 50));
    EXPECT_EQ(d.versionCount(), 2);
}

TEST(PictureDrawing, DrawModeRoutes)
{
    Drawing d({200, 150});
    auto checked = [&](const char* name) { return d.action(name)->isChecked(); };
    d.action("mnuEnableDraw")->trigger();
    EXPECT_TRUE(d.tab->drawing().DrawEnabled);
    EXPECT_TRUE(checked("mnuEnableDraw"));
    EXPECT_FALSE(checked("mnuDisableDraw"));
    // Triggering the checked Enable Draw item again turns drawing off, and Disable Draw becomes
    // the checked item.
    d.action("mnuEnableDraw")->trigger(); // checked: switches off
    EXPECT_FALSE(d.tab->drawing().DrawEnabled);
    EXPECT_TRUE(checked("mnuDisableDraw"));

    // The toolbar's TDrawBtn toggles drawing too. Unlike Disable Draw, it leaves DrawKind as it
    // was.
    QAction* button = d.tab->AdvToolBar1->findChild<QAction*>("TDrawBtn");
    button->trigger();
    EXPECT_TRUE(d.tab->drawing().DrawEnabled);
    d.tab->drawing().DrawKind = DrawingSession::Kind::Shape;
    button->trigger(); // the button keeps the kind
    EXPECT_FALSE(d.tab->drawing().DrawEnabled);
    EXPECT_EQ(d.tab->drawing().DrawKind, DrawingSession::Kind::Shape);
    button->trigger();
    // Disable Draw always sets the kind back to Object, even when drawing is already off.
    d.action("mnuDisableDraw")->trigger(); // Disable Draw goes back to objects
    EXPECT_FALSE(d.tab->drawing().DrawEnabled);
    EXPECT_EQ(d.tab->drawing().DrawKind, DrawingSession::Kind::Object);

    // A right click over the picture leaves draw mode.
    d.action("mnuEnableDraw")->trigger();
    d.tab->drawing().DrawKind = DrawingSession::Kind::Text;
    // Maps picture point (50, 50) into viewport coordinates, so the click lands on the picture
    // whatever the zoom.
    const QPoint at = d.tab->Image1->bitmapToView(QPointF(50, 50));
    QTest::mouseClick(d.viewport(), Qt::RightButton, {}, at);
    EXPECT_FALSE(d.tab->drawing().DrawEnabled);
    EXPECT_EQ(d.tab->drawing().DrawKind, DrawingSession::Kind::Object);

    // Cancelling the text or the shape dialog leaves draw mode too.
    for (const char* item : {"mnuAddTexttoPicture", "mnuAddShapestoPicture"}) {
        SCOPED_TRACE(item);
        bool onWhileShown = false;
        // The handler runs while the dialog is up. It records that draw mode was already on at
        // that point, then cancels. On cancel, the test expects drawing off and the kind back at
        // Object.
        whenModal([&](QWidget* dialog) {
            onWhileShown = d.tab->drawing().DrawEnabled;
            clickButton(dialog, "CancelBtn");
        });
        d.action(item)->trigger();
        EXPECT_TRUE(onWhileShown);
        EXPECT_FALSE(d.tab->drawing().DrawEnabled);
        EXPECT_EQ(d.tab->drawing().DrawKind, DrawingSession::Kind::Object);
    }
    // After that a left drag selects instead of drawing.
    d.tab->selectArea(PictureDocument::MarkMode::Rectangle);
    d.drag(d.tab->Image1->bitmapToView(QPointF(10, 10)), d.tab->Image1->bitmapToView(QPointF(60, 40)));
    EXPECT_TRUE(d.tab->document().hasRegion());
    EXPECT_EQ(d.versionCount(), 1);
}

TEST(PictureDrawing, TextIsPlacedAtEachClickWithItsFrame)
{
    Drawing d({400, 300});
    // Three lines of text, the second style row and the rectangle box are set before OK, so the
    // action stores them.
    whenModal([&](QWidget* dialog) {
        dialog->findChild<QTextEdit*>("Text1")->setPlainText("one\ntwo\nthree");
        dialog->findChild<QListWidget*>("ListBox1")->setCurrentRow(1); // drop shadow
        dialog->findChild<QAbstractButton*>("CHKRECTANGLE")->setChecked(true);
        clickButton(dialog, "OKBtn1");
    });
    // The colours are stored in BGR order, which is why 0x0000ff is red here while the checks
    // below use qRgb.
    d.g.TextColor = 0x0000ff;          // red (BGR)
    d.g.TextRectangleColor = 0xff0000; // blue
    d.action("mnuAddTexttoPicture")->trigger();
    ASSERT_TRUE(d.tab->drawing().DrawEnabled);
    EXPECT_EQ(d.g.TextToDraw, "one\ntwo\nthree");
    // The test expects row 1 of the style list to be stored as TextStyleCode 7.
    EXPECT_EQ(d.tab->drawing().TextStyleCode, 7);
    EXPECT_TRUE(d.g.TextRectangle);
    const QPoint click(60, 80);
    // The click is given in picture coordinates and mapped to the view, so the text is placed with
    // its origin at (60, 80).
    QTest::mouseClick(d.viewport(), Qt::LeftButton, {}, d.tab->Image1->bitmapToView(click));
    EXPECT_EQ(d.versionCount(), 2);
    const QImage now = d.now();
    // The frame's top edge is 12 pixels above the click.
    EXPECT_EQ(now.pixel(click.x() + 2, click.y() - 12), qRgb(0, 0, 255));
    int redPixels = 0;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x)
            if (now.pixel(x, y) == qRgb(255, 0, 0))
                ++redPixels;
    // More than 20 red pixels shows that the text itself was drawn in TextColor, not only the
    // frame.
    EXPECT_GT(redPixels, 20);
    // Each further click adds the same text again.
    QTest::mouseClick(d.viewport(), Qt::LeftButton, {}, d.tab->Image1->bitmapToView(QPointF(200, 200)));
    EXPECT_EQ(d.versionCount(), 3);
}

TEST(PictureDrawing, TextFrameGeometry)
{
    // Three lines measured 17 pixels high: the frame is 3 x 17 + 25 high, 12 pixels above.
    const TextPlacement p = placeText({40, 100}, 80, 17, 3);
    EXPECT_EQ(p.text, QRect(40, 100, 81, 61));
    EXPECT_EQ(p.frame, QRect(40, 88, 81, 3 * 17 + 25));
    // With 0 lines, one line of 10 plus 10 gives a height of 20.
    EXPECT_EQ(placeText({0, 0}, 10, 10, 0).text.height(), 20); // no lines counts as one
}

TEST(PictureDrawing, ShapesGoWithTheirTopLeftCornerAtTheClick)
{
    Drawing d({300, 200});
    whenModal([&](QWidget* dialog) {
        // The test expects row 16 of the list to be stored as ShapeKind 7000. The 40 x 40 size
        // comes from g, which is set before the action runs.
        dialog->findChild<QListWidget*>("ListBox1")->setCurrentRow(16); // "Circle"
        clickButton(dialog, "OKBtn1");
    });
    d.g.ShapeWidth = 40;
    d.g.ShapeHeight = 40;
    d.action("mnuAddShapestoPicture")->trigger();
    EXPECT_EQ(d.g.ShapeKind, 7000);
    const QPoint click(100, 60);
    QTest::mouseClick(d.viewport(), Qt::LeftButton, {}, d.tab->Image1->bitmapToView(click));
    const QImage now = d.now();
    // Every changed pixel must fall inside x 100 to 139 and y 60 to 99, the 40 x 40 box whose
    // top-left corner is the click.
    const QRect box(click, QSize(40, 40));
    bool changedInside = false;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x)
            if (now.pixel(x, y) != d.original.pixel(x, y)) {
                ASSERT_TRUE(box.contains(x, y)) << x << "," << y;
                changedInside = true;
            }
    EXPECT_TRUE(changedInside);
    EXPECT_EQ(d.versionCount(), 2);
}

TEST(PictureDrawing, CopyAndPasteBelongToTheTextWhileTheTextDialogIsUp)
{
    Drawing d({100, 80});
    bool copyEnabledWhileShown = true;
    whenModal([&](QWidget* dialog) {
        // Read while the text dialog is up: either item still enabled there fails the test. After
        // Cancel, both items must be enabled again.
        copyEnabledWhileShown = d.action("mnuCopy")->isEnabled() || d.action("mnuPaste")->isEnabled();
        clickButton(dialog, "CancelBtn");
    });
    d.action("mnuAddTexttoPicture")->trigger();
    EXPECT_FALSE(copyEnabledWhileShown);
    EXPECT_TRUE(d.action("mnuCopy")->isEnabled());
    EXPECT_TRUE(d.action("mnuPaste")->isEnabled());
}

TEST(NewImage, TheMenuCommandMakesAModifiedGradientPictureInThePictureTab)
{
    Drawing d({100, 80});
    // The new-image window is already built as a named child of the main window. The action only
    // shows it.
    auto* window = d.w->findChild<TNewImage1*>("NewImage1");
    ASSERT_NE(window, nullptr);
    d.action("mnuCreateNewImageBackground")->trigger();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->Text3->text(), "NewImage");
    d.g.PictureModified = true; // the picture shown has unsaved changes
    // The old name is captured before OK, because OK replaces PictureFileName with the new
    // picture's name.
    const QString old = d.g.PictureFileName;
    // The picture was marked modified, so OK asks to save. The single false answer declines.
    d.prompter.answers = {false};
    window->Text3->setText("Sunset");
    window->OKBtn1->click();
    // The new name is built from ProgramFolder, the Pictures folder, the Text3 text and .JPG.
    // cleanPath makes both sides comparable despite separators or dot segments.
    const QString name = QDir(d.g.ProgramFolder).filePath("Pictures/Sunset.JPG");
    EXPECT_EQ(QDir::cleanPath(d.g.PictureFileName), QDir::cleanPath(name));
    EXPECT_EQ(d.g.CurrentFile, d.g.PictureFileName);
    // The save question names the edited picture while it can still be saved.
    EXPECT_EQ(d.prompter.questions, QStringList{"Lumora|Do You want to Save the Picture - " + old + "?"});
    EXPECT_TRUE(d.g.PictureModified);
    const QImage made = d.tab->currentPicture();
    EXPECT_EQ(made.size(), QSize(640, 480));
    // The sample's gradient: lighter at the top than in the middle.
    EXPECT_GT(qGray(made.pixel(320, 40)), qGray(made.pixel(320, 240)) + 20);
    EXPECT_FALSE(QFileInfo::exists(name)); // nothing is written until the user saves
    EXPECT_EQ(d.versionCount(), 1);        // the versions of the tab are not touched
    EXPECT_TRUE(window->isVisible());      // it stays open for the next picture
}

TEST(PictureDrawing, PenThicknessFromItsDialogDrawsThickerLines)
{
    Drawing d({300, 200});
    whenModal([](QWidget* dialog) {
        // Sets the thickness slider before OK, so the action stores it as PenWidth.
        testsupport::child<QSlider>(dialog, "TrackBar1")->setValue(7);
        clickButton(dialog, "OKBtn1");
    });
    d.action("mnuSetObjecttoDrawThickness")->trigger();
    EXPECT_EQ(d.tab->drawing().PenWidth, 7);
    whenModal([](QWidget* dialog) {
        testsupport::child<QSlider>(dialog, "TrackBar1")->setValue(2);
        clickButton(dialog, "CancelBtn");
    });
    d.action("mnuSetObjecttoDrawThickness")->trigger();
    // Cancel keeps the earlier width of 7 and sets ValueDialogCancelled.
    EXPECT_EQ(d.tab->drawing().PenWidth, 7); // cancelled
    EXPECT_TRUE(d.g.ValueDialogCancelled);

    d.action("mnuEnableDraw")->trigger();
    // A horizontal drag at picture row 100 from x 20 to x 200. Column 100 lies within it, which is
    // where the rows around the line are sampled.
    const QPoint from = d.tab->Image1->bitmapToView(QPointF(20, 100));
    const QPoint to = d.tab->Image1->bitmapToView(QPointF(200, 100));
    d.drag(from, to);
    const QImage now = d.now();
    // Seven pixels thick: three rows above and below the line are drawn too, the tenth is not.
    for (int dy : {-3, 0, 3})
        EXPECT_EQ(now.pixel(100, 100 + dy), qRgb(0, 0, 0)) << dy;
    EXPECT_EQ(now.pixel(100, 110), d.original.pixel(100, 110));
}
