#pragma once

#include <QStyle>

class QAction;
class QToolBar;

namespace uikit {

// One button of a toolbar: its object name (the name the program's handlers use), caption,
// hint, icon, and, for a command still to come, the hint that says what it comes with (the
// button is then disabled).
struct ToolButtonSpec
{
    const char* name;
    const char* caption;
    const char* hint;
    QStyle::StandardPixmap icon;
    const char* comesWith = nullptr;
};

QAction* addToolButton(QToolBar* bar, const ToolButtonSpec& spec);

} // namespace uikit
