// The slide show tab's list: what goes where, and what the buttons do at the ends of the groups.
#include "slideshow/model/slidelist.h"

#include <gtest/gtest.h>

using namespace slideshow;

namespace {

// Joins the text of every position with '|', headings included, in the same form as a case's list
// field.
QString dump(const SlideList& list)
{
    QStringList texts;
    for (int p = 0; p < list.count(); ++p)
        texts << list.text(p);
    return texts.join(u'|');
}

// Steps: "+name" adds, "^p" moves position p up, "vp" down, "-p" deletes, "0" empties the list.
// `results` is what each step answered: the Added kind for adds, the position to select otherwise.
struct Case
{
    // Shown by SCOPED_TRACE, so a failing case can be found by its name.
    const char* name;
    std::vector<const char*> steps;
    // The expected dump after all the steps, with position 0 always the "Pictures" heading.
    const char* list;
    const char* results;
    // The position of the "Audio" heading after all the steps.
    int audioHeading;
};

// The first character of each step picks the action. The rest is the path to add, or the position
// to move or delete.
QString run(SlideList& list, const std::vector<const char*>& steps)
{
    QStringList results;
    for (const char* s : steps) {
        const QString step = QString::fromUtf8(s);
        const QString arg = step.mid(1);
        switch (step.at(0).unicode()) {
        case u'+': {
            // Indexed by the value AddSlideFile returns, cast to int, so the order of these names
            // must match that enum's order.
            const char* names[] = {"picture", "audio", "ignored", "refused"};
            results << names[int(list.AddSlideFile(arg))];
            break;
        }
        case u'^':
            results << QString::number(list.moveUp(arg.toInt()));
            break;
        case u'v':
            results << QString::number(list.moveDown(arg.toInt()));
            break;
        case u'-':
            results << QString::number(list.remove(arg.toInt()));
            break;
        // Any text after the "0" is ignored.
        case u'0':
            list.clear();
            results << "cleared";
            break;
        }
    }
    return results.join(u' ');
}

// Worked example for "up and down within a group": A, B, C sit at 1, 2, 3, and "^3" moves C to 2
// (answer 2). "v1" then moves A to 2, giving C A B. With the Audio heading at 4, "^6" lifts Y to 5
// and "v5" drops it back to 6. For the delete case: removing 2 lets C take position 2. Removing 2
// again leaves the heading there, so 1 is selected. Removing 1 leaves only a heading before, so
// -1.
const Case kCases[] = {
    {"pictures and audio go to their groups",
     {"+/p/A.JPG", "+/m/B.MP3", "+/p/C.bmp"},
     "Pictures|/p/A.JPG|/p/C.bmp|Audio|/m/B.MP3",
     "picture audio picture",
     3},
    {"video plays as music; unknown, missing and document extensions are ignored",
     {"+/v/clip.avi", "+/d/notes.txt", "+/d/README", "+/d/archive.zip", "+/d/dot.", "+/p/photo.heic"},
     "Pictures|/p/photo.heic|Audio|/v/clip.avi",
     "audio ignored ignored ignored ignored picture",
     2},
    {"a name with a line break is refused, whatever its extension",
     {"+/p/two\nlines.jpg", "+/p/cr\r.jpg", "+/p/ok.jpg"},
     "Pictures|/p/ok.jpg|Audio",
     "refused refused picture",
     2},
    {"the extension counts after trimming; the path is kept as given",
     {"+/p/spaced.jpg  "},
     "Pictures|/p/spaced.jpg  |Audio",
     "picture",
     2},
    {"up on the first picture and on the first audio file does nothing",
     {"+/p/A.jpg", "+/p/B.jpg", "+/m/X.mp3", "+/m/Y.mp3", "^1", "^4"},
     "Pictures|/p/A.jpg|/p/B.jpg|Audio|/m/X.mp3|/m/Y.mp3",
     "picture picture audio audio -1 -1",
     3},
    {"up and down within a group",
     {"+/p/A.jpg", "+/p/B.jpg", "+/p/C.jpg", "^3", "v1", "+/m/X.mp3", "+/m/Y.mp3", "^6", "v5"},
     "Pictures|/p/C.jpg|/p/A.jpg|/p/B.jpg|Audio|/m/X.mp3|/m/Y.mp3",
     "picture picture picture 2 2 audio audio 5 6",
     4},
    {"down on the last picture stays a picture (it would be saved as an audio line)",
     {"+/p/A.jpg", "+/p/B.jpg", "+/m/X.mp3", "v2"},
     "Pictures|/p/A.jpg|/p/B.jpg|Audio|/m/X.mp3",
     "picture picture audio -1",
     3},
    {"down on the last audio file does nothing",
     {"+/p/A.jpg", "+/m/X.mp3", "+/m/Y.mp3", "v4"},
     "Pictures|/p/A.jpg|Audio|/m/X.mp3|/m/Y.mp3",
     "picture audio audio -1",
     2},
    {"the headings never move nor go",
     {"+/p/A.jpg", "+/m/X.mp3", "^2", "v2", "^0", "v0", "-0", "-2", "-9", "^-1"},
     "Pictures|/p/A.jpg|Audio|/m/X.mp3",
     "picture audio -1 -1 -1 -1 -1 -1 -1 -1",
     2},
    {"delete selects the entry that took the place, else the one before, else nothing",
     {"+/p/A.jpg", "+/p/B.jpg", "+/p/C.jpg", "+/m/X.mp3", "-2", "-2", "-1", "-9", "-2"},
     "Pictures|Audio",
     "picture picture picture audio 2 1 -1 -1 -1",
     1},
    {"empty keeps the headings",
     {"+/p/A.jpg", "+/m/X.mp3", "0", "+/m/Y.wav"},
     "Pictures|Audio|/m/Y.wav",
     "picture audio cleared audio",
     1},
};

} // namespace

