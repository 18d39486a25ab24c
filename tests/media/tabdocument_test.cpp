// The document tab with text and rich text in the running program. None of this needs the
// browser: web documents are tested in webengine_test.cpp.
#include "documentprogram.h"
#include "media/model/documenttext.h"
#include "support/signalwait.h"
#include "uikit/gradientpanel.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

QStringList captions(QMenu* menu)
{
    QStringList c;
    for (QAction* a : menu->actions())
        c << (a->isSeparator() ? QString("-")
                               : a->text() + (a->shortcut().isEmpty() ? "" : " " + a->shortcut().toString()));
    return c;
}

void wheel(QWidget* target, int delta)
{
    QWheelEvent e(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

} // namespace

TEST(DocumentTab, FormMenusAndCommands)
{
    DocumentProgram p;
    ASSERT_NE(p.tab, nullptr);
    EXPECT_EQ(p.tab->windowTitle(), "Text / Documents");
    // Until the first document only the panel shows, and no browser exists.
    EXPECT_FALSE(p.tab->Frame1->isHidden());
    EXPECT_TRUE(p.tab->RichEdit1->isHidden());
    EXPECT_EQ(p.tab->WebBrowser1, nullptr);
    EXPECT_EQ(p.tab->TEditBtn->menu(), p.tab->PopupMenu1);
    EXPECT_EQ(p.tab->TViewBtn->menu(), p.tab->PopupMenu2);
    EXPECT_EQ(p.tab->THelpBtn->toolTip(), "Help with Displaying Text and Documents");
    EXPECT_EQ(captions(p.tab->PopupMenu1), (QStringList{"Cu&t Ctrl+X", "&Copy Ctrl+C", "&Paste Ctrl+V"}));
    EXPECT_EQ(
        captions(p.tab->PopupMenu2),
        (QStringList{"Toggle between Document and Text", "-", "Previous Web Page", "Next Web Page", "Home Web Page",
                     "Web Page Search", "-", "Text File Find First Shift+F3", "Text File Find Next Shift+F4"}));
    p.activate();
    for (const char* name :
         {"mnuTogglebetweenDocumentandText", "mnuPreviousWebPage", "mnuNextWebPage", "mnuHomeWebPage",
          "mnuWebPageSearch", "mnuTextFileFindFirst", "mnuTextFileFindNext", "mnuCopy", "mnuCut", "mnuPaste"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(p.action(name), nullptr);
        EXPECT_TRUE(p.action(name)->isEnabled());
    }
    // Shift+F3 belongs to the View menu's item alone (the tab's own menu only shows it), so the
    // key reaches it and shows the find window.
    QTest::keyClick(p.w.get(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(p.findText->isVisible());
    p.findText->CancelBtnClick();
    QTest::mouseClick(p.tab->THelpBtn, Qt::LeftButton);
    EXPECT_TRUE(p.g.HelpTopicFile.endsWith("Help/displaying text and documents.htm"));
}

TEST(DocumentTab, TextFilesShowWholeAndEnterTheHistory)
{
    DocumentProgram p;
    const QString log = p.write("server.log", QByteArray("first line\r\nsecond\0line\r\nthird\n", 31));
    ASSERT_TRUE(p.w->OpenFile(log));
    EXPECT_EQ(p.w->activeTab(), shell::TabDocument);
    EXPECT_FALSE(p.tab->RichEdit1->isHidden());
    EXPECT_TRUE(p.tab->Frame1->isHidden());
    EXPECT_TRUE(p.tab->RichEdit1->isReadOnly());
    EXPECT_EQ(p.shownText(), QString::fromUtf8("first line\nsecond\u2400line\nthird\n"));
    EXPECT_EQ(p.history(), QStringList{log});
    EXPECT_EQ(p.w->statusPanel(0)->text(), "server.log");
    EXPECT_EQ(p.w->statusPanel(2)->text(), "31 Bytes");
    // A file that cannot be read says so, with the system's reason, and does not enter the history.
    p.prompter.notices.clear();
    EXPECT_FALSE(p.w->OpenFile(p.files.filePath("missing.txt")));
    EXPECT_EQ(p.prompter.notices, QStringList{"Lumora|    Error - Could not Load File.\nNo such file or directory"});
    EXPECT_EQ(p.history(), QStringList{log});
    // No web document was opened: the browser's engine was never made.
    EXPECT_EQ(p.tab->WebBrowser1, nullptr);
}

TEST(DocumentTab, RichTextLetterWithTableAndColours)
{
    DocumentProgram p;
    const QString letter =
        p.write("letter.txt", R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red200\green0\blue0;})"
                              R"(\f0\fs24 Dear reader,\par{\b\cf1 Prices}\par)"
                              R"(\trowd\cellx2500\cellx5000\intbl Tea\cell \'803\cell\row\pard Yours\par})");
    ASSERT_TRUE(p.w->OpenFile(letter));
    QTextDocument* doc = p.tab->RichEdit1->document();
    EXPECT_TRUE(doc->toPlainText().startsWith("Dear reader,\nPrices\n"));
    QTextCursor c(doc);
    c.setPosition(int(doc->toPlainText().indexOf("Prices")) + 1);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(200, 0, 0));
    EXPECT_TRUE(c.charFormat().font().bold());
    c.setPosition(int(doc->toPlainText().indexOf(QString::fromUtf8("€3"))));
    ASSERT_NE(c.currentTable(), nullptr);
    EXPECT_EQ(c.currentTable()->columns(), 2);

    // A damaged file shows what was read and says so in the status bar.
    const QString damaged = p.write("damaged.rtf", R"({\rtf1 kept text {\b bold)");
    ASSERT_TRUE(p.w->OpenFile(damaged));
    EXPECT_EQ(p.shownText(), "kept text bold");
    EXPECT_TRUE(p.w->statusPanel(3)->text().contains("ends early"));
}

TEST(DocumentTab, FindThroughTheFindWindowAndFindNext)
{
    DocumentProgram p;
    ASSERT_TRUE(p.w->OpenFile(p.write("a.txt", "Alpha and the one Needle in the text")));
    p.tab->TextSearch1Click();
    ASSERT_TRUE(p.findText->isVisible());
    EXPECT_EQ(p.findText->windowTitle(), "Find Text");
    p.findText->Text1->setText("needle");
    QTest::mouseClick(p.findText->OKBtn1, Qt::LeftButton);
    EXPECT_FALSE(p.findText->isVisible());
    EXPECT_EQ(p.g.FindTextString, "needle");
    EXPECT_EQ(p.selection(), "Needle");
    // One occurrence: the next search finds nothing and leaves no selection; the one after
    // that starts at the beginning again.
    p.action("mnuTextFileFindNext")->trigger();
    EXPECT_EQ(p.selection(), "");
    EXPECT_EQ(p.tab->SearchPosition(), 0);
    p.action("mnuTextFileFindNext")->trigger();
    EXPECT_EQ(p.selection(), "Needle");
    // Cancel forgets the text.
    p.tab->TextSearch1Click();
    EXPECT_EQ(p.findText->Text1->text(), "needle");
    p.findText->CancelBtnClick();
    EXPECT_TRUE(p.g.FindTextString.isEmpty());
}

TEST(DocumentTab, ANewDocumentIsSearchedFromItsBeginning)
{
    DocumentProgram p;
    ASSERT_TRUE(p.w->OpenFile(p.write("first.txt", "........................word")));
    p.g.FindTextString = "word";
    p.tab->TextFileFindNext1Click();
    EXPECT_EQ(p.tab->SearchPosition(), 25);
    ASSERT_TRUE(p.w->OpenFile(p.write("second.txt", "word at the start, not later")));
    EXPECT_EQ(p.tab->SearchPosition(), 0);
    p.tab->TextFileFindNext1Click();
    EXPECT_EQ(p.tab->RichEdit1->textCursor().selectionStart(), 0);
    EXPECT_EQ(p.selection(), "word");
}

TEST(DocumentTab, ToggleOnlyForWebDocumentsShownByTheBrowser)
{
    DocumentProgram p;
    ASSERT_TRUE(p.w->OpenFile(p.write("plain.txt", "plain")));
    p.tab->TogglebetweenDocumentandSource1Click();
    EXPECT_FALSE(p.tab->RichEdit1->isHidden());
    // With the option "show web documents as text" a page opens as its text, enters the
    // history, and neither the toggle nor anything else makes a browser.
    p.g.ShowDocumentSource = true;
    const QString page = p.write("page.htm", "<html><body><h1>Title</h1></body></html>");
    ASSERT_TRUE(p.w->OpenFile(page));
    EXPECT_EQ(p.shownText(), "<html><body><h1>Title</h1></body></html>");
    EXPECT_EQ(p.history().last(), page);
    p.action("mnuTogglebetweenDocumentandText")->trigger();
    EXPECT_FALSE(p.tab->RichEdit1->isHidden());
    EXPECT_EQ(p.tab->WebBrowser1, nullptr);
}

TEST(DocumentTab, PdfAsTextShowsItsPageTexts)
{
    DocumentProgram p;
    p.g.ShowDocumentSource = true;
    const QString pdf = p.files.filePath("report.pdf");
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.setFont(QFont("DejaVu Sans", 14));
        painter.drawText(QPointF(500, 800), "Quarterly figures went up");
        writer.newPage();
        painter.drawText(QPointF(500, 800), "Second page closes the report");
    }
    ASSERT_TRUE(p.w->OpenFile(pdf));
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    // pdftotext keeps the font's ligatures ("ﬁ"); the comparison is of the letters.
    EXPECT_EQ(
        p.shownText().simplified(),
        QString::fromUtf8(pdftotext.readAllStandardOutput()).normalized(QString::NormalizationForm_KC).simplified());
}

