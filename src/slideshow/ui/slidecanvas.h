#pragma once

#include <QImage>
#include <QWidget>

namespace slideshow {

// Shows a picture the size of the widget and repaints only what it is told changed: the show's
// frames are drawn into the picture by the effect player, not by the widget.
class SlideCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit SlideCanvas(QWidget* parent = nullptr);

    // The picture to show; it must outlive its use here (the runner's player or slide holds it).
    // `repaint` false: the screen already shows these pixels (an effect's first frame is the
    // picture before it), so a full-screen repaint would only cost a frame.
    void setPicture(const QImage* picture, bool repaint = true);
    const QImage* picture() const { return m_picture; }
    // What the screen shows now, as a picture of the widget's size.
    QImage shown() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage* m_picture = nullptr;
};

} // namespace slideshow
