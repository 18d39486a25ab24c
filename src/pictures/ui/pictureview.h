#pragma once

#include "imaging/codecs/codecs.h"
#include "pictures/model/viewgeometry.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>
#include <QTimer>

namespace pictures {

class PanWindow;

// The picture control: paints one picture (or plays an animation) in the paint modes
// normal, stretch, fit and zoom, centred on a background colour, with scroll bars when it is
// larger than the view; shows the selection's animated outline, the floating piece, a
// rubber band while a selection is drawn, the magnifying glass and the pan window. It knows
// nothing of editing: it reports mouse and key events in bitmap coordinates.
class PictureView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);
    ~PictureView() override;

    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    // Plays the frames in a loop (an animated file); an empty list stops.
    void setFrames(const QList<imaging::AnimationFrame>& frames);
    bool isAnimating() const { return m_frameTimer.isActive(); }

    void setPaintSizeMode(PaintSizeMode mode);
    PaintSizeMode paintSizeMode() const { return m_mode; }
    // Also switches to zoom mode.
    void setZoomFactor(int percent);
    int zoomFactor() const { return m_zoom; }
    void setBackgroundColor(const QColor& colour);
    QColor backgroundColor() const { return m_background; }

    // Where the bitmap is painted now, in viewport coordinates (scrolling included).
    QRect displayRect() const;
    QPointF viewToBitmap(QPoint viewportPoint) const;
    QPoint bitmapToView(QPointF bitmapPoint) const;

    // The selection as an outline path in bitmap coordinates; `animated` draws moving dashes.
    void setSelectionOutline(const QPainterPath& bitmapPath, bool animated);
    // The floating piece drawn over the picture with its shape's mask (8-bit, 255 inside).
    void setFloater(const QImage& piece, const QImage& mask, QPoint bitmapTopLeft, bool visible);

    // Rubber band for drawing a selection: kind 1 rectangle, 2 rounded rectangle, 3 ellipse,
    // 4 free hand. Starts at a viewport point; finishes on release with rubberBandFinished.
    void startRubberBand(int kind, QPoint viewportPoint);
    bool rubberBandActive() const { return m_bandKind != 0; }

    // The dotted outline of an object being drawn: kind 0 ellipse, 1 line, 2 rectangle, from
    // start to end in bitmap coordinates; -1 removes it. It is painted over the picture and
    // never changes it.
    void setDrawOutline(int kind, QPoint bitmapStart = {}, QPoint bitmapEnd = {});
    int drawOutlineKind() const { return m_drawKind; }
    void setMagnifierEnabled(bool on);
    bool magnifierEnabled() const { return m_magnifier; }
    void setPanWindowVisible(bool on);
    bool panWindowVisible() const;
    QWidget* panWindow() const;

    // Pixels of the viewport as painted (for tests and the capture window).
    QImage renderViewport();

Q_SIGNALS:
    void mousePressed(Qt::MouseButton button, QPoint bitmapPoint, QPoint viewportPoint);
    void mouseMoved(Qt::MouseButtons buttons, QPoint bitmapPoint, QPoint viewportPoint);
    void mouseReleased(Qt::MouseButton button, QPoint bitmapPoint, QPoint viewportPoint);
    void doubleClicked();
    // One zoom step per key event: "+" character, numeric-pad add key (both arrive for one
    // numeric-pad keystroke), "-" likewise. `step` is +1 or -1.
    void zoomKey(int step);
    void rubberBandFinished(int kind, QRect bitmapRect, QPolygon bitmapPoints);
    void viewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    friend class PanWindow;
    QRect unscrolledDisplayRect() const;
    void updateScrollBars();
    void invalidateCache();
    void paintPicture(QPainter& p, const QRect& display);
    void paintMagnifier(QPainter& p);
    void showFrame(int index);
    void scrollToCentre(QPointF bitmapPoint);

    QImage m_picture;
    QPixmap m_cache; // the picture scaled to the display size, when it is shown smaller
    QSize m_cacheSize;
    PaintSizeMode m_mode = PaintSizeMode::Zoom;
    int m_zoom = 100;
    QColor m_background{Qt::blue};
    QPainterPath m_outline;
    bool m_outlineAnimated = false;
    int m_dashOffset = 0;
    QTimer m_antsTimer;
    QImage m_floater;
    QImage m_floaterMask;
    QPoint m_floaterPos;
    bool m_floaterVisible = false;
    int m_bandKind = 0;
    QPoint m_bandStart, m_bandEnd;
    QPolygon m_bandPath;
    int m_drawKind = -1;
    QPoint m_drawStart, m_drawEnd;
    bool m_magnifier = false;
    QPoint m_mouse{-1, -1};
    PanWindow* m_pan = nullptr;
    QList<imaging::AnimationFrame> m_frames;
    int m_frame = 0;
    QTimer m_frameTimer;
};

} // namespace pictures
