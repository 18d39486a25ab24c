/*
 * Checks the table of help topics and what is built on it. It covers the alphabetical list and the
 * prefix search used while typing, the limits applied to a stored help window position and size
 * and the check against the screens, and finding page files whatever their case. It also covers
 * the small helpers for a missing page's HTML, a page's title and the window caption. The touch
 * helper writes a tiny HTML file so the lookups have something to find.
 */
#include "media/model/helptopics.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using media::HelpBounds;

namespace {

// One 1920x1080 screen at the origin is the default for the window bound cases.
const QList<QRect> kScreen = {QRect(0, 0, 1920, 1080)};

void touch(const QString& path)
{
    QFile f(path);
    // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
    // after a failed write.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html></html>");
}

} // namespace

TEST(HelpTopics, TableAndItsAlphabeticalList)
{
    const auto table = media::helpTopics();
    ASSERT_EQ(table.size(), 131u);
    QSet<QString> pages;
    for (const media::HelpTopic& t : table)
        pages.insert(QString(t.page).toLower());
    // 131 titles point to 50 pages; the names are compared in lower case so spellings that differ
    // only in case count once.
    EXPECT_EQ(pages.size(), 50); // titles share pages

    const QList<media::HelpTopic> list = media::sortedHelpTopics();
    ASSERT_EQ(list.size(), 131);
    for (int i = 1; i < list.size(); ++i)
        EXPECT_LE(QString::compare(list[i - 1].title, list[i].title, Qt::CaseInsensitive), 0) << list[i].title;
    // Written down after "Picture File Properties", listed under L.
    const int lumora = media::firstTopicStarting(list, "Lumora Options");
    ASSERT_GE(lumora, 0);
    // The sorted list puts "Lumora Options" right after "Loading another Program for a File",
    // whatever its place in the table.
    EXPECT_STREQ(list[lumora - 1].title, "Loading another Program for a File");
}

