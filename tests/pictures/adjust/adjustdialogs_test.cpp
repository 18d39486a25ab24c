/*
 * Drives the colour and geometry adjustment dialogs through scripted modal sessions and checks
 * what they hand back: the result code, the values each component keeps, the preview panes and the
 * picture written through the attached getter and setter. Components puts both dialog components
 * on one owner window, with one shared Held picture and a colour picker fed from a queue. Each
 * test registers a whenModal script before calling a Show method; the script sets controls and
 * presses OK or Cancel. DialogCase pairs each dialog with the control choices made in it and the
 * ops function those choices must equal, so one loop covers apply, values-only and cancel for
 * every dialog.
 */
#include "imaging/ops/colorres.h"
#include "imaging/ops/colour.h"
#include "imaging/ops/geometry.h"
#include "pictures/adjust/adjustdialog.h"
#include "pictures/adjust/adjustdialogs.h"
#include "support/imagebuilders.h"
#include "support/modaldriver.h"
#include "uikit/gradientpanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSlider>
#include <QSpinBox>
#include <deque>
#include <gtest/gtest.h>

using testsupport::child;
using testsupport::clickButton;
using testsupport::whenModal;

using namespace pictures;
namespace ops = imaging::ops;
using Palette = ops::ColorResParams::Palette;

namespace {

// The picture control the dialogs are attached to.
struct Held
{
    // The current picture: the getter returns it and the setter replaces it.
    QImage image;
    // Counts setter calls. Tests expect 1 after an applied OK and 0 otherwise, which tells whether
    // the dialog wrote the picture at all.
    int sets = 0;
    // Both lambdas capture this, so each call sees the image as it is now, not as it was at attach
    // time, and every attached component shares the one counter.
    AttachedPicture attach()
    {
        return {[this] { return image; },
                [this](const QImage& changed) {
                    image = changed;
                    ++sets;
                }};
    }
};

// Both dialog components on one owner window, with a scripted colour picker.
struct Components
{
    core::TGlobals g;
    QWidget owner;
    // Both components get &owner as parent; the main test checks that each dialog's parentWidget
    // is this owner.
    ColorDialogs colour{g, &owner};
    ImageDialogs geometry{g, &owner};
    Held picture;
    // Colours the scripted picker returns, front first. An empty queue makes the picker return
    // nullopt, which acts as a cancelled picker.
    std::deque<QColor> picks;
    // The colour each picker call was opened with, in call order; used to check that the picker
    // starts at the kept colour.
    QList<QColor> pickerInitial;
    // Help pages requested from either component, in order.
    QStringList help;

    explicit Components(const QImage& image)
    {
        core::SetDefaultColors(g);
        picture.image = image;
        // Both components attach to the same Held, so a change made by either is seen by the other
        // and counted in the one sets field.
        colour.SetImage(picture.attach());
        geometry.SetImage(picture.attach());
        // Example: with picks {red, blue}, the first button click gets red, the second gets blue,
        // and a third gets nullopt; every call is logged in pickerInitial.
        auto picker = [this](QColor initial) -> std::optional<QColor> {
            pickerInitial << initial;
            if (picks.empty())
                return std::nullopt;
            const QColor c = picks.front();
            picks.pop_front();
            return c;
        };
        colour.pickColor = picker;
        geometry.pickColor = picker;
        colour.showHelp = [this](const QString& page) { help << page; };
        // The geometry component shares the colour component's help sink, so help collects pages
        // from both.
        geometry.showHelp = colour.showHelp;
    }

