#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>
#include <QPixmap>

namespace pictures {

// The before and after views of the effect dialogs: one picture, either stretched to fit the
// view (keeping its shape, centred) or at 1:1 with scroll bars. A double click toggles the mode.
class EffectView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class Mode { Stretch, Normal };

    explicit EffectView(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    void setBackgroundColor(const QColor& colour);

    QSize sizeHint() const override { return {300, 240}; }
    QSize minimumSizeHint() const override { return {120, 90}; }

Q_SIGNALS:
    void modeChanged(Mode mode);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QRect displayRect() const;
    void updateScrollBars();

    QImage m_picture;
    QPixmap m_cache; // the picture scaled for the stretched display
    Mode m_mode = Mode::Stretch;
    QColor m_background{Qt::darkGray};
};

} // namespace pictures
