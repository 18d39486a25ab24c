// The picture tab inside the main window: colours, toolbar room, closing and reopening.
#include "media/ui/tabthumb.h"
#include "pictureprogram.h"
#include "pictures/ui/pictureview.h"
#include "shell/ui/setconf.h"
#include "support/imagebuilders.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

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
    ASSERT_EQ(p.w->size(), QSize(711, 561));
    p.w->selectTab(shell::TabPicture);
    QApplication::processEvents();
    for (QAction* a : p.tab->AdvToolBar1->actions()) {
        if (a->isSeparator())
            continue;
        QWidget* button = p.tab->AdvToolBar1->widgetForAction(a);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible()) << a->text().toStdString();
    }
}

TEST(Tabs, EveryTabFormFitsTheDefaultWindow)
{
    // Every tab form is made at start-up, and one wider than the tab area would widen the main
    // window past its default size or squeeze the file browser.
    Program p;
    ASSERT_EQ(p.w->size(), QSize(711, 561));
    QApplication::processEvents();
    const QSize area = p.w->findChild<QMdiArea*>("PageControl1")->size();
    for (int i = 0; i < 7; ++i)
        if (QWidget* form = p.w->tabForm(i)) {
            const QSize needs = form->minimumSizeHint();
            EXPECT_LE(needs.width(), area.width()) << form->metaObject()->className();
            EXPECT_LE(needs.height(), area.height()) << form->metaObject()->className();
        }
}

TEST(Tabs, AClosedTabShowsItsFormAgainWhenItIsReopened)
{
    Program p;
    const QString picture = p.picture("a.png", testsupport::photoLike(40, 30));
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(p.tab->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->close();
    QApplication::processEvents();
    EXPECT_FALSE(sub->isVisible());
    // The tab that takes over fills the area instead of floating over it.
    QMdiSubWindow* next = p.w->findChild<QMdiArea*>("PageControl1")->currentSubWindow();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isMaximized());
    p.w->OpenFile(picture); // reopens the picture tab
    QApplication::processEvents();
    EXPECT_TRUE(sub->isVisible());
    EXPECT_TRUE(p.tab->isVisible());
    EXPECT_TRUE(p.tab->Image1->isVisible());
    EXPECT_TRUE(sub->isMaximized());
}

TEST(StatusBar, TheBytesPanelShowsLargeNumbersWhole)
{
    Program p;
    QImage big(4000, 4000, QImage::Format_RGB32);
    big.fill(Qt::darkCyan);
    p.w->OpenFile(p.picture("big.png", big));
    QLabel* bytes = p.w->statusPanel(2);
    EXPECT_EQ(bytes->text(), "64000000 Bytes");
    EXPECT_LE(bytes->fontMetrics().horizontalAdvance(bytes->text()), bytes->contentsRect().width());
}

TEST(PictureToolBar, TheEffectsButtonIsNotLeftLitAfterItsMenu)
{
    Program p;
    auto* button = qobject_cast<QToolButton*>(
        p.tab->AdvToolBar1->widgetForAction(p.tab->AdvToolBar1->findChild<QAction*>("TEffects")));
    ASSERT_NE(button, nullptr);
    QCursor::setPos(p.w->mapToGlobal(QPoint(-50, -50))); // the pointer is elsewhere by now
    button->setAttribute(Qt::WA_UnderMouse, true);       // as the pointer left it for the menu
    button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
    button->menu()->hide();
    QApplication::processEvents();
    EXPECT_FALSE(button->testAttribute(Qt::WA_UnderMouse));
}
