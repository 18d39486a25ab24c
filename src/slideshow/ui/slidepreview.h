#pragma once

#include "imaging/effects/player.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace slideshow {

// The preview picture of the slide show tab (Image5): the picture at its own size or stretched
// over the widget, and the show's effects played over it by the effects engine.
class SlidePreview : public QWidget
{
    Q_OBJECT
public:
    explicit SlidePreview(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    void clear();
    const QImage& picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    void setStretched(bool on);
    bool stretched() const { return m_stretched; }

    // The size the picture is shown at (and the effects played at).
    QSize shownSize() const;
    // Plays `params` from black to the picture, as a show brings in its first picture. Nothing
    // without a picture.
    void play(const imaging::effects::Params& params);
    void stop();
    // Plays again after a short rest, until stopped (the dialogs show their choice this way).
    void setLooping(bool on) { m_looping = on; }
    bool playing() const { return m_timer.isActive(); }
    // The player of the last play (tests step it with frameAt); null before.
    imaging::effects::Player* player() const { return m_player.get(); }
    // What the widget shows now, at shownSize().
    QImage shown() const;

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect target() const;
    void step();

    QImage m_picture;
    QImage m_fitted; // the picture at shownSize()
    bool m_stretched = true;
    bool m_looping = false;
    std::unique_ptr<imaging::effects::Player> m_player;
    qint64 m_started = 0;
    QTimer m_timer;
};

} // namespace slideshow