    // Every value both components keep, to see that a cancelled dialog changed none.
    QString state() const
    {
        // Colours are formatted in hex, and the palette only by its size, so a cancel that rebuilt
        // a palette of the same size would still compare equal.
        const auto& d = colour.Detect;
        const auto& r = colour.ColorRes;
        return QString("%1 %2 %3/%4/%5 %6-%7 %8 %9 %10 | %11 %12 %13 %14 | %15 %16 %17 %18")
            .arg(colour.Change)
            .arg(colour.Angle)
            .arg(colour.GammaRed)
            .arg(colour.GammaGreen)
            .arg(colour.GammaBlue)
            .arg(d.low)
            .arg(d.high)
            .arg(d.inColour, 0, 16)
            .arg(d.outColour, 0, 16)
            .arg(d.channel)
            .arg(r.bits)
            .arg(int(r.palette))
            .arg(r.dither)
            .arg(r.colours.size())
            .arg(geometry.Angle)
            .arg(geometry.Resize)
            .arg(geometry.Horizontal)
            .arg(geometry.Fill, 0, 16);
    }
};

// Uses EXPECT rather than ASSERT because ASSERT can only be used in a function returning void;
// callers that dereference the result assert it non-null themselves.
AdjustDialog* adjustDialog(QWidget* modal)
{
    auto* dialog = qobject_cast<AdjustDialog*>(modal);
    EXPECT_NE(dialog, nullptr);
    return dialog;
}

// Polls until the preview runner is no longer busy and returns what waitUntil reports, which
// callers assert to be true.
bool waitForPreview(AdjustDialog* dialog)
{
    return testsupport::waitUntil([&] { return !dialog->runner()->busy(); });
}

// Selects a combo item by its item data rather than its index, since the offered items depend on
// bits and mask. ASSERT in this void helper returns early if the data is missing, reporting the
// combo name and the value.
void selectData(QWidget* dialog, const char* combo, int data)
{
    auto* box = child<QComboBox>(dialog, combo);
    ASSERT_GE(box->findData(data), 0) << combo << " " << data;
    box->setCurrentIndex(box->findData(data));
}

// Item data of every entry in order, so a test can compare the exact set of choices a combo
// offers.
QList<int> itemData(QComboBox* box)
{
    QList<int> data;
    for (int i = 0; i < box->count(); ++i)
        data << box->itemData(i).toInt();
    return data;
}

const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 200, 0), kBlue = qRgb(0, 0, 255);

// One dialog: how it is shown, the values a user chooses in it, the operation those values
// stand for, and what the component must keep afterwards.
struct DialogCase
{
    // Expected window title of the dialog.
    const char* caption;
    bool geometry; // the image component (option value 28) rather than the colour one (12)
    // Opens the dialog through the component and returns its result code.
    std::function<int(Components&)> show;
    // Sets controls inside the modal script; it may queue picker colours before clicking a colour
    // button.
    std::function<void(QWidget*, Components&)> choose;
    // Reference operation with the same values: applied to the preview source it must equal the
    // after pane, and applied to the original it must equal the applied picture.
    std::function<QImage(const QImage&)> operation;
    // Checks the values the component keeps after OK.
    std::function<void(const Components&)> checkKept;
};

