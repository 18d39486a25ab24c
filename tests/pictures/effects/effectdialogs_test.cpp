// The effect and filter dialogs driven through their real controls: what each code shows, what
// OK and Cancel leave in TGlobals, and the live previews computed off the UI thread.
#include "imaging/ops/filters.h"
#include "pictures/effects/addeffect.h"
#include "pictures/effects/effectview.h"
#include "support/imagebuilders.h"
#include "support/signalwait.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace ops = imaging::ops;
using core::TGlobals;
using pictures::EffectDialogBase;
using pictures::EffectView;
using pictures::PreviewRunner;
using pictures::TAddEffect1;
using pictures::TAddFilter1;
using testsupport::compareImages;
using testsupport::photoLike;

namespace {

// Start value for every field the dialogs write. No case below stores it, so a field still holding
// it after a dialog closes was not written by that dialog.
constexpr int kUntouched = -7;

// Pairs a field's name with its pointer to member, so the tables and the expectation helpers can
// reach TGlobals fields by name.
struct Field
{
    const char* name;
    qint32 TGlobals::*member;
};
// The eleven fields the dialogs may write. expectOnlyChanged walks all of them, and the effect
// test looks its field up here by name, so a field that is missing here goes unchecked.
const Field kFields[] = {
    {"PosterizeLevels", &TGlobals::PosterizeLevels}, {"MosaicSize", &TGlobals::MosaicSize},
    {"AverageSize", &TGlobals::AverageSize},         {"MedianSize", &TGlobals::MedianSize},
    {"SharpenAmount", &TGlobals::SharpenAmount},     {"NoiseRange", &TGlobals::NoiseRange},
    {"NoiseChannel", &TGlobals::NoiseChannel},       {"OilifySize", &TGlobals::OilifySize},
    {"EmbossDepth", &TGlobals::EmbossDepth},         {"EmbossDirection", &TGlobals::EmbossDirection},
    {"FilterKernel", &TGlobals::FilterKernel},
};

// Fixture that owns the TGlobals every dialog writes into. The tests that loop over cases call
// SetUp again themselves to reset g between cases, because gtest calls it once per test.
class EffectDialogs : public testing::Test
{
protected:
    void SetUp() override
    {
        // Colours come from the defaults first. The loop after this overwrites only the dialog
        // fields, with kUntouched.
        core::SetDefaultColors(g);
        for (const Field& f : kFields)
            g.*f.member = kUntouched;
    }

    // Shows `dialog` modally and runs `act` on it once it is the active modal window; `act`
    // must close it through its buttons.
    int runModal(EffectDialogBase& dialog, const std::function<void()>& act)
    {
        // A zero-delay timer fires only once exec has started its event loop, which is when the
        // dialog is the active modal window. Because the dialog is the context object, the
        // callback is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
            act();
            // If act left the dialog open, exec would never return. done(-1) ends it, so the test
            // fails instead of hanging.
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                dialog.done(-1);
            }
        });
        // Returns Accepted or Rejected from the buttons, or -1 from the fallback above.
        return dialog.exec();
    }

    // Every field the dialogs write, except `changed`, still holds its start value.
    void expectOnlyChanged(std::initializer_list<const char*> changed)
    {
        for (const Field& f : kFields) {
            // Names are compared as strings, so changed may list them in any order; a name missing
            // from kFields matches nothing.
            const bool expectChange =
                std::any_of(changed.begin(), changed.end(), [&](const char* n) { return QString(n) == f.name; });
            if (!expectChange)
                EXPECT_EQ(g.*f.member, kUntouched) << f.name << " must not be written";
        }
    }

    static QStringList listItems(const QComboBox* box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }

    // Each PageUp moves the slider up by its pageStep and stops at the maximum; for example, a
    // start of 2 with a step of 2 reaches 8 after three clicks.
    static void pageUp(QSlider* bar, int times)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(bar, Qt::Key_PageUp);
    }

    TGlobals g;
};

// Expected slider design: range, tick spacing, page step, start value, and the texts of the low
// and high end labels.
struct TrackBarDesign
{
    int minimum, maximum, tickInterval, step, start;
    const char *low, *high;
};

