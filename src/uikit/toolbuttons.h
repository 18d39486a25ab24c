#pragma once

#include <QStyle>
#include <functional>

class QAbstractButton;
class QAction;
class QEvent;
class QObject;
class QMenu;
class QPushButton;
class QString;
class QWidget;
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

// A button of a tab's panel: object name, caption, hint and an optional standard icon. Reached by
// Tab, not by a click, so clicking it leaves the focus where the person was typing.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const char* hint,
                        QStyle::StandardPixmap icon = QStyle::SP_CustomBase);

// A button that opens `menu`: the mouse leaves the button for the menu (and often for a dialog
// the menu opens), so the button never hears that it left and would stay lit. This tells it
// once the menu is gone, unless the mouse is back over it.
void dimWhenMenuCloses(QAbstractButton* button, QMenu* menu);

// Drag and drop onto a list that takes files only from the file browser's list: a drag is
// accepted when `fromFileList(source)` says so, and a drop then calls `dropped(source)`. True
// when `event` was a drag or a drop, which is then handled.
bool takeFileListDrop(QEvent* event, const std::function<bool(const QObject*)>& fromFileList,
                      const std::function<void(const QObject*)>& dropped);

} // namespace uikit
