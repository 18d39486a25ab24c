/*
 * Checks the option rules with no dialog involved. checkThumbnailOptions checks height, then
 * width, then resolution, and reports only the first fault. It still returns the parsed height,
 * and bits of 0 unless all checks pass. The resolution helpers map combo text to bits and bits to
 * a combo row.
 */
#include "shell/model/settingsrules.h"

#include <gtest/gtest.h>

using namespace shell;

TEST(SettingsRules, ThumbnailFieldsAreCheckedInOrder)
{
    struct Case
    {
        const char *height, *width, *resolution;
        OptionsFault fault;
        double h;
        int bits;
    } const cases[] = {
        {"0.5", "5.0", "8 Bits", OptionsFault::None, 0.5, 8},
        {"5.0", "0.5", "32 Bits", OptionsFault::None, 5.0, 32},
        {"3cm", "2.2", "1 Bit", OptionsFault::None, 3.0, 1},
        {"0.49", "2.2", "8 Bits", OptionsFault::Height, 0.49, 0},
        {"5.01", "9", "", OptionsFault::Height, 5.01, 0},
        {"2.2", "5.01", "8 Bits", OptionsFault::Width, 2.2, 0},
        {"cm", "2.2", "8 Bits", OptionsFault::Height, 0.0, 0},
        {"2.2", "2.2", "   ", OptionsFault::Resolution, 2.2, 0},
        {"2.2", "2.2", "24 Bits", OptionsFault::None, 2.2, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.height) + " " + c.width + " " + c.resolution);
        const ThumbnailOptions o = checkThumbnailOptions(c.height, c.width, c.resolution);
        EXPECT_EQ(o.fault, c.fault);
        EXPECT_DOUBLE_EQ(o.heightCm, c.h);
        EXPECT_EQ(o.bitsPerPixel, c.bits);
    }
    EXPECT_EQ(faultMessage(OptionsFault::Height), "Height must be between 0.5 and 5.0 Centimeters.");
    EXPECT_EQ(faultMessage(OptionsFault::Resolution), "You must Select a Resolution for Displaying ThumbNails.");
}

TEST(SettingsRules, ResolutionComboMapsBitsBothWays)
{
    struct Case
    {
        int bits, current, row;
    } const cases[] = {{32, 5, 0}, {24, 5, 1}, {16, 5, 2}, {0, 5, 2}, {8, 0, 3}, {1, 0, 10}, {12, 4, 4}, {-1, 7, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(resolutionRowForBits(c.bits, c.current), c.row) << c.bits;
    // Every combo item must map back to its own row.
    for (int row = 0; row < resolutionItems().size(); ++row) {
        const int bits = bitsFromResolutionText(resolutionItems()[row]);
        EXPECT_EQ(resolutionRowForBits(bits, -1), row) << resolutionItems()[row].toStdString();
    }
    EXPECT_EQ(bitsFromResolutionText("1 Bit"), 1);
    // Text with no leading number gives 0 bits.
    EXPECT_EQ(bitsFromResolutionText("Bits"), 0);
}
