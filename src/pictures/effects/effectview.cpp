/*
 * Shows one picture in a scroll area in two modes. Stretched, it fits the viewport with its aspect
 * ratio kept; at actual size, it is centred while it fits and scrolls when it does not. A left
 * double click toggles the mode and emits modeChanged. displayRect places the picture for the
 * current mode and scroll position, and paintEvent draws it there over the background colour.
 * Stretch mode draws from a cached, smoothly scaled pixmap.
 */
#include "pictures/effects/effectview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace pictures {

EffectView::EffectView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
}

void EffectView::setPicture(const QImage& picture)
{
    m_picture = picture;
    // The cached scaled copy belongs to the old picture; clearing it makes paintEvent rebuild it.
    m_cache = QPixmap();
    updateScrollBars();
    viewport()->update();
}

void EffectView::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_cache = QPixmap();
    updateScrollBars();
    viewport()->update();
    // Emitted only on a real change, after the view has already been updated.
    Q_EMIT modeChanged(mode);
}

void EffectView::setBackgroundColor(const QColor& colour)
{
    m_background = colour;
    viewport()->update();
}

QRect EffectView::displayRect() const
{
    const QSize area = viewport()->size();
    if (m_picture.isNull() || area.isEmpty())
        return {};
    if (m_mode == Mode::Normal) {
        // Centred while it fits, scrolled otherwise.
        const int x =
            m_picture.width() < area.width() ? (area.width() - m_picture.width()) / 2 : -horizontalScrollBar()->value();
        const int y = m_picture.height() < area.height() ? (area.height() - m_picture.height()) / 2
                                                         : -verticalScrollBar()->value();
        return {QPoint(x, y), m_picture.size()};
    }
    const QSize shown = m_picture.size().scaled(area, Qt::KeepAspectRatio);
    return {QPoint((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2), shown};
}

void EffectView::updateScrollBars()
{
    const QSize area = viewport()->size();
    const bool normal = m_mode == Mode::Normal && !m_picture.isNull();
    // Scroll bars exist only at actual size, since a stretched picture always fits.
    const Qt::ScrollBarPolicy policy = normal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    // The range is the overflow: an 800-pixel picture in a 500-pixel viewport scrolls from 0 to
    // 300, and one that fits gets 0 to 0.
    horizontalScrollBar()->setRange(0, normal ? std::max(0, m_picture.width() - area.width()) : 0);
    verticalScrollBar()->setRange(0, normal ? std::max(0, m_picture.height() - area.height()) : 0);
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setPageStep(area.height());
    horizontalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setSingleStep(16);
}

void EffectView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), m_background);
    const QRect display = displayRect();
    if (display.isEmpty())
        return;
    if (m_mode == Mode::Normal) {
        p.drawImage(display.topLeft(), m_picture);
        return;
    }
    // Scaling a large picture on every paint would make the dialog sluggish: keep one copy at
    // the displayed size.
    if (m_cache.size() != display.size())
        m_cache = QPixmap::fromImage(m_picture.scaled(display.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    p.drawPixmap(display.topLeft(), m_cache);
}

void EffectView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Ranges and page steps depend on the viewport size, so they are recomputed on every resize.
    updateScrollBars();
}

void EffectView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Other buttons keep the default handling.
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    setMode(m_mode == Mode::Stretch ? Mode::Normal : Mode::Stretch);
}

} // namespace pictures