const std::vector<DialogCase>& dialogCases()
{
    // Built once on first call and shared by every later use.
    static const std::vector<DialogCase> cases = {
        {"Brightness", false, [](Components& c) { return c.colour.ShowBrightnessDlg(); },
         [](QWidget* d, Components&) { child<QSpinBox>(d, "ValueSpin")->setValue(250); },
         [](const QImage& i) { return ops::intensity(i, {250}); },
         [](const Components& c) { EXPECT_EQ(c.colour.Change, 250); }},
        {"Contrast", false, [](Components& c) { return c.colour.ShowContrastDlg(); },
         [](QWidget* d, Components&) {
             // Moving the slider must carry the value to the spin box, so either control can be
             // the one edited.
             child<QSlider>(d, "ValueSlider")->setValue(-300);
             EXPECT_EQ(child<QSpinBox>(d, "ValueSpin")->value(), -300);
         },
         [](const QImage& i) { return ops::contrast(i, {-300}); },
         [](const Components& c) { EXPECT_EQ(c.colour.Change, -300); }},
        {"Hue", false, [](Components& c) { return c.colour.ShowHueDlg(); },
         [](QWidget* d, Components&) {
             child<QSpinBox>(d, "ValueSpin")->setValue(90);
             EXPECT_EQ(child<QSlider>(d, "ValueSlider")->value(), 90);
         },
         [](const QImage& i) { return ops::hue(i, {90}); }, [](const Components& c) { EXPECT_EQ(c.colour.Angle, 90); }},
        {"Saturation", false, [](Components& c) { return c.colour.ShowSaturationDlg(); },
         [](QWidget* d, Components&) { child<QSpinBox>(d, "ValueSpin")->setValue(400); },
         [](const QImage& i) { return ops::saturation(i, {400}); },
         [](const Components& c) { EXPECT_EQ(c.colour.Change, 400); }},
        {"Gamma Correction", false, [](Components& c) { return c.colour.ShowGammaAdjustmentDlg(); },
         [](QWidget* d, Components&) {
             child<QSpinBox>(d, "RedSpin")->setValue(200);
             child<QSpinBox>(d, "GreenSpin")->setValue(100);
             child<QSpinBox>(d, "BlueSpin")->setValue(60);
         },
         [](const QImage& i) { return ops::gammaCorrectChannels(i, 200, 100, 60); },
         [](const Components& c) {
             EXPECT_EQ(c.colour.GammaRed, 200);
             EXPECT_EQ(c.colour.GammaGreen, 100);
             EXPECT_EQ(c.colour.GammaBlue, 60);
         }},
        {"Intensity Detect", false, [](Components& c) { return c.colour.ShowIntensityDetectDlg(); },
         [](QWidget* d, Components& c) {
             child<QComboBox>(d, "ChannelCombo")->setCurrentIndex(1);
             child<QSpinBox>(d, "LowSpin")->setValue(90);
             child<QSpinBox>(d, "HighSpin")->setValue(200);
             // Queued before the clicks: the In button takes red, then the Out button takes blue.
             c.picks = {QColor(kRed), QColor(kBlue)};
             child<QPushButton>(d, "InColorBtn")->click();
             child<QPushButton>(d, "OutColorBtn")->click();
         },
         [](const QImage& i) {
             // The last value 1 is the channel; here it matches index 1 of ChannelCombo, as in the
             // later test where channel 3 shows as index 3.
             return ops::intensityDetect(i, {90, 200, kRed, kBlue, 1});
         },
         [](const Components& c) {
             const auto& p = c.colour.Detect;
             EXPECT_EQ(std::tuple(p.low, p.high, p.inColour, p.outColour, p.channel),
                       std::tuple(90, 200, kRed, kBlue, 1));
         }},
        {"Color Resolution", false, [](Components& c) { return c.colour.ShowColorResDlg(); },
         [](QWidget* d, Components&) {
             // 4 bits with the grey palette gives 2^4 = 16 colours, which is what checkKept
             // expects the dialog to have built.
             selectData(d, "BitsCombo", 4);
             selectData(d, "PaletteCombo", int(Palette::Grey));
             child<QCheckBox>(d, "DitherCheck")->setChecked(true);
         },
         [](const QImage& i) {
             return ops::colorRes(i, {4, Palette::Grey, true, {}});
         },
         [](const Components& c) {
             const auto& p = c.colour.ColorRes;
             EXPECT_EQ(std::tuple(p.bits, p.palette, p.dither), std::tuple(4, Palette::Grey, true));
             EXPECT_EQ(p.colours.size(), 16); // the grey ramp the dialog built
         }},
        {"Rotate Image", true, [](Components& c) { return c.geometry.ShowRotateDlg(); },
         [](QWidget* d, Components& c) {
             // The spin box is in degrees and the slider in hundredths: 30.5 degrees is 3050.
             child<QDoubleSpinBox>(d, "AngleSpin")->setValue(30.5);
             EXPECT_EQ(child<QSlider>(d, "AngleSlider")->value(), 3050);
             child<QCheckBox>(d, "ResizeCheck")->setChecked(false);
             c.picks = {QColor(kGreen)};
             child<QPushButton>(d, "FillColorBtn")->click();
         },
         [](const QImage& i) {
             // The kernel takes the angle in hundredths, 3050, with the fill colour chosen through
             // the picker.
             return ops::rotate(i, {3050, false, kGreen});
         },
         [](const Components& c) {
             EXPECT_EQ(std::tuple(c.geometry.Angle, c.geometry.Resize, c.geometry.Fill),
                       std::tuple(3050, false, kGreen));
         }},
        {"Shear Image", true, [](Components& c) { return c.geometry.ShowShearDlg(); },
         [](QWidget* d, Components&) {
             // Moving the slider to -1225 hundredths must show -12.25 degrees in the spin box.
             child<QSlider>(d, "AngleSlider")->setValue(-1225);
             EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(d, "AngleSpin")->value(), -12.25);
             child<QCheckBox>(d, "HorizontalCheck")->setChecked(false);
         },
         [](const QImage& i) {
             return ops::shear(i, {-1225, false, 0xffffffff});
         },
         [](const Components& c) {
             // Fill is not compared for shear, since no colour is picked in this case.
             EXPECT_EQ(std::tuple(c.geometry.Angle, c.geometry.Horizontal), std::tuple(-1225, false));
         }},
    };
    return cases;
}

} // namespace

