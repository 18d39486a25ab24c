/*
 * Checks the main window's start-up and close against a temporary program folder: the folders it
 * creates, the options file it writes and reads back, the window bounds, which start file becomes
 * current, the emptying of Temp, the prompts at close and the fallback to a data folder.
 * ProgramRun builds a TLumora1 from a CommandLine that points at the folder, and a
 * ScriptedPrompter that records notices, warnings and questions and hands out scripted answers.
 * optionsWith produces Options.INI text from the defaults, so a test can seed the file before a
 * run. Results are checked by reading Options.INI back through core::GetPath into fresh TGlobals
 * and MainFormSettings, apart from the state the running window holds.
 */
#include "core/desktopfiles.h"
#include "core/settingsfiles.h"
#include "scriptedprompter.h"
#include "shell/ui/mainwindow.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace shell;
using testsupport::TempProgramFolder;

namespace {

// One in-process run of the program on a temporary program folder.
struct ProgramRun
{
    // Members are constructed in declaration order, so g and prompter exist before the window is
    // made from them, and the window is destroyed before them; tests read g after start-up and set
    // it before close.
    core::TGlobals g;
    ScriptedPrompter prompter;
    std::unique_ptr<TLumora1> window;

    // An empty files list stands for a run with no files on the command line.
    explicit ProgramRun(const TempProgramFolder& folder, QStringList files = {})
    {
        CommandLine cl;
        cl.programFolder = folder.path();
        cl.files = std::move(files);
        window = std::make_unique<TLumora1>(g, cl, prompter);
        window->show(); // runs the start-up
    }
    // Runs the close path, which the tests check for Temp cleanup, the options write and the save
    // prompts; the window object stays alive in the unique_ptr, so its state and recorder can
    // still be read afterwards.
    void close() { window->close(); }
};

// Left and top are strings so a test can store negative values such as "-40"; the lines are joined
// with CRLF, end with a CRLF and are encoded as UTF-8.
QByteArray optionsWith(const QString& startFile, const QString& left = "85", const QString& top = "8")
{
    core::TGlobals g;
    core::SetDefaultOptions(g);
    core::MainFormSettings m;
    m.StartFile = startFile;
    QStringList lines = core::optionsLines(g, m);
    lines[2] = left;
    lines[3] = top;
    return (lines.join("\r\n") + "\r\n").toUtf8();
}

} // namespace

