// Backup pairs on real files in a temporary program folder.
#include "organizer/model/bkuprestfiles.h"
#include "support/asnobody.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace organizer::backup;
using testsupport::TempProgramFolder;

namespace {

// Default organizer contents: fields joined by "|@|", lines ending in CR LF. Tests also expect
// these bytes back after a failed or undone restore.
const QByteArray kLists = "Holidays|@| |@|Sea|@|A\r\n";
const QByteArray kDetails = "Holidays|@|beach.jpg|@|/p/beach.jpg|@|beach.jpg Description Entry|@|A\r\n";

// A temporary program folder holding both organizer files and an empty BackUpOrganizer folder.
struct Program
{
    TempProgramFolder dir;
    Program(const QByteArray& lists = kLists, const QByteArray& details = kDetails)
    {
        dir.writeFile("Organizer.Ini", lists);
        dir.writeFile("OrganizerD.Ini", details);
        dir.makeDir("BackUpOrganizer");
    }
    // With the default empty name this gives the BackUpOrganizer folder itself, which leftovers()
    // scans.
    QString backups(const QString& name = {}) const { return dir.filePath("BackUpOrganizer/" + name); }
    QByteArray lists() const { return dir.readFile("Organizer.Ini"); }
    QByteArray details() const { return dir.readFile("OrganizerD.Ini"); }
    // Files in the program folder or the backup folder whose names contain ".lumora-". The tests
    // expect none after a backup, a failed backup or a restore.
    QStringList leftovers() const
    {
        QStringList found;
        for (const QString& folder : {dir.path(), backups()})
            for (const QString& name : QDir(folder).entryList(QDir::Files))
                if (name.contains(".lumora-"))
                    found << name;
        return found;
    }
};

} // namespace

// A lower-case ".luz" is kept as typed, but the companion is still spelled "D.Lug". Only a final
// extension other than ".Luz" is kept and extended.
TEST(OrganizerBackupFiles, TheNameTypedGivesALuzFileAndItsCompanion)
{
    const struct
    {
        QString typed, first, companion;
    } rows[] = {
        {"/b/May", "/b/May.Luz", "/b/MayD.Lug"},
        {"/b/May.Luz", "/b/May.Luz", "/b/MayD.Lug"},
        {"/b/May.luz", "/b/May.luz", "/b/MayD.Lug"},
        {"/b/May.bak", "/b/May.bak.Luz", "/b/May.bakD.Lug"},
        {"/b/my.folder/May", "/b/my.folder/May.Luz", "/b/my.folder/MayD.Lug"},
    };
    for (const auto& row : rows) {
        const Pair pair = backupPair(row.typed);
        EXPECT_EQ(pair.first, row.first);
        EXPECT_EQ(pair.companion, row.companion);
    }
}

// The lists hold a byte that is not valid UTF-8 and have no final line end. The details end in a
// NUL byte. Both must arrive unchanged, so the copy does not treat them as text.
TEST(OrganizerBackupFiles, BackupCopiesBothFilesByteForByte)
{
    // CR LF lines, a byte that is not UTF-8 and no last line end: copied as they are.
    Program p("Trip|@| |@|caf\xe9|@|A\r\nNo end", kDetails + QByteArray("\0x", 2));
    const Pair pair = backupPair(p.backups("May"));
    const Outcome outcome = backupOrganizer(p.dir.path(), pair);
    ASSERT_TRUE(outcome.ok) << outcome.reason.toStdString();
    EXPECT_EQ(p.dir.readFile("BackUpOrganizer/May.Luz"), p.lists());
    EXPECT_EQ(p.dir.readFile("BackUpOrganizer/MayD.Lug"), p.details());
    EXPECT_TRUE(existingFiles(pair).size() == 2);
    EXPECT_TRUE(p.leftovers().isEmpty());
}

// q's case runs first. p is set up here and used after it for the missing-source case.
TEST(OrganizerBackupFiles, AFailureLeavesTheOldPairWholeAndSaysWhichFileAndWhy)
{
    Program p;
    p.dir.writeFile("BackUpOrganizer/May.Luz", "old lists");
    p.dir.writeFile("BackUpOrganizer/MayD.Lug", "old details");
    // A folder where the second file goes: the first keeps its old content too.
    Program q;
    q.dir.writeFile("BackUpOrganizer/June.Luz", "old lists");
    q.dir.makeDir("BackUpOrganizer/JuneD.Lug");
    // The companion target is a folder, so its write fails. The outcome names that file with a
    // reason, the first file keeps "old lists", and no temporary files remain.
    Outcome outcome = backupOrganizer(q.dir.path(), backupPair(q.backups("June")));
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.file.endsWith("JuneD.Lug")) << outcome.file.toStdString();
    EXPECT_FALSE(outcome.reason.isEmpty());
    EXPECT_EQ(q.dir.readFile("BackUpOrganizer/June.Luz"), "old lists");
    EXPECT_TRUE(QFileInfo(q.backups("JuneD.Lug")).isDir());
    EXPECT_TRUE(q.leftovers().isEmpty());
    // A missing organizer file: nothing written, the missing file named.
    QFile::remove(p.dir.filePath("OrganizerD.Ini"));
    outcome = backupOrganizer(p.dir.path(), backupPair(p.backups("May")));
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.file.endsWith("OrganizerD.Ini"));
    EXPECT_EQ(p.dir.readFile("BackUpOrganizer/May.Luz"), "old lists");
    EXPECT_EQ(p.dir.readFile("BackUpOrganizer/MayD.Lug"), "old details");
}

