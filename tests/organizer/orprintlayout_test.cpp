// The printout rules that carry numbers: description lines, picture sizes, text columns,
// rules and line wrapping.
#include "organizer/model/orprintlayout.h"
#include "organizer/model/orprintsnapshot.h"

#include <gtest/gtest.h>

using namespace organizer::orprint;

TEST(OrganizerPrintLayout, DescriptionsBreakNearEvery40CharactersAndKeepEveryWord)
{
    const QString word9 = "abcdefgh "; // 9 characters with its blank
    const QString long250 = QString(word9).repeated(28).left(250);
    const struct
    {
        QString text;
        QStringList lines;
    } rows[] = {
        {"", {""}},
        {QString(40, 'x'), {QString(40, 'x')}},
        // A blank at the 40th character ends the first line there.
        {QString(39, 'a') + " " + QString(10, 'b'), {QString(39, 'a'), QString(10, 'b')}},
        // No blank within 20 characters of the mark: the line ends after them.
        {QString(70, 'c'), {QString(59, 'c'), QString(11, 'c')}},
        // The first blank at or after the mark, not one before it.
        {QString(30, 'd') + " " + QString(15, 'e') + " " + "fff", {QString(30, 'd') + " " + QString(15, 'e'), "fff"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(descriptionLines(row.text), row.lines);
    }
    // A description of 250 characters (class 5) and one of 400 lose no word.
    for (const QString& text : {long250, QString(word9).repeated(45)}) {
        const QStringList lines = descriptionLines(text);
        EXPECT_EQ(lines.join(' ').simplified(), text.simplified());
        for (const QString& line : lines)
            EXPECT_LE(line.size(), 59);
    }
    EXPECT_DOUBLE_EQ(descriptionOffset(QString(40, 'x')), 0.35);
    EXPECT_DOUBLE_EQ(descriptionOffset(QString(41, 'x')), 0.22);
}

TEST(OrganizerPrintLayout, PictureSizeTextColumnAndEmbeddedPixels)
{
    const struct
    {
        const char* what;
        QSize pixels;
        double xDpi, yDpi;
        QSizeF inches;
        double textX;
        QSize embedded;
    } rows[] = {
        {"4 by 6 in", {400, 600}, 100, 100, {2, 3}, 4.35, {400, 600}},
        {"5 by 2 in", {500, 200}, 100, 100, {5, 2}, 5.3, {500, 200}},
        {"panorama 12 by 2 in", {1200, 200}, 100, 100, {5, 5.0 / 6}, 5.3, {1200, 200}},
        {"no resolution: 96 dpi", {192, 96}, 0, 0, {2, 1}, 4.35, {192, 96}},
        {"4.1 in wide: text clear of it", {410, 100}, 100, 100, {4.1, 1}, 4.4, {410, 100}},
        {"fine scan capped at 300 ppi", {3000, 2000}, 1000, 1000, {3, 2}, 4.35, {900, 600}},
        {"one resolution stated", {300, 300}, 150, 0, {2, 2}, 4.35, {300, 300}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QSizeF inches = printedSize(row.pixels, row.xDpi, row.yDpi);
        EXPECT_NEAR(inches.width(), row.inches.width(), 1e-9);
        EXPECT_NEAR(inches.height(), row.inches.height(), 1e-9);
        EXPECT_NEAR(albumTextX(inches.width()), row.textX, 1e-9);
        EXPECT_EQ(embeddedPixels(inches, row.pixels), row.embedded);
    }
}

TEST(OrganizerPrintLayout, RulesTitlesAndPageTest)
{
    EXPECT_EQ(rootRule("Photo Albums", true).size(), 17);
    EXPECT_EQ(rootRule("Video Play List", false).size(), 19);
    EXPECT_EQ(rootRule("Music Play List", false), QString(19, '-'));
    EXPECT_EQ(reportHeaderRule(), QString(154, '-'));
    EXPECT_EQ(albumHeaderRule(), QString(182, '-'));
    EXPECT_EQ(albumTitle("May"), "Pictures in Photo Album - May");
    const struct
    {
        double y, height, printable;
        bool newPage;
    } rows[] = {
        {9.3, 0.2, 11, false},       // on the break line
        {9.31, 0.2, 11, true},       // below it
        {7.85, 3.0, 10.5, true},     // a third picture row on a Letter page
        {7.85, 3.0, 11.19, false},   // fits an A4 page
        {kBodyTop, 20, 10.5, false}, // taller than a page: printed where it is
    };
    for (const auto& row : rows)
        EXPECT_EQ(startsNewPage(row.y, row.height, row.printable), row.newPage) << row.y << " " << row.printable;
}

TEST(OrganizerPrintLayout, WrapsWithinTheWidthAtBlanksAndSeparators)
{
    auto measure = [](const QString& s) { return double(s.size()); }; // one unit a character
    const struct
    {
        QString text;
        double width;
        bool path;
        QStringList lines;
    } rows[] = {
        {"short", 10, false, {"short"}},
        {"one two three four", 9, false, {"one two", "three", "four"}},
        {"/home/me/Pictures/2024/beach.jpg", 12, true, {"/home/me/", "Pictures/", "2024/", "beach.jpg"}},
        {R"(C:\Pics\beach.jpg)", 9, true, {R"(C:\Pics\)", "beach.jpg"}},
        {"abcdefghijklmnop", 6, false, {"abcdef", "ghijkl", "mnop"}},
        {"a/b c/d", 4, false, {"a/b", "c/d"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(wrapText(row.text, row.width, measure, row.path), row.lines);
    }
}

TEST(OrganizerPrintLayout, PhotoAlbumNamesComeFromRootsBeginningWithP)
{
    organizer::PrintSnapshot s = organizer::emptySnapshot();
    s.roots[0].lists = {{"Holidays", " ", "Sea and sun", "A", {}}, {"", " ", "nameless", "A", {}}};
    s.roots[1].lists = {{"Clips", " ", "", "V", {}}};
    EXPECT_EQ(organizer::photoAlbumNames(s), QStringList({"Holidays", " - nameless"}));
}
