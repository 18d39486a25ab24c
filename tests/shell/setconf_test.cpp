/*
 * Exercises the options dialog TSetConf1 through a fixture that owns the globals, a scripted
 * prompter and a temporary program folder. The dialog's host callbacks are stubbed: colorsFile
 * points into that folder, applyColors counts calls, and showHelp records each page name.
 * OKBtn1Click, FormShow and HelpBtnClick are called directly. A rejected field gives a notice,
 * keeps the dialog open with focus on that field, and writes nothing. A clean OK stores the
 * options, writes Colors.Ini and applies the colours once.
 */
#include "core/settingsfiles.h"
#include "scriptedprompter.h"
#include "shell/model/settingsrules.h"
#include "shell/ui/setconf.h"
#include "support/tempprogramfolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace shell;

namespace {

struct Dialog
{
    testsupport::TempProgramFolder dir;
    core::TGlobals g;
    ScriptedPrompter prompter;
    int colourRoutines = 0;
    QStringList helpPages;
    std::unique_ptr<TSetConf1> form;

    Dialog()
    {
        // The globals get default colours, options and flags before the dialog is built. This
        // default leaves the thumbnail height at 2.2.
        core::SetDefaultColors(g);
        core::SetDefaultOptions(g);
        core::InitSharedFlags(g);
        TSetConf1::Host host;
        // Colors.Ini goes to the temporary folder, so its presence shows whether OK saved the
        // colours.
        host.colorsFile = [this] { return dir.filePath("Colors.Ini"); };
        host.applyColors = [this] { ++colourRoutines; };
        host.showHelp = [this](const QString& page) { helpPages << page; };
        // The dialog is shown so that focus and visibility can be checked after OK.
        form = std::make_unique<TSetConf1>(g, prompter, host);
        form->show();
    }
};

} // namespace

