/*
 * Helpers for toolbar actions, push buttons, hover state after a menu closes, and drag and drop
 * from a file list. Each helper sets the object name it is given, so tests and style sheets can
 * find the widget by that name. The drop helper is meant to be called from an event filter, and
 * its return value says whether it handled the event.
 */
#include "uikit/toolbuttons.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

namespace uikit {

QAction* addToolButton(QToolBar* bar, const ToolButtonSpec& spec)
{
    QAction* a = bar->addAction(bar->style()->standardIcon(spec.icon), spec.caption);
    a->setObjectName(spec.name);
    // A spec with comesWith is added disabled, and its tooltip adds " - " and that text to the
    // hint.
    a->setToolTip(spec.comesWith ? QString(spec.hint) + " - " + spec.comesWith : QString(spec.hint));
    a->setEnabled(!spec.comesWith);
    // The button carries the name too, so tests and style sheets find it like the action.
    if (QWidget* w = bar->widgetForAction(a))
        w->setObjectName(spec.name);
    return a;
}

void dimWhenMenuCloses(QAbstractButton* button, QMenu* menu)
{
    // The button is the context object, so the connection ends when the button is destroyed.
    QObject::connect(menu, &QMenu::aboutToHide, button, [button] {
        // A zero-time timer waits until the menu has closed and its events are done before it
        // checks the cursor.
        QTimer::singleShot(0, button, [button] {
            // When the cursor has left the button, a synthetic Leave event and a cleared
            // under-mouse flag drop the hover look, which otherwise stays after the menu closes.
            if (!button->rect().contains(button->mapFromGlobal(QCursor::pos()))) {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(button, &leave);
                button->setAttribute(Qt::WA_UnderMouse, false);
                button->update();
            }
        });
    });
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const char* hint,
                        QStyle::StandardPixmap icon)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(QString::fromUtf8(hint));
    // SP_CustomBase means no icon.
    if (icon != QStyle::SP_CustomBase)
        b->setIcon(parent->style()->standardIcon(icon));
    // Tab focus only, so a mouse click does not take focus from the field being edited.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

bool takeFileListDrop(QEvent* event, const std::function<bool(const QObject*)>& fromFileList,
                      const std::function<void(const QObject*)>& dropped)
{
    // Drag and drop events return true whether they are accepted or not, so the filter consumes
    // them; every other event returns false.
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Without a fromFileList test every drag is ignored.
        if (fromFileList && fromFileList(drag->source()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (fromFileList && fromFileList(drop->source())) {
            drop->acceptProposedAction();
            dropped(drop->source());
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace uikit
