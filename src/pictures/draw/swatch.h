#pragma once

#include <QColor>
#include <QIcon>

class QPushButton;

namespace pictures {

// A small square of `colour` with a thin frame: the face of the draw dialogs' colour buttons.
QIcon swatchIcon(const QColor& colour);
void setSwatch(QPushButton* button, const QColor& colour);

} // namespace pictures