TEST(AdjustDialogs, OkAppliesAtFullResolutionOnlyWithTheOptionBitAndCancelChangesNothing)
{
    // ApplyItself sets the apply bit and presses OK, ValuesOnly leaves it off and presses OK, and
    // Cancel sets the bit but presses Cancel.
    enum class Mode { ApplyItself, ValuesOnly, Cancel };
    for (const DialogCase& dc : dialogCases())
        for (Mode mode : {Mode::ApplyItself, Mode::ValuesOnly, Mode::Cancel}) {
            SCOPED_TRACE(std::string(dc.caption) + " mode " + std::to_string(int(mode)));
            // A new image and new Components for every case and mode, so no kept value or picture
            // change carries from one run to the next.
            const QImage original = testsupport::photoLike(90, 60);
            Components c(original);
            // Only ValuesOnly omits kDlgApplyItself, so Cancel is checked with applying enabled.
            c.colour.Options = kDlgColourOptions + (mode == Mode::ValuesOnly ? 0 : kDlgApplyItself);
            c.geometry.Options = kDlgImageOptions + (mode == Mode::ValuesOnly ? 0 : kDlgApplyItself);
            // Snapshot of every kept value, compared again only in Cancel mode.
            const QString before = c.state();
            whenModal([&](QWidget* d) {
                AdjustDialog* dialog = adjustDialog(d);
                ASSERT_NE(dialog, nullptr);
                EXPECT_EQ(dialog->windowTitle(), dc.caption);
                EXPECT_NE(dialog->findChild<uikit::GradientPanel*>("Frame1"), nullptr);
                EXPECT_EQ(dialog->parentWidget(), &c.owner);
                dc.choose(d, c);
                // Only the applying mode checks the preview and the help button.
                if (mode == Mode::ApplyItself) {
                    // The preview is the same operation on the reduced copy.
                    ASSERT_TRUE(waitForPreview(dialog));
                    // compareImages returns an empty string on a match; tolerance 0 means the
                    // preview must equal the operation on the runner's reduced source exactly.
                    EXPECT_EQ(testsupport::compareImages(dc.operation(dialog->runner()->source()),
                                                         dialog->afterPane()->image(), 0, "adjust-preview"),
                              "");
                    // Pressing Help must record the page and leave the dialog open.
                    dialog->HelpBtn->click();
                    EXPECT_TRUE(dialog->isVisible());
                }
                (mode == Mode::Cancel ? dialog->CancelBtn : dialog->OKBtn1)->click();
            });
            // Returns only after the script has pressed OK or Cancel.
            const int result = dc.show(c);
            const int expectedResult = mode == Mode::Cancel ? kDlgCancel : kDlgOk;
            EXPECT_EQ(result, expectedResult);
            // The component's LastResult must match the code it returned.
            EXPECT_EQ(dc.geometry ? c.geometry.LastResult : c.colour.LastResult, expectedResult);
            // No modal widget may remain after the Show call returns.
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            switch (mode) {
            case Mode::ApplyItself:
                EXPECT_EQ(c.picture.sets, 1);
                // Applied at full resolution: the same operation on the unreduced original must
                // equal the picture written back.
                EXPECT_EQ(testsupport::compareImages(dc.operation(original), c.picture.image, 0, "adjust-applied"), "");
                EXPECT_EQ(c.help, QStringList{"editing pictures and images.htm"});
                dc.checkKept(c);
                break;
            case Mode::ValuesOnly:
                EXPECT_EQ(c.picture.sets, 0);
                // The same cacheKey shows the picture object was never replaced, not merely that
                // its pixels are equal.
                EXPECT_EQ(c.picture.image.cacheKey(), original.cacheKey());
                dc.checkKept(c);
                break;
            case Mode::Cancel:
                EXPECT_EQ(c.picture.sets, 0);
                EXPECT_EQ(c.picture.image.cacheKey(), original.cacheKey());
                // The script changed controls before cancelling, yet every kept value is as
                // before.
                EXPECT_EQ(c.state(), before);
                break;
            }
        }
}

