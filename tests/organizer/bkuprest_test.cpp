// The backup and restore window on real files, answered by a scripted prompter.
#include "../shell/scriptedprompter.h"
#include "organizer/ui/bkuprest.h"
#include "organizerfixture.h"

#include <QRadioButton>
#include <gtest/gtest.h>

using organizer::TBkUpRest1;

namespace {

// Sets up a backup and restore window over a test organizer, with every file dialog and question
// answered by the scripted prompter, which also records what was asked.
struct Window
{
    TestOrganizer organizer;
    core::TGlobals g;
    ScriptedPrompter prompter;
    // Members are built in declaration order, so the window is constructed last, after the
    // organizer, g and the prompter its initializer takes.
    TBkUpRest1 w{g, prompter, organizer.access()};

    // Saves once at the start, so the organizer files exist on disk and edits made later in a test
    // are the only unsaved changes.
    Window() { organizer.save(); }
    // Queues `typed` as the prompter's answer to the next file dialog, so the save dialog that OK
    // opens returns it as the chosen backup name.
    void backUp(const QString& typed)
    {
        prompter.nextFile = uikit::FileChoice{typed, 0};
        // The radio button is clicked before OK so that OK takes the backup branch.
        w.RDOPTION1->click();
        w.OKBtn1Click();
    }
    // Same as backUp, but with the second radio button, so OK opens the open dialog and restores
    // the chosen file.
    void restore(const QString& chosen)
    {
        prompter.nextFile = uikit::FileChoice{chosen, 0};
        w.RDOPTION2->click();
        w.OKBtn1Click();
    }
};

} // namespace

