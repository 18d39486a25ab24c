/*
 * Builds the standard parts of a dialog: a gradient frame that fills it, a right-aligned row of
 * buttons, and panels wrapped in scroll areas inside a splitter.
 */
#include "uikit/dialogframe.h"

#include "uikit/gradientpanel.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace uikit {

GradientPanel* addDialogFrame(QDialog* dialog)
{
    auto* frame = new GradientPanel(dialog);
    frame->setObjectName("Frame1");
    // Zero margins let the frame cover the whole dialog, edge to edge.
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    return frame;
}

QHBoxLayout* addButtonRow(QWidget* parent, std::initializer_list<ButtonSpec> buttons, bool firstIsDefault,
                          int minimumWidth)
{
    // The row has no parent; the caller must add it to a layout.
    auto* row = new QHBoxLayout;
    // The stretch comes before the buttons, so it pushes them to the right.
    row->addStretch();
    bool first = true;
    for (const ButtonSpec& b : buttons) {
        auto* button = new QPushButton(b.caption, parent);
        button->setObjectName(b.name);
        button->setToolTip(b.hint);
        button->setMinimumWidth(minimumWidth);
        // Only the first button in the list can become the default, and only when firstIsDefault
        // is set.
        button->setAutoDefault(false);
        button->setDefault(first && firstIsDefault);
        first = false;
        row->addWidget(button);
        *b.slot = button;
    }
    return row;
}

QScrollArea* addScrolledPanel(QSplitter* splitter, QWidget* panel)
{
    // The scroll area gets its parent only when the splitter adds it.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget lets the panel fill the scroll area, which shows scroll bars only when
    // the panel needs more room.
    scroll->setWidgetResizable(true);
    scroll->setWidget(panel);
    splitter->addWidget(scroll);
    return scroll;
}

} // namespace uikit
