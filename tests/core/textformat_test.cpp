/*
 * Checks the text helpers that the settings and list files rely on. formatReal writes a double in
 * a fixed exponent form that parseLeadingReal reads back. parseLeadingReal and parseLeadingInt
 * take only the number at the start of a string. readTextLines decodes a file line by line as
 * UTF-8, falling back to Windows-1252, and writeTextLines writes UTF-8 with CRLF.
 */
#include "core/textfile.h"
#include "core/textnumbers.h"
#include "support/tempprogramfolder.h"

#include <gtest/gtest.h>

using namespace core;

TEST(RealFormat, MatchesTheSettingsFileForm)
{
    struct Case
    {
        double value;
        const char* text;
    } const cases[] = {
        {2.2, " 2.20000000000000E+0000"},   {0.5, " 5.00000000000000E-0001"},   {5.0, " 5.00000000000000E+0000"},
        {0.0, " 0.00000000000000E+0000"},   {-1.25, "-1.25000000000000E+0000"}, {12345.0, " 1.23450000000000E+0004"},
        {1e-12, " 1.00000000000000E-0012"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatReal(c.value), QString(c.text)) << c.value;
        if (c.value >= 0) {
            // A leading space stands in for the plus sign, so non-negative values always take 23
            // characters.
            EXPECT_EQ(formatReal(c.value).size(), 23);
        }
        // Reading the written text back gives the value again, so the settings file round-trips
        // its reals.
        EXPECT_DOUBLE_EQ(*parseLeadingReal(QString(c.text)), c.value);
    }
}

TEST(LeadingNumbers, TakeTheNumberAtTheStartAndIgnoreTheRest)
{
    struct RealCase
    {
        const char* text;
        std::optional<double> value;
    } const reals[] = {{"3cm", 3.0},          {"  2.5", 2.5},     {"0.49", 0.49},      {"5.01 cm", 5.01},
                       {"-1", -1.0},          {"2E", 2.0},        {"1e3x", 1000.0},    {".5", 0.5},
                       {"cm3", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt}};
    for (const auto& c : reals)
        EXPECT_EQ(parseLeadingReal(QString(c.text)), c.value) << c.text;

    struct IntCase
    {
        const char* text;
        std::optional<qint32> value;
    } const ints[] = {{"85", 85},
                      {" -16777211", -16777211},
                      {"12 px", 12},
                      {"+7", 7},
                      {"2.9", 2},
                      {"x1", std::nullopt},
                      {"", std::nullopt},
                      {"99999999999", std::nullopt},
                      {"-2147483648", std::numeric_limits<qint32>::min()}};
    for (const auto& c : ints)
        EXPECT_EQ(parseLeadingInt(QString(c.text)), c.value) << c.text;
}

TEST(TextFile, ReadsUtf8Windows1252AndBothLineEnds)
{
    testsupport::TempProgramFolder dir;
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    } const cases[] = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"lf", "a\nb", {"a", "b"}},
        {"empty lines kept", "a\r\n\r\nc\r\n", {"a", "", "c"}},
        {"utf-8", "Bilder \xc3\xa4\r\n", {QString::fromUtf8("Bilder \xc3\xa4")}},
        {"windows-1252", "caf\xe9 \x80\r\n", {QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac")}},
        {"bom", "\xef\xbb\xbfx\r\n", {"x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.writeFile("f.txt", c.bytes);
        EXPECT_EQ(readTextLines(dir.filePath("f.txt")), c.lines);
    }
    // A missing file gives no value at all, which callers can tell apart from an empty file's
    // empty list.
    EXPECT_FALSE(readTextLines(dir.filePath("missing.txt")).has_value());
}

// A list file from the old program with entries added later in UTF-8: each line keeps its
// own encoding, and the UTF-8 lines come back byte for byte after a read and a write.
TEST(TextFile, MixedEncodingsDecodeLineByLine)
{
    testsupport::TempProgramFolder dir;
    const QByteArray utf8Line = "M\xc3\xbcnchen \xe2\x82\xac";
    // The first line is not valid UTF-8 while the second is, so each is decoded on its own.
    dir.writeFile("f.txt", "Z\xfcrich\r\n" + utf8Line + "\r\n");
    const auto lines = readTextLines(dir.filePath("f.txt"));
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, QStringList({QString::fromUtf8("Z\xc3\xbcrich"), QString::fromUtf8(utf8Line)}));
    ASSERT_TRUE(writeTextLines(dir.filePath("f.txt"), *lines));
    // Splitting on '\n' leaves the '\r' of the CRLF ending, and the UTF-8 line comes back
    // unchanged.
    EXPECT_EQ(dir.readFile("f.txt").split('\n').at(1), utf8Line + "\r");
}

TEST(TextFile, WritesUtf8WithCrLf)
{
    testsupport::TempProgramFolder dir;
    ASSERT_TRUE(writeTextLines(dir.filePath("f.txt"), {QString::fromUtf8("\xc3\xa4"), ""}));
    // Each line, the empty last one included, ends with CRLF.
    EXPECT_EQ(dir.readFile("f.txt"), QByteArray("\xc3\xa4\r\n\r\n"));
}
