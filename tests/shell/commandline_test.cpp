/*
 * Checks how the command line is parsed, which program folder is chosen, how the start file is
 * resolved, and the startup window bounds and clock text. Each table row in the first test is
 * traced through parseCommandLine and compared field by field.
 */
#include "shell/model/commandline.h"
#include "shell/model/startup.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace shell;

TEST(CommandLine, LastArgumentWinsAndOptionsAreTakenOut)
{
    // Each row holds the raw arguments and the expected file, program folder and screenshot path,
    // and whether an error is expected.
    struct Case
    {
        QStringList args;
        QString file, folder, screenshot;
        bool error;
    } const cases[] = {
        {{}, "", "", "", false},
        {{"/a.jpg", "/b.png"}, "/b.png", "", "", false},
        {{"--program-folder", "/opt/l4", "/a.jpg"}, "/a.jpg", "/opt/l4", "", false},
        {{"/a.jpg", "--screenshot=/tmp/s.png"}, "/a.jpg", "", "/tmp/s.png", false},
        {{"--", "--program-folder"}, "--program-folder", "", "", false},
        {{"/a.jpg", "--program-folder"}, "/a.jpg", "", "", true},
        // As file managers pass them: several paths, blanks, non-ASCII names, file: URIs.
        {{"/p/a.jpg", "/p/my holiday/Ärger.png"}, "/p/my holiday/Ärger.png", "", "", false},
        {{"file:///p/my%20holiday/%C3%84rger.png"}, "/p/my holiday/Ärger.png", "", "", false},
        {{"file:///p/a.jpg", "file:///p/b%23c.jpg"}, "/p/b#c.jpg", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CommandLine cl = parseCommandLine(c.args);
        EXPECT_EQ(cl.CommandLineFile(), c.file);
        EXPECT_EQ(cl.programFolder, c.folder);
        EXPECT_EQ(cl.screenshotPath, c.screenshot);
        // An error counts when the error text is not empty, as for a trailing --program-folder
        // that has no value after it.
        EXPECT_EQ(!cl.error.isEmpty(), c.error);
    }
}

TEST(CommandLine, ProgramFolderPrefersOptionThenEnvironmentThenExecutable)
{
    CommandLine cl;
    // With an empty environment value the executable's folder is used. "/env/" loses its trailing
    // slash, and the option wins over both after cleaning, so "/opt/x/../y" becomes "/opt/y".
    EXPECT_EQ(chooseProgramFolder(cl, "", "/usr/lib/lumora"), "/usr/lib/lumora");
    EXPECT_EQ(chooseProgramFolder(cl, "/env/", "/usr/lib/lumora"), "/env");
    cl.programFolder = "/opt/x/../y";
    EXPECT_EQ(chooseProgramFolder(cl, "/env", "/usr/lib/lumora"), "/opt/y");
}

TEST(StartUp, StartFileAndBoundsRules)
{
    EXPECT_EQ(resolveStartFile("/p/a.jpg", "", "/prog"), "/p/a.jpg");
    EXPECT_EQ(resolveStartFile("/p/a.jpg", "/q/b.png", "/prog"), "/q/b.png");
    EXPECT_EQ(resolveStartFile(kInstallerStartFile, "", "/prog"), "/prog/Help/Welcome.htm");
    EXPECT_EQ(resolveStartFile("", "", "/prog"), "");

    core::MainFormSettings m;
    // Default MainFormSettings give the rectangle 85, 8, 711 by 561.
    EXPECT_EQ(startupBounds(m), QRect(85, 8, 711, 561));
    m.SavedLeft = -20;
    m.SavedTop = -1;
    m.SavedWidth = -5;
    // A negative left or top is raised to 0, while a negative width passes through unchanged.
    EXPECT_EQ(startupBounds(m).topLeft(), QPoint(0, 0));
    EXPECT_EQ(startupBounds(m).width(), -5); // applied as stored

    // The clock text starts with nine spaces, and the first digit sits at index 9.
    EXPECT_TRUE(clockText(QDateTime::currentDateTime()).startsWith("         "));
    EXPECT_NE(clockText(QDateTime::currentDateTime()).at(9), ' ');
}
