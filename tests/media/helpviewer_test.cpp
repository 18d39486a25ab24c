// The help window on the real engine (Qt WebEngine), offscreen, one process for all cases: the
// engine starts once. The help pages are small pages the tests write into the program folder.
#include "core/textfile.h"
#include "documentprogram.h"
#include "media/model/webdocument.h"
#include "media/ui/helpviewer.h"
#include "media/web/webview.h"
#include "shell/ui/about.h"
#include "support/signalwait.h"
#include "webpage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// Calls media::web::prepareWebEngine; the extern "C" linkage keeps this hook's name unmangled.
extern "C" void lumoraBeforeApplication()
{
    media::web::prepareWebEngine();
}

namespace {

using media::TMDIChild9;
using testsupport::waitUntil;

// A main-window program with a Help folder of three pages. Index links to Second through the
// anchor with id "next", and Second links back through "back". The slide-show page is the one the
// topic panel's "Slide Show Creation" entry opens in the second test.
struct HelpProgram : DocumentProgram
{
    HelpProgram()
    {
        program.makeDir("Help");
        page("Index.htm", "Contents", "<a id=\"next\" href=\"Second.htm\">the second page</a>");
        page("Second.htm", "Second page", "<a id=\"back\" href=\"Index.htm\">contents</a>");
        page("creating and running slide shows.htm", "Slide shows", "");
    }
    // Writes Help/<name> as UTF-8 HTML whose <title> and <h1> both carry the title, so the window
    // title "Help with <title>" can be checked. The body goes inside one paragraph.
    void page(const QString& name, const QString& title, const QString& body)
    {
        program.writeFile("Help/" + name, QString("<!DOCTYPE html><html><head><title>%1</title></head>"
                                                  "<body><h1>%1</h1><p>%2</p></body></html>")
                                              .arg(title, body)
                                              .toUtf8());
    }
    // Finds the help window by object name. It is null until a topic is asked for, and null again
    // once the window is closed.
    TMDIChild9* help() const { return w->findChild<TMDIChild9*>("MDIChild9"); }
    QString helpFile(const QString& name) const { return program.filePath("Help/" + name); }
    // Runs `start` and waits until the help window's page has loaded.
    bool loads(const std::function<void()>& start)
    {
        // The window and its load count are taken before start runs, so a load that finishes at
        // once is still seen.
        TMDIChild9* before = help();
        const int count = before ? before->loadCount() : 0;
        start();
        // If start reused the same window, its count must pass the old one. If a new window
        // appeared, any first load is enough, since a fresh window counts from zero. Both waits
        // give up after 30 s.
        return waitUntil([&] { return help() && help()->loadCount() > (help() == before ? count : 0); }, 30000);
    }
    // Waits until the view shows `file` (a link or the history moved it).
    bool shows(const QString& file)
    {
        // Requiring that no load is in progress keeps a later check from reading a page halfway
        // through its navigation.
        return waitUntil([&] { return help() && help()->shownFile() == file && !help()->WebBrowser1->isLoading(); },
                         30000);
    }
};

class HelpWindow : public ::testing::Test
{
protected:
    // Runs the event loop for 50 ms after the last case of the suite.
    static void TearDownTestSuite() { QTest::qWait(50); }
};

TEST_F(HelpWindow, OneWindowFollowedLinksStayBackForwardAndHome)
{
    HelpProgram p;
    EXPECT_FALSE(p.help());
    // The topic is asked for in upper case, yet the shown file is Index.htm, so the topic lookup
    // ignores case.
    ASSERT_TRUE(p.loads([&] { p.w->ShowHelpTopic("INDEX.HTM"); }));
    TMDIChild9* help = p.help();
    ASSERT_TRUE(help->WebBrowser1);
    EXPECT_TRUE(p.g.HelpWindowOpen);
    EXPECT_TRUE(help->isWindow());
    EXPECT_TRUE(help->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(help->shownFile(), p.helpFile("Index.htm"));
    EXPECT_TRUE(waitUntil([&] { return help->windowTitle() == "Help with Contents"; }));

    // Asked again: the same window, no second load.
    const int loads = help->loadCount();
    // From here the spy counts pageLoaded, so a 700 ms wait that times out means no reload
    // happened.
    QSignalSpy loaded(help, &TMDIChild9::pageLoaded);
    p.w->ShowHelpTopic("Index.htm");
    EXPECT_FALSE(loaded.wait(700));
    EXPECT_EQ(p.w->findChildren<TMDIChild9*>().size(), 1);
    EXPECT_EQ(help->loadCount(), loads);

    // A followed link survives coming back to the main window and to the help window.
    EXPECT_TRUE(clickUntil(help->WebBrowser1, "next", [&] { return help->shownFile() == p.helpFile("Second.htm"); }));
    ASSERT_TRUE(p.shows(p.helpFile("Second.htm")));
    EXPECT_TRUE(waitUntil([&] { return help->windowTitle() == "Help with Second page"; }));
    // Activating the main window and then the help window again must leave the followed link in
    // place rather than reloading the topic.
    QApplication::setActiveWindow(p.w.get());
    QApplication::setActiveWindow(help);
    EXPECT_FALSE(loaded.wait(700));
    EXPECT_EQ(help->shownFile(), p.helpFile("Second.htm"));

    // Back, forward and home each move the view through its history. Every click waits for the
    // page to settle before the next one.
    QTest::mouseClick(help->TBackBtn, Qt::LeftButton);
    ASSERT_TRUE(p.shows(p.helpFile("Index.htm")));
    QTest::mouseClick(help->TFrwdBtn, Qt::LeftButton);
    ASSERT_TRUE(p.shows(p.helpFile("Second.htm")));
    QTest::mouseClick(help->THomeBtn, Qt::LeftButton);
    ASSERT_TRUE(p.shows(p.helpFile("Index.htm")));
    EXPECT_EQ(help->TBackBtn->toolTip(), "Go Back One Page");
    EXPECT_EQ(help->TFrwdBtn->toolTip(), "Go Forward one Page");
    EXPECT_EQ(help->TFindBtn->toolTip(), "Search for Help Topic");

    // A page that is not there: a page of ours naming it, with the way to the contents.
    ASSERT_TRUE(p.loads([&] { p.w->ShowHelpTopic("receiving pictures.htm"); }));
    // The missing-page text names the file that was asked for, and its first link leads to
    // Index.htm.
    EXPECT_TRUE(waitUntil([&] { return help->windowTitle() == "Help with Help page not found"; }));
    const QString text = js(help->WebBrowser1, "document.body.innerText").toString();
    EXPECT_TRUE(text.contains("receiving pictures.htm")) << text.toStdString();
    const QString link = js(help->WebBrowser1, "document.links[0].href").toString();
    EXPECT_EQ(media::localPathOf(QUrl(link)), p.helpFile("Index.htm"));

    // Closing destroys the window, so help() turns null, and clears HelpWindowOpen in the globals.
    help->close();
    EXPECT_TRUE(waitUntil([&] { return !p.help(); }));
    EXPECT_FALSE(p.g.HelpWindowOpen);
}

TEST_F(HelpWindow, TopicPanelFromTheHelpMenu)
{
    HelpProgram p;
    // The "Search for Help Topic" menu action opens the window with its topic panel showing.
    QAction* search = p.action("mnuSearchforHelpTopic");
    ASSERT_TRUE(search->isEnabled());
    ASSERT_TRUE(p.loads([&] { search->trigger(); }));
    TMDIChild9* help = p.help();
    EXPECT_TRUE(help->topicPanelVisible());
    QApplication::setActiveWindow(help);
    EXPECT_TRUE(waitUntil([&] { return help->CMBINDEX->hasFocus(); }));
    ASSERT_EQ(help->ListBox1->count(), 131);
    // Typing "sl" selects the entry Slide Show Creation. Return then opens that entry's page and
    // leaves the typed "sl" at index 0 of the combo.
    QTest::keyClicks(help->CMBINDEX->lineEdit(), "sl");
    EXPECT_EQ(help->ListBox1->currentItem()->text(), "Slide Show Creation");
    ASSERT_TRUE(p.loads([&] { QTest::keyClick(help->CMBINDEX->lineEdit(), Qt::Key_Return); }));
    EXPECT_TRUE(p.shows(p.helpFile("creating and running slide shows.htm")));
    EXPECT_EQ(help->CMBINDEX->findText("sl"), 0);

    // The panel is dragged by its frame and stays inside the window.
    const QPoint from = help->Panel1->pos();
    // Press at (4, 4) inside the panel, move 60 left and 30 down with the left button held, then
    // release there. The panel must end up offset by exactly (-60, 30) from where it started.
    QTest::mousePress(help->Panel1, Qt::LeftButton, {}, QPoint(4, 4));
    QMouseEvent move(QEvent::MouseMove, QPointF(4 - 60, 4 + 30), help->Panel1->mapToGlobal(QPointF(4 - 60, 4 + 30)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(help->Panel1, &move);
    QTest::mouseRelease(help->Panel1, Qt::LeftButton, {}, QPoint(4 - 60, 4 + 30));
    EXPECT_EQ(help->Panel1->pos(), from + QPoint(-60, 30));

    // The find button hides the topic panel that the menu action showed.
    QTest::mouseClick(help->TFindBtn, Qt::LeftButton);
    EXPECT_FALSE(help->topicPanelVisible());

    // Ctrl+F opens the find bar, Esc closes it.
    QTest::keyClick(help, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(help->FindBar->isHidden());
    EXPECT_TRUE(waitUntil([&] { return help->FindText->hasFocus(); }));
    QTest::keyClick(help->FindText, Qt::Key_Escape);
    EXPECT_TRUE(help->FindBar->isHidden());
    help->close();
}

TEST_F(HelpWindow, BoundsComeFromAndGoToTheOptions)
{
    HelpProgram p;
    // Bounds come from the options: a stored width of 2500 opens 250 wide, while left, top and
    // height are used as stored.
    p.g.HelpWindowLeft = 40;
    p.g.HelpWindowTop = 30;
    p.g.HelpWindowWidth = 2500;
    p.g.HelpWindowHeight = 300;
    ASSERT_TRUE(p.loads([&] { p.w->ShowHelpTopic("Index.htm"); }));
    TMDIChild9* help = p.help();
    EXPECT_EQ(help->geometry(), QRect(40, 30, 250, 300));
    help->setGeometry(60, 70, 420, 310);
    // Closing the main window writes Options.INI and clears HelpWindowOpen. Entries 10 to 13,
    // counting from zero, hold left, top, height and width in that order, so setGeometry(60, 70,
    // 420, 310) reads back as 60, 70, 310, 420.
    p.w->close();
    const auto lines = core::readTextLines(p.program.filePath("Options.INI"));
    ASSERT_TRUE(lines && lines->size() >= 14);
    EXPECT_EQ(lines->mid(10, 4), QStringList({"60", "70", "310", "420"}));
    EXPECT_FALSE(p.g.HelpWindowOpen);
}

TEST_F(HelpWindow, TheAboutNoticeShowsTheWelcomePageInTheDocumentTab)
{
    HelpProgram p;
    // An extra Welcome.htm page. Clicking Label2 in the About notice opens it in the document
    // tab's browser, not in the help window.
    p.page("Welcome.htm", "Welcome to Lumora", "");
    p.action("mnuAboutLumora")->trigger();
    auto* about = p.w->findChild<shell::TAbout1*>("About1");
    ASSERT_TRUE(about && about->isVisible());
    // The first argument of webLoadFinished is a success flag, which must be true.
    QSignalSpy loaded(p.tab, &media::TTabDocument1::webLoadFinished);
    QTest::mouseClick(about->Label2, Qt::LeftButton);
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(loaded.last().at(0).toBool());
    EXPECT_EQ(p.w->activeTab(), int(shell::TabDocument));
    EXPECT_EQ(media::localPathOf(p.tab->WebBrowser1->url()), p.helpFile("Welcome.htm"));
    about->close();
}

} // namespace
