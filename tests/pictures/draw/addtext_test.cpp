/*
 * Tests the text dialog TAddText1. The TextDialog fixture replaces the colour picker, font picker
 * and help with lambdas: the colour picker records the colour it was opened with and returns
 * nextColour, and the font picker cancels unless a test replaces it. Tests either run the dialog
 * modally and close it with OK or Cancel, or just show it and click controls. They then check what
 * was stored into the globals (text, style row, rectangle flag, colours, font size) and what stays
 * in the form.
 */
#include "pictures/draw/addtext.h"
#include "support/modaldriver.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using testsupport::clickButton;
using testsupport::whenModal;

using namespace pictures;

namespace {

struct TextDialog
{
    core::TGlobals g;
    std::unique_ptr<TAddText1> form;
    QList<QColor> colourAsked;
    std::optional<QColor> nextColour;
    QStringList helpPages;

    TextDialog()
    {
        core::SetDefaultColors(g);
        form = std::make_unique<TAddText1>(g);
        form->pickColor = [this](QColor initial) {
            // Recording the initial colour lets tests check that the picker opens at the field's
            // current value.
            colourAsked << initial;
            return nextColour;
        };
        form->pickFont = [](QFont) -> std::optional<QFont> { return std::nullopt; };
        form->showHelp = [this](const QString& page) { helpPages << page; };
    }
};

} // namespace

TEST(AddText, ListsTheThirteenStylesWithTheirCodes)
{
    TextDialog d;
    // Rows are in name order, not code order, and TEXTSTYLE_MAX and TEXTSTYLE_NORMAL share code 0;
    // the list widget shows the names in the same order.
    const auto& rows = textStyleRows();
    ASSERT_EQ(rows.size(), 13u);
    ASSERT_EQ(d.form->ListBox1->count(), 13);
    const std::pair<const char*, int> expected[] = {{"TEXTSTYLE_BLOCKSHADOW", 8},
                                                    {"TEXTSTYLE_DROPSHADOW", 7},
                                                    {"TEXTSTYLE_INSETEXTRAHEAVY", 4},
                                                    {"TEXTSTYLE_INSETEXTRALIGHT", 2},
                                                    {"TEXTSTYLE_INSETHEAVY", 3},
                                                    {"TEXTSTYLE_INSETLIGHT", 1},
                                                    {"TEXTSTYLE_MAX", 0},
                                                    {"TEXTSTYLE_NORMAL", 0},
                                                    {"TEXTSTYLE_OUTLINEBLOCK", 9},
                                                    {"TEXTSTYLE_RAISEDEXTRAHEAVY", 10},
                                                    {"TEXTSTYLE_RAISEDEXTRALIGHT", 11},
                                                    {"TEXTSTYLE_RAISEDHEAVY", 6},
                                                    {"TEXTSTYLE_RAISEDLIGHT", 5}};
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(rows[size_t(i)].name, expected[i].first);
        EXPECT_EQ(rows[size_t(i)].style, expected[i].second) << expected[i].first;
        EXPECT_EQ(d.form->ListBox1->item(i)->text(), expected[i].first);
    }
    EXPECT_EQ(d.form->objectName(), "AddText1");
    EXPECT_EQ(d.form->windowTitle(), "Add Text to Image or Picture");
}

