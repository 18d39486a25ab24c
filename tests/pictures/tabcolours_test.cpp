// The colours dialog repaints the tabs that are already built, not only the main window.
#include "media/ui/tabthumb.h"
#include "pictureprogram.h"
#include "pictures/ui/pictureview.h"
#include "shell/ui/setconf.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

// Picks a colour through the dialog and checks that the already built picture view and thumbnail
// tabs take it. The BText10 box gets its colour from prompter.nextColor on the double click, and
// OK applies it. The colour (10, 20, 30) is written in hex as #0a141e, which is the text the test
// looks for in the thumbnail list's style sheet.
TEST(TabColours, TheColoursDialogRepaintsThePictureAndThumbnailTabs)
{
    Program p;
    p.w->SetConf1->show();
    p.prompter.nextColor = QColor(10, 20, 30);
    QTest::mouseDClick(p.w->SetConf1->colorBox("BText10"), Qt::LeftButton);
    p.w->SetConf1->OKBtn1Click();
    EXPECT_EQ(p.tab->Image1->backgroundColor(), QColor(10, 20, 30));
    auto* thumbs = qobject_cast<media::TTabThumb1*>(p.w->tabForm(shell::TabThumbnails));
    ASSERT_NE(thumbs, nullptr);
    EXPECT_TRUE(thumbs->ImagList1->styleSheet().contains("#0a141e")) << thumbs->ImagList1->styleSheet().toStdString();
}

TEST(PictureToolBar, EveryButtonIsReachableAtTheDefaultWindowSize)
{
    Program p; // the window at its default 711 x 561
    // The size is asserted first, so the visibility check below is known to be made at that size.
    ASSERT_EQ(p.w->size(), QSize(711, 561));
    p.w->selectTab(shell::TabPicture);
    // Lets the pending layout run before visibility is read, so a button that does not fit has
    // already been hidden by the toolbar.
    QApplication::processEvents();
    for (QAction* a : p.tab->AdvToolBar1->actions()) {
        // Separators are not buttons a user could reach, so they are left out of the check.
        if (a->isSeparator())
            continue;
        QWidget* button = p.tab->AdvToolBar1->widgetForAction(a);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible()) << a->text().toStdString();
    }
}