TEST(AdjustDialogs, KeepTheirValuesBetweenShowings)
{
    Components c(testsupport::photoLike(40, 30));
    whenModal([](QWidget* d) {
        // Value set in the brightness dialog and accepted with OK.
        child<QSpinBox>(d, "ValueSpin")->setValue(-420);
        adjustDialog(d)->OKBtn1->click();
    });
    ASSERT_EQ(c.colour.ShowBrightnessDlg(), kDlgOk);
    // Brightness, contrast and saturation share the one change value.
    for (auto show : {&ColorDialogs::ShowBrightnessDlg, &ColorDialogs::ShowSaturationDlg}) {
        whenModal([](QWidget* d) {
            EXPECT_EQ(child<QSpinBox>(d, "ValueSpin")->value(), -420);
            EXPECT_EQ(child<QSlider>(d, "ValueSlider")->value(), -420);
            adjustDialog(d)->CancelBtn->click();
        });
        EXPECT_EQ((c.colour.*show)(), kDlgCancel);
    }

    // The caller's hundredths show as degrees, and come back as hundredths.
    c.geometry.Angle = 4550;
    c.geometry.Resize = false;
    c.geometry.Fill = kBlue;
    whenModal([&](QWidget* d) {
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(d, "AngleSpin")->value(), 45.5);
        EXPECT_EQ(child<QSlider>(d, "AngleSlider")->value(), 4550);
        EXPECT_FALSE(child<QCheckBox>(d, "ResizeCheck")->isChecked());
        // -12.34 degrees must come back as -1234 hundredths in Angle.
        child<QDoubleSpinBox>(d, "AngleSpin")->setValue(-12.34);
        c.picks = {QColor(kRed)};
        child<QPushButton>(d, "FillColorBtn")->click();
        adjustDialog(d)->OKBtn1->click();
    });
    ASSERT_EQ(c.geometry.ShowRotateDlg(), kDlgOk);
    // A single picker call, opened at the kept Fill colour blue.
    EXPECT_EQ(c.pickerInitial, QList<QColor>{QColor(kBlue)}); // the picker opens at the kept colour
    EXPECT_EQ(c.geometry.Angle, -1234);
    EXPECT_EQ(c.geometry.Fill, kRed);
    whenModal([](QWidget* d) {
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(d, "AngleSpin")->value(), -12.34);
        EXPECT_FALSE(child<QCheckBox>(d, "ResizeCheck")->isChecked());
        // The fill button shows the colour kept from the previous OK.
        EXPECT_EQ(child<ColourButton>(d, "FillColorBtn")->colour(), kRed);
        adjustDialog(d)->CancelBtn->click();
    });
    EXPECT_EQ(c.geometry.ShowRotateDlg(), kDlgCancel);

    // A picker that is cancelled keeps the colour.
    c.colour.Detect = {10, 20, kGreen, kBlue, 3};
    whenModal([](QWidget* d) {
        EXPECT_EQ(child<QComboBox>(d, "ChannelCombo")->currentIndex(), 3);
        EXPECT_EQ(child<QSpinBox>(d, "LowSpin")->value(), 10);
        EXPECT_EQ(child<QSpinBox>(d, "HighSpin")->value(), 20);
        // No colours are queued, so the picker returns nullopt, and inColour must stay green.
        child<QPushButton>(d, "InColorBtn")->click();
        adjustDialog(d)->OKBtn1->click();
    });
    ASSERT_EQ(c.colour.ShowIntensityDetectDlg(), kDlgOk);
    EXPECT_EQ(c.colour.Detect.inColour, kGreen);
    EXPECT_EQ(c.colour.Detect.outColour, kBlue);
}

TEST(AdjustDialogs, PreviewFollowsTheSliderOffTheWindowThreadOnAReducedCopy)
{
    // 2400 by 1800 must reduce to 400 by 300, keeping the 4:3 ratio.
    Components c(testsupport::photoLike(2400, 1800));
    // The starting value the first preview must show.
    c.colour.Change = 100;
    whenModal([&](QWidget* d) {
        AdjustDialog* dialog = adjustDialog(d);
        ASSERT_NE(dialog, nullptr);
        // Builds the reduced copy independently so that the runner source and the before pane can
        // be compared against it.
        const QImage reduced = PreviewRunner::reduced(c.picture.image, AdjustDialog::kPreviewSide);
        EXPECT_EQ(reduced.size(), QSize(400, 300));
        EXPECT_EQ(testsupport::compareImages(reduced, dialog->runner()->source(), 0, "adjust-reduced"), "");
        EXPECT_EQ(testsupport::compareImages(reduced, dialog->beforePane()->image(), 0, "adjust-before"), "");
        // The first preview shows the starting value.
        ASSERT_TRUE(waitForPreview(dialog));
        EXPECT_EQ(testsupport::compareImages(ops::intensity(reduced, {100}), dialog->afterPane()->image(), 0,
                                             "adjust-first-preview"),
                  "");

        auto* slider = child<QSlider>(d, "ValueSlider");
        // Setting the slider starts preview work; both runner and after pane report busy at once,
        // since the result can only arrive through the event loop.
        slider->setValue(300);
        // The result can only arrive through the event loop: the work is on the worker.
        EXPECT_TRUE(dialog->runner()->busy());
        EXPECT_TRUE(dialog->afterPane()->busy());
        // Changed again while the first request is still busy; the preview that finally arrives
        // must be for -200, so the last value wins.
        slider->setValue(-200);
        EXPECT_EQ(child<QSpinBox>(d, "ValueSpin")->value(), -200);
        ASSERT_TRUE(waitForPreview(dialog));
        EXPECT_FALSE(dialog->afterPane()->busy());
        EXPECT_EQ(testsupport::compareImages(ops::intensity(reduced, {-200}), dialog->afterPane()->image(), 0,
                                             "adjust-last-preview"),
                  "");
        dialog->CancelBtn->click();
    });
    EXPECT_EQ(c.colour.ShowBrightnessDlg(), kDlgCancel);
    // Cancel leaves Change at 100 even though the slider moved twice.
    EXPECT_EQ(c.colour.Change, 100);
}

