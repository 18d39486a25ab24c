/*
 * Applies the scheme in the globals, resolved against the application palette, to a dialog or a
 * quick-tips panel. A dialog gets a role property and the scheme's style sheet. A gradient panel
 * gets a mirrored gradient in the scheme's start and end colours.
 */
#include "uikit/colorroutine.h"

#include "core/colorscheme.h"
#include "uikit/gradientpanel.h"

#include <QApplication>
#include <QWidget>

namespace uikit {

void applyDialogColors(QWidget* form, const core::TGlobals& g)
{
    const QPalette pal = QApplication::palette();
    form->setProperty("lumoraRole", "dialog");
    form->setStyleSheet(core::dialogStyleSheet(g, pal));
    const QColor start = core::resolveColor(g.SelectionWindowColorStart, pal);
    const QColor end = core::resolveColor(g.SelectionWindowColorEnd, pal);
    // Passing start, end, end, start makes the top half run from start to end and the bottom half
    // back again, so the end colour meets itself in the middle.
    if (auto* frame = form->findChild<GradientPanel*>("Frame1"))
        frame->setColors(start, end, end, start);
}

void applyQuickTipsColors(QWidget* panel, const core::TGlobals& g)
{
    const QPalette pal = QApplication::palette();
    const QColor start = core::resolveColor(g.QuickTipsColorStart, pal);
    const QColor end = core::resolveColor(g.QuickTipsColorEnd, pal);
    // A panel that is not a GradientPanel is left unchanged.
    if (auto* frame = qobject_cast<GradientPanel*>(panel))
        frame->setColors(start, end, end, start);
}

} // namespace uikit
