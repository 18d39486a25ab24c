/*
 * Drives the pen thickness dialog TNewValue1 through its modal run. A zero-delay timer fires once
 * the dialog's event loop is running and reads the active modal widget. It can move the track bar
 * and then clicks a named button. The test then compares what was recorded with what run returned
 * and with the cancel flag in core::TGlobals. The help button is checked on its own by replacing
 * showHelp with a recorder.
 */
#include "pictures/newimage/newvalue.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <gtest/gtest.h>

using pictures::TNewValue1;

namespace {

// Snapshot of the dialog taken inside the timer; startPosition stays -1 if the timer never reaches
// the track bar.
struct Seen
{
    int startPosition = -1;
    QString label, title, name;
};

// Once the dialog is up: records what it shows, moves the track bar to `position` (when not
// negative) and clicks the button named `button`.
void driveDialog(Seen& seen, int position, const char* button)
{
    // Captures seen by reference, so the Seen object must outlive the run call that spins the
    // modal loop in which this callback fires.
    QTimer::singleShot(0, [&seen, position, button] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        seen.title = dialog->windowTitle();
        seen.name = dialog->objectName();
        auto* track = dialog->findChild<QSlider*>("TrackBar1");
        ASSERT_NE(track, nullptr);
        seen.startPosition = track->value();
        if (position >= 0)
            track->setValue(position);
        // Read after setValue, so the label already shows the new position, e.g. "Pos: 7".
        seen.label = dialog->findChild<QLabel*>("TrackLabel")->text();
        dialog->findChild<QPushButton*>(button)->click();
    });
}

} // namespace

TEST(NewValue, OkReturnsTheTrackBarPosition)
{
    core::TGlobals g;
    core::SetDefaultColors(g);
    TNewValue1 dialog(g);
    Seen seen;
    driveDialog(seen, 7, "OKBtn1");
    EXPECT_EQ(dialog.run(3), 7);
    EXPECT_EQ(seen.startPosition, 3);
    EXPECT_EQ(seen.label, "Pos: 7");
    EXPECT_EQ(seen.title, "NewValue1");
    EXPECT_EQ(seen.name, "NewValue1");
    EXPECT_FALSE(g.ValueDialogCancelled);
    EXPECT_EQ(dialog.TrackBar1->minimum(), 0);
    EXPECT_EQ(dialog.TrackBar1->maximum(), 15);
    EXPECT_TRUE(dialog.OKBtn1->isDefault());
    EXPECT_EQ(dialog.Label1->text(), "Select Draw Pen Thickness");
    EXPECT_EQ(dialog.OKBtn1->toolTip(), "Select Pen Thickness");
    EXPECT_EQ(dialog.CancelBtn->toolTip(), "Cancel Pen Thickness Selection");
    EXPECT_EQ(dialog.HelpBtn->toolTip(), "Help Selecting Pen Thickness");

    // Opened again it starts from the thickness handed in, not from the last position.
    driveDialog(seen, -1, "OKBtn1");
    // A position of -1 leaves the track bar alone, so the returned 15 is the start value handed to
    // run.
    EXPECT_EQ(dialog.run(15), 15);
    EXPECT_EQ(seen.label, "Pos: 15");
}

TEST(NewValue, CancelKeepsTheThicknessAndRaisesTheFlag)
{
    core::TGlobals g;
    TNewValue1 dialog(g);
    Seen seen;
    driveDialog(seen, 12, "CancelBtn");
    EXPECT_EQ(dialog.run(4), 4);
    EXPECT_TRUE(g.ValueDialogCancelled);
}

TEST(NewValue, HelpShowsThePage)
{
    core::TGlobals g;
    TNewValue1 dialog(g);
    QStringList pages;
    dialog.showHelp = [&](const QString& page) { pages << page; };
    dialog.HelpBtn->click();
    EXPECT_EQ(pages, QStringList{"editing pictures and images.htm"});
}
