#pragma once

#include <QPushButton>
#include <initializer_list>

class QDialog;
class QHBoxLayout;
class QScrollArea;
class QSplitter;
class QWidget;

namespace uikit {

class GradientPanel;

// The gradient panel "Frame1" that fills a dialog and carries its controls; the dialog colour
// routine finds it by that name.
GradientPanel* addDialogFrame(QDialog* dialog);

struct ButtonSpec
{
    QPushButton** slot;
    const char* name;
    const char* caption;
    const char* hint;
};

// The row of buttons at a dialog's foot (OK, Cancel, Help ...), right-aligned and of one
// minimum width. None is an automatic default, so Enter in a field does not press a button the
// dialog did not make the default; with `firstIsDefault` the first button is the default.
QHBoxLayout* addButtonRow(QWidget* parent, std::initializer_list<ButtonSpec> buttons, bool firstIsDefault = true,
                          int minimumWidth = 80);

// `panel` added to `splitter` inside a frameless scroll area, so that a tab's panels of many
// controls never make the main window wider or taller than its default size.
QScrollArea* addScrolledPanel(QSplitter* splitter, QWidget* panel);

} // namespace uikit
