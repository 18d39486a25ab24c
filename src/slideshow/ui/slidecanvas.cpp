/*
 * Draws a borrowed picture held by pointer and fills whatever the picture does not cover with
 * black; shown() returns what is on screen as a widget-sized image.
 */
#include "slideshow/ui/slidecanvas.h"

#include <QPaintEvent>
#include <QPainter>

namespace slideshow {

SlideCanvas::SlideCanvas(QWidget* parent)
    : QWidget(parent)
{
    // Every pixel is painted each time: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void SlideCanvas::setPicture(const QImage* picture, bool repaint)
{
    m_picture = picture;
    if (repaint)
        update();
}

QImage SlideCanvas::shown() const
{
    if (m_picture && m_picture->size() == size())
        return m_picture->copy();
    QImage black(size(), QImage::Format_RGB32);
    black.fill(Qt::black);
    if (m_picture) {
        QPainter p(&black);
        p.drawImage(0, 0, *m_picture);
    }
    return black;
}

void SlideCanvas::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    for (const QRect& r : event->region()) {
        // Each dirty rectangle is split: the part inside the picture is copied from it, and the
        // rest (all of it when there is no picture) is painted black.
        const QRect inside = m_picture ? r.intersected(m_picture->rect()) : QRect();
        if (inside != r)
            p.fillRect(r, Qt::black);
        if (!inside.isEmpty())
            p.drawImage(inside.topLeft(), *m_picture, inside);
    }
}

} // namespace slideshow
