/*
 * Checks sampleCaptureRect against a table: the expected rectangles fit x = h + 9, y = v + 123
 * with a fixed 145 by 129 size, e.g. h = -50 gives x = -41.
 */
#include "pictures/model/newimagerules.h"

#include <gtest/gtest.h>

TEST(NewImageRules, CaptureRectangleMovesOnePixelPerStep)
{
    struct Case
    {
        int h, v;
        QRect expected;
    } const cases[] = {
        {3, 23, {12, 146, 145, 129}},
        {4, 23, {13, 146, 145, 129}},
        {3, 22, {12, 145, 145, 129}},
        {-50, 50, {-41, 173, 145, 129}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictures::sampleCaptureRect(c.h, c.v), c.expected) << c.h << "," << c.v;
}