void expectTrackBar(const EffectDialogBase& d, const TrackBarDesign& t)
{
    EXPECT_TRUE(d.TrackBar1->isVisible());
    EXPECT_EQ(d.TrackBar1->minimum(), t.minimum);
    EXPECT_EQ(d.TrackBar1->maximum(), t.maximum);
    EXPECT_EQ(d.TrackBar1->tickInterval(), t.tickInterval);
    // The exact tick side is not checked, only that ticks are drawn.
    EXPECT_NE(d.TrackBar1->tickPosition(), QSlider::NoTicks);
    EXPECT_EQ(d.TrackBar1->pageStep(), t.step);
    EXPECT_EQ(d.TrackBar1->value(), t.start);
    // Both value labels follow the slider: Label2 shows the bare number, TrackLabel1 the same
    // number after "Pos: ".
    EXPECT_EQ(d.Label2->text(), QString::number(t.start));
    EXPECT_EQ(d.TrackLabel1->text(), QString("Pos: %1").arg(t.start));
    EXPECT_EQ(d.Label3->text(), t.low);
    EXPECT_EQ(d.Label4->text(), t.high);
    EXPECT_TRUE(d.Label2->isVisible() && d.Label3->isVisible() && d.Label4->isVisible());
}

} // namespace

TEST_F(EffectDialogs, EachEffectCodeShowsItsDesignAndStoresItsChoice)
{
    struct Case
    {
        const char* code;
        const char* title;
        QStringList items;
        TrackBarDesign bar;
        int pageUps;
        int item; // list item to choose, -1 none
        const char* field;
        int stored;
        int channel; // NoiseChannel expected, -1 untouched
    };
    const QStringList channels{"Red Channel", "Blue Channel", "Green Channel"};
    // Stored value = start + pageUps * step: 2+3*2=8 for posterize, 2+3*5=17 for mosaic,
    // 0+3*50=150 for sharpen, and 2+40*2=82 clamped to 64 in the last case. For noise, list index
    // 0 stores channel 1, index 1 stores 3 and index 2 stores 2.
    const Case cases[] = {
        {"P", "Image Posterize", {}, {2, 64, 5, 2, 2, "2", "64"}, 3, -1, "PosterizeLevels", 8, -1},
        {"C", "Image Mosaic", {}, {2, 64, 5, 5, 2, "2", "64"}, 3, -1, "MosaicSize", 17, -1},
        {"A", "Image Average", {}, {2, 255, 10, 10, 2, "2", "255"}, 3, -1, "AverageSize", 32, -1},
        {"M", "Image Median", {}, {2, 100, 5, 5, 2, "2", "100"}, 3, -1, "MedianSize", 17, -1},
        {"S", "Image Sharpen", {}, {-1000, 1000, 50, 50, 0, "-1000", "1000"}, 3, -1, "SharpenAmount", 150, -1},
        {"N", "Add Noise to Image", channels, {0, 1000, 25, 25, 0, "0", "1000"}, 3, 1, "NoiseRange", 75, 3},
        {"N", "Add Noise to Image", channels, {0, 1000, 25, 25, 0, "0", "1000"}, 1, 2, "NoiseRange", 25, 2},
        {"N", "Add Noise to Image", channels, {0, 1000, 25, 25, 0, "0", "1000"}, 0, -1, "NoiseRange", 0, 1},
        {"O", "Image Oilify", {}, {2, 255, 10, 10, 2, "2", "255"}, 3, -1, "OilifySize", 32, -1},
        // The bar stops at its end.
        {"P", "Image Posterize", {}, {2, 64, 5, 2, 2, "2", "64"}, 40, -1, "PosterizeLevels", 64, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " x" << c.pageUps);
        // Resets g, since every case reuses the same fixture.
        SetUp();
        g.EffectName = c.code;
        g.CancelRequested = true; // left over from an earlier cancel
        TAddEffect1 dialog(g);
        dialog.setPicture(photoLike(40, 30));
        const int result = runModal(dialog, [&] {
            // The leftover cancel flag is already cleared by the time the dialog is shown, before
            // any button is pressed.
            EXPECT_FALSE(g.CancelRequested);
            EXPECT_EQ(dialog.Label1->text(), c.title);
            expectTrackBar(dialog, c.bar);
            // Only noise shows the channel list; the other effects hide it and leave it empty.
            EXPECT_EQ(dialog.CMBBOX1->isVisible(), !c.items.isEmpty());
            EXPECT_EQ(listItems(dialog.CMBBOX1), c.items);
            if (!c.items.isEmpty())
                EXPECT_EQ(dialog.CMBBOX1->currentIndex(), 0);
            if (c.item >= 0)
                dialog.CMBBOX1->setCurrentIndex(c.item);
            pageUp(dialog.TrackBar1, c.pageUps);
            // The labels already show the new value before OK, so they update on every slider
            // move.
            EXPECT_EQ(dialog.Label2->text(), QString::number(c.stored));
            EXPECT_EQ(dialog.TrackLabel1->text(), QString("Pos: %1").arg(c.stored));
            QTest::mouseClick(dialog.OKBtn1, Qt::LeftButton);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_FALSE(g.CancelRequested);
        const auto field = std::find_if(std::begin(kFields), std::end(kFields),
                                        [&](const Field& f) { return QString(f.name) == c.field; });
        EXPECT_EQ(g.*field->member, c.stored);
        // Noise writes the channel beside the range, even when the list stays at its first item,
        // which gives channel 1.
        if (c.channel >= 0) {
            EXPECT_EQ(g.NoiseChannel, c.channel);
            expectOnlyChanged({c.field, "NoiseChannel"});
        } else {
            expectOnlyChanged({c.field});
        }
    }
}

TEST_F(EffectDialogs, SharpenGoesDownToMinusOneThousand)
{
    g.EffectName = "S";
    TAddEffect1 dialog(g);
    dialog.setPicture(photoLike(40, 30));
    runModal(dialog, [&] {
        // Home jumps the slider to its minimum, -1000, which the PageUp steps from 0 in the table
        // never reach.
        QTest::keyClick(dialog.TrackBar1, Qt::Key_Home);
        QTest::mouseClick(dialog.OKBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(g.SharpenAmount, -1000);
}

TEST_F(EffectDialogs, EachFilterCodeShowsItsDesignAndStoresItsChoice)
{
    struct Case
    {
        const char* code;
        const char* title;
        QStringList items;
        int item; // list item to choose, -1 leaves the first
        int pageUps;
        int number; // FilterKernel, or EmbossDirection for "E"
        int depth;  // EmbossDepth for "E"
    };
    const QStringList compass{"North", "North East", "East", "South", "South East", "South West", "West", "North West"};
    // For emboss, the list index maps to EmbossDirection as North 0, South East 3, South 4, North
    // West 7, and depth rises by 25 per page-up. The other codes store a base plus the index:
    // gradient 8 plus the same direction number (South 12, South East 11), Laplacian 16, Sorbel
    // 22, Prewitt 24, shift 26, line segment 29.
    const Case cases[] = {
        {"E", "Emboss Image", compass, 4, 3, 3, 75}, // "South East"
        {"E", "Emboss Image", compass, 3, 1, 4, 25}, // "South"
        {"E", "Emboss Image", compass, 7, 0, 7, 0},
        {"E", "Emboss Image", compass, -1, 0, 0, 0}, // untouched: north at depth 0
        {"G", "Gradient Filter", compass, -1, 0, 8, 0},
        {"G", "Gradient Filter", compass, 3, 0, 12, 0},
        {"G", "Gradient Filter", compass, 4, 0, 11, 0},
        {"G", "Gradient Filter", compass, 7, 0, 15, 0},
        {"L",
         "Laplacian Filter",
         {"Laplacian 1", "Laplacian 2", "Laplacian 3", "Laplacian Dialog", "Laplacian Horizonal", "Laplacian Vertical"},
         -1,
         0,
         16,
         0},
        {"L", "Laplacian Filter", {}, 5, 0, 21, 0},
        {"S", "Sorbel Filter", {"Sorbel Horizontal", "Sorbel Vertical"}, 1, 0, 23, 0},
        {"P", "Prewitt Filter", {"Prewitt Horizontal", "Prewitt Vertical"}, -1, 0, 24, 0},
        {"P", "Prewitt Filter", {}, 1, 0, 25, 0},
        {"D", "Shift and Difference Filter", {"Shift Diagonal", "Shift Horizontal", "Shift Vertical"}, 2, 0, 28, 0},
        {"I",
         "Line Segment Filter",
         {"Line Segment Horizontal", "Line Segment Vertical", "Left to Right Diagonal", "Right to Left Diagonal"},
         3,
         0,
         32,
         0},
        {"I", "Line Segment Filter", {}, -1, 0, 29, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " item " << c.item);
        SetUp();
        g.FilterName = c.code;
        // A leftover cancel flag, which the filter dialog must clear just as the effect dialog
        // does.
        g.CancelRequested = true;
        TAddFilter1 dialog(g);
        dialog.setPicture(photoLike(40, 30));
        const bool emboss = QString(c.code) == "E";
        const int result = runModal(dialog, [&] {
            EXPECT_FALSE(g.CancelRequested);
            EXPECT_EQ(dialog.Label1->text(), c.title);
            // Every filter shows its list. An empty items entry only skips rechecking a list that
            // the previous case with the same code already checked.
            EXPECT_TRUE(dialog.CMBBOX1->isVisible());
            if (!c.items.isEmpty())
                EXPECT_EQ(listItems(dialog.CMBBOX1), c.items);
            // Each dialog opens with the first list item chosen, whatever g holds.
            EXPECT_EQ(dialog.CMBBOX1->currentIndex(), 0);
            if (emboss) {
                // Only emboss keeps the track bar, which sets the depth from 0 to 1000 in steps of
                // 25.
                expectTrackBar(dialog, {0, 1000, 25, 25, 0, "0", "1000"});
            } else {
                for (QWidget* w : std::initializer_list<QWidget*>{dialog.TrackBar1, dialog.TrackLabel1, dialog.Label2,
                                                                  dialog.Label3, dialog.Label4})
                    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
            }
            if (c.item >= 0)
                dialog.CMBBOX1->setCurrentIndex(c.item);
            // Every non-emboss case uses zero page-ups, so the hidden slider is never moved.
            pageUp(dialog.TrackBar1, c.pageUps);
            QTest::mouseClick(dialog.OKBtn1, Qt::LeftButton);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_FALSE(g.CancelRequested);
        if (emboss) {
            EXPECT_EQ(g.EmbossDirection, c.number);
            EXPECT_EQ(g.EmbossDepth, c.depth);
            // Emboss writes direction and depth and never FilterKernel; the other filters write
            // FilterKernel alone.
            expectOnlyChanged({"EmbossDirection", "EmbossDepth"});
        } else {
            EXPECT_EQ(g.FilterKernel, c.number);
            expectOnlyChanged({"FilterKernel"});
        }
    }
}

TEST_F(EffectDialogs, FormsCaptionsButtonsAndHelp)
{
    g.EffectName = "P";
    g.FilterName = "E";
    TAddEffect1 effect(g);
    TAddFilter1 filter(g);
    // Both dialogs share the EffectDialogBase layout, so the same child names, button texts and
    // tooltips are checked on each.
    const std::pair<EffectDialogBase*, const char*> forms[] = {{&effect, "AddEffect1"}, {&filter, "AddFilter1"}};
    for (const auto& [dialog, name] : forms) {
        SCOPED_TRACE(name);
        EXPECT_EQ(dialog->objectName(), name);
        EXPECT_NE(dialog->findChild<QWidget*>("Frame1"), nullptr);
        for (const char* child : {"Label1", "Image1", "Image2", "TrackBar1", "Label2", "Label3", "Label4", "CMBBOX1"})
            EXPECT_NE(dialog->findChild<QWidget*>(child), nullptr) << child;
        EXPECT_EQ(dialog->OKBtn1->text(), "OK");
        EXPECT_TRUE(dialog->OKBtn1->isDefault());
        EXPECT_EQ(dialog->OKBtn1->toolTip(), "Set Image Effect");
        EXPECT_EQ(dialog->CancelBtn->text(), "Cancel");
        EXPECT_EQ(dialog->CancelBtn->toolTip(), "Close Image Effect Window without setting Effect");
        EXPECT_EQ(dialog->HelpBtn->text(), "Help");
        EXPECT_EQ(dialog->HelpBtn->toolTip(), "Help with viewing and editing Images");

        QStringList pages;
        // showHelp is a replaceable hook. This one records the page each click asks for instead of
        // opening a help window.
        dialog->showHelp = [&](const QString& page) { pages << page; };
        dialog->setPicture(photoLike(40, 30));
        dialog->show();
        QTest::mouseClick(dialog->HelpBtn, Qt::LeftButton);
        EXPECT_EQ(pages, QStringList{"Viewing Pictures and Images.htm"});
        // Asking for help leaves the dialog open.
        EXPECT_TRUE(dialog->isVisible());
        dialog->showHelp = nullptr;
        QTest::mouseClick(dialog->HelpBtn, Qt::LeftButton); // no help window: nothing happens
        dialog->hide();
    }
    // Only the window titles differ between the two forms.
    EXPECT_EQ(effect.windowTitle(), "Add Image Effect");
    EXPECT_EQ(filter.windowTitle(), "Add Filters to Image");
}

TEST_F(EffectDialogs, CancelAndEscapeStoreNothing)
{
    struct Case
    {
        bool filter;
        const char* code;
        bool escape;
    };
    // Two effects and two filters: each kind is closed once with the Cancel button and once with
    // Escape.
    for (const Case& c :
         {Case{false, "N", false}, Case{false, "C", true}, Case{true, "E", false}, Case{true, "L", true}}) {
        SCOPED_TRACE(testing::Message() << c.code << (c.escape ? " escape" : " cancel"));
        SetUp();
        g.EffectName = c.code;
        g.FilterName = c.code;
        std::unique_ptr<EffectDialogBase> dialog;
        if (c.filter)
            dialog = std::make_unique<TAddFilter1>(g);
        else
            dialog = std::make_unique<TAddEffect1>(g);
        dialog->setPicture(photoLike(40, 30));
        const int result = runModal(*dialog, [&] {
            // The list and slider are changed first, so a cancel that stored the on-screen choice
            // would be caught.
            dialog->CMBBOX1->setCurrentIndex(1);
            pageUp(dialog->TrackBar1, 2);
            if (c.escape)
                QTest::keyClick(dialog.get(), Qt::Key_Escape);
            else
                QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
        });
        // The changes started a preview job; waiting makes sure it has finished before the dialog
        // is destroyed at the end of the iteration.
        dialog->preview().waitForIdle();
        EXPECT_EQ(result, QDialog::Rejected);
        // Cancel reports itself only through the flag and writes no value.
        EXPECT_TRUE(g.CancelRequested);
        expectOnlyChanged({});
    }
}

TEST_F(EffectDialogs, AFreshDialogStartsFromItsDesignAgain)
{
    g.EffectName = "N";
    {
        TAddEffect1 first(g);
        first.setPicture(photoLike(40, 30));
        runModal(first, [&] {
            first.CMBBOX1->setCurrentIndex(2);
            // Four page-ups of 25 give a range of 100, with the third list item chosen.
            pageUp(first.TrackBar1, 4);
            QTest::mouseClick(first.OKBtn1, Qt::LeftButton);
        });
        first.preview().waitForIdle();
    }
    ASSERT_EQ(g.NoiseRange, 100);
    TAddEffect1 second(g);
    second.setPicture(photoLike(40, 30));
    runModal(second, [&] {
        // The second dialog shows the design start, 0 and the first channel, not the 100 stored in
        // g.
        EXPECT_EQ(second.TrackBar1->value(), 0);
        EXPECT_EQ(second.Label2->text(), "0");
        EXPECT_EQ(second.CMBBOX1->currentIndex(), 0);
        QTest::mouseClick(second.OKBtn1, Qt::LeftButton);
    });
    // OK with nothing changed stores the design start values over the earlier ones: range 0 and
    // channel 1.
    EXPECT_EQ(g.NoiseRange, 0);
    EXPECT_EQ(g.NoiseChannel, 1);

    // A cancelled filter does not stop the next filter command.
    g.FilterName = "L";
    {
        TAddFilter1 cancelled(g);
        cancelled.setPicture(photoLike(40, 30));
        runModal(cancelled, [&] {
            cancelled.CMBBOX1->setCurrentIndex(3);
            QTest::mouseClick(cancelled.CancelBtn, Qt::LeftButton);
        });
        cancelled.preview().waitForIdle();
    }
    // The cancel left the flag set; the next filter dialog must clear it.
    ASSERT_TRUE(g.CancelRequested);
    g.FilterName = "G";
    TAddFilter1 next(g);
    next.setPicture(photoLike(40, 30));
    runModal(next, [&] { QTest::mouseClick(next.OKBtn1, Qt::LeftButton); });
    EXPECT_FALSE(g.CancelRequested);
    // The untouched gradient list stores its first item, North, as kernel 8.
    EXPECT_EQ(g.FilterKernel, 8);
}

// ----- previews -----

namespace {

// True when every pixel is opaque white; an image with no pixels also counts as blank.
bool isBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != 0xffffffffu)
                return false;
    return true;
}

} // namespace

TEST_F(EffectDialogs, TheAfterViewStartsBlankAtThePicturesSize)
{
    g.EffectName = "P";
    TAddEffect1 dialog(g);
    const QImage source = photoLike(900, 600);
    dialog.setPicture(source);
    dialog.show();
    QApplication::processEvents();
    // Setting the picture and showing the dialog start no preview job.
    EXPECT_FALSE(dialog.preview().busy());
    // The before view holds the source as given, not the reduced copy.
    EXPECT_EQ(dialog.Image1->picture(), source);
    EXPECT_EQ(dialog.afterPicture().size(), source.size());
    // Before any change, the after view is a white canvas the size of the picture.
    EXPECT_TRUE(isBlank(dialog.afterPicture()));
}

TEST_F(EffectDialogs, PreviewsShowTheChosenOperationOnTheReducedPicture)
{
    struct Case
    {
        bool filter;
        const char* code;
        int item; // -1 leaves the list alone
        int position;
        std::function<QImage(const QImage&)> expected;
    };
    // Expected images are the operation run on the same reduced copy with the unscaled value,
    // compared exactly. Noise item 1 gives channel 3, gradient item 3 gives kernel 12, line
    // segment item 1 gives 29+1=30, and emboss item 4 gives direction 3.
    const Case cases[] = {
        {false, "P", -1, 5, [](const QImage& s) { return ops::posterize(s, {5}); }},
        {false, "S", -1, -600, [](const QImage& s) { return ops::sharpen(s, {-600}); }},
        {false, "N", 1, 200,
         [](const QImage& s) {
             ops::NoiseParams p;
             p.range = 200;
             p.channel = 3;
             return ops::addNoise(s, p);
         }},
        // The list alone recomputes too, with the track bar where it is.
        {false, "N", 2, -1,
         [](const QImage& s) {
             ops::NoiseParams p;
             p.range = 0;
             p.channel = 2;
             return ops::addNoise(s, p);
         }},
        {true, "E", 4, 100,
         [](const QImage& s) {
             return ops::emboss(s, {3, 100});
         }},
        {true, "G", 3, -1, [](const QImage& s) { return ops::spatialFilter(s, {12}); }},
        {true, "I", 1, -1, [](const QImage& s) { return ops::spatialFilter(s, {30}); }},
    };
    const QImage source = photoLike(1200, 900);
    const QImage reduced = PreviewRunner::reduced(source);
    // The reduction must really shrink this picture, or these comparisons could not tell a preview
    // from a full-size result.
    ASSERT_LT(reduced.width(), source.width());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " item " << c.item << " at " << c.position);
        g.EffectName = c.code;
        g.FilterName = c.code;
        std::unique_ptr<EffectDialogBase> dialog;
        if (c.filter)
            dialog = std::make_unique<TAddFilter1>(g);
        else
            dialog = std::make_unique<TAddEffect1>(g);
        dialog->setPicture(source);
        dialog->show();
        // Any failed signal would mean the operation rejected the values the dialog passed to it.
        QSignalSpy failed(&dialog->preview(), &PreviewRunner::failed);
        // -1 means the slider stays at its start; no case needs -1 itself.
        if (c.position != -1)
            dialog->TrackBar1->setValue(c.position);
        if (c.item >= 0)
            dialog->CMBBOX1->setCurrentIndex(c.item);
        // Each change starts a job. Only the final result, after all changes, is compared.
        dialog->preview().waitForIdle();
        EXPECT_EQ(failed.count(), 0);
        EXPECT_EQ(compareImages(c.expected(reduced), dialog->afterPicture(), 0, QString("preview-%1").arg(c.code)), "");
    }
}

TEST_F(EffectDialogs, ASupersededPreviewNeverLands)
{
    g.EffectName = "P";
    TAddEffect1 dialog(g);
    const QImage source = photoLike(1200, 900);
    dialog.setPicture(source);
    dialog.show();
    QSignalSpy ready(&dialog.preview(), &PreviewRunner::ready);
    // Both changes arrive before the event loop runs: the first is running when the second
    // comes and must be dropped.
    dialog.TrackBar1->setValue(3);
    dialog.TrackBar1->setValue(20);
    dialog.preview().waitForIdle();
    // Exactly one ready signal arrives: the job for 3 never delivers its result.
    ASSERT_EQ(ready.count(), 1);
    // Posterize levels are not scaled, so the expected image uses 20 on the reduced copy.
    const QImage expected = ops::posterize(PreviewRunner::reduced(source), {20});
    EXPECT_EQ(compareImages(expected, dialog.afterPicture(), 0, "superseded"), "");
}

TEST_F(EffectDialogs, TheBusyCursorCoversOnlyTheAfterView)
{
    g.EffectName = "M";
    TAddEffect1 dialog(g);
    dialog.setPicture(photoLike(1200, 900));
    dialog.show();
    dialog.TrackBar1->setValue(40);
    // The job cannot have reported yet: no event has been processed since the request.
    EXPECT_TRUE(dialog.preview().busy());
    // Only the after view gets the busy cursor. The before view, the dialog itself and the
    // application override cursor stay as they were.
    EXPECT_EQ(dialog.Image2->cursor().shape(), Qt::BusyCursor);
    EXPECT_NE(dialog.Image1->cursor().shape(), Qt::BusyCursor);
    EXPECT_NE(dialog.cursor().shape(), Qt::BusyCursor);
    EXPECT_FALSE(QApplication::overrideCursor());
    dialog.preview().waitForIdle();
    // The after view's cursor is restored once the job has reported.
    EXPECT_NE(dialog.Image2->cursor().shape(), Qt::BusyCursor);
}

TEST_F(EffectDialogs, NeighbourhoodPreviewsLookLikeTheFullResultScaledDown)
{
    const QImage source = photoLike(960, 720);
    const QImage reduced = PreviewRunner::reduced(source);
    // This size halves exactly, so previews use a factor of 0.5.
    ASSERT_EQ(reduced.width() * 2, source.width());
    g.EffectName = "C";
    TAddEffect1 dialog(g);
    dialog.setPicture(source);
    dialog.show();
    // The preview uses tiles of 32 * 0.5 = 16 on the half-size copy.
    dialog.TrackBar1->setValue(32);
    dialog.preview().waitForIdle();
    const QImage fullScaledDown = PreviewRunner::reduced(ops::mosaic(source, {32}));
    // Tiles of 32 on the reduced copy would be twice as large as what OK gives.
    const QImage unscaled = ops::mosaic(reduced, {32});
    const double fitting = testsupport::psnr(fullScaledDown, dialog.afterPicture());
    const double wrong = testsupport::psnr(fullScaledDown, unscaled);
    // Above 45 dB the preview is near the scaled-down full result, and it must beat the unscaled
    // tiles by at least 10 dB.
    EXPECT_GT(fitting, 45.0);
    EXPECT_GT(fitting, wrong + 10.0) << "fitting " << fitting << " dB, unscaled " << wrong << " dB";
}

TEST_F(EffectDialogs, ASmallSizeOnAStronglyReducedPictureStaysAtTheMinimum)
{
    // A quarter of 3 rounds to 1, which median refuses: the preview uses 2.
    const QImage source = photoLike(1920, 1440);
    g.EffectName = "M";
    TAddEffect1 dialog(g);
    dialog.setPicture(source);
    dialog.show();
    QSignalSpy failed(&dialog.preview(), &PreviewRunner::failed);
    // On this picture's reduced copy, size 3 drops below median's minimum and is clamped up to 2.
    dialog.TrackBar1->setValue(3);
    dialog.preview().waitForIdle();
    // No failure: the clamped size is valid for median.
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(compareImages(ops::median(PreviewRunner::reduced(source), {2}), dialog.afterPicture(), 0, "min-size"),
              "");
}

TEST_F(EffectDialogs, DoubleClickingTheAfterViewComputesAtFullSize)
{
    const QImage source = photoLike(960, 720);
    g.EffectName = "C";
    TAddEffect1 dialog(g);
    dialog.setPicture(source);
    dialog.show();
    // The after view starts stretched, and in that mode previews run on the reduced copy.
    ASSERT_EQ(dialog.Image2->mode(), EffectView::Mode::Stretch);
    dialog.TrackBar1->setValue(12);
    dialog.preview().waitForIdle();
    // A stretched preview has the reduced copy's size, not the source's.
    ASSERT_EQ(dialog.afterPicture().size(), PreviewRunner::reduced(source).size());

    // Double-clicking the after view switches it to 1:1 and recomputes at full size; the before
    // view keeps its own mode.
    QTest::mouseDClick(dialog.Image2->viewport(), Qt::LeftButton);
    EXPECT_EQ(dialog.Image2->mode(), EffectView::Mode::Normal);
    EXPECT_EQ(dialog.Image1->mode(), EffectView::Mode::Stretch);
    dialog.preview().waitForIdle();
    // At 1:1 the size 12 is applied unscaled to the full picture.
    EXPECT_EQ(compareImages(ops::mosaic(source, {12}), dialog.afterPicture(), 0, "full-size"), "");

    // At 1:1 later changes stay at full size; back to stretched they are reduced again.
    dialog.TrackBar1->setValue(20);
    dialog.preview().waitForIdle();
    EXPECT_EQ(compareImages(ops::mosaic(source, {20}), dialog.afterPicture(), 0, "full-size-2"), "");
    QTest::mouseDClick(dialog.Image2->viewport(), Qt::LeftButton);
    EXPECT_EQ(dialog.Image2->mode(), EffectView::Mode::Stretch);
    dialog.TrackBar1->setValue(24);
    dialog.preview().waitForIdle();
    // Back in stretched mode, 24 becomes 24 * 0.5 = 12 on the half-size copy.
    EXPECT_EQ(compareImages(ops::mosaic(PreviewRunner::reduced(source), {12}), dialog.afterPicture(), 0, "reduced"),
              "");
}

TEST_F(EffectDialogs, DoubleClickingTheBeforeViewTogglesOnlyItsOwnMode)
{
    g.EffectName = "P";
    TAddEffect1 dialog(g);
    dialog.setPicture(photoLike(960, 720));
    dialog.show();
    // Only Image1 switches to 1:1; the after view stays stretched.
    QTest::mouseDClick(dialog.Image1->viewport(), Qt::LeftButton);
    EXPECT_EQ(dialog.Image1->mode(), EffectView::Mode::Normal);
    EXPECT_EQ(dialog.Image2->mode(), EffectView::Mode::Stretch);
    EXPECT_FALSE(dialog.preview().busy()); // nothing was changed yet: the after view stays blank
    EXPECT_TRUE(isBlank(dialog.afterPicture()));
    QTest::mouseDClick(dialog.Image1->viewport(), Qt::LeftButton);
    EXPECT_EQ(dialog.Image1->mode(), EffectView::Mode::Stretch);
}
