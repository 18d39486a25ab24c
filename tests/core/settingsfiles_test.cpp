/*
 * Checks reading and writing of the options file and the colours file. MakePath writes TGlobals
 * and MainFormSettings as a fixed sequence of CRLF lines: two paths, integers, two reals in a
 * fixed exponent form, four e-mail lines and three booleans. GetPath reads them back and returns
 * the path only when the whole file was read. A damaged or short file keeps every value read
 * before the fault and the previous values after it, and the colours file follows the same rule,
 * with one signed integer per colour field.
 */
#include "core/settingsfiles.h"
#include "support/tempprogramfolder.h"

#include <gtest/gtest.h>

using namespace core;
using testsupport::TempProgramFolder;

namespace {

// Each test starts from the program's default colours and options, so expected values after a
// fault are those defaults.
struct Defaults
{
    TGlobals g;
    MainFormSettings m;
    Defaults()
    {
        SetDefaultColors(g);
        SetDefaultOptions(g);
    }
};

// Every line, the last one included, ends with CRLF, as the writer produces it.
QByteArray crlf(std::initializer_list<const char*> lines)
{
    QByteArray out;
    for (const char* l : lines)
        out += QByteArray(l) + "\r\n";
    return out;
}

// The 22 lines the default settings produce. The seventh is the filter index, the eighth and ninth
// the thumbnail height and width, the fifteenth the JPEG quality, the sixteenth to nineteenth the
// e-mail addresses and the last three the booleans.
const QByteArray kDefaultOptionsFile = crlf({"/data/pictures",
                                             "/data/pictures/beach.jpg",
                                             "85",
                                             "8",
                                             "561",
                                             "711",
                                             "0",
                                             " 2.20000000000000E+0000",
                                             " 2.20000000000000E+0000",
                                             "8",
                                             "500",
                                             "100",
                                             "400",
                                             "600",
                                             "9",
                                             "",
                                             "",
                                             "",
                                             "",
                                             "FALSE",
                                             "FALSE",
                                             "FALSE"});

} // namespace

TEST(OptionsFile, WritesTheDefaultsByteForByte)
{
    TempProgramFolder dir;
    Defaults d;
    // The two paths are set so that the first two lines are known in advance.
    d.m.CurrentFolder = "/data/pictures";
    d.m.StartFile = "/data/pictures/beach.jpg";
    ASSERT_TRUE(MakePath(dir.filePath("Options.INI"), d.g, d.m));
    EXPECT_EQ(dir.readFile("Options.INI"), kDefaultOptionsFile);
}

TEST(OptionsFile, RoundTripsEveryValue)
{
    TempProgramFolder dir;
    Defaults in;
    // The non-ASCII folder name checks that paths survive the file's text encoding.
    in.m = {"/home/me/Bilder ä", "/home/me/x.png", -3, 12, 700, 900, -1};
    in.g.ThumbnailHeightCm = 0.5;
    in.g.ThumbnailWidthCm = 4.75;
    in.g.ThumbnailBitsPerPixel = 24;
    in.g.HelpWindowLeft = 1;
    in.g.HelpWindowTop = 2;
    in.g.HelpWindowHeight = 3;
    in.g.HelpWindowWidth = 4;
    in.g.JpegQuality = 99;
    in.g.FromEMailAddress = "me@example.org";
    in.g.DefaultToEMailAddress1 = "a@example.org";
    in.g.DefaultToEMailAddress3 = "c@example.org";
    in.g.UseBoldText = true;
    in.g.UseGridLines = true;
    in.g.ShowDocumentSource = true;
    const QString path = dir.filePath("Options.INI");
    ASSERT_TRUE(MakePath(path, in.g, in.m));

    Defaults out;
    EXPECT_EQ(GetPath(path, out.g, out.m), path);
    // optionsLines turns both sets of values into the lines of the file, so one comparison covers
    // every field.
    EXPECT_EQ(optionsLines(out.g, out.m), optionsLines(in.g, in.m));
}

