/*
 * Helpers for the draw dialogs. The first draws an 18-pixel transparent icon with a grey-framed
 * square in the given colour and puts it on a button. The second resolves a stored colour against
 * the application palette. The third makes a heading label two points larger and bold, owned by
 * the given parent.
 */
#include "pictures/draw/swatch.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace pictures {

QIcon swatchIcon(const QColor& colour)
{
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(colour);
    p.drawRect(1, 1, 15, 15);
    return QIcon(pixmap);
}

void setSwatch(QPushButton* button, const QColor& colour)
{
    button->setIcon(swatchIcon(colour));
    button->setIconSize(QSize(18, 18));
}

QColor colourOf(core::TColor value)
{
    return core::resolveColor(value, QApplication::palette());
}

QLabel* smoothLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPointSize(f.pointSize() + 2);
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace pictures