TEST(SlideList, FollowsItsRules)
{
    // Each case runs on a new, empty list.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SlideList list;
        EXPECT_EQ(run(list, c.steps), QString::fromUtf8(c.results));
        EXPECT_EQ(dump(list), QString::fromUtf8(c.list));
        EXPECT_EQ(list.AudioHeadingPosition(), c.audioHeading);
        // Also confirms that the reported heading position really holds the Audio heading kind.
        EXPECT_EQ(list.kind(c.audioHeading), SlideList::Kind::AudioHeading);
    }
}

TEST(SlideList, FindsEntriesIgnoringCaseFromPositionOne)
{
    SlideList list;
    list.AddSlideFile("/p/Pictures.jpg");
    list.AddSlideFile("/m/song.mp3");
    // The match ignores case and covers headings as well as paths: "audio" finds the heading at 2.
    EXPECT_EQ(list.FindSSNodeIndex("audio"), 2);
    EXPECT_EQ(list.FindSSNodeIndex("/M/SONG.MP3"), 3);
    // Position 0 is not searched: "Pictures" is only found as a file's name.
    EXPECT_EQ(list.FindSSNodeIndex("pictures"), -1);
    EXPECT_EQ(list.FindSSNodeIndex("/p/none.jpg"), -1);
}

// Adding row `added` of a folder with `count` rows selects the next row. The last row stays
// selected, a one-row folder stays at 0, and -1 (nothing added) stays -1.
TEST(SlideList, AddSelectsTheNextFileOfTheFolder)
{
    struct Row
    {
        int added, count, next;
    } rows[] = {{0, 5, 1}, {3, 5, 4}, {4, 5, 4}, {0, 1, 0}, {-1, 5, -1}};
    for (const Row& r : rows)
        EXPECT_EQ(rowAfterAdd(r.added, r.count), r.next) << r.added << " of " << r.count;
}
