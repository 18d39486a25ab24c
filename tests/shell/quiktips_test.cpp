/*
 * Drives the quick tips and About windows inside a running main window with a temporary program
 * folder. Menu items are triggered by action name, and buttons are clicked with QTest. The tips
 * window is found by its object name and reads StartTip.Txt from the program folder each time it
 * is shown. The scripted prompter's recorded warnings show what the user was told. The About case
 * also checks the window recorder's calls when its label is clicked.
 */
#include "runningprogram.h"
#include "shell/ui/about.h"
#include "shell/ui/quiktips.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace shell;

namespace {

// A running program with the default setup: no composed areas, and the file list starts on the
// program folder.
struct Window : RunningProgram
{
    Window()
        : RunningProgram({})
    {}
    // Looks the tips window up by object name under the main window.
    TQuikTips1* tips() const { return w->findChild<TQuikTips1*>("QuikTips1"); }
    void trigger(const char* item) const { w->action(item)->trigger(); }
};

} // namespace

TEST(QuickTipsWindow, PagesThroughTheTipsAndStartsOverWhenShownAgain)
{
    Window win;
    // The file is written before the menu item is triggered, since the window reads it when shown.
    win.program.writeFile("StartTip.Txt", "One|two\r\nThree\r\n");
    ASSERT_TRUE(win.w->action("mnuQuickTips")->isEnabled());
    win.trigger("mnuQuickTips");
    TQuikTips1* t = win.tips();
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isVisible());
    EXPECT_FALSE(t->isModal());
    EXPECT_EQ(t->windowTitle(), "Getting Started with Lumora");
    // The '|' in the first tip becomes a line break in the memo.
    EXPECT_EQ(t->Memo1->toPlainText(), "One\ntwo");
    QTest::mouseClick(t->OKBtn1, Qt::LeftButton);
    EXPECT_EQ(t->Memo1->toPlainText(), "Three");
    QTest::mouseClick(t->OKBtn1, Qt::LeftButton);
    // Next after the last tip leaves the memo empty.
    EXPECT_EQ(t->Memo1->toPlainText(), "");
    QTest::mouseClick(t->CancelBtn, Qt::LeftButton);
    EXPECT_FALSE(t->isVisible());
    win.trigger("mnuQuickTips");
    // Showing the window again starts from the first tip.
    EXPECT_EQ(t->Memo1->toPlainText(), "One\ntwo");

    // One topic of the shipped layout: tip 10 over and over.
    QByteArray bytes;
    for (int i = 1; i <= 31; ++i)
        bytes += "tip " + QByteArray::number(i) + "\r\n";
    win.program.writeFile("StartTip.Txt", bytes);
    // The topic is set in the combo before the window is shown. Row 2 limits the 31-tip file to
    // tip 10, so Next repeats it.
    t->CMBTOPIC->setCurrentIndex(2);
    win.trigger("mnuQuickTips");
    EXPECT_EQ(t->Label1->text(), "Getting Started with Viewing ThumbNails.");
    EXPECT_EQ(t->Memo1->toPlainText(), "tip 10");
    QTest::mouseClick(t->OKBtn1, Qt::LeftButton);
    EXPECT_EQ(t->Memo1->toPlainText(), "tip 10");
    // A readable file raises no warning.
    EXPECT_TRUE(win.prompter.warnings.isEmpty());
    t->close();
}

// No StartTip.Txt is written, so loading fails.
TEST(QuickTipsWindow, AMissingTipsFileIsNamedAndNoWindowOpens)
{
    Window win;
    win.trigger("mnuQuickTips");
    const QString path = win.tips()->tipsPath();
    // The warning carries the caption "Lumora" and the path the window reports from tipsPath, and
    // the window stays hidden.
    EXPECT_EQ(win.prompter.warnings, QStringList({"Lumora|The quick tips file " + path + " could not be read."}));
    EXPECT_FALSE(win.tips()->isVisible());
}

TEST(AboutWindow, ShowsTheNoticeTodayAndOpensTheWelcomePage)
{
    Window win;
    win.program.makeDir("Help");
    win.program.writeFile("Help/Welcome.htm", "<html><title>Welcome</title></html>");
    win.trigger("mnuAboutLumora");
    auto* about = win.w->findChild<TAbout1*>("About1");
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    // The About window stays on top, opens its calendar on today's date, and paints Sundays red.
    EXPECT_TRUE(about->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(about->windowTitle(), "About Lumora");
    EXPECT_TRUE(about->Label2->text().startsWith("Lumora 4\nVersion 4."));
    EXPECT_EQ(about->MonthCalendar1->selectedDate(), QDate::currentDate());
    EXPECT_TRUE(about->TodayLabel->text().startsWith("Today "));
    EXPECT_EQ(about->MonthCalendar1->weekdayTextFormat(Qt::Sunday).foreground().color(), QColor(Qt::red));

    // Earlier calls are cleared so that only those made by the label click are compared.
    win.w->recorder().calls.clear();
    QTest::mouseClick(about->Label2, Qt::LeftButton);
    const QString page = win.program.filePath("Help/Welcome.htm");
    // The views are hidden before the welcome page is shown as a web page, and the document tab
    // becomes active.
    EXPECT_EQ(win.w->recorder().calls, QStringList({"hideViews", "showWeb " + page + " +text"}));
    EXPECT_EQ(win.w->activeTab(), int(TabDocument));
    QTest::mouseClick(about->OKBtn1, Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());
}
