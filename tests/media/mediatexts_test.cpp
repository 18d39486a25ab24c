/*
 * Checks the media text helpers by table and by example. It covers the name a typed video file is
 * saved under for each save filter, the conversion-error and load-failure messages, the progress
 * bar's position out of 10000, and the elapsed/total time text.
 */
#include "media/model/mediatexts.h"

#include <gtest/gtest.h>

using namespace media;

TEST(VideoSaveName, ATypedNameTakesItsFilterRowsExtensionWhenItHasNoVideoExtension)
{
    const struct
    {
        const char* typed;
        int filter;
        const char* saved;
    } rows[] = {
        {"/v/cut", 0, "/v/cut.AVI"},     {"/v/cut", 1, "/v/cut.MPG"},
        {"/v/cut", 2, "/v/cut.WMV"},     {"/v/cut", 3, "/v/cut.AVI"}, // "Video Files" saves AVI
        {"/v/cut.avi", 2, "/v/cut.avi"}, {"/v/cut.Mpg", 0, "/v/cut.Mpg"},
        {"/v/cut.WMV", 3, "/v/cut.WMV"}, {"/v/holiday.2024", 1, "/v/holiday.2024.MPG"}, // a dot is no video extension
        {"/v.d/cut", 0, "/v.d/cut.AVI"}, // nor is a dot in the folder's name
        {"/v/cut", -1, "/v/cut.AVI"},
    };
    // Filters 0 and 3 give AVI, 1 gives MPG and 2 gives WMV, and an index outside the list such as
    // -1 falls back to AVI. A name already ending in a video extension keeps it in its own case,
    // whatever the filter.
    for (const auto& r : rows)
        EXPECT_EQ(videoSaveName(r.typed, r.filter), r.saved) << r.typed << " " << r.filter;
    EXPECT_EQ(videoSaveFilters().size(), 4);
    EXPECT_TRUE(videoSaveFilters()[3].contains("*.wmv"));
}

TEST(MediaTexts, ErrorsProgressAndTime)
{
    // The message starts with a space, and an empty detail leaves out both the newline and the
    // detail.
    EXPECT_EQ(conversionErrorText(-13, "Permission denied"),
              " Error -13 occurred in your Application.\nPermission denied");
    EXPECT_EQ(conversionErrorText(-5, {}), " Error -5 occurred in your Application.");
    EXPECT_EQ(loadFailedText("No CD drive was found."), "    Error - Could not Load File.\nNo CD drive was found.");
    EXPECT_EQ(loadFailedText({}), "    Error - Could not Load File.");

    // Percent times 100, capped at 10000: 45 gives 4500 and 130 gives 10000.
    EXPECT_EQ(progressBarPosition(0), 0);
    EXPECT_EQ(progressBarPosition(45), 4500);
    EXPECT_EQ(progressBarPosition(100), 10000);
    EXPECT_EQ(progressBarPosition(130), 10000);

    // Times show as m:ss.s, with an hour field once past an hour: 3725.5 s is 1:02:05.5. A
    // negative elapsed time shows as zero, and 9.95 rounds up to 0:10.0.
    EXPECT_EQ(timeText(12.34, 65), "0:12.3 / 1:05.0");
    EXPECT_EQ(timeText(0, 0), "0:00.0 / 0:00.0");
    EXPECT_EQ(timeText(59.96, 3725.5), "1:00.0 / 1:02:05.5"); // rounding carries into the minute
    EXPECT_EQ(timeText(-1, 9.95), "0:00.0 / 0:10.0");
}
