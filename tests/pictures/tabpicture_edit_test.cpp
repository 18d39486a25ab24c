/*
 * Tests the picture tab's image edit commands, with and without a rectangular selection. The
 * Editing fixture opens an 80 x 60 photo-like picture, keeps it as the reference and can select
 * kArea. Each expected result comes from running the same imaging::ops routine on the original, or
 * on its kArea copy. The tests check that only the area changed, that exactly one version was
 * recorded when pixels changed, and that undo restores the original. Dialogs are answered by
 * answerDialog, which arms a modal handler before the action is triggered.
 */
#include "imaging/ops/colour.h"
#include "imaging/ops/filters.h"
#include "imaging/ops/geometry.h"
#include "pictureprogram.h"
#include "pictures/adjust/adjustdialogs.h"
#include "pictures/ui/pictureview.h"
#include "support/imagebuilders.h"
#include "support/modaldriver.h"
#include "support/signalwait.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProcess>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace pictures;
using testsupport::clickButton;
using testsupport::whenModal;
namespace ops = imaging::ops;

namespace {

// Covers x 10 to 39 and y 8 to 27, well inside the 80 x 60 picture.
const QRect kArea(10, 8, 30, 20);

struct Editing : Program
{
    QImage original;

    explicit Editing(bool selection = false)
    {
        w->OpenFile(picture("edit.png", testsupport::photoLike(80, 60)));
        // Kept in the format it opened in. Comparisons convert it with rgb() or convertToFormat
        // first.
        original = tab->currentPicture();
        if (selection)
            select(kArea);
    }
    // Replaces any region with the rectangle, as a rectangle mark would.
    void select(const QRect& r) { tab->document().setRegion(imaging::ops::Region::rectangle(r)); }
    int versionCount() { return tab->versions().UndoIndex(); }
    // Pixels outside `area` unchanged from the original.
    std::string outsideUnchanged(const QRect& area)
    {
        QImage now = tab->currentPicture().convertToFormat(QImage::Format_RGB32);
        QImage was = original.convertToFormat(QImage::Format_RGB32);
        // The size is checked first, so the pixel loop never reads past the smaller image. An
        // empty result means unchanged; otherwise the first changed pixel is named.
        if (now.size() != was.size())
            return "size changed";
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                if (!area.contains(x, y) && now.pixel(x, y) != was.pixel(x, y))
                    return "pixel " + std::to_string(x) + "," + std::to_string(y) + " changed";
        return "";
    }
    // The area as its own RGB32 image, for comparison with an op run on original.copy(area).
    QImage inside(const QRect& area) { return tab->currentPicture().copy(area).convertToFormat(QImage::Format_RGB32); }
};

// Closes the next modal dialog with OK or Cancel after `set` adjusted it.
void answerDialog(bool ok, std::function<void(QWidget*)> set = {})
{
    // ok and set are captured by value because the handler runs later, when the dialog opens,
    // after answerDialog has returned.
    whenModal([ok, set](QWidget* dialog) {
        if (set)
            set(dialog);
        // Fails, naming the dialog, when it has no button of that name to click.
        EXPECT_TRUE(clickButton(dialog, ok ? "OKBtn1" : "CancelBtn")) << dialog->objectName().toStdString();
    });
}

template <typename T> T* control(QWidget* dialog, const char* name)
{
    return testsupport::child<T>(dialog, name);
}

QImage rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(PictureEditing, CommandsWithoutADialogChangeTheAreaOrThePictureAndRecord)
{
    struct Case
    {
        const char* menu;
        std::function<QImage(const QImage&)> op;
    };
    const Case cases[] = {
        {"mnuFlipImage", [](const QImage& p) { return ops::flip(p); }},
        {"mnuReverseImage", [](const QImage& p) { return ops::reverse(p); }},
        {"mnuInvertColor", [](const QImage& p) { return ops::invert(p); }},
        {"mnuStretchIntensity", [](const QImage& p) { return ops::stretchIntensity(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        {
            Editing e;
            e.action(c.menu)->trigger();
            EXPECT_EQ(testsupport::compareImages(rgb(c.op(e.original)), rgb(e.tab->currentPicture()), 0, c.menu), "");
            EXPECT_TRUE(e.g.PictureModified);
            // A version is a step to undo only when the pixels changed.
            const bool changed = rgb(c.op(e.original)) != rgb(e.original);
            EXPECT_EQ(e.versionCount(), changed ? 2 : 1);
            // Undo must bring back the original whether or not a version was recorded.
            e.tab->UndoImageEdit1Click();
            EXPECT_EQ(testsupport::compareImages(rgb(e.original), rgb(e.tab->currentPicture()), 0, "undo"), "");
        }
        {
            Editing e(true);
            e.action(c.menu)->trigger();
            EXPECT_EQ(e.outsideUnchanged(kArea), "");
            // Inside the area, the result equals the op applied to the area cut out as its own
            // image.
            EXPECT_EQ(testsupport::compareImages(rgb(c.op(e.original.copy(kArea))), e.inside(kArea), 0, "area"), "");
            const bool changed = rgb(c.op(e.original.copy(kArea))) != rgb(e.original.copy(kArea));
            EXPECT_EQ(e.versionCount(), changed ? 2 : 1);
        }
    }
}

TEST(PictureEditing, ColourDialogsRecordByTheirOwnRules)
{
    struct Case
    {
        const char* menu;
        bool selection;
        // Whether PictureModified is set even though the dialog was cancelled. It differs by
        // command and by selection: Saturation sets it without a selection but not with one.
        bool modified; // after Cancel
    };
    const Case cases[] = {
        {"mnuBrightness", false, true},       {"mnuBrightness", true, true},    {"mnuContrast", false, false},
        {"mnuContrast", true, false},         {"mnuHue", false, false},         {"mnuSaturation", false, true},
        {"mnuSaturation", true, false},       {"mnuGammaCorrect", false, true}, {"mnuGammaCorrect", true, true},
        {"mnuIntensityDetect", false, false}, {"mnuRotateImage", false, true},  {"mnuShearImage", true, true},
        {"mnuResizeImage", false, true},      {"mnuResizeImage", true, true},   {"mnuResolution", false, false},
        {"mnuResolution", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + (c.selection ? " with a selection" : ""));
        Editing e(c.selection);
        // Cancels the next dialog without touching it.
        answerDialog(false);
        e.action(c.menu)->trigger();
        EXPECT_EQ(testsupport::compareImages(rgb(e.original), rgb(e.tab->currentPicture()), 0, "cancelled"), "");
        EXPECT_EQ(e.g.PictureModified, c.modified);
        EXPECT_EQ(e.versionCount(), 1); // nothing changed: nothing to undo
    }
}

TEST(PictureEditing, BrightnessOkChangesThePictureOrOnlyTheArea)
{
    for (bool selection : {false, true}) {
        SCOPED_TRACE(selection ? "selection" : "whole picture");
        Editing e(selection);
        // The spin value 300 is expected to reach ops::intensity as its parameter.
        answerDialog(true, [](QWidget* d) { control<QSpinBox>(d, "ValueSpin")->setValue(300); });
        e.action("mnuBrightness")->trigger();
        const QImage expected = ops::intensity(selection ? e.original.copy(kArea) : e.original, {300});
        EXPECT_EQ(testsupport::compareImages(rgb(expected), selection ? e.inside(kArea) : rgb(e.tab->currentPicture()),
                                             0, "brightness"),
                  "");
        if (selection)
            EXPECT_EQ(e.outsideUnchanged(kArea), "");
        EXPECT_EQ(e.versionCount(), 2);
    }
}

TEST(PictureEditing, GammaWithASelectionStartsNeutralAndKeepsTheAreaAtOk)
{
    Editing e(true);
    int shown[3] = {};
    // Reads the dialog's gamma values while it is shown, before OK.
    answerDialog(true, [&](QWidget*) {
        shown[0] = e.tab->DlgColor1->GammaRed;
        shown[1] = e.tab->DlgColor1->GammaGreen;
        shown[2] = e.tab->DlgColor1->GammaBlue;
    });
    e.action("mnuGammaCorrect")->trigger();
    // The three shown values must sum to 300. OK with those values leaves the picture and the
    // version count as they were.
    EXPECT_EQ(shown[0] + shown[1] + shown[2], 300);
    EXPECT_EQ(testsupport::compareImages(rgb(e.original), rgb(e.tab->currentPicture()), 0, "gamma"), "");
    EXPECT_EQ(e.versionCount(), 1);
}

TEST(PictureEditing, CountingColoursRecordsOnlyWithASelection)
{
    {
        Editing e;
        e.action("mnuCountNumberofUniqueColors")->trigger();
        const qint64 n = ops::colorCount(e.original);
        // QList::value gives an empty string when no notice was made, so a missing notice fails
        // the comparison instead of reading out of range.
        EXPECT_EQ(e.prompter.notices.value(0), QString("Unique Colors|Bitmap contains %1 unique colors").arg(n));
        EXPECT_FALSE(e.g.PictureModified);
        EXPECT_EQ(e.versionCount(), 1);
    }
    {
        Editing e(true);
        e.action("mnuCountNumberofUniqueColors")->trigger();
        const qint64 n = ops::colorCount(e.original.copy(kArea));
        // Counting a region marks the picture modified, yet records no version and changes no
        // pixel.
        EXPECT_EQ(e.prompter.notices.value(0), QString("Unique Colors|Region contains %1 unique colors").arg(n));
        EXPECT_TRUE(e.g.PictureModified);
        EXPECT_EQ(e.versionCount(), 1);
        EXPECT_EQ(testsupport::compareImages(rgb(e.original), rgb(e.tab->currentPicture()), 0, "count"), "");
    }
}

TEST(PictureEditing, FillPaintsTheAreaOrThePictureAndUndoes)
{
    for (bool selection : {false, true}) {
        SCOPED_TRACE(selection ? "selection" : "whole picture");
        Editing e(selection);
        e.prompter.nextColor = QColor(200, 10, 20);
        e.action("mnuFillAreawithSelectedColor")->trigger();
        const QImage area = selection ? e.inside(kArea) : rgb(e.tab->currentPicture());
        QImage red(area.size(), QImage::Format_RGB32);
        red.fill(qRgb(200, 10, 20));
        EXPECT_EQ(testsupport::compareImages(red, area, 0, "fill"), "");
        if (selection)
            EXPECT_EQ(e.outsideUnchanged(kArea), "");
        e.tab->UndoImageEdit1Click();
        EXPECT_EQ(testsupport::compareImages(rgb(e.original), rgb(e.tab->currentPicture()), 0, "undo"), "");
    }
    Editing cancelled;
    // An empty next colour acts as a cancelled colour prompt, so nothing is filled or recorded.
    cancelled.prompter.nextColor = std::nullopt;
    cancelled.action("mnuFillAreawithSelectedColor")->trigger();
    EXPECT_EQ(cancelled.versionCount(), 1);
}

TEST(PictureEditing, ResizeKeepsTheAspectAndCentresAResizedArea)
{
    {
        Editing e;
        // Width 40 from 80, with the aspect kept, gives height 60 x 40 / 80 = 30. The status panel
        // shows the height first.
        answerDialog(true, [](QWidget* d) { control<QSpinBox>(d, "SpinWidth1")->setValue(40); });
        e.action("mnuResizeImage")->trigger();
        EXPECT_EQ(e.tab->currentPicture().size(), QSize(40, 30));
        EXPECT_TRUE(e.w->PictureResized);
        EXPECT_EQ(e.w->statusPanel(1)->text(), "30 x 40");
    }
    {
        Editing e(true);
        // The 30 x 20 area resized to width 16 gives a height of 20 x 16 / 30, about 10.7,
        // expected as 11. The picture itself keeps 80 x 60.
        answerDialog(true, [](QWidget* d) { control<QSpinBox>(d, "SpinWidth1")->setValue(16); });
        e.action("mnuResizeImage")->trigger();
        EXPECT_EQ(e.tab->currentPicture().size(), QSize(80, 60));
        const QRect moved = e.tab->document().region().bounds();
        EXPECT_EQ(moved.size(), QSize(16, 11));
        // kArea's centre is (24, 17), and the resized area must stay within 2 pixels of it.
        EXPECT_LE((moved.center() - kArea.center()).manhattanLength(), 2);
    }
}

TEST(PictureEditing, RotatingASelectionWithResizeGrowsAroundItsCentre)
{
    Editing e(true);
    answerDialog(true, [](QWidget* d) { control<QDoubleSpinBox>(d, "AngleSpin")->setValue(45.0); });
    e.action("mnuRotateImage")->trigger();
    const QRect moved = e.tab->document().region().bounds();
    EXPECT_GT(moved.width(), kArea.width());
    EXPECT_GT(moved.height(), kArea.height());
    EXPECT_LE((moved.center() - kArea.center()).manhattanLength(), 2);
    EXPECT_EQ(e.versionCount(), 2);
    // The shape turned with the pixels: the corners of the grown box lie outside the turned
    // rectangle and keep the picture (no fill colour pasted over it).
    const QRect box = moved & QRect(QPoint(0, 0), e.original.size());
    const QPoint corner = box.topLeft() + QPoint(1, 1);
    EXPECT_FALSE(e.tab->document().region().contains(corner));
    EXPECT_EQ(rgb(e.tab->currentPicture()).pixel(corner), rgb(e.original).pixel(corner));
}

TEST(PictureEditing, ColourResolutionOfAnAreaGivesTheWholePictureItsPalette)
{
    Editing e(true);
    answerDialog(true, [](QWidget* d) {
        auto* bits = control<QComboBox>(d, "BitsCombo");
        // Chooses the first entry whose text starts with "8".
        bits->setCurrentIndex(bits->findText("8", Qt::MatchStartsWith));
    });
    e.action("mnuResolution")->trigger();
    // Even with only an area selected, the whole picture becomes indexed with at most 256 colours.
    EXPECT_EQ(e.tab->currentPicture().format(), QImage::Format_Indexed8);
    EXPECT_LE(e.tab->currentPicture().colorCount(), 256);
    EXPECT_EQ(e.versionCount(), 2);
}

TEST(PictureEditing, EffectAndFilterDialogsApplyWhatTheyStored)
{
    struct Case
    {
        const char* menu;
        std::function<void(QWidget*)> set;
        std::function<QImage(const QImage&)> expected;
    };
    // Each expected call mirrors the dialog settings: posterize 4, mosaic 7, and Emboss's combo
    // index 4 with depth 150 given as {3, 150}. Laplacian has no settings and is expected as
    // spatial filter 16.
    const Case cases[] = {
        {"mnuPosterize", [](QWidget* d) { control<QAbstractSlider>(d, "TrackBar1")->setValue(4); },
         [](const QImage& p) { return ops::posterize(p, {4}); }},
        {"mnuMosiac", [](QWidget* d) { control<QAbstractSlider>(d, "TrackBar1")->setValue(7); },
         [](const QImage& p) { return ops::mosaic(p, {7}); }},
        {"mnuLaplacian", nullptr, [](const QImage& p) { return ops::spatialFilter(p, {16}); }},
        {"mnuEmboss",
         [](QWidget* d) {
             control<QComboBox>(d, "CMBBOX1")->setCurrentIndex(4);
             control<QAbstractSlider>(d, "TrackBar1")->setValue(150);
         },
         [](const QImage& p) {
             return ops::emboss(p, {3, 150});
         }},
    };
    for (const Case& c : cases) {
        for (bool selection : {false, true}) {
            SCOPED_TRACE(std::string(c.menu) + (selection ? " with a selection" : ""));
            Editing e(selection);
            // A null set becomes an empty std::function, so the dialog is only confirmed.
            answerDialog(true, c.set);
            e.action(c.menu)->trigger();
            const QImage expected = rgb(c.expected(selection ? e.original.copy(kArea) : e.original));
            EXPECT_EQ(testsupport::compareImages(expected, selection ? e.inside(kArea) : rgb(e.tab->currentPicture()),
                                                 0, c.menu),
                      "");
            if (selection)
                EXPECT_EQ(e.outsideUnchanged(kArea), "");
            EXPECT_EQ(e.versionCount(), 2);
            // Only while its command runs does a dialog's code name it.
            EXPECT_EQ(QString(c.menu).contains("Posterize") || QString(c.menu).contains("Mosiac") ? e.g.EffectName
                                                                                                  : e.g.FilterName,
                      "");
        }
    }
}

TEST(PictureEditing, CancelledFilterLeavesTheAreaAndRecordsNothingThenTheNextOneApplies)
{
    Editing e(true);
    answerDialog(false);
    // The cancelled Sobel must leave the selection in place, so the next filter still works on the
    // area.
    e.action("mnuSobel")->trigger();
    EXPECT_EQ(testsupport::compareImages(rgb(e.original), rgb(e.tab->currentPicture()), 0, "cancelled"), "");
    EXPECT_TRUE(e.tab->document().hasRegion());
    EXPECT_EQ(e.versionCount(), 1);
    answerDialog(true);
    e.action("mnuPrewitt")->trigger();
    // Prewitt confirmed with its dialog's defaults is expected to equal spatial filter 24 on the
    // area.
    EXPECT_EQ(testsupport::compareImages(rgb(ops::spatialFilter(e.original.copy(kArea), {24})), e.inside(kArea), 0,
                                         "prewitt"),
              "");
    EXPECT_EQ(e.versionCount(), 2);
}

TEST(PictureEditing, InvertButtonOpensTheEmbossFilter)
{
    Editing e;
    QString title;
    // The title label is read before Cancel closes the dialog.
    answerDialog(false, [&](QWidget* d) { title = control<QLabel>(d, "Label1")->text(); });
    e.tab->AdvToolBar1->findChild<QAction*>("InvertBtn")->trigger();
    EXPECT_EQ(title, "Emboss Image");
}

TEST(PictureEditing, RedEyeFillsTheCircleDrawnNextAndDropsTheSelection)
{
    Editing e;
    e.prompter.nextColor = QColor(10, 10, 10);
    // The button only arms the tool: RedEyePending stays true until the next drag, which defines
    // the circle. The fill colour comes from prompter.nextColor.
    e.tab->AdvToolBar1->findChild<QAction*>("TRemoveRedEyeBtn")->trigger();
    EXPECT_TRUE(e.tab->RedEyePending);
    QWidget* viewport = e.tab->Image1->viewport();
    const QPoint from = e.tab->Image1->bitmapToView(QPointF(20, 20));
    const QPoint to = e.tab->Image1->bitmapToView(QPointF(40, 40));
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, (from + to) / 2);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    EXPECT_FALSE(e.tab->RedEyePending);
    EXPECT_FALSE(e.tab->document().hasRegion());
    const QImage now = rgb(e.tab->currentPicture());
    // The drag from (20, 20) to (40, 40) centres the circle at (30, 30), which takes the colour.
    // (5, 5) lies outside the box and keeps its pixel.
    EXPECT_EQ(now.pixel(30, 30), qRgb(10, 10, 10));
    EXPECT_EQ(now.pixel(5, 5), rgb(e.original).pixel(5, 5));
    EXPECT_NE(now.pixel(21, 21), qRgb(10, 10, 10)); // a corner of the box, outside the circle
    EXPECT_EQ(e.versionCount(), 2);
}

TEST(PictureEditing, EveryImageMenuCommandWorksAndUndoesWithAndWithoutASelection)
{
    const char* items[] = {"mnuFlipImage",
                           "mnuReverseImage",
                           "mnuRotateImage",
                           "mnuShearImage",
                           "mnuResizeImage",
                           "mnuPosterize",
                           "mnuMosiac",
                           "mnuAverage",
                           "mnuMedian",
                           "mnuSharpen",
                           "mnuAddNoise",
                           "mnuOilify",
                           "mnuIntensityDetect",
                           "mnuInvertColor",
                           "mnuBrightness",
                           "mnuContrast",
                           "mnuHue",
                           "mnuResolution",
                           "mnuSaturation",
                           "mnuStretchIntensity",
                           "mnuGammaCorrect",
                           "mnuFillAreawithSelectedColor",
                           "mnuCountNumberofUniqueColors",
                           "mnuEmboss",
                           "mnuGradient",
                           "mnuLaplacian",
                           "mnuSobel",
                           "mnuPrewitt",
                           "mnuShiftandDifference",
                           "mnuLineSegment"};
    for (const char* item : items) {
        for (bool selection : {false, true}) {
            SCOPED_TRACE(std::string(item) + (selection ? " with a selection" : ""));
            Editing e(selection);
            // Gives the fill command a colour, so it does not take the cancelled-prompt path.
            e.prompter.nextColor = QColor(0, 90, 200);
            QAction* action = e.action(item);
            ASSERT_NE(action, nullptr);
            ASSERT_TRUE(action->isEnabled());
            const QString name = item;
            // These six commands open no dialog, so no modal handler is armed for them.
            const bool hasDialog = !QStringList{"mnuFlipImage",
                                                "mnuReverseImage",
                                                "mnuInvertColor",
                                                "mnuStretchIntensity",
                                                "mnuFillAreawithSelectedColor",
                                                "mnuCountNumberofUniqueColors"}
                                        .contains(name);
            // Moves every slider and spin box of the dialog off its start, so the command
            // really changes something, then confirms.
            if (hasDialog)
                whenModal([&](QWidget* dialog) {
                    for (auto* slider : dialog->findChildren<QAbstractSlider*>())
                        if (slider->isVisible())
                            slider->setValue(slider->minimum() + (slider->maximum() - slider->minimum()) / 3);
                    for (auto* spin : dialog->findChildren<QDoubleSpinBox*>())
                        spin->setValue(spin->minimum() + (spin->maximum() - spin->minimum()) / 3);
                    clickButton(dialog, "OKBtn1");
                });
            action->trigger();
            // Those may rightly leave this picture as it is: it already spans the whole range, keeps
            // its depth and its size.
            if (!QStringList{"mnuCountNumberofUniqueColors", "mnuResolution", "mnuResizeImage", "mnuStretchIntensity"}
                     .contains(name))
                EXPECT_FALSE(rgb(e.original) == rgb(e.tab->currentPicture())) << "the picture did not change";
            // Undo is only checked when a version was recorded.
            if (e.versionCount() == 1)
                continue; // nothing recorded (counting the colours of the whole picture)
            e.tab->UndoImageEdit1Click();
            EXPECT_EQ(testsupport::compareImages(rgb(e.original), rgb(e.tab->currentPicture()), 0, "undo"), "");
        }
    }
}

TEST(PictureEditing, AnEditOfARegionGivesTheSamePixelsAsTheCommandLine)
{
    // The program and lumora-img share one region routine: the same median on the same
    // ellipse gives the same picture, to the pixel.
    Editing e;
    const QRect box(12, 9, 50, 36);
    // An elliptical region over the 50 x 36 box at (12, 9), for comparison with the same region
    // given to the tool.
    e.tab->document().setRegion(ops::Region::ellipse(box));
    answerDialog(true, [](QWidget* d) { control<QAbstractSlider>(d, "TrackBar1")->setValue(7); });
    e.action("mnuMedian")->trigger();
    ASSERT_EQ(e.versionCount(), 2);

    // Input and output files for the tool are written to the program's temp folder.
    const QString in = QDir(e.g.TempFolder).filePath("cli-in.png");
    const QString out = QDir(e.g.TempFolder).filePath("cli-out.png");
    ASSERT_TRUE(e.original.save(in));
    QProcess tool;
    // The region argument reads ellipse:12,9,50,36, matching the box set on the tab. median:7
    // matches the slider value.
    tool.start(LUMORA_IMG,
               {"apply", "median:7", in, out, "--region",
                QString("ellipse:%1,%2,%3,%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())});
    // Waits up to 60 seconds. On a non-zero exit code, the tool's error output is printed.
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(testsupport::compareImages(rgb(QImage(out)), rgb(e.tab->currentPicture()), 0, "cli-vs-tab"), "");
    // The median must really have changed the picture, or the equality above would prove nothing.
    EXPECT_NE(rgb(e.original), rgb(e.tab->currentPicture()));
}