// Restore copies the chosen pair over both organizer files and first keeps the current pair as
// "Before Restore".
TEST(OrganizerBackupFiles, RestorePutsThePairInPlaceAndKeepsTheReplacedOne)
{
    Program p;
    p.dir.writeFile("BackUpOrganizer/May.Luz", "May lists\r\n");
    p.dir.writeFile("BackUpOrganizer/MayD.Lug", "May details\r\n");
    const Outcome outcome = restoreOrganizer(p.dir.path(), p.backups("May.Luz"));
    ASSERT_TRUE(outcome.ok) << outcome.reason.toStdString();
    EXPECT_EQ(p.lists(), "May lists\r\n");
    EXPECT_EQ(p.details(), "May details\r\n");
    EXPECT_EQ(p.dir.readFile("BackUpOrganizer/Before Restore.Luz"), kLists);
    EXPECT_EQ(p.dir.readFile("BackUpOrganizer/Before RestoreD.Lug"), kDetails);
    // Restoring "Before Restore" undoes the restore, and keeps May's pair in turn.
    ASSERT_TRUE(restoreOrganizer(p.dir.path(), p.backups("Before Restore.Luz")).ok);
    EXPECT_EQ(p.lists(), kLists);
    EXPECT_EQ(p.details(), kDetails);
    EXPECT_EQ(p.dir.readFile("BackUpOrganizer/Before Restore.Luz"), "May lists\r\n");
    EXPECT_TRUE(p.leftovers().isEmpty());
}

// The companion is found whatever its case, and the chosen file's case need not match it. A
// missing companion, or a folder in its place, refuses the restore: both organizer files stay as
// they were and no "Before Restore" pair is written.
TEST(OrganizerBackupFiles, RestoreFindsACompanionDifferingInCaseAndRefusesWithoutOne)
{
    const struct
    {
        const char* what;
        QString first;
        QString companionOnDisk; // empty: none
        bool companionIsFolder;
        bool ok;
    } rows[] = {
        {"exact", "May.Luz", "MayD.Lug", false, true},
        {"companion in capitals", "MAY.LUZ", "MAYD.LUG", false, true},
        {"first in other case", "may.luz", "MAYD.LUG", false, true},
        {"no companion", "May.Luz", "", false, false},
        {"a folder as companion", "May.Luz", "MayD.Lug", true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Program p;
        p.dir.writeFile("BackUpOrganizer/" + row.first, "restored lists");
        if (row.companionIsFolder)
            p.dir.makeDir("BackUpOrganizer/" + row.companionOnDisk);
        else if (!row.companionOnDisk.isEmpty())
            p.dir.writeFile("BackUpOrganizer/" + row.companionOnDisk, "restored details");
        const Outcome outcome = restoreOrganizer(p.dir.path(), p.backups(row.first));
        EXPECT_EQ(outcome.ok, row.ok) << outcome.file.toStdString() << " " << outcome.reason.toStdString();
        EXPECT_EQ(p.lists(), row.ok ? "restored lists" : kLists);
        EXPECT_EQ(p.details(), row.ok ? "restored details" : kDetails);
        if (!row.ok) {
            EXPECT_FALSE(outcome.reason.isEmpty());
            EXPECT_FALSE(p.dir.exists("BackUpOrganizer/Before Restore.Luz"));
        }
    }
}

TEST(OrganizerBackupFiles, AnUnreadableCompanionChangesNothing)
{
    // When rerunAsNobody returns true, the rest of this test does not run in this process.
    if (testsupport::rerunAsNobody())
        return;
    Program p;
    p.dir.writeFile("BackUpOrganizer/May.Luz", "restored lists");
    p.dir.writeFile("BackUpOrganizer/MayD.Lug", "restored details");
    // Only write permission remains on the companion, so it cannot be read. The restore fails
    // naming it and leaves both organizer files untouched.
    QFile::setPermissions(p.backups("MayD.Lug"), QFileDevice::WriteOwner);
    const Outcome outcome = restoreOrganizer(p.dir.path(), p.backups("May.Luz"));
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.file.endsWith("MayD.Lug"));
    EXPECT_EQ(p.lists(), kLists);
    EXPECT_EQ(p.details(), kDetails);
}