TEST(AdjustDialogs, GammaChannelsCanBeLinked)
{
    Components c(testsupport::photoLike(40, 30));
    whenModal([](QWidget* d) {
        auto* red = child<QSpinBox>(d, "RedSpin");
        auto* green = child<QSpinBox>(d, "GreenSpin");
        auto* blue = child<QSpinBox>(d, "BlueSpin");
        red->setValue(170);
        // Green is still at 150 after red changed, because the channels start unlinked.
        EXPECT_EQ(green->value(), 150); // independent until linked
        // Linking copies red's current 170 to green and blue.
        child<QCheckBox>(d, "LinkCheck")->setChecked(true);
        EXPECT_EQ(std::tuple(green->value(), blue->value()), std::tuple(170, 170));
        // While linked, editing blue moves red and green with it.
        blue->setValue(220);
        EXPECT_EQ(std::tuple(red->value(), green->value()), std::tuple(220, 220));
        // After unlinking, green alone changes to 80, giving 220, 80, 220.
        child<QCheckBox>(d, "LinkCheck")->setChecked(false);
        green->setValue(80);
        adjustDialog(d)->OKBtn1->click();
    });
    ASSERT_EQ(c.colour.ShowGammaAdjustmentDlg(), kDlgOk);
    EXPECT_EQ(std::tuple(c.colour.GammaRed, c.colour.GammaGreen, c.colour.GammaBlue), std::tuple(220, 80, 220));
}

TEST(ColorResDialog, HandsBackThePaletteItBuiltForEightBitsOrFewer)
{
    const QImage original = testsupport::photoLike(64, 48);
    Components c(original);
    c.colour.Options = kDlgImageOptions; // values only
    c.colour.ColorRes.bits = 24;         // the picture's own depth
    whenModal([](QWidget* d) {
        auto* bits = child<QComboBox>(d, "BitsCombo");
        // With no mask set, all seven depths are offered.
        EXPECT_EQ(itemData(bits), (QList<int>{1, 2, 4, 8, 16, 24, 32}));
        EXPECT_EQ(bits->currentData().toInt(), 24);
        auto* palette = child<QComboBox>(d, "PaletteCombo");
        EXPECT_EQ(itemData(palette), (QList<int>{0, 1, 2})); // no user palette yet
        // The palette combo is disabled at 24 bits and enabled once 8 bits is chosen.
        EXPECT_FALSE(palette->isEnabled());                  // a palette means nothing at 24 bits
        selectData(d, "BitsCombo", 8);
        EXPECT_TRUE(palette->isEnabled());
        EXPECT_TRUE(child<QCheckBox>(d, "DitherCheck")->isEnabled());
        adjustDialog(d)->OKBtn1->click();
    });
    ASSERT_EQ(c.colour.ShowColorResDlg(), kDlgOk);
    // The palette handed back must equal the colour table of an 8-bit optimized, undithered
    // conversion of the original.
    const QList<QRgb> built = ops::colorRes(original, {8, Palette::Optimized, false, {}}).colorTable();
    // More than 16 entries, so it is more than a 4-bit ramp.
    EXPECT_GT(built.size(), 16);
    EXPECT_EQ(c.colour.ColorRes.colours, built);
    // No apply bit, so the picture was never written.
    EXPECT_EQ(c.picture.sets, 0);

    // The palette built last is offered as the user palette; applied, the picture takes it.
    c.colour.Options = kDlgImageOptions + kDlgApplyItself;
    whenModal([](QWidget* d) {
        // The user palette is offered now, unlike the first showing, because a palette was kept
        // from the last OK.
        selectData(d, "PaletteCombo", int(Palette::User));
        selectData(d, "BitsCombo", 4);
        adjustDialog(d)->OKBtn1->click();
    });
    ASSERT_EQ(c.colour.ShowColorResDlg(), kDlgOk);
    // The kept palette is unchanged although 4 bits was chosen, since a user palette is not
    // rebuilt.
    EXPECT_EQ(c.colour.ColorRes.colours, built); // a user palette is not rebuilt
    EXPECT_EQ(testsupport::compareImages(ops::colorRes(original, {4, Palette::User, false, built}), c.picture.image, 0,
                                         "colorres-user"),
              "");
    // The picture becomes indexed 8-bit even though 4 bits was chosen.
    EXPECT_EQ(c.picture.image.format(), QImage::Format_Indexed8);

    // Going back to true colour hands back no new palette.
    whenModal([](QWidget* d) {
        // Back at 24 bits the picture becomes RGB888, while the kept palette stays as built.
        selectData(d, "BitsCombo", 24);
        adjustDialog(d)->OKBtn1->click();
    });
    ASSERT_EQ(c.colour.ShowColorResDlg(), kDlgOk);
    EXPECT_EQ(c.colour.ColorRes.colours, built);
    EXPECT_EQ(c.picture.image.format(), QImage::Format_RGB888);
}