TEST(AddText, OkStoresTheTextStyleAndRectangleChoice)
{
    struct Case
    {
        int row;
        int code;
        bool rectangle;
    } const cases[] = {{12, 5, true}, {6, 0, false}, {7, 0, true}, {0, 8, false}};
    for (const Case& c : cases) {
        TextDialog d;
        // The stored index starts at 3, a row no case picks, so each case must store its own row.
        d.g.TextStyleIndex = 3;
        QSignalSpy active(d.form.get(), &TAddText1::activeChanged);
        whenModal([&](QWidget* dialog) {
            EXPECT_EQ(dialog, d.form.get());
            d.form->Text1->setPlainText("Line one\nLine two\nThree");
            d.form->ListBox1->setCurrentRow(c.row);
            d.form->CHKRECTANGLE->setChecked(c.rectangle);
            clickButton(dialog, "OKBtn1");
        });
        EXPECT_EQ(d.form->exec(), QDialog::Accepted);
        EXPECT_EQ(d.g.TextToDraw, "Line one\nLine two\nThree");
        EXPECT_EQ(d.g.TextStyleIndex, c.row);
        EXPECT_EQ(d.form->textStyleCode(), c.code);
        EXPECT_EQ(d.g.TextRectangle, c.rectangle);
        EXPECT_EQ(d.form->lineCount(), 3);
        // activeChanged fires exactly twice per showing: true first, then false once the dialog
        // closes.
        ASSERT_EQ(active.size(), 2);
        EXPECT_TRUE(active[0][0].toBool());
        EXPECT_FALSE(active[1][0].toBool());
    }
}

TEST(AddText, CancelStoresNothingAndShowPresetsTheControls)
{
    TextDialog d;
    d.g.TextToDraw = "before";
    d.g.TextStyleIndex = 4;
    d.g.TextRectangle = true;
    whenModal([&](QWidget* dialog) {
        EXPECT_EQ(d.form->ListBox1->currentRow(), 4);
        EXPECT_TRUE(d.form->CHKRECTANGLE->isChecked());
        d.form->Text1->setPlainText("typed");
        d.form->ListBox1->setCurrentRow(9);
        clickButton(dialog, "CancelBtn");
    });
    EXPECT_EQ(d.form->exec(), QDialog::Rejected);
    EXPECT_EQ(d.g.TextToDraw, "before");
    EXPECT_EQ(d.g.TextStyleIndex, 4);
    EXPECT_EQ(d.form->Text1->toPlainText(), "typed") << "the text stays for the next use";

    // An index past the 13 rows falls back to the last row, 12. FormShow is called directly,
    // without exec.
    d.g.TextStyleIndex = 99; // a stale index shows the last row
    d.form->FormShow();
    EXPECT_EQ(d.form->ListBox1->currentRow(), 12);
}

TEST(AddText, ColourButtonsPickIntoTheirFieldsAndRepaintTheSamples)
{
    struct Case
    {
        const char* button;
        core::TColor core::TGlobals::*field;
        const char* sample;
    } const cases[] = {
        {"TextClrBtn", &core::TGlobals::TextColor, "Label2"},
        {"TexShwClrBtn", &core::TGlobals::TextShadowColor, "Label3"},
        {"TextHLghtClrBtn", &core::TGlobals::TextHighlightColor, "Label4"},
        {"TextRectClrBtn", &core::TGlobals::TextRectangleColor, "Label5"},
    };
    for (const Case& c : cases) {
        TextDialog d;
        // The field starts at 1,2,3 so the picker's starting colour can be checked.
        d.g.*c.field = core::colors::fromRgb(1, 2, 3);
        d.form->show();
        d.nextColour = QColor(200, 100, 50);
        d.form->findChild<QPushButton*>(c.button)->click();
        ASSERT_EQ(d.colourAsked.size(), 1) << c.button;
        EXPECT_EQ(d.colourAsked[0], QColor(1, 2, 3)) << "opens at the current value";
        EXPECT_EQ(d.g.*c.field, core::colors::fromRgb(200, 100, 50)) << c.button;
        // c86432 is 200, 100, 50 in hex, written into the sample label's style sheet.
        EXPECT_TRUE(d.form->findChild<QLabel*>(c.sample)->styleSheet().contains("#c86432")) << c.sample;

        // An empty nextColour acts as a cancelled picker.
        d.nextColour.reset(); // cancelled: unchanged
        d.form->findChild<QPushButton*>(c.button)->click();
        EXPECT_EQ(d.g.*c.field, core::colors::fromRgb(200, 100, 50)) << c.button;
    }
    TextDialog d;
    d.nextColour = QColor(0, 128, 0);
    d.form->TextClrBtn->click();
    // 008000 is 0, 128, 0: the text colour is also applied to the editor and to Label1.
    EXPECT_TRUE(d.form->Text1->styleSheet().contains("#008000")) << "the text shows in the text colour";
    EXPECT_TRUE(d.form->Label1->styleSheet().contains("#008000"));
}