TEST(DocumentTab, EditCommandsActOnTheTextViewOnlyHere)
{
    DocumentProgram p;
    ASSERT_TRUE(p.w->OpenFile(p.write("c.txt", "copy this part only")));
    p.activate();
    p.tab->RichEdit1->setFocus();
    QTextCursor c = p.tab->RichEdit1->textCursor();
    c.setPosition(5);
    c.setPosition(14, QTextCursor::KeepAnchor);
    p.tab->RichEdit1->setTextCursor(c);
    QApplication::clipboard()->setText("before");
    p.action("mnuCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "this part");
    // The view is read-only: Cut and Paste leave the text as it is.
    p.action("mnuCut")->trigger();
    p.action("mnuPaste")->trigger();
    EXPECT_EQ(p.shownText(), "copy this part only");
    // On another tab the commands are that tab's.
    QApplication::clipboard()->setText("before");
    p.w->selectTab(shell::TabThumbnails);
    p.tab->RichEdit1->setFocus();
    p.action("mnuCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
}

TEST(DocumentTab, HistoryListOpensTypedAndChosenEntries)
{
    DocumentProgram p;
    const QString a = p.write("a.txt", "text of a");
    const QString b = p.write("b.txt", "text of b");
    // A double click on an empty list does nothing.
    QTest::mouseDClick(p.tab->CMBLIST->lineEdit(), Qt::LeftButton);
    EXPECT_TRUE(p.history().isEmpty());
    // Enter opens what was typed; the entry comes from the opening, not from the typing.
    // Typed as on a keyboard: keys go to the combo box, which has the focus.
    QTest::keyClicks(p.tab->CMBLIST, "  " + a + " ");
    QTest::keyClick(p.tab->CMBLIST, Qt::Key_Return);
    EXPECT_EQ(p.shownText(), "text of a");
    EXPECT_EQ(p.history(), QStringList{a});
    ASSERT_TRUE(p.w->OpenFile(b));
    EXPECT_EQ(p.history(), (QStringList{a, b}));
    p.tab->CMBLIST->setCurrentIndex(0);
    QTest::mouseDClick(p.tab->CMBLIST->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(p.shownText(), "text of a");
    EXPECT_EQ(p.history(), (QStringList{a, b, a}));
}

TEST(DocumentTab, ZoomWithControlWheelAndKeys)
{
    DocumentProgram p;
    ASSERT_TRUE(p.w->OpenFile(p.write("z.rtf", R"({\rtf1\fs20 small\fs40 large})")));
    QTextDocument* doc = p.tab->RichEdit1->document();
    auto sizeAt = [&](int pos) {
        QTextCursor c(doc);
        c.setPosition(pos + 1);
        return c.charFormat().fontPointSize();
    };
    EXPECT_DOUBLE_EQ(sizeAt(0), 10.0);
    wheel(p.tab->RichEdit1->viewport(), 120);
    wheel(p.tab->RichEdit1->viewport(), 120);
    EXPECT_NEAR(sizeAt(0), 10.0 * 1.15 * 1.15, 0.01);
    EXPECT_NEAR(sizeAt(5), 20.0 * 1.15 * 1.15, 0.01);
    p.activate();
    p.tab->RichEdit1->setFocus();
    QTest::keyClick(p.tab->RichEdit1, Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(sizeAt(0), 10.0);
    QTest::keyClick(p.tab->RichEdit1, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(sizeAt(5), 20.0 / 1.15, 0.01);
    // Plain text grows with the view's own font.
    ASSERT_TRUE(p.w->OpenFile(p.write("z.txt", "plain")));
    const qreal base = p.tab->RichEdit1->font().pointSizeF();
    EXPECT_NEAR(p.tab->RichEdit1->document()->defaultFont().pointSizeF(), base / 1.15, 0.01);
}

TEST(DocumentTab, ColoursFollowTheScheme)
{
    DocumentProgram p;
    p.g.MainWindowColorStart = 0x00102030;
    p.g.MainWindowColorEnd = 0x00405060;
    p.g.DisplayFieldColor = 0x0000FFFF; // yellow (0x00BBGGRR)
    p.g.DisplayFieldTextColor = 0x00800000;
    p.g.UseBoldText = true;
    p.w->hooks().applyTabColors();
    ASSERT_TRUE(p.w->OpenFile(p.write("c.txt", "coloured")));
    EXPECT_EQ(p.tab->Frame1->from(), QColor(0x30, 0x20, 0x10));
    EXPECT_EQ(p.tab->Frame1->to(), QColor(0x60, 0x50, 0x40));
    p.tab->RichEdit1->ensurePolished();
    EXPECT_EQ(p.tab->RichEdit1->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(p.tab->RichEdit1->palette().color(QPalette::Text), QColor(0, 0, 0x80));
    EXPECT_TRUE(p.tab->RichEdit1->document()->defaultFont().bold());
}

TEST(DocumentTab, PastSixtyFourMegabytesOnlyTheBeginningIsShown)
{
    DocumentProgram p;
    const QString path = p.files.filePath("huge.log");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray line = "2024-05-01 12:00:00 INFO worker processed a request of the usual kind\n";
        QByteArray chunk;
        for (int i = 0; i < 16384; ++i)
            chunk += line;
        while (f.size() <= media::kMaxDocumentBytes)
            ASSERT_EQ(f.write(chunk), chunk.size());
        ASSERT_TRUE(f.write("THE END\n") > 0);
    }
    ASSERT_TRUE(p.w->OpenFile(path));
    EXPECT_EQ(p.w->statusPanel(3)->text(), "Only the first 64 MB of this file are shown.");
    const QString shown = p.tab->searchText();
    EXPECT_EQ(shown.size(), media::kMaxDocumentBytes);
    EXPECT_FALSE(shown.contains("THE END"));
    // The next document clears the note.
    ASSERT_TRUE(p.w->OpenFile(p.write("small.txt", "small")));
    EXPECT_TRUE(p.w->statusPanel(3)->text().isEmpty());
}
