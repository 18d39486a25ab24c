#pragma once

#include "core/colorvalue.h"

#include <QColor>
#include <QIcon>

class QLabel;
class QPushButton;
class QWidget;

namespace pictures {

// A small square of `colour` with a thin frame: the face of the draw dialogs' colour buttons.
QIcon swatchIcon(const QColor& colour);
void setSwatch(QPushButton* button, const QColor& colour);

// A stored colour value as the screen shows it (system colours through the palette).
QColor colourOf(core::TColor value);

// The larger bold heading label the draw dialogs open with.
QLabel* smoothLabel(const QString& text, QWidget* parent);

} // namespace pictures