TEST(OptionsFile, MissingFileGivesEmptyResultAndClearsStartFile)
{
    TempProgramFolder dir;
    Defaults d;
    d.m.StartFile = "left over";
    // A missing file returns an empty result and clears StartFile, so no earlier start file is
    // kept.
    EXPECT_TRUE(GetPath(dir.filePath("Options.INI"), d.g, d.m).isEmpty());
    EXPECT_TRUE(d.m.StartFile.isEmpty());
}

TEST(OptionsFile, DamagedFileKeepsValuesBeforeTheFaultAndDefaultsAfter)
{
    struct Case
    {
        const char* name;
        QByteArray content;
        qint32 filterIndex; // line 7
        double height;      // line 8
        qint32 jpegQuality; // line 15
        bool complete;
    };
    const QByteArray full = kDefaultOptionsFile;
    QList<QByteArray> lines = full.split('\n');
    // The input is split on '\n', so each kept line still ends with '\r' and the result keeps CRLF
    // endings.
    auto firstLines = [&](int n) {
        QByteArray out;
        for (int i = 0; i < n; ++i)
            out += lines[i] + '\n';
        return out;
    };
    QByteArray badHeight = full;
    // The match includes the start of the next line, so only the first of the two reals, the
    // height, is replaced.
    badHeight.replace(" 2.20000000000000E+0000\r\n 2.2", "tall\r\n 2.2");
    QByteArray numbersWithTrailingText = full;
    // The fifteenth line becomes "42 percent". The leading number 42 is taken and the file still
    // counts as complete.
    numbersWithTrailingText.replace("\r\n9\r\n", "\r\n42 percent\r\n");
    QByteArray changedFilter = full;
    // Matching "711" first pins the replacement to the filter index line, which becomes 12.
    changedFilter.replace("\r\n711\r\n0\r\n", "\r\n711\r\n12\r\n");
    const Case cases[] = {
        {"empty", "", 0, 2.2, 9, false},
        {"seven lines", firstLines(7).replace("\r\n0\r\n", "\r\n5\r\n"), 5, 2.2, 9, false},
        {"non-numeric height", badHeight, 0, 2.2, 9, false},
        {"trailing text after a number", numbersWithTrailingText, 0, 2.2, 42, true},
        {"twenty-one lines", firstLines(21).replace("\r\n711\r\n0\r\n", "\r\n711\r\n3\r\n"), 3, 2.2, 9, false},
        {"complete", changedFilter, 12, 2.2, 9, true},
        {"LF only", QByteArray(changedFilter).replace("\r\n", "\n"), 12, 2.2, 9, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder dir;
        dir.writeFile("Options.INI", c.content);
        Defaults d;
        // The preset height equals the file's value, so the expected 2.2 holds whether or not
        // reading got as far as the height.
        d.g.ThumbnailHeightCm = 2.2;
        const QString result = GetPath(dir.filePath("Options.INI"), d.g, d.m);
        EXPECT_EQ(!result.isEmpty(), c.complete);
        EXPECT_EQ(d.m.FilterIndex, c.filterIndex);
        EXPECT_DOUBLE_EQ(d.g.ThumbnailHeightCm, c.height);
        EXPECT_EQ(d.g.JpegQuality, c.jpegQuality);
    }
}

TEST(OptionsFile, BooleanLinesCompareUpperCasedWithTrue)
{
    struct Case
    {
        const char* line20;
        bool bold;
    } const cases[] = {{"TRUE", true}, {"true", true}, {"True", true}, {"yes", false}, {"1", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line20);
        TempProgramFolder dir;
        QByteArray content = kDefaultOptionsFile;
        // Only the first of the three boolean lines gets the case's text; the other two stay
        // FALSE.
        content.replace("\r\nFALSE\r\nFALSE\r\nFALSE\r\n", QByteArray("\r\n") + c.line20 + "\r\nFALSE\r\nFALSE\r\n");
        dir.writeFile("Options.INI", content);
        Defaults d;
        // Presetting the opposite value proves the line was read: "true" and "True" upper-case to
        // TRUE, while "yes", "1" and "" give false.
        d.g.UseBoldText = !c.bold;
        GetPath(dir.filePath("Options.INI"), d.g, d.m);
        EXPECT_EQ(d.g.UseBoldText, c.bold);
    }
}

TEST(OptionsFile, GridLinesKeepTheirValueUnlessTheLineSaysTrue)
{
    TempProgramFolder dir;
    dir.writeFile("Options.INI", kDefaultOptionsFile);
    Defaults d;
    // The file says FALSE, yet the preset true survives, because only TRUE changes this field.
    d.g.UseGridLines = true;
    GetPath(dir.filePath("Options.INI"), d.g, d.m);
    EXPECT_TRUE(d.g.UseGridLines);
}

TEST(OptionsFile, WriteFailureIsReported)
{
    TempProgramFolder dir;
    Defaults d;
    // A missing parent folder fails, and so does a folder standing where the file should be, for
    // both writers.
    EXPECT_FALSE(MakePath(dir.filePath("no-such-folder/Options.INI"), d.g, d.m));
    dir.makeDir("Options.INI"); // a folder where the file should be
    EXPECT_FALSE(MakePath(dir.filePath("Options.INI"), d.g, d.m));
    EXPECT_FALSE(SaveColors(dir.filePath("Options.INI"), d.g));
}

TEST(ColorsFile, RoundTripsAndWritesSignedValues)
{
    TempProgramFolder dir;
    Defaults in;
    ASSERT_TRUE(SaveColors(dir.filePath("Colors.Ini"), in.g));
    const QList<QByteArray> lines = dir.readFile("Colors.Ini").split('\n');
    // Each line ends with CRLF, so splitting on '\n' leaves one empty piece after the last line
    // and each piece keeps its '\r'.
    ASSERT_EQ(lines.size(), kColorsLineCount + 1);
    // Colours are written as signed decimal, so system colours appear as negative numbers.
    EXPECT_EQ(lines[0], "-16777211\r"); // main window start: clWindow
    EXPECT_EQ(lines[4], "0\r");         // toolbar end stays black
    EXPECT_EQ(lines[22], "16711680\r"); // picture background: clBlue
    EXPECT_EQ(lines[25], "16711680\r"); // button text: clBlue

    TGlobals out;
    EXPECT_TRUE(LoadColors(dir.filePath("Colors.Ini"), out));
    for (int i = 0; i < kColorsLineCount; ++i)
        EXPECT_EQ(out.*colorFileFields()[i], in.g.*colorFileFields()[i]) << "line " << i + 1;
}

TEST(ColorsFile, ShortOrDamagedFileKeepsTheColoursReadBeforeTheFault)
{
    TempProgramFolder dir;
    QByteArray content;
    // Writes 25 lines, 1000 to 1024, which is fewer than kColorsLineCount. The first 25 fields
    // take them, so the 25th field gets 1024.
    for (int i = 0; i < 25; ++i)
        content += QByteArray::number(1000 + i) + "\r\n";
    dir.writeFile("Colors.Ini", content);
    Defaults d;
    EXPECT_FALSE(LoadColors(dir.filePath("Colors.Ini"), d.g));
    EXPECT_EQ(d.g.MainWindowColorStart, 1000);
    EXPECT_EQ(d.g.ButtonColorEnd, 1024);
    // The 26th field has no line and keeps its default.
    EXPECT_EQ(d.g.ButtonTextColor, colors::clBlue);

    // "red" on the third line stops reading. The first two values are taken, the third field keeps
    // its default, and the fourth value is never read.
    dir.writeFile("Colors.Ini", "255\r\n-16777208\r\nred\r\n4\r\n");
    Defaults e;
    EXPECT_FALSE(LoadColors(dir.filePath("Colors.Ini"), e.g));
    EXPECT_EQ(e.g.MainWindowColorStart, 255);
    EXPECT_EQ(e.g.MainWindowColorEnd, colors::clWindowText);
    EXPECT_EQ(e.g.MainWindowTextColor, colors::clWindowText); // default kept at the fault
    EXPECT_EQ(e.g.ToolbarColorStart, colors::cl3DLight);
}