// A name without ".Luz" gets it appended, even when it already has another extension ("May.bak"
// gives "May.bak.Luz"). The companion is the base name plus "D.Lug". A dot in a folder name is not
// taken for an extension.
TEST(BackupWindow, TheNameTypedGivesTheLuzFileAndItsCompanion)
{
    const struct
    {
        QString typed;
        QString first, companion; // relative to the program folder
    } rows[] = {
        {"BackUpOrganizer/May", "BackUpOrganizer/May.Luz", "BackUpOrganizer/MayD.Lug"},
        {"BackUpOrganizer/May.Luz", "BackUpOrganizer/May.Luz", "BackUpOrganizer/MayD.Lug"},
        {"BackUpOrganizer/May.bak", "BackUpOrganizer/May.bak.Luz", "BackUpOrganizer/May.bakD.Lug"},
        {"my.folder/May", "my.folder/May.Luz", "my.folder/MayD.Lug"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        Window win;
        // Made in every row so the "my.folder" row has somewhere to write. Other rows ignore it.
        win.organizer.dir.makeDir("my.folder");
        win.backUp(win.organizer.dir.filePath(row.typed));
        EXPECT_EQ(win.organizer.dir.readFile(row.first), win.organizer.lists);
        EXPECT_EQ(win.organizer.dir.readFile(row.companion), win.organizer.details);
        EXPECT_TRUE(win.prompter.questions.isEmpty());
        EXPECT_TRUE(win.prompter.warnings.isEmpty()) << win.prompter.warnings.join("\n").toStdString();
        ASSERT_EQ(win.prompter.fileDialogs.size(), 1);
        // Exactly one save dialog, opened in the BackUpOrganizer folder with the window's filter
        // and Luz as the default suffix.
        EXPECT_EQ(win.prompter.fileDialogs[0], "save|Save Organizer File - Enter Name|" +
                                                   win.organizer.dir.filePath("BackUpOrganizer") + "|" +
                                                   TBkUpRest1::kFilter + "|0|Luz");
    }
}

// Either file of an existing pair, on its own, is enough to ask. The single question names both
// files, and only a yes overwrites.
TEST(BackupWindow, AnExistingPairIsReplacedOnlyAfterAYes)
{
    for (const bool yes : {false, true}) {
        for (const char* existing : {"May.Luz", "MayD.Lug"}) {
            SCOPED_TRACE(std::string(existing) + (yes ? " yes" : " no"));
            Window win;
            win.organizer.dir.writeFile(QString("BackUpOrganizer/") + existing, "older backup");
            win.prompter.answers = {yes};
            win.backUp(win.organizer.backups("May"));
            ASSERT_EQ(win.prompter.questions.size(), 1);
            EXPECT_EQ(win.prompter.questions[0], "Lumora|Do You want to Replace the Backup - May.Luz and MayD.Lug?");
            // On yes, only the first five bytes of the new file are compared with the start of the
            // matching organizer file.
            if (yes)
                EXPECT_EQ(win.organizer.dir.readFile(QString("BackUpOrganizer/") + existing).left(5),
                          QByteArray(existing) == "May.Luz" ? win.organizer.lists.left(5)
                                                            : win.organizer.details.left(5));
            else
                EXPECT_EQ(win.organizer.dir.readFile(QString("BackUpOrganizer/") + existing), "older backup");
        }
    }
}

// Unsaved edits are saved before copying, so the backup holds the edited lists. When that save
// fails, one warning is shown and no file dialog opens, so the save comes before the name is
// asked.
TEST(BackupWindow, UnsavedChangesAreSavedIntoTheBackupAndAFailedSaveStopsIt)
{
    Window win;
    win.organizer.edit("Changed|@| |@||@|A\r\n");
    win.backUp(win.organizer.backups("May"));
    EXPECT_EQ(win.organizer.dir.readFile("BackUpOrganizer/May.Luz"), "Changed|@| |@||@|A\r\n");

    Window failing;
    failing.organizer.edit("Changed|@| |@||@|A\r\n");
    failing.organizer.saveFails = true;
    failing.backUp(failing.organizer.backups("June"));
    EXPECT_FALSE(failing.organizer.dir.exists("BackUpOrganizer/June.Luz"));
    EXPECT_EQ(failing.prompter.warnings.size(), 1);
    EXPECT_TRUE(failing.prompter.fileDialogs.isEmpty());
}

// A folder in the companion's place makes the copy fail after the replace question is answered
// yes. The warning names that file, and the old .Luz file keeps its content, so neither file of
// the pair is replaced.
TEST(BackupWindow, AFailingCopyIsReportedWithTheFileAndTheOldPairStays)
{
    Window win;
    win.organizer.dir.writeFile("BackUpOrganizer/May.Luz", "older backup");
    win.organizer.dir.makeDir("BackUpOrganizer/MayD.Lug");
    win.prompter.answers = {true};
    win.backUp(win.organizer.backups("May"));
    ASSERT_EQ(win.prompter.warnings.size(), 1);
    EXPECT_TRUE(win.prompter.warnings[0].startsWith("Lumora|Could not BackUp the Organizer - "))
        << win.prompter.warnings[0].toStdString();
    EXPECT_TRUE(win.prompter.warnings[0].contains("MayD.Lug"));
    EXPECT_EQ(win.organizer.dir.readFile("BackUpOrganizer/May.Luz"), "older backup");
}

// A restore reloads the organizer once and keeps the pair it replaces as "Before Restore".
// Restoring that pair brings the edited lists back. The open dialog starts in the BackUpOrganizer
// folder.
TEST(RestoreWindow, RestoreReloadsKeepsTheReplacedPairAndCanBeUndone)
{
    Window win;
    const QByteArray original = win.organizer.lists;
    win.backUp(win.organizer.backups("May"));
    win.organizer.edit("Changed|@| |@||@|A\r\n");
    win.organizer.save();
    win.restore(win.organizer.backups("May.Luz"));
    EXPECT_EQ(win.organizer.reloads, 1);
    EXPECT_EQ(win.organizer.lists, original);
    EXPECT_EQ(win.organizer.dir.readFile("BackUpOrganizer/Before Restore.Luz"), "Changed|@| |@||@|A\r\n");
    win.restore(win.organizer.backups("Before Restore.Luz"));
    EXPECT_EQ(win.organizer.lists, "Changed|@| |@||@|A\r\n");
    EXPECT_TRUE(win.prompter.warnings.isEmpty());
    EXPECT_TRUE(win.prompter.fileDialogs.last().startsWith("open|Open Lumora Organizer File to Restore|" +
                                                           win.organizer.dir.filePath("BackUpOrganizer")));
}

// With unsaved edits, a restore asks first. No leaves the edits and skips the reload; yes reloads
// and clears the modified flag.
TEST(RestoreWindow, UnsavedChangesAskFirstAndNoKeepsThem)
{
    for (const bool yes : {false, true}) {
        Window win;
        win.backUp(win.organizer.backups("May"));
        win.organizer.edit("Unsaved|@| |@||@|A\r\n");
        win.prompter.answers = {yes};
        win.restore(win.organizer.backups("May.Luz"));
        ASSERT_EQ(win.prompter.questions.size(), 1);
        EXPECT_EQ(win.prompter.questions[0],
                  "Lumora|Do You want to Discard the Changes to the Organizer and Restore - May.Luz?");
        EXPECT_EQ(win.organizer.reloads, yes ? 1 : 0);
        EXPECT_EQ(win.organizer.modified, !yes);
    }
}

// A .Luz file without its "D.Lug" companion is refused with a warning naming the companion. There
// is no reload, and both organizer files keep their bytes.
TEST(RestoreWindow, AMissingCompanionIsRefusedAndChangesNothing)
{
    Window win;
    win.organizer.dir.writeFile("BackUpOrganizer/Lone.Luz", "lone lists");
    const QByteArray lists = win.organizer.dir.readFile("Organizer.Ini");
    const QByteArray details = win.organizer.dir.readFile("OrganizerD.Ini");
    win.restore(win.organizer.backups("Lone.Luz"));
    ASSERT_EQ(win.prompter.warnings.size(), 1);
    EXPECT_TRUE(win.prompter.warnings[0].contains("LoneD.Lug"));
    EXPECT_EQ(win.organizer.reloads, 0);
    EXPECT_EQ(win.organizer.dir.readFile("Organizer.Ini"), lists);
    EXPECT_EQ(win.organizer.dir.readFile("OrganizerD.Ini"), details);
}
