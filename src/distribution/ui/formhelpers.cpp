/*
 * Builds a shared Copy/Cut/Paste popup for a form's text fields and offers two small combo-box
 * helpers. makeClipboardMenu creates three actions, adds them to the form so their shortcuts work
 * inside it, and binds each one to a lambda that acts on whichever listed field has the focus. The
 * same menu then becomes the right-click menu of every listed field. dropDownItems reads a combo's
 * list, and addDropDownItem appends to it without changing the text the field shows.
 */
#include "distribution/ui/formhelpers.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>

namespace distribution {

QMenu* makeClipboardMenu(QWidget* form, const QList<QWidget*>& edits)
{
    // Parented to the form, so the menu is deleted with it.
    auto* menu = new QMenu(form);
    menu->setObjectName("PopupMenu1");
    enum Kind { Copy, Cut, Paste };
    // The list is captured by copy. When the triggered action runs, only the listed field that has
    // the focus is acted on; if none of them has the focus, nothing happens. Widgets that are
    // neither QLineEdit nor QTextEdit are passed over.
    auto run = [edits](Kind kind) {
        QWidget* focused = QApplication::focusWidget();
        for (QWidget* edit : edits) {
            if (edit != focused)
                continue;
            if (auto* line = qobject_cast<QLineEdit*>(edit))
                kind == Copy ? line->copy() : kind == Cut ? line->cut() : line->paste();
            else if (auto* text = qobject_cast<QTextEdit*>(edit))
                kind == Copy ? text->copy() : kind == Cut ? text->cut() : text->paste();
        }
    };
    const struct
    {
        const char* name;
        const char* caption;
        QKeySequence keys;
        Kind kind;
    } items[] = {{"Copy1", "Copy", QKeySequence::Copy, Copy},
                 {"Cut1", "Cut", QKeySequence::Cut, Cut},
                 {"Paste1", "Paste", QKeySequence::Paste, Paste}};
    for (const auto& item : items) {
        QAction* a = menu->addAction(item.caption);
        a->setObjectName(item.name);
        a->setShortcut(item.keys);
        // With this context the shortcuts fire only while the focus is inside the form, so other
        // windows keep their own Ctrl+C, Ctrl+X and Ctrl+V.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A QAction's shortcut is active only while the action sits on a visible widget. The menu
        // is mostly hidden, so the action is also added to the form.
        form->addAction(a);
        // The form is the context object, so the connection ends when the form is destroyed.
        QObject::connect(a, &QAction::triggered, form, [run, kind = item.kind] { run(kind); });
    }
    for (QWidget* edit : edits) {
        // This replaces the field's built-in context menu with the customContextMenuRequested
        // signal.
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(edit, &QWidget::customContextMenuRequested, menu, [menu, edit](const QPoint& at) {
            // Scroll areas report the position in their viewport.
            auto* area = qobject_cast<QAbstractScrollArea*>(edit);
            // mapToGlobal turns the widget-local point into screen coordinates for popup.
            menu->popup((area ? area->viewport() : edit)->mapToGlobal(at));
        });
    }
    return menu;
}

QStringList dropDownItems(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

void addDropDownItem(QComboBox* combo, const QString& text)
{
    // The first item of an empty combo becomes its current one and would replace the field's text.
    const QString shown = combo->currentText();
    combo->addItem(text);
    // For example, an empty combo whose field shows "abc" gets "x". The new item becomes current
    // and the field shows "x", which differs from "abc", so "abc" is put back. In a non-empty
    // combo the shown text stays the same and nothing is reset.
    if (combo->currentText() != shown)
        combo->setEditText(shown);
}

} // namespace distribution