TEST(SetConf, ValidatesThumbnailSizesAndKeepsTheDialogOpenOnTheFaultyField)
{
    // resolutionRow selects a combo row, and row 3 is "8 Bits". A null message means OK is
    // expected to succeed.
    struct Case
    {
        const char *height, *width;
        int resolutionRow; // -1 empties the combo's text
        const char* message;
        const char* focus;
    } const cases[] = {
        {"0.5", "5.0", 3, nullptr, nullptr},
        {"3cm", "2.2", 3, nullptr, nullptr},
        {"0.49", "2.2", 3, "Height must be between 0.5 and 5.0 Centimeters.", "THeight1"},
        {"2.2", "5.01", 3, "Width must be between 0.5 and 5.0 Centimeters.", "TWidth1"},
        {"2.2", "2.2", -1, "You must Select a Resolution for Displaying ThumbNails.", "CMBTRESL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.height) + " / " + c.width);
        Dialog d;
        d.form->THeight1->setText(c.height);
        d.form->TWidth1->setText(c.width);
        if (c.resolutionRow < 0)
            d.form->CMBTRESL->setEditText("  ");
        else
            d.form->CMBTRESL->setCurrentIndex(c.resolutionRow);
        // OK is called directly, so the checks run without a button click.
        d.form->OKBtn1Click();
        if (!c.message) {
            EXPECT_TRUE(d.prompter.notices.isEmpty());
            // On success the dialog is accepted, row 3 is stored as 8 bits, colours are applied
            // once, and Colors.Ini is written.
            EXPECT_EQ(d.form->result(), QDialog::Accepted);
            EXPECT_EQ(d.g.ThumbnailBitsPerPixel, 8);
            EXPECT_EQ(d.colourRoutines, 1);
            EXPECT_TRUE(d.dir.exists("Colors.Ini"));
            continue;
        }
        // The notice's caption has spaces around "Lumora 4".
        EXPECT_EQ(d.prompter.notices, QStringList{QString(" Lumora 4 |") + c.message});
        EXPECT_TRUE(d.form->isVisible());
        ASSERT_NE(d.form->focusWidget(), nullptr);
        EXPECT_EQ(d.form->focusWidget()->objectName(), c.focus);
        EXPECT_FALSE(d.dir.exists("Colors.Ini"));
        // Nothing is stored on failure, so the height stays at its default of 2.2.
        EXPECT_DOUBLE_EQ(d.g.ThumbnailHeightCm, 2.2);
    }
}

TEST(SetConf, ColoursAreTakenBeforeTheChecksButWrittenOnlyOnSuccess)
{
    Dialog d;
    d.prompter.nextColor = QColor(10, 20, 30);
    // A double-click on a colour box opens the picker, starting from the list box text colour,
    // black by default.
    QTest::mouseDClick(d.form->colorBox("TText3"), Qt::LeftButton);
    ASSERT_EQ(d.prompter.pickerInitial.size(), 1);
    EXPECT_EQ(d.prompter.pickerInitial[0], QColor(0, 0, 0)); // the list box text colour
    d.form->TWidth1->setText("7");
    // Width 7 is over the limit. The picked colour is already in the globals, but Colors.Ini is
    // not written.
    d.form->OKBtn1Click();
    EXPECT_EQ(d.g.ListBoxTextColor, core::colors::fromRgb(10, 20, 30));
    EXPECT_FALSE(d.dir.exists("Colors.Ini"));

    d.form->TWidth1->setText("2");
    // A valid width lets OK write the file, which holds the picked colour and the untouched
    // defaults.
    d.form->OKBtn1Click();
    core::TGlobals read;
    ASSERT_TRUE(core::LoadColors(d.dir.filePath("Colors.Ini"), read));
    EXPECT_EQ(read.ListBoxTextColor, core::colors::fromRgb(10, 20, 30));
    EXPECT_EQ(read.MainWindowColorStart, core::colors::clWindow);
}

TEST(SetConf, ShowsTheStoredOptionsAndThePageAsked)
{
    struct Case
    {
        int bits;
        int previousRow;
        const char* shown;
    } const cases[] = {{8, 0, "8 Bits"}, {0, 0, "16 Bits"}, {12, 5, "6 Bits"}, {32, 4, "32 Bits"}};
    for (const auto& c : cases) {
        Dialog d;
        d.form->CMBTRESL->setCurrentIndex(c.previousRow);
        d.g.ThumbnailBitsPerPixel = c.bits;
        d.form->FormShow();
        EXPECT_EQ(d.form->CMBTRESL->currentText(), c.shown) << c.bits;
    }

    Dialog d;
    d.g.JpegQuality = 35;
    d.g.UseBoldText = true;
    // Page "O" opens the second tab and "C" the first. The help button opens the page for the tab
    // on show.
    d.g.SettingsPage = "O";
    d.form->FormShow();
    EXPECT_EQ(d.form->PageControl1->currentWidget(), d.form->TabSheet2);
    EXPECT_EQ(d.form->SCJPGQLTY->value(), 35);
    // Label21 mirrors the slider's value.
    EXPECT_EQ(d.form->Label21->text(), "35");
    EXPECT_TRUE(d.form->CHKBOLD->isChecked());
    EXPECT_EQ(d.form->THeight1->text(), "2.2");
    d.form->HelpBtnClick();
    d.g.SettingsPage = "C";
    d.form->FormShow();
    EXPECT_EQ(d.form->PageControl1->currentWidget(), d.form->TabSheet1);
    d.form->HelpBtnClick();
    EXPECT_EQ(d.helpPages, QStringList({"setting Lumora options.htm", "set program colors.htm"}));
}

TEST(SetConf, OkStoresEveryOption)
{
    Dialog d;
    d.form->THeight1->setText("1.5");
    d.form->TWidth1->setText("4");
    // Row 1 is 24 bits.
    d.form->CMBTRESL->setCurrentIndex(1);
    d.form->SCJPGQLTY->setValue(60);
    d.form->FREMail1->setText("me@example.org");
    d.form->TOEMail2->setText("you@example.org");
    d.form->CHKGRID->setChecked(true);
    d.form->CHKHTML->setChecked(true);
    d.form->OKBtn1Click();
    EXPECT_DOUBLE_EQ(d.g.ThumbnailHeightCm, 1.5);
    EXPECT_DOUBLE_EQ(d.g.ThumbnailWidthCm, 4.0);
    EXPECT_EQ(d.g.ThumbnailBitsPerPixel, 24);
    EXPECT_EQ(d.g.JpegQuality, 60);
    EXPECT_EQ(d.g.FromEMailAddress, "me@example.org");
    EXPECT_EQ(d.g.DefaultToEMailAddress2, "you@example.org");
    EXPECT_TRUE(d.g.UseGridLines);
    EXPECT_TRUE(d.g.ShowDocumentSource);
    // CHKBOLD was never checked, so UseBoldText is stored as false.
    EXPECT_FALSE(d.g.UseBoldText);
}
