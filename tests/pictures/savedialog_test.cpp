// The save dialog comes up with the picture's name selected, so a typed name replaces just that.
#include "pictures/ui/savepicturedialog.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace pictures;

namespace {

// One table row: the path preset in the dialog, the text typed into the name field, and the path
// the dialog must then return.
struct NameCase
{
    const char* preset;
    const char* typed;
    const char* expected;
};

class SaveDialogName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(SaveDialogName, TypingReplacesOnlyTheName)
{
    const NameCase& c = GetParam();
    SavePictureDialog dialog;
    SaveRequest preset;
    preset.path = c.preset;
    preset.formatRow = saveFormatRowForExtension("JPG");
    dialog.preset(preset);
    auto* name = dialog.findChild<QLineEdit*>("FileName");
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name, c.typed);
    // The typed text replaces the whole stem, while the folder (even with a dot in it) and the
    // last extension stay: Holiday.photo.jpg becomes Beach.jpg.
    EXPECT_EQ(dialog.request().path.toStdString(), c.expected);
}

// The last case has no folder, so the result stays relative.
INSTANTIATE_TEST_SUITE_P(Table, SaveDialogName,
                         ::testing::Values(NameCase{"/tmp/trip.2024/Holiday.photo.jpg", "Beach",
                                                    "/tmp/trip.2024/Beach.jpg"},
                                           NameCase{"/tmp/trip.2024/Frame", "Beach", "/tmp/trip.2024/Beach"},
                                           NameCase{"Frame.jpg", "Beach", "Beach.jpg"}));

} // namespace
