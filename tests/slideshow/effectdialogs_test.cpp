// The Paint and Transition dialogs: the engine's catalogue by class, every value in and out, the
// live preview, and the tab applying what they return.
#include "imaging/effects/catalogue.h"
#include "shell/scriptedprompter.h"
#include "slideshow/ui/effectdialogs.h"
#include "slideshow/ui/radiogroup.h"
#include "slideshow/ui/slidepreview.h"
#include "slideshow/ui/tabslideshow.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace slideshow;
namespace fx = imaging::effects;

namespace {

// A single picture, built once and shared by every test, that the dialogs get for their preview.
const QImage kPicture = testsupport::photoLike(120, 90);

// Lists the combo box's item texts in index order.
QStringList items(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Selects the one list item whose text matches exactly. The ASSERT fails the test but returns only
// from this helper.
void pick(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->setCurrentItem(found.first());
}

} // namespace

// The Paint dialog offers Ken Burns, and the Transition dialog does not. Choosing the Iris class
// sets code 5000 and fills six items; "Iris circle in" gives 5003. The Transition dialog has 3
// styles, 8 patterns, and one gradient entry per catalogue gradient style.
TEST(EffectDialogs, OfferTheCatalogueByClass)
{
    core::TGlobals g;
    ScriptedPrompter prompter;
    TSlidePaint1 paint(g, prompter);
    TSlideTransition1 transition(g, prompter);
    EXPECT_TRUE(items(paint.CMBCLASS).contains("Ken Burns"));
    EXPECT_FALSE(items(transition.CMBCLASS).contains("Ken Burns")); // a paint effect only
    EXPECT_EQ(items(paint.CMBCLASS).first(), "None");
    paint.load({}, false, kPicture);
    paint.CMBCLASS->setCurrentText("Iris");
    // QComboBox emits activated only on a user's choice, not after setCurrentText, so the test
    // emits it to run the dialog's class handler.
    Q_EMIT paint.CMBCLASS->activated(paint.CMBCLASS->currentIndex());
    EXPECT_EQ(paint.effectCode(), 5000);
    EXPECT_EQ(paint.LSTEFFECT->count(), 6);
    pick(paint.LSTEFFECT, "Iris circle in");
    EXPECT_EQ(paint.choice().effect, 5003);
    EXPECT_EQ(transition.RDSTYLE->count(), 3);
    EXPECT_EQ(transition.LSTPATTERN->count(), 8);
    EXPECT_EQ(transition.LSTGRADIENT->count(), int(fx::gradientStyles().size()));
}

// With multiple effects off, the pass spinner is disabled and every loaded value comes back
// unchanged. Colours are held as 0x00BBGGRR, so picking blue (0,0,255) gives 0xFF0000 = 16711680.
TEST(EffectDialogs, PaintReturnsEveryValueAndOneEffectAPass)
{
    core::TGlobals g;
    ScriptedPrompter prompter;
    TSlidePaint1 dialog(g, prompter);
    PaintChoice in;
    in.effect = 2003;
    in.grain = 7;
    in.delay = 12;
    in.wandWidth = 3;
    in.wandColor = 255;
    in.transparency = true;
    in.transparentColor = 65280;
    dialog.load(in, false, kPicture);
    EXPECT_FALSE(dialog.SPNPASSES->isEnabled());
    PaintChoice out = dialog.choice();
    EXPECT_EQ(out.effect, 2003);
    EXPECT_EQ(out.grain, 7);
    EXPECT_EQ(out.delay, 12);
    EXPECT_EQ(out.wandWidth, 3);
    EXPECT_EQ(out.wandColor, 255);
    EXPECT_TRUE(out.transparency);
    EXPECT_EQ(out.transparentColor, 65280);
    prompter.nextColor = QColor(0, 0, 255);
    QTest::mouseClick(dialog.WandColorBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.choice().wandColor, 16711680);

    // The live preview plays the choice on the small copy.
    QTest::qWait(20);
    // The preview is checked through the prepared parameters of its player: code 2003 and a 12 ms
    // delay.
    ASSERT_TRUE(dialog.Image1->player());
    EXPECT_EQ(dialog.Image1->player()->prepared().params().paint.code, 2003);
    EXPECT_EQ(dialog.Image1->player()->prepared().params().paint.delayMs, 12);

    // Multiple effects: 25 passes, an effect for the first and the last.
    dialog.load(in, true, kPicture);
    EXPECT_TRUE(dialog.SPNPASSES->isEnabled());
    dialog.SPNPASSES->setValue(25);
    pick(dialog.LSTEFFECT, "Wipe left to right");
    dialog.SPNPASS->setValue(25);
    EXPECT_EQ(dialog.effectCode(), 2003); // not chosen yet: the effect the dialog came with
    dialog.CMBCLASS->setCurrentText("Clock");
    Q_EMIT dialog.CMBCLASS->activated(dialog.CMBCLASS->currentIndex());
    out = dialog.choice();
    EXPECT_EQ(out.passes, 25);
    EXPECT_EQ(out.perPass[1], 2000);
    EXPECT_EQ(out.perPass[25], 10000);
    dialog.SPNPASS->setValue(1);
    EXPECT_EQ(dialog.effectCode(), 2000);

    // Applying the choice makes the last pass's effect, 10000, the editor's working paint effect.
    SlideShowEditor editor;
    editor.applyPaint(out, true);
    EXPECT_EQ(editor.saved.passes, 25);
    EXPECT_EQ(editor.working.paintEffect, 10000);
}

// Style 1 enables only the gradient list. Clicking style item 2 enables the pattern list, "Cross"
// gives style code 6, and green (0,255,0) gives 0x00FF00 = 65280. The preview's parameters follow
// the new style and pattern.
TEST(EffectDialogs, TransitionReturnsItsStyleAndColours)
{
    core::TGlobals g;
    ScriptedPrompter prompter;
    TSlideTransition1 dialog(g, prompter);
    TransitionChoice in;
    in.effect = 6001;
    in.style = 1;
    in.styleCode = 3001;
    in.gradientStart = 12;
    in.gradientEnd = 34;
    dialog.load(in, kPicture);
    EXPECT_TRUE(dialog.LSTGRADIENT->isEnabled());
    EXPECT_FALSE(dialog.LSTPATTERN->isEnabled());
    TransitionChoice out = dialog.choice();
    EXPECT_EQ(out.effect, 6001);
    EXPECT_EQ(out.style, 1);
    EXPECT_EQ(out.styleCode, 3001);

    QTest::mouseClick(dialog.RDSTYLE->item(2), Qt::LeftButton);
    EXPECT_TRUE(dialog.LSTPATTERN->isEnabled());
    pick(dialog.LSTPATTERN, "Cross");
    prompter.nextColor = QColor(0, 255, 0);
    QTest::mouseClick(dialog.PatternForeBtn, Qt::LeftButton);
    out = dialog.choice();
    EXPECT_EQ(out.style, 2);
    EXPECT_EQ(out.styleCode, 6);
    EXPECT_EQ(out.patternFore, 65280);
    // The gradient colours go back as they came.
    EXPECT_EQ(out.gradientStart, 12);
    EXPECT_EQ(out.gradientEnd, 34);
    QTest::qWait(20);
    ASSERT_TRUE(dialog.Image1->player());
    EXPECT_EQ(dialog.Image1->player()->prepared().params().transitionStyle, 2);
    EXPECT_EQ(dialog.Image1->player()->prepared().params().patternStyle, 6);
}

// Paint and transition buttons open modal dialogs that the answer helper fills in and confirms.
// The tab stores the returned codes: Blinds top to bottom as 6001, and No effect as 1000 with
// style 0.
TEST(EffectDialogs, TheTabAppliesWhatTheyReturn)
{
    testsupport::TempProgramFolder files;
    ASSERT_TRUE(kPicture.save(files.filePath("p.png")));
    core::TGlobals g;
    ScriptedPrompter prompter;
    TTabSlideShow1 tab(g, prompter);
    tab.show();
    tab.AddSlideFile(files.filePath("p.png"));
    // No preview yet: the first picture of the list is taken.
    auto answer = [](const QString& effectClass, const QString& item) {
        // mouseClick blocks while the modal dialog runs its own loop, so the answer is scheduled
        // on a timer before the click and acts on whichever modal widget is active when it fires.
        QTimer::singleShot(50, [effectClass, item] {
            auto* dialog = qobject_cast<EffectDialogBase*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            dialog->CMBCLASS->setCurrentText(effectClass);
            Q_EMIT dialog->CMBCLASS->activated(dialog->CMBCLASS->currentIndex());
            pick(dialog->LSTEFFECT, item);
            QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
        });
    };
    answer("Blinds", "Blinds top to bottom");
    QTest::mouseClick(tab.SlidePaintBtn, Qt::LeftButton);
    // With no preview picture yet, the dialog's preview took the first file of the list.
    EXPECT_EQ(tab.PreviewFile, files.filePath("p.png"));
    EXPECT_EQ(tab.editor().working.paintEffect, 6001);
    EXPECT_TRUE(tab.PreviewEffectsSuppressed);
    EXPECT_FALSE(tab.editor().saved.multipleEffects);

    answer("None", "No effect");
    QTest::mouseClick(tab.SlideTranBtn, Qt::LeftButton);
    EXPECT_EQ(tab.editor().working.transitionEffect, 1000);
    EXPECT_EQ(tab.editor().working.transitionStyle, 0); // no transition, no style
    EXPECT_FALSE(tab.PreviewEffectsSuppressed);
    EXPECT_EQ(tab.editor().saved.paintEffect, 13001); // Save makes them the saved ones
}
