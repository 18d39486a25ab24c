// The organizer's print and backup commands in the whole window, wired as the program wires them.
#include "app/composition.h"
#include "organizer/ui/bkuprest.h"
#include "organizer/ui/orprint.h"
#include "shell/runningprogram.h"

#include <QAction>
#include <QComboBox>
#include <gtest/gtest.h>

TEST(OrganizerMenus, PrintSavesAModifiedOrganizerFirstAndBothCommandsShowTheirWindows)
{
    // Builds the whole window and wires it with app::compose, as the running program does.
    RunningProgram p({{}, 37, {}, [](RunningProgram& p) { app::compose(*p.w, p.g, p.prompter); }});
    int saved = 0;
    // Stands in for the real save. It counts the calls and clears the flag, so that a later
    // trigger finds nothing to save.
    p.w->hooks().saveOrganizer = [&] {
        ++saved;
        p.g.OrganizerModified = false;
    };
    QAction* print = p.w->action("mnuPrintPhotoAlbumsorPlayLists");
    QAction* backup = p.w->action("mnuSaveandRestorePhotoAlbumsandPlayLists");
    ASSERT_TRUE(print && backup);
    EXPECT_TRUE(print->isEnabled());
    EXPECT_TRUE(backup->isEnabled());
    EXPECT_EQ(print->shortcut(), QKeySequence("Ctrl+K"));

    // The print command saves only while this flag is set.
    p.g.OrganizerModified = true;
    print->trigger();
    auto* printWindow = p.w->findChild<organizer::TORPrint1*>("ORPrint1");
    ASSERT_NE(printWindow, nullptr);
    EXPECT_TRUE(printWindow->isVisible());
    EXPECT_EQ(saved, 1);
    // The flag was cleared by the first save, so this trigger only shows the window again.
    print->trigger(); // nothing changed since: no second save
    EXPECT_EQ(saved, 1);
    // Closes the print window so that the backup command can be checked on its own.
    printWindow->CancelBtnClick();

    backup->trigger();
    auto* backupWindow = p.w->findChild<organizer::TBkUpRest1*>("BkUpRest1");
    ASSERT_NE(backupWindow, nullptr);
    EXPECT_TRUE(backupWindow->isVisible());
    EXPECT_EQ(backupWindow->windowTitle(), "BackUp and Restore Organizer");
    backupWindow->hide();
}