TEST(AddText, FontFromTheButtonOrADoubleClickOnItsLabel)
{
    TextDialog d;
    QList<QFont> asked;
    QFont chosen("DejaVu Serif", 31);
    chosen.setItalic(true);
    d.form->pickFont = [&](QFont initial) -> std::optional<QFont> {
        asked << initial;
        return chosen;
    };
    d.form->show();
    d.form->FontBtn->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(d.form->textFont(), chosen);
    // The chosen font's point size, 31, is stored as TextFontSize, and the editor takes the family
    // and italic style.
    EXPECT_EQ(d.g.TextFontSize, 31);
    EXPECT_EQ(d.form->Text1->font().family(), "DejaVu Serif");
    EXPECT_TRUE(d.form->Text1->font().italic());

    QTest::mouseDClick(d.form->Label1, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 2);
    // The second opening starts at the font chosen the first time.
    EXPECT_EQ(asked[1], chosen) << "opens at the font in use";

    d.form->pickFont = [](QFont) -> std::optional<QFont> { return std::nullopt; };
    d.form->FontBtn->click();
    EXPECT_EQ(d.form->textFont(), chosen) << "cancelled: unchanged";
}

TEST(AddText, LineCountAndHelp)
{
    TextDialog d;
    // Empty text counts as one line, and a trailing newline adds none, so "a\n" is 1. An empty
    // line between two others counts, so "a\n\nb" is 3.
    const std::pair<const char*, int> cases[] = {{"", 1}, {"one", 1}, {"a\nb", 2}, {"a\n", 1}, {"a\n\nb", 3}};
    for (const auto& [text, lines] : cases) {
        d.form->Text1->setPlainText(text);
        EXPECT_EQ(d.form->lineCount(), lines) << text;
    }
    d.form->HelpBtn->click();
    EXPECT_EQ(d.helpPages, QStringList{"adding text to pictures and images.htm"});
    EXPECT_EQ(d.form->OKBtn1->toolTip(), "Create Text and Add to Picture");
    EXPECT_EQ(d.form->CancelBtn->toolTip(), "Cancel Create Text and Add to Picture");
    EXPECT_EQ(d.form->HelpBtn->toolTip(), "Help with Creating Text on Picture");
}

TEST(AddText, PopupMenuCopiesCutsAndPastesTheText)
{
    TextDialog d;
    d.form->show();
    // The popup has exactly three actions, in the order Copy, Cut, Paste, with the standard
    // shortcuts.
    const QList<QAction*> items = d.form->PopupMenu1->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "Copy");
    EXPECT_EQ(items[0]->shortcut(), QKeySequence("Ctrl+C"));
    EXPECT_EQ(items[1]->text(), "Cut");
    EXPECT_EQ(items[1]->shortcut(), QKeySequence("Ctrl+X"));
    EXPECT_EQ(items[2]->text(), "Paste");
    EXPECT_EQ(items[2]->shortcut(), QKeySequence("Ctrl+V"));

    d.form->Text1->setPlainText("hello world");
    d.form->Text1->selectAll();
    items[0]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "hello world");
    // Cut removes the whole selection, leaving the editor empty; each of the two pastes then
    // inserts the clipboard text at the cursor.
    items[1]->trigger();
    EXPECT_EQ(d.form->Text1->toPlainText(), "");
    items[2]->trigger();
    items[2]->trigger();
    EXPECT_EQ(d.form->Text1->toPlainText(), "hello worldhello world");
}
