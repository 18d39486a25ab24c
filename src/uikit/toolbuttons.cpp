#include "uikit/toolbuttons.h"

#include <QAction>
#include <QToolBar>

namespace uikit {

QAction* addToolButton(QToolBar* bar, const ToolButtonSpec& spec)
{
    QAction* a = bar->addAction(bar->style()->standardIcon(spec.icon), spec.caption);
    a->setObjectName(spec.name);
    a->setToolTip(spec.comesWith ? QString(spec.hint) + " - " + spec.comesWith : QString(spec.hint));
    a->setEnabled(!spec.comesWith);
    // The button carries the name too, so tests and style sheets find it like the action.
    if (QWidget* w = bar->widgetForAction(a))
        w->setObjectName(spec.name);
    return a;
}

} // namespace uikit
