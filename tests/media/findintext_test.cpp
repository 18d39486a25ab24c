/*
 * Checks FindInText, a case-insensitive search that keeps where to go on in its public
 * SearchPosition field. A hit moves SearchPosition to one past the start of the match, and a miss
 * sets it back to 0, so the next call starts again from the top. reset() starts over for a new
 * text.
 */
#include "media/model/findintext.h"

#include <gtest/gtest.h>

using media::FindInText;

// The search of the document tab over one short text, step by step.
TEST(FindInText, StepsThroughTheText)
{
    // Indices: "Alpha" at 0, its last 'a' at 4, "ALPHA" at 11 and "abc" at 23. So "alpha" is found
    // at 0 and then at 11, and the third search misses from 12.
    const QString text = "Alpha beta ALPHA gamma abc";
    struct Step
    {
        const char* what;
        qsizetype startAt; // SearchPosition before the step; -1: as the step before left it
        QString needle;
        bool found;
        qsizetype position;
        qsizetype nextStart;
    } steps[] = {
        {"first occurrence", 0, "alpha", true, 0, 1},
        {"case does not matter", -1, "alpha", true, 11, 12},
        {"nothing more: the position returns to 0", -1, "alpha", false, 0, 0},
        {"and the next search finds the first again", -1, "alpha", true, 0, 1},
        {"Find First continues where the last search stopped", -1, "a", true, 4, 5},
        {"lower case finds upper case", 0, "abc", true, 23, 24},
        {"a match at the very end", 23, "abc", true, 23, 24},
        {"past the last match", 24, "abc", false, 0, 0},
        {"an empty text finds nothing", 5, "", false, 0, 0},
        {"a start beyond the text finds nothing", 400, "a", false, 0, 0},
        {"no match at all", 0, "delta", false, 0, 0},
    };
    // One object for every step, so each step begins where the step before left SearchPosition
    // unless startAt sets it.
    FindInText find;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.startAt >= 0)
            find.SearchPosition = s.startAt;
        // The search starts at SearchPosition, so a new needle goes on from where the last search
        // stopped: "a" after the wrap to 1 is found at 4, not 0.
        const FindInText::Result r = find.find(text, s.needle);
        EXPECT_EQ(r.found, s.found);
        if (s.found) {
            EXPECT_EQ(r.position, s.position);
            // length is the needle's length, also where the text matched in other cases.
            EXPECT_EQ(r.length, s.needle.size());
        }
        EXPECT_EQ(find.SearchPosition, s.nextStart);
    }
}

TEST(FindInText, TwoFindNextOnOneOccurrence)
{
    FindInText find;
    const QString text = "one needle here";
    EXPECT_TRUE(find.find(text, "needle").found);
    // The second search starts at 5, past the only match, so it misses and wraps to 0.
    EXPECT_FALSE(find.find(text, "needle").found);
    const FindInText::Result again = find.find(text, "needle");
    EXPECT_TRUE(again.found);
    // After the wrap the same occurrence is found again at 4.
    EXPECT_EQ(again.position, 4);
}

TEST(FindInText, ANewDocumentStartsAtItsBeginning)
{
    FindInText find;
    EXPECT_TRUE(find.find("xxxxxxxx word", "word").found);
    find.reset();
    // Without the reset the search would start at 10 and miss the word at 0.
    const FindInText::Result r = find.find("word and more words", "word");
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.position, 0);
}
