/*
 * Shows a picture centred in the widget, either at its own size clipped to the widget or stretched
 * over it, and plays an effect from black to it. play() builds a player at the shown size, and a
 * 16 ms timer drives step(), which advances the player by elapsed time and repaints only the
 * changed area. paintEvent draws the player's image while a player exists and a cached scaled copy
 * otherwise. Setting a picture, changing the stretch, or resizing to another shown size stops the
 * player.
 */
#include "slideshow/ui/slidepreview.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>

namespace slideshow {

namespace {

constexpr int kRestMs = 900;

qint64 nowMs()
{
    // A single clock starts on first use and is shared by every preview, so all times are
    // milliseconds since then.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

} // namespace

SlidePreview::SlidePreview(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(120, 90);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, &SlidePreview::step);
}

void SlidePreview::setPicture(const QImage& picture)
{
    stop();
    m_picture = picture;
    m_fitted = QImage();
    update();
}

void SlidePreview::clear()
{
    setPicture(QImage());
}

void SlidePreview::setStretched(bool on)
{
    if (m_stretched == on)
        return;
    stop();
    m_stretched = on;
    m_fitted = QImage();
    update();
}

QSize SlidePreview::shownSize() const
{
    if (m_picture.isNull())
        return {};
    if (m_stretched)
        return size();
    // Unstretched, a 200x100 picture in a 150x150 widget is shown at 150x100: each side is capped
    // on its own, so the aspect can change.
    return m_picture.size().boundedTo(size());
}

QRect SlidePreview::target() const
{
    const QSize s = shownSize();
    return QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
}

QImage SlidePreview::shown() const
{
    if (m_picture.isNull())
        return {};
    if (m_player)
        return m_player->image().copy();
    return m_picture.scaled(shownSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

void SlidePreview::play(const imaging::effects::Params& params)
{
    stop();
    if (m_picture.isNull() || shownSize().isEmpty())
        return;
    // From black, as the show brings in its first picture: the transition sweeps to its fill,
    // the paint effect brings the picture.
    const QImage fitted = shown();
    QImage black(fitted.size(), QImage::Format_RGB32);
    black.fill(Qt::black);
    m_player = std::make_unique<imaging::effects::Player>(imaging::effects::Prepared::make(params, shownSize()), black,
                                                          fitted);
    m_player->frameAt(0);
    m_started = nowMs();
    m_timer.start();
    update();
}

void SlidePreview::stop()
{
    m_timer.stop();
    m_player.reset();
}

void SlidePreview::step()
{
    if (!m_player) {
        m_timer.stop();
        return;
    }
    // Time counts from play() or from the last loop restart; the changed region is in picture
    // coordinates, so it is shifted by the centred target's corner.
    const int ms = int(nowMs() - m_started);
    const QRegion changed = m_player->frameAt(ms);
    if (!changed.isEmpty())
        update(changed.boundingRect().translated(target().topLeft()));
    if (ms < m_player->durationMs())
        return;
    // Past the duration, a preview that does not loop stops its timer and keeps the last frame; a
    // looping one waits kRestMs more, then resets the start so frameAt plays from 0 again.
    if (!m_looping)
        m_timer.stop();
    else if (ms >= m_player->durationMs() + kRestMs)
        m_started = nowMs();
}

void SlidePreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (m_picture.isNull())
        return;
    if (m_player) {
        p.drawImage(target().topLeft(), m_player->image());
        return;
    }
    // m_fitted is rescaled only when the shown size has changed; setPicture and setStretched clear
    // it to force a rescale.
    if (m_fitted.size() != shownSize())
        m_fitted = m_picture.scaled(shownSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.drawImage(target().topLeft(), m_fitted);
}

void SlidePreview::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    Q_EMIT doubleClicked();
}

void SlidePreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // An effect sized for the old size would be drawn off its place.
    if (m_player && m_player->image().size() != shownSize())
        stop();
}

} // namespace slideshow