TEST(ColorResDialog, OffersOnlyTheChoicesOfTheMask)
{
    Components c(testsupport::photoLike(30, 20));
    // The mask allows only 8 and 24 bits and only the grey palette.
    c.colour.ColorResOptionsMask = kColorResBits8 | kColorResBits24 | kColorResGrey;
    // 32 bits is not in the mask, so the combo opens at 24.
    c.colour.ColorRes.bits = 32; // not offered: the nearest choice is shown
    c.colour.ColorRes.dither = true;
    whenModal([](QWidget* d) {
        auto* bits = child<QComboBox>(d, "BitsCombo");
        EXPECT_EQ(itemData(bits), (QList<int>{8, 24}));
        EXPECT_EQ(bits->currentData().toInt(), 24);
        EXPECT_EQ(itemData(child<QComboBox>(d, "PaletteCombo")), QList<int>{int(Palette::Grey)});
        selectData(d, "BitsCombo", 8);
        // At 8 bits under this mask dither is disabled, though the kept dither was true; with the
        // full mask in the previous test it was enabled.
        EXPECT_FALSE(child<QCheckBox>(d, "DitherCheck")->isEnabled());
        adjustDialog(d)->OKBtn1->click();
    });
    ASSERT_EQ(c.colour.ShowColorResDlg(), kDlgOk);
    EXPECT_EQ(c.colour.ColorRes.palette, Palette::Grey);
    // Grey at 8 bits gives 2^8 = 256 colours.
    EXPECT_EQ(c.colour.ColorRes.colours.size(), 256);
}

TEST(AdjustDialogs, AnOperationErrorLeavesShowAfterTheDialogClosed)
{
    const QImage original = testsupport::photoLike(30, 20);
    Components c(original);
    // A depth the conversion refuses, offered because the mask leaves no other.
    c.colour.ColorResOptionsMask = kColorResOptimized;
    c.colour.ColorRes.bits = 12;
    c.colour.Options = kDlgImageOptions + kDlgApplyItself;
    whenModal([](QWidget* d) {
        AdjustDialog* dialog = adjustDialog(d);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(waitForPreview(dialog));
        // The failing preview shows a message in place of an image.
        EXPECT_FALSE(dialog->afterPane()->message().isEmpty()); // the preview says why it has nothing
        dialog->OKBtn1->click();
    });
    // After the dialog closes, ShowColorResDlg throws BadParameter, leaving no modal widget and no
    // override cursor, with the picture untouched.
    EXPECT_THROW(c.colour.ShowColorResDlg(), ops::BadParameter);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(c.picture.sets, 0);
    // LastResult still records the OK that was pressed.
    EXPECT_EQ(c.colour.LastResult, kDlgOk);
}