TEST(HelpTopics, TypingSelectsTheFirstTitleStartingWithTheText)
{
    const QList<media::HelpTopic> list = media::sortedHelpTopics();
    struct Case
    {
        QString typed;
        const char* title; // nullptr: nothing selected
    } cases[] = {
        {"sl", "Slide Show Creation"},
        {"LU", "Lumora Options"},
        {"a", "About Lumora"},
        {"Image H", "Image Half Tone"},
        {"e-mail a", "E-Mail Address Book"},
        {"zoom image view", "Zoom Image View"},
        {"zoom image views", nullptr},
        {"xyz", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The match is a prefix ignoring case; text longer than every title, text matching none
        // and empty text all give -1.
        const int i = media::firstTopicStarting(list, c.typed);
        if (!c.title) {
            EXPECT_EQ(i, -1);
        } else {
            ASSERT_GE(i, 0);
            EXPECT_STREQ(list[i].title, c.title);
        }
    }
}

TEST(HelpTopics, WindowBounds)
{
    struct Case
    {
        const char* what;
        HelpBounds stored;
        HelpBounds expected;
        // Cases that give no screens use the single default screen.
        QList<QRect> screens = kScreen;
    } cases[] = {
        {"kept as stored", {500, 100, 600, 400}, {500, 100, 600, 400}},
        {"a width above 2000 becomes 250", {500, 100, 2500, 400}, {500, 100, 250, 400}},
        {"a height above 2000 becomes 250", {500, 100, 600, 2001}, {500, 100, 600, 250}},
        {"2000 is still allowed", {0, 0, 2000, 2000}, {0, 0, 2000, 2000}},
        {"a left above 1000 becomes 100", {1200, 100, 600, 400}, {100, 100, 600, 400}},
        {"a top above 1000 becomes 100", {300, 1001, 600, 400}, {300, 100, 600, 400}},
        {"far to the left: back on the screen", {-3000, 100, 600, 400}, {500, 100, 600, 400}},
        {"only a sliver on the screen", {-590, 100, 600, 400}, {500, 100, 600, 400}},
        {"partly on the screen stays", {-400, 100, 600, 400}, {-400, 100, 600, 400}},
        {"no size", {500, 100, 0, 0}, {500, 100, 600, 400}},
        {"too narrow", {500, 100, 149, 400}, {500, 100, 600, 400}},
        {"on the second screen",
         {2000, 100, 600, 400},
         {100, 100, 600, 400},
         {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}}},
        {"below the first screen, on the second",
         {100, 900, 600, 400},
         {100, 900, 600, 400},
         {{0, 0, 1920, 1080}, {0, 1080, 1920, 1080}}},
        {"no screens known: rules only", {-3000, 100, 600, 400}, {-3000, 100, 600, 400}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Traced: a width of 2500 is above 2000 and becomes 250, and a left of 1200 is above 1000
        // and becomes 100. A left of 2000 becomes 100 even though it lies on a second screen. With
        // -400 and width 600, 200 pixels stay on the screen and the position is kept. Widths of 0
        // or 149 give 600x400. With no screens only the number limits apply, so -3000 stays.
        const HelpBounds b = media::helpWindowBounds(c.stored, c.screens);
        EXPECT_EQ(b.left, c.expected.left);
        EXPECT_EQ(b.top, c.expected.top);
        EXPECT_EQ(b.width, c.expected.width);
        EXPECT_EQ(b.height, c.expected.height);
    }
}

TEST(HelpTopics, PagesAreFoundIgnoringCaseExactFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString help = dir.filePath("Help");
    ASSERT_TRUE(QDir().mkpath(help));
    touch(help + "/Index.htm");
    touch(help + "/playing multimedia files.htm");
    touch(help + "/Welcome.htm");
    // Both spellings of Welcome exist, so an exact name wins and any other spelling gets the first
    // in sorted order.
    touch(help + "/welcome.htm");
    touch(dir.filePath("Options.INI"));
    // A folder named like a page must not be returned as one.
    ASSERT_TRUE(QDir().mkpath(help + "/Bmps.htm"));

    struct Case
    {
        QString page;
        QString found; // file name in Help, empty: none
    } cases[] = {
        {"Index.htm", "Index.htm"},
        {"INDEX.HTM", "Index.htm"},
        {"index.htm", "Index.htm"},
        {"Playing Multimedia Files.htm", "playing multimedia files.htm"},
        {"welcome.htm", "welcome.htm"}, // exact wins over the other spelling
        {"Welcome.htm", "Welcome.htm"},
        {"WELCOME.HTM", "Welcome.htm"}, // sorted: always the same of the two
        {"receiving pictures.htm", ""},
        {"../Options.INI", ""},
        {"..", ""},
        {"", ""},
        {"Bmps.htm", ""}, // a folder is no page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        const QString path = media::findHelpPage(help, c.page);
        // The result is the help folder plus the file's real name; names that leave the folder,
        // "..", the empty name and folders give an empty string.
        EXPECT_EQ(path, c.found.isEmpty() ? QString() : help + "/" + c.found);
    }
}

TEST(HelpTopics, MissingPageAndCaption)
{
    const QString html = media::missingHelpPageHtml("a <b>.htm", "lumora-local:///x/Index.htm");
    // The page name is shown HTML-escaped, so markup in it stays text.
    EXPECT_TRUE(html.contains("a &lt;b&gt;.htm"));
    EXPECT_TRUE(html.contains("href=\"lumora-local:///x/Index.htm\""));
    EXPECT_FALSE(html.contains("<script"));

    // The title tag is found in any case and with attributes, &amp; is decoded and the line break
    // and its spaces become one space.
    EXPECT_EQ(media::pageTitle("<html><head><TITLE lang=en>Slide Shows &amp;\n  Music</TITLE></head>"),
              "Slide Shows & Music");
    // A page without a title tag gives an empty title.
    EXPECT_EQ(media::pageTitle("<html><body><h1>No title</h1></body></html>"), "");

    EXPECT_EQ(media::helpCaption("Playing Multimedia Files", "/p/Help/x.htm"), "Help with Playing Multimedia Files");
    // A blank title falls back to the file name without its .htm ending.
    EXPECT_EQ(media::helpCaption("  ", "/p/Help/file properties.htm"), "Help with file properties");
}