// With no Options.INI present, the run must create the five sub-folders and write the defaults at
// once: bounds 85,8,711,561, filter index 0 and a thumbnail height of 2.2 cm, with seven MDI pages
// in creation order and no prompt shown.
TEST(StartUp, FirstStartInAnEmptyProgramFolder)
{
    TempProgramFolder dir;
    ProgramRun run(dir);
    for (const char* sub : {"BackUpOrganizer", "SlideShow", "Temp", "Pictures", "Help"})
        EXPECT_TRUE(QFileInfo(dir.filePath(sub)).isDir()) << sub;

    // The options file is written at once with the defaults.
    core::TGlobals g;
    core::MainFormSettings m;
    // The test treats an empty return from GetPath as a failed read of the file.
    ASSERT_FALSE(core::GetPath(dir.filePath("Options.INI"), g, m).isEmpty());
    EXPECT_EQ(QDir(m.CurrentFolder), QDir(dir.path()));
    EXPECT_EQ(m.StartFile, "");
    EXPECT_EQ(QRect(m.SavedLeft, m.SavedTop, m.SavedWidth, m.SavedHeight), QRect(85, 8, 711, 561));
    EXPECT_EQ(m.FilterIndex, 0);
    EXPECT_DOUBLE_EQ(g.ThumbnailHeightCm, 2.2);

    TLumora1& w = *run.window;
    EXPECT_EQ(w.windowTitle(), "Lumora 4");
    EXPECT_EQ(w.pos(), QPoint(85, 8));
    EXPECT_EQ(w.size(), QSize(711, 561));
    EXPECT_EQ(w.FilterPattern, "*.JPG;*.JPE;*.JPEG;*.CMP");
    EXPECT_EQ(QDir(run.g.ProgramFolder), QDir(dir.path()));
    // The temp folder path ends in a separator and uses the platform's native separators.
    EXPECT_EQ(run.g.TempFolder, QDir::toNativeSeparators(dir.filePath("Temp") + "/"));
    EXPECT_EQ(run.g.CurrentFile, "");
    EXPECT_TRUE(run.g.FolderChanged);
    EXPECT_EQ(run.g.MediaVolume, -600);
    EXPECT_EQ(run.g.LastFilterIndex, 37);

    const char* captions[] = {"Edit Pictures",  "Thumbnails",       "Multimedia Files", "Slide Show",
                              "Organize Files", "Text / Documents", "Distribute Files"};
    const auto subs = w.PageControl1->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(subs.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(subs[i]->windowTitle(), captions[i]);
    EXPECT_EQ(w.activeTab(), TabPicture);
    // Only the leading run of spaces in status panel 4 is checked.
    EXPECT_TRUE(w.statusPanel(4)->text().startsWith("         "));
    EXPECT_TRUE(run.prompter.notices.isEmpty());
    EXPECT_TRUE(run.prompter.warnings.isEmpty());
}

// Close deletes the files directly in Temp, whatever their names, but keeps sub-folders and their
// contents. It saves the position the window had at close (200,150), not the stored 120,40, while
// the size stays at the default 711x561.
TEST(StartUp, NormalCloseEmptiesTempButKeepsItsSubfoldersAndWritesOptions)
{
    TempProgramFolder dir;
    dir.writeFile("Temp/IMG_0001@1.JPG", "x");
    dir.writeFile("Temp/notes.txt", "x");
    dir.writeFile("Temp/sub/keep.txt", "x");
    dir.writeFile("Options.INI", optionsWith("", "120", "40"));
    ProgramRun run(dir);
    run.window->move(200, 150);
    run.close();
    EXPECT_FALSE(dir.exists("Temp/IMG_0001@1.JPG"));
    EXPECT_FALSE(dir.exists("Temp/notes.txt"));
    EXPECT_TRUE(dir.exists("Temp/sub/keep.txt"));

    core::TGlobals g;
    core::MainFormSettings m;
    ASSERT_FALSE(core::GetPath(dir.filePath("Options.INI"), g, m).isEmpty());
    EXPECT_EQ(QPoint(m.SavedLeft, m.SavedTop), QPoint(200, 150));
    EXPECT_EQ(QSize(m.SavedWidth, m.SavedHeight), QSize(711, 561));
}

TEST(StartUp, StoredBoundsAndStartFile)
{
    TempProgramFolder dir;
    dir.writeFile("pics/stored.jpg", "x");
    dir.writeFile("pics/given.png", "x");
    struct Case
    {
        const char* name;
        QString stored;
        QStringList args;
        QString expectedCurrent;
    } const cases[] = {
        {"stored start file", dir.filePath("pics/stored.jpg"), {}, dir.filePath("pics/stored.jpg")},
        {"command line overrides",
         dir.filePath("pics/stored.jpg"),
         {"/nowhere/first.jpg", dir.filePath("pics/given.png")},
         dir.filePath("pics/given.png")},
        {"missing start file is skipped", dir.filePath("pics/gone.jpg"), {}, dir.filePath("pics/gone.jpg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten on each pass because the close at the end of the previous pass writes
        // Options.INI again.
        dir.writeFile("Options.INI", optionsWith(c.stored, "-40", "-3"));
        ProgramRun run(dir, c.args);
        EXPECT_EQ(run.g.CurrentFile, c.expectedCurrent);
        EXPECT_EQ(run.g.PrintFileName, c.expectedCurrent);
        // A stored position of -40,-3 puts the window at 0,0.
        EXPECT_EQ(run.window->pos(), QPoint(0, 0));
        run.close();
    }
}

// A stored start file in the installer's default Windows location is mapped to Help/Welcome.htm in
// this program folder, and that file is then classed as a web document.
TEST(StartUp, InstallerDefaultStartFileBecomesOurWelcomePage)
{
    TempProgramFolder dir;
    dir.writeFile("Help/Welcome.htm", "<html><body>Welcome</body></html>");
    dir.writeFile("Options.INI", optionsWith("C:\\Program Files\\Lumora4\\Help\\Welcome.htm"));
    ProgramRun run(dir);
    EXPECT_EQ(QFileInfo(run.g.CurrentFile), QFileInfo(dir.filePath("Help/Welcome.htm")));
    EXPECT_TRUE(run.window->FileKind.IsWebDocument);
}

// The window is not closed before the read, so the rewrite happens during start-up. "/somewhere"
// and "300" are kept, and the unreadable top is replaced by the default 8.
TEST(StartUp, DamagedOptionsFileIsRewrittenAtOnce)
{
    TempProgramFolder dir;
    dir.writeFile("Options.INI", "/somewhere\r\n\r\n300\r\nnot a number\r\n");
    ProgramRun run(dir);
    core::TGlobals g;
    core::MainFormSettings m;
    ASSERT_FALSE(core::GetPath(dir.filePath("Options.INI"), g, m).isEmpty());
    EXPECT_EQ(m.CurrentFolder, "/somewhere");
    EXPECT_EQ(m.SavedLeft, 300);
    EXPECT_EQ(m.SavedTop, 8);
}

// Runs once with each answer. Exactly one question is asked, recorded as "title|text".
// savePictureAs is recorded only after a yes, the window is hidden either way, and
// OrganizerAutoAdd is cleared.
TEST(Close, AsksOnceAboutAModifiedPictureAndClosesWhateverTheAnswer)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        TempProgramFolder dir;
        ProgramRun run(dir);
        run.g.PictureModified = true;
        run.g.PictureFileName = "/p/beach.jpg";
        run.g.OrganizerAutoAdd = true;
        // The scripted answer for the single save question.
        run.prompter.answers = {yes};
        run.close();
        EXPECT_EQ(run.prompter.questions, QStringList{"Lumora|Do You want to Save the Picture - /p/beach.jpg?"});
        EXPECT_EQ(run.window->recorder().calls.contains("savePictureAs"), yes);
        EXPECT_FALSE(run.window->isVisible());
        EXPECT_FALSE(run.g.OrganizerAutoAdd);
    }
}

// The saveOrganizer hook counts the saves: one when OrganizerModified is set, none when it is
// clear.
TEST(Close, SavesTheOrganizerOnlyWhenItChanged)
{
    for (const bool modified : {true, false}) {
        TempProgramFolder dir;
        ProgramRun run(dir);
        int saves = 0;
        run.window->hooks().saveOrganizer = [&] { ++saves; };
        run.g.OrganizerModified = modified;
        run.close();
        EXPECT_EQ(saves, modified ? 1 : 0);
    }
}

// Both an unwritable program folder and one marked as installed must move the program folder to
// the data folder under XDG_DATA_HOME. A notice is shown on the first start only, and the
// temporary parent folder is left unchanged.
TEST(StartUp, UnwritableOrInstalledProgramFolderFallsBackToTheDataFolderAndSaysSoOnce)
{
    struct Case
    {
        const char* name;
        bool installed;
    } const cases[] = {{"unwritable", false}, {"installed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder dir;
        TempProgramFolder data;
        // Kept so the variable can be put back at the end of the case; it is redirected so the
        // data folder lands at data/lumora4.
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        QString programFolder;
        if (c.installed) {
            // Writable as far as the file system goes (root may write anywhere), but installed.
            programFolder = dir.filePath("lib/lumora4");
            dir.writeFile("lib/lumora4/" + core::kInstalledMarker, "installed");
            dir.writeFile("lib/lumora4/a.jpg", "shipped");
        } else {
            // A plain file at this path makes any folder below it impossible to create.
            dir.writeFile("readonly-install", "a file, so nothing can be created below it");
            programFolder = dir.filePath("readonly-install/Lumora4");
        }
        // A snapshot of the parent folder, compared after both starts to show that nothing was
        // created there.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // The second start finds the data folder already in place, so no notice is expected from
        // it.
        for (int start = 0; start < 2; ++start) {
            core::TGlobals g;
            ScriptedPrompter prompter;
            CommandLine cl;
            cl.programFolder = programFolder;
            TLumora1 w(g, cl, prompter);
            w.show();
            // Said on the first start only, once the window is up.
            EXPECT_TRUE(prompter.notices.isEmpty());
            // Lets queued events run; the notice comes only after show() has returned.
            QTest::qWait(50);
            ASSERT_EQ(prompter.notices.size(), start == 0 ? 1 : 0);
            if (start == 0)
                EXPECT_TRUE(prompter.notices[0].contains(data.path() + "/lumora4"));
            EXPECT_TRUE(prompter.warnings.isEmpty());
            EXPECT_EQ(QDir(g.ProgramFolder), QDir(data.path() + "/lumora4"));
            EXPECT_TRUE(QFileInfo::exists(g.ProgramFolder + "/Options.INI"));
            w.close();
        }
        if (c.installed) {
            EXPECT_EQ(QDir(programFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList({"a.jpg", core::kInstalledMarker}));
            // In the installed case the shipped files are copied into the data folder, and the
            // installed folder keeps only its own two entries.
            EXPECT_EQ(data.readFile("lumora4/a.jpg"), "shipped"); // seeded
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        qputenv("XDG_DATA_HOME", dataHome);
    }
}
