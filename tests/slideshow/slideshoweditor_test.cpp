// The slide show tab's values without its window: working and saved values, what Save writes,
// what Open keeps, the dialogs' rules.
#include "slideshow/model/slideshoweditor.h"
#include "support/tempprogramfolder.h"

#include <gtest/gtest.h>

using namespace slideshow;
using testsupport::TempProgramFolder;

TEST(SlideShowEditor, ANewShowWithAPreviewPictureSavesTheMendedValues)
{
    TempProgramFolder dir;
    // The two values passed to InitSSVariables, save and modified are the window share and centred
    // values that the file line carries. modified compares them with the ones last saved.
    SlideShowEditor e;
    e.InitSSVariables(2, true);
    // Loading a preview picture is what lets save write the mended values instead of the values as
    // they stand.
    e.SSInitImage();
    e.list.AddSlideFile("/p/a.jpg");
    QString error;
    // Save writes the settings line, then each path of the list, every line ending in CRLF.
    ASSERT_TRUE(e.save(dir.filePath("new.Sls"), 2, true, &error)) << error.toStdString();
    // Paint 0 becomes 13001, transition style 0 becomes 1, the transition wand colour of 0 takes the
    // paint's; frame widths 2, 1, 3 as the runner's; window values from the program's settings.
    EXPECT_EQ(dir.readFile("new.Sls"),
              "1,13001,10,10,1000,5,10,10,1,2,1,5000,256,2,32768,32768,32768,255,16711680,255,16711680,255,32768,"
              "16711680,8421504,16777215,2,1,3,2,FALSE,FALSE,FALSE,TRUE\r\n/p/a.jpg\r\n");
    // Right after a save, the same window values count as unmodified.
    EXPECT_FALSE(e.modified(2, true));
    EXPECT_TRUE(e.modified(1, true)); // the window share changed since
}

TEST(SlideShowEditor, OpenThenSaveKeepsTheFileButForTheMendedValues)
{
    struct Row
    {
        const char* name;
        QByteArray line;
        QByteArray savedLine; // after a preview picture was loaded
    } rows[] = {
        {"every value set",
         "7,6001,3,4,9000,20,8,2,2,5,6,3001,64,3,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,1,TRUE,TRUE,TRUE,FALSE",
         "7,6001,3,4,9000,20,8,2,2,5,6,3001,64,3,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,1,TRUE,TRUE,TRUE,FALSE"},
        {"zeros are mended",
         "0,0,0,0,0,0,0,0,0,3,0,5000,256,3,0,0,0,255,16711680,255,16711680,255,0,0,0,0,0,0,0,3,FALSE,FALSE,"
         "FALSE,TRUE",
         "0,13001,5,5,4000,10,5,5,1,3,0,5000,256,3,255,0,255,255,16711680,255,16711680,255,0,0,0,0,0,0,0,3,FALSE,"
         "FALSE,FALSE,TRUE"},
        {"passes beyond the box and a negative count",
         "40,2000,10,10,1000,5,10,10,0,2,1,5000,256,3,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,0,FALSE,FALSE,TRUE,FALSE",
         "40,2000,10,10,1000,5,10,10,1,2,1,5000,256,3,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,0,FALSE,FALSE,TRUE,FALSE"},
    };
    // Each row gets its own folder and editor.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TempProgramFolder dir;
        // In these rows value 13 is 3, one more than the number of picture lines, so the first two
        // paths are pictures and the third is audio.
        const QByteArray paths = "/p/a.jpg\r\n/p/b.png\r\n/m/c.mp3\r\n";
        dir.writeFile("show.Sls", r.line + "\r\n" + paths);
        SlideShowEditor e;
        QString error;
        ASSERT_TRUE(e.open(dir.filePath("show.Sls"), &error)) << error.toStdString();
        EXPECT_EQ(e.list.pictures(), QStringList({"/p/a.jpg", "/p/b.png"}));
        EXPECT_EQ(e.list.audio(), QStringList({"/m/c.mp3"}));
        // Just after open, passing the saved window values back counts as unmodified.
        EXPECT_FALSE(e.modified(e.saved.screenShare, e.saved.centred));
        // Without a preview: the same bytes.
        ASSERT_TRUE(e.save(dir.filePath("same.Sls"), e.saved.screenShare, e.saved.centred, &error));
        // Without a preview picture the settings are written exactly as read, so the file is
        // copied byte for byte.
        EXPECT_EQ(dir.readFile("same.Sls"), dir.readFile("show.Sls"));
        // With one: the mended values.
        e.SSInitImage();
        ASSERT_TRUE(e.save(dir.filePath("mended.Sls"), e.saved.screenShare, e.saved.centred, &error));
        EXPECT_EQ(dir.readFile("mended.Sls"), r.savedLine + "\r\n" + paths);
    }
}

