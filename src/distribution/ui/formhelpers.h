#pragma once

#include <QList>
#include <QStringList>

class QComboBox;
class QMenu;
class QWidget;

namespace distribution {

// The "Copy", "Cut", "Paste" popup (Ctrl+C, Ctrl+X, Ctrl+V) of a form's edits: each action works
// on whichever of `edits` (line edits or text edits) has the focus. The actions are called
// "Copy1", "Cut1" and "Paste1"; the menu is the edits' right-click menu.
QMenu* makeClipboardMenu(QWidget* form, const QList<QWidget*>& edits);

// The items of a combo box's drop-down list, in order.
QStringList dropDownItems(const QComboBox* combo);

// Adds `text` to the drop-down list without touching what the field shows.
void addDropDownItem(QComboBox* combo, const QString& text);

} // namespace distribution
