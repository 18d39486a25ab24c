/*
 * Draws selection marks over an ordinary horizontal slider. setMarks stores the two slider values
 * and repaints only when they change. paintEvent lets the slider draw itself first, then maps each
 * mark to a pixel column through xFor, which uses the style's groove and handle rectangles. It
 * then adds a translucent strip along the bottom edge and a red line for each mark that is set.
 */
#include "media/ui/markedslider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace media {

MarkedSlider::MarkedSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{}

void MarkedSlider::setMarks(int start, int end)
{
    if (start == m_start && end == m_end)
        return;
    m_start = start;
    m_end = end;
    update();
}

int MarkedSlider::xFor(int value) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle's centre travels the groove less half a handle at each end.
    const int span = groove.width() - handle.width();
    return groove.left() + handle.width() / 2 +
           QStyle::sliderPositionFromValue(minimum(), maximum(), value, span, option.upsideDown);
}

void MarkedSlider::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    // With neither mark set nothing extra is drawn. With only one set, the missing end is taken as
    // the slider's minimum or maximum, so the strip runs from the set mark to that edge.
    if (m_start < 0 && m_end < 0)
        return;
    QPainter p(this);
    const int start = xFor(m_start < 0 ? minimum() : m_start);
    const int end = xFor(m_end < 0 ? maximum() : m_end);
    const QColor mark(200, 30, 30);
    // The strip is skipped when the end lies at or left of the start, as with marks given in the
    // wrong order.
    if (end > start)
        p.fillRect(QRect(start, height() - 4, end - start, 3), QColor(200, 30, 30, 110));
    p.setPen(QPen(mark, 2));
    if (m_start >= 0)
        p.drawLine(start, 1, start, height() - 2);
    if (m_end >= 0)
        p.drawLine(end, 1, end, height() - 2);
}

} // namespace media
