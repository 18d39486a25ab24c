/*
 * Checks the setup of the program folder: creating its subfolders, emptying Temp, reporting a
 * folder that cannot be made, and seeding it from the files shipped with the program. Each test
 * works in its own TempProgramFolder.
 */
#include "core/programfolder.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace core;
using testsupport::TempProgramFolder;

TEST(ProgramFolder, CreatesTheFiveSubfolders)
{
    TempProgramFolder dir;
    ASSERT_TRUE(ensureProgramFolder(dir.path()));
    for (const char* sub : {"BackUpOrganizer", "SlideShow", "Temp", "Pictures", "Help"})
        EXPECT_TRUE(QFileInfo(dir.filePath(sub)).isDir()) << sub;
}

TEST(ProgramFolder, DeleteTempFilesRemovesFilesButKeepsSubfolders)
{
    TempProgramFolder dir;
    ensureProgramFolder(dir.path());
    // Temp gets a plain file, a hidden file and a file in a subfolder, and Pictures gets a file,
    // to show exactly what DeleteTempFiles reaches.
    dir.writeFile("Temp/a@1.jpg", "x");
    dir.writeFile("Temp/.hidden", "x");
    dir.writeFile("Temp/keep/inner.txt", "x");
    dir.writeFile("Pictures/scan.jpg", "x");
    // Only files lying directly in Temp go, hidden ones included; subfolders of Temp and the other
    // subfolders are left.
    DeleteTempFiles(dir.path());
    EXPECT_FALSE(dir.exists("Temp/a@1.jpg"));
    EXPECT_FALSE(dir.exists("Temp/.hidden"));
    EXPECT_TRUE(dir.exists("Temp/keep/inner.txt"));
    EXPECT_TRUE(dir.exists("Pictures/scan.jpg"));
}

TEST(ProgramFolder, FolderThatCannotBeMadeIsReported)
{
    TempProgramFolder dir;
    dir.writeFile("plainfile", "x"); // nothing can be created below a file, whoever we are
    QString reason;
    // The reason text names the part of the path that got in the way.
    EXPECT_FALSE(ensureProgramFolder(dir.filePath("plainfile/Lumora4"), &reason));
    EXPECT_TRUE(reason.contains("plainfile")) << reason.toStdString();
}

TEST(ProgramFolder, SeedingCopiesShippedFilesWithoutOverwriting)
{
    TempProgramFolder from, to;
    from.writeFile("Help/Welcome.htm", "<p>hi</p>");
    from.writeFile("Help/img/logo.png", "png");
    from.writeFile("StartTip.Txt", "tips");
    from.writeFile("Options.INI", "not shipped");
    to.writeFile("StartTip.Txt", "mine");
    // Help with its subfolders and StartTip.Txt are copied, but Options.INI is not, and a file
    // already at the target keeps its content.
    seedProgramFolder(from.path(), to.path());
    EXPECT_EQ(to.readFile("Help/Welcome.htm"), "<p>hi</p>");
    EXPECT_EQ(to.readFile("Help/img/logo.png"), "png");
    EXPECT_EQ(to.readFile("StartTip.Txt"), "mine");
    EXPECT_FALSE(to.exists("Options.INI"));
}