TEST(AdjustDialogs, WithoutAPictureNoDialogIsCreated)
{
    // An empty image; no whenModal script is registered, because no dialog is expected to open.
    Components c{QImage()};
    // Never given SetImage, unlike the two components in Components.
    ImageDialogs unattached(c.g, &c.owner);
    const std::pair<const char*, std::function<int()>> shows[] = {
        {"brightness", [&] { return c.colour.ShowBrightnessDlg(); }},
        {"colour resolution", [&] { return c.colour.ShowColorResDlg(); }},
        {"rotate", [&] { return c.geometry.ShowRotateDlg(); }},
        {"shear, never attached", [&] { return unattached.ShowShearDlg(); }},
    };
    for (const auto& [name, show] : shows) {
        // Each Show call must return kDlgNotCreated and leave no modal widget.
        EXPECT_EQ(show(), kDlgNotCreated) << name;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << name;
    }
    EXPECT_EQ(c.colour.LastResult, kDlgNotCreated);
    EXPECT_EQ(unattached.LastResult, kDlgNotCreated);
}

TEST(Catalogue, EveryDialogRangeIsItsOperationsAfterTheOneConversion)
{
    // Each value control of the colour and geometry dialogs against the parameter it edits.
    struct Case
    {
        const char* op;
        std::vector<std::pair<const char*, const char*>> spins; // spin box, parameter
        const char* angle;                                      // parameter shown in degrees, or nullptr
    };
    const Case cases[] = {
        {"intensity", {{"ValueSpin", "change"}}, nullptr},
        {"contrast", {{"ValueSpin", "change"}}, nullptr},
        {"saturation", {{"ValueSpin", "change"}}, nullptr},
        {"hue", {{"ValueSpin", "angle"}}, nullptr},
        {"gamma", {{"RedSpin", "gamma"}, {"GreenSpin", "green"}, {"BlueSpin", "blue"}}, nullptr},
        {"intensitydetect", {{"LowSpin", "low"}, {"HighSpin", "high"}}, nullptr},
        {"rotate", {}, "angle"},
        {"shear", {}, "angle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        Components k(testsupport::photoLike(40, 30));
        // Looks up the descriptor by name and dereferences it, so each name listed must be a known
        // operation.
        const ops::Descriptor& op = *ops::findOperation(c.op);
        // Set inside the script to prove the dialog was really shown.
        bool seen = false;
        whenModal([&](QWidget* dialog) {
            seen = true;
            for (const auto& [spinName, param] : c.spins) {
                const ops::ParamSpec& spec = *op.param(param);
                auto* spin = child<QSpinBox>(dialog, spinName);
                EXPECT_EQ(spin->minimum(), spec.minimum) << spinName;
                EXPECT_EQ(spin->maximum(), spec.maximum) << spinName;
                // Only parameters with a positive page step are checked against the slider, whose
                // name comes from the spin box name, so RedSpin becomes RedSlider.
                if (spec.pageStep > 0)
                    EXPECT_EQ(child<QSlider>(dialog, QString(spinName).replace("Spin", "Slider").toLatin1().constData())
                                  ->pageStep(),
                              spec.pageStep);
            }
            if (c.angle) {
                const ops::ParamSpec& spec = *op.param(c.angle);
                auto* spin = child<QDoubleSpinBox>(dialog, "AngleSpin");
                // The degree spin box range is the kernel range passed through toDialog, while the
                // slider keeps kernel units.
                EXPECT_EQ(spin->minimum(), ops::toDialog(spec, spec.minimum));
                EXPECT_EQ(spin->maximum(), ops::toDialog(spec, spec.maximum));
                EXPECT_EQ(child<QSlider>(dialog, "AngleSlider")->maximum(), spec.maximum);
                // What the spin box shows reaches the kernel through the same conversion.
                spin->setValue(12.34);
            }
            clickButton(dialog, "OKBtn1");
        });
        const bool geometry = c.angle != nullptr;
        if (geometry) {
            // startValues, show and values are called in that order, with the same operation name.
            k.geometry.startValues(c.op);
            EXPECT_EQ(k.geometry.show(c.op), kDlgOk);
            const ops::ParamValues values = k.geometry.values(c.op);
            // The first value is the angle in kernel units: 12.34 degrees becomes 1234.
            EXPECT_EQ(values[0].toInt(), 1234);
            EXPECT_NO_THROW(ops::validate(op, values));
        } else {
            k.colour.startValues(c.op, false);
            EXPECT_EQ(k.colour.show(c.op), kDlgOk);
            // Whatever the dialog returns must pass the descriptor's validation without throwing.
            EXPECT_NO_THROW(ops::validate(op, k.colour.values(c.op)));
        }
        EXPECT_TRUE(seen);
    }
}