TEST(SlideShowEditor, AFailedOpenOrSaveChangesNothing)
{
    // A working value and a listed picture are set first so that both failures can be shown to
    // leave them as they were.
    TempProgramFolder dir;
    SlideShowEditor e;
    e.list.AddSlideFile("/p/kept.jpg");
    e.working.transitionEffect = 2000;
    QString error;
    // Opening a missing file fails with some error text, and neither the list nor the working
    // values change.
    EXPECT_FALSE(e.open(dir.filePath("missing.Sls"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(e.list.pictures(), QStringList({"/p/kept.jpg"}));
    EXPECT_EQ(e.working.transitionEffect, 2000);

    dir.writeFile("old.Sls", "old show\r\n");
    // The audio path contains a newline, so save must refuse the whole show.
    e.list.setEntries({"/p/kept.jpg"}, {"/m/two\nlines.mp3"});
    error.clear();
    // The old file's bytes and the saved values are checked after the refusal.
    EXPECT_FALSE(e.save(dir.filePath("old.Sls"), 0, false, &error));
    EXPECT_TRUE(error.contains("line break")) << error.toStdString();
    EXPECT_EQ(dir.readFile("old.Sls"), "old show\r\n");
    // The working values did not become the saved ones: nothing was saved.
    EXPECT_EQ(e.saved.transitionEffect, 1000);
}

TEST(SlideShowEditor, TheBoxesMapToTheirValuesAndClampFileCounts)
{
    SlideShowEditor e;
    // The passes box starts at 2 passes and the seconds box at 1 second, so box index 3 gives 5
    // passes and index 6 gives 7 seconds.
    e.setPassesFromBox(3);  // "5 Passes"
    e.setSecondsFromBox(6); // "7 Seconds"
    EXPECT_EQ(e.saved.passes, 5);
    EXPECT_EQ(e.saved.seconds, 7);
    // Out-of-range saved values map to the nearest box entry: 99 passes to the last entry, index
    // 23 (25 passes), and -4 seconds to index 0.
    e.saved.passes = 99;
    e.saved.seconds = -4;
    EXPECT_EQ(e.passBoxIndex(), 23);
    EXPECT_EQ(e.secondsBoxIndex(), 0);
    // With true the preview keeps the clamped 25 passes; with false it gets a single pass.
    EXPECT_EQ(e.previewSettings(true, e.passBoxIndex()).passes, 25);
    EXPECT_EQ(e.previewSettings(false, e.passBoxIndex()).passes, 1);

    // Twenty-five passes, one effect each: the last pass's effect is the one the show plays.
    PaintChoice c = e.paintChoice(true);
    c.passes = 25;
    for (int pass = 1; pass <= 25; ++pass)
        c.perPass[size_t(pass)] = 2000 + pass % 8;
    e.applyPaint(c, true);
    EXPECT_EQ(e.saved.passes, 25);
    EXPECT_TRUE(e.saved.multipleEffects);
    EXPECT_EQ(e.working.paintEffect, 2001);
    // Applying a choice made with false turns multiple effects off again.
    e.applyPaint(e.paintChoice(false), false);
    EXPECT_FALSE(e.saved.multipleEffects);
}

TEST(SlideShowEditor, TransitionStylesFollowTheDialog)
{
    struct Row
    {
        const char* name;
        qint32 effect, style, code;
        bool confirmed;
        // What the dialog returns, whether it was confirmed, and the working values expected after
        // applying it.
        qint32 wantStyle, wantPattern, wantGradient;
    } rows[] = {
        {"a gradient code sets the gradient and a transparent pattern", 2000, 1, 3001, true, 1, 1, 3001},
        {"a pattern style", 2000, 2, 6, true, 2, 6, 5000},
        {"no transition effect means no style", 1000, 2, 4, true, 0, 4, 5000},
        {"cancelled: the values held, the rules still run", 2000, 2, 6, false, 0, 1, 5000},
    };
    // Each row starts from a new editor, whose defaults are transition effect 1000 and pattern
    // fore colour 255.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SlideShowEditor e;
        // The choice starts from the editor's own values; only the fields under test are changed.
        TransitionChoice c = e.transitionChoice();
        c.effect = r.effect;
        c.style = r.style;
        c.styleCode = r.code;
        c.patternFore = 77;
        // When the dialog was cancelled, patternForeColor keeps its old 255. Traced for the
        // cancelled row: the style falls back to 0 and the pattern to 1, and the gradient stays at
        // 5000.
        e.applyTransition(c, r.confirmed);
        EXPECT_EQ(e.working.transitionStyle, r.wantStyle);
        EXPECT_EQ(e.working.patternStyle, r.wantPattern);
        EXPECT_EQ(e.working.gradientStyle, r.wantGradient);
        EXPECT_EQ(e.working.patternForeColor, r.confirmed ? 77 : 255);
        // Only Save makes them the saved ones.
        EXPECT_EQ(e.saved.transitionEffect, 1000);
    }
}
