/*
 * Provides a scrollable picture viewer built on QAbstractScrollArea. It places the picture with
 * displayRect for the current paint mode and zoom, then shifts it by the scroll bar values. Paint
 * events draw the background and the picture (through a cached smooth reduction when shown
 * smaller), then overlays on top in this order: a floating piece, the selection outline with
 * moving dashes, a rubber band, an inverted drawing outline and a magnifier. Mouse and key events
 * are emitted as signals with bitmap coordinates. Animation frames step on a single-shot timer.
 * The optional PanWindow reads the picture directly and scrolls the view through scrollToCentre.
 */
#include "pictures/ui/pictureview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace pictures {

// The small floating window with the whole picture and a rectangle for the part in view,
// which the user drags to scroll.
class PanWindow : public QWidget
{
public:
    // Parented to the view, so it is deleted with it, while the Tool flag makes it a separate
    // floating window.
    explicit PanWindow(PictureView* view)
        : QWidget(view, Qt::Tool | Qt::WindowStaysOnTopHint)
        , m_view(view)
    {
        setObjectName("PanWindow");
        setWindowTitle("Pan Window");
        resize(200, 160);
    }

    // The visible part of the picture, in pan-window coordinates.
    QRect visibleRect() const
    {
        const QRect shown = thumbRect();
        const QRect display = m_view->displayRect();
        const QSize vp = m_view->viewport()->size();
        if (display.isEmpty() || shown.isEmpty())
            return {};
        // displayRect is already shifted by the scroll values, so -display.left() is the scroll
        // offset. Example: thumbnail 180 wide for a display 900 wide gives sx 0.2; scrolled 300
        // with a 400-pixel viewport, the box starts 60 in and is 80 wide.
        const double sx = double(shown.width()) / display.width();
        const double sy = double(shown.height()) / display.height();
        QRect r(int(shown.left() + (-display.left()) * sx), int(shown.top() + (-display.top()) * sy),
                int(vp.width() * sx), int(vp.height() * sy));
        // Clipping to the thumbnail keeps the box inside it when the whole picture fits in the
        // viewport.
        return r.intersected(shown);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        const QRect shown = thumbRect();
        // The smooth thumbnail is built on the first paint after a reset and reused until a resize
        // or pictureChanged clears it.
        if (!m_view->m_picture.isNull())
            p.drawImage(shown, m_thumb.isNull() ? (m_thumb = m_view->m_picture.scaled(shown.size(), Qt::KeepAspectRatio,
                                                                                      Qt::SmoothTransformation))
                                                : m_thumb);
        p.setPen(QPen(Qt::red, 2));
        p.drawRect(visibleRect());
    }
    // A press jumps the view to the clicked spot, and moving with the left button held keeps
    // following it.
    void mousePressEvent(QMouseEvent* e) override { moveTo(e->position().toPoint()); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (e->buttons() & Qt::LeftButton)
            moveTo(e->position().toPoint());
    }
    void resizeEvent(QResizeEvent*) override { m_thumb = QImage(); }

public:
    // setPicture calls this; showFrame does not, so animation frames keep the thumbnail they had.
    void pictureChanged()
    {
        m_thumb = QImage();
        update();
    }

private:
    QRect thumbRect() const
    {
        const QSize pic = m_view->m_picture.size();
        if (pic.isEmpty())
            return {};
        // Leaves a 4-pixel margin on each side. A 200 x 160 window with an 800 x 600 picture gives
        // 192 x 144 at (4, 8).
        const QSize s = pic.scaled(size() - QSize(8, 8), Qt::KeepAspectRatio);
        return QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    }
    void moveTo(QPoint at)
    {
        const QRect shown = thumbRect();
        if (shown.isEmpty())
            return;
        // The pan point is turned into bitmap coordinates in proportion to the thumbnail. The
        // scroll bars clamp whatever the centring asks for.
        const QPointF bitmap((at.x() - shown.left()) * double(m_view->m_picture.width()) / shown.width(),
                             (at.y() - shown.top()) * double(m_view->m_picture.height()) / shown.height());
        m_view->scrollToCentre(bitmap);
        update();
    }

    PictureView* m_view;
    mutable QImage m_thumb;
};

PictureView::PictureView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setObjectName("Image1");
    setFrameShape(QFrame::Box);
    setFocusPolicy(Qt::StrongFocus);
    // Mouse tracking reports moves without a button pressed, which the magnifier and mouseMoved
    // need.
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    m_antsTimer.setInterval(150);
    connect(&m_antsTimer, &QTimer::timeout, this, [this] {
        // The dash offset cycles through 0 to 7, one step every 150 ms, which makes the selection
        // outline move.
        m_dashOffset = (m_dashOffset + 1) % 8;
        viewport()->update();
    });
    m_frameTimer.setSingleShot(true);
    // The frame timer fires once per frame; showFrame arms it again, and the modulo wraps back to
    // frame 0.
    connect(&m_frameTimer, &QTimer::timeout, this, [this] { showFrame((m_frame + 1) % int(m_frames.size())); });
}

PictureView::~PictureView() = default;

void PictureView::setPicture(const QImage& picture)
{
    m_picture = picture;
    invalidateCache();
    // The scroll ranges depend on the picture size, so they are recomputed after the cache is
    // dropped.
    updateScrollBars();
    if (m_pan)
        m_pan->pictureChanged();
    viewport()->update();
}

void PictureView::setFrames(const QList<imaging::AnimationFrame>& frames)
{
    // Stopping first keeps a pending tick from indexing the replaced list. An empty list leaves
    // the current picture on screen.
    m_frameTimer.stop();
    m_frames = frames;
    if (m_frames.size() > 1)
        showFrame(0);
    else if (m_frames.size() == 1)
        setPicture(m_frames.first().image);
}

void PictureView::showFrame(int index)
{
    m_frame = index;
    m_picture = m_frames[index].image;
    invalidateCache();
    viewport()->update();
    // Delays under 20 ms, including 0, are raised to 20 ms.
    m_frameTimer.start(qMax(20, m_frames[index].delayMs));
}

void PictureView::setPaintSizeMode(PaintSizeMode mode)
{
    m_mode = mode;
    invalidateCache();
    updateScrollBars();
    viewport()->update();
    Q_EMIT viewChanged();
}

void PictureView::setZoomFactor(int percent)
{
    // Any call switches to Zoom mode, even with the same percentage.
    m_zoom = qMax(1, percent);
    setPaintSizeMode(PaintSizeMode::Zoom);
}

void PictureView::setBackgroundColor(const QColor& colour)
{
    m_background = colour;
    viewport()->update();
}

QRect PictureView::unscrolledDisplayRect() const
{
    return pictures::displayRect(m_mode, m_zoom, m_picture.size(), viewport()->size());
}

QRect PictureView::displayRect() const
{
    // Scrolling moves the picture left and up by the scroll bar values.
    return unscrolledDisplayRect().translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

QPointF PictureView::viewToBitmap(QPoint p) const
{
    return pictures::viewToBitmap(p, displayRect(), m_picture.size());
}

QPoint PictureView::bitmapToView(QPointF p) const
{
    return pictures::bitmapToView(p, displayRect(), m_picture.size());
}

void PictureView::updateScrollBars()
{
    const QRect d = unscrolledDisplayRect();
    const QSize vp = viewport()->size();
    // The range is how far the display overflows the viewport: a display 1200 wide in a 500-wide
    // viewport gives 0 to 700. A centred picture that fits gives 0 to 0.
    horizontalScrollBar()->setRange(0, qMax(0, d.right() + 1 - vp.width()));
    verticalScrollBar()->setRange(0, qMax(0, d.bottom() + 1 - vp.height()));
    horizontalScrollBar()->setPageStep(vp.width());
    verticalScrollBar()->setPageStep(vp.height());
}

void PictureView::scrollToCentre(QPointF bitmap)
{
    const QRect d = unscrolledDisplayRect();
    if (m_picture.isNull() || d.isEmpty())
        return;
    const double sx = double(d.width()) / m_picture.width();
    const double sy = double(d.height()) / m_picture.height();
    // The unscrolled rectangle is used, so the value does not depend on the current scroll
    // position. Setting values outside the range is clamped by the scroll bars.
    horizontalScrollBar()->setValue(int(d.left() + bitmap.x() * sx - viewport()->width() / 2.0));
    verticalScrollBar()->setValue(int(d.top() + bitmap.y() * sy - viewport()->height() / 2.0));
}

void PictureView::invalidateCache()
{
    m_cache = QPixmap();
    m_cacheSize = QSize();
}

void PictureView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new viewport size moves or rescales the picture in the Fit, FitSides and Stretch modes, so
    // the cache and ranges are rebuilt.
    invalidateCache();
    updateScrollBars();
    Q_EMIT viewChanged();
}

void PictureView::scrollContentsBy(int, int)
{
    // The offsets are not used: painting reads the scroll values again and redraws the whole
    // viewport. The pan window's box is repainted too.
    viewport()->update();
    if (m_pan)
        m_pan->update();
}

void PictureView::paintPicture(QPainter& p, const QRect& display)
{
    if (m_picture.isNull() || display.isEmpty())
        return;
    const QRect visible = display.intersected(viewport()->rect());
    if (visible.isEmpty())
        return;
    // The cache is rebuilt only when the display size changes or after invalidateCache.
    if (display.width() < m_picture.width() || display.height() < m_picture.height()) {
        // Shown smaller than it is: scale smoothly once and keep the result for repaints.
        if (m_cacheSize != display.size() || m_cache.isNull()) {
            // A large reduction smooths from an image at twice the target size, picked
            // pixel by pixel: as sharp to the eye and several times quicker on big pictures.
            QImage source = m_picture;
            // Example: 6000 x 4000 shown at 1000 x 666 is first picked down fast to 2000 x 1332,
            // then smoothed to 1000 x 666.
            if (source.width() > 3 * display.width() && source.height() > 3 * display.height())
                source = source.scaled(display.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            m_cache =
                QPixmap::fromImage(source.scaled(display.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            m_cacheSize = display.size();
        }
        // Only the visible part is copied, taken at the same offset inside the cached pixmap.
        p.drawPixmap(visible, m_cache, visible.translated(-display.topLeft()));
        return;
    }
    // At its size or enlarged: draw only the source pixels that are in view.
    const double sx = double(m_picture.width()) / display.width();
    const double sy = double(m_picture.height()) / display.height();
    // At 200%, sx is 0.5, so a visible area starting 100 view pixels into the display reads from
    // source x 50.
    const QRectF source((visible.left() - display.left()) * sx, (visible.top() - display.top()) * sy,
                        visible.width() * sx, visible.height() * sy);
    p.drawImage(QRectF(visible), m_picture, source);
}

void PictureView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), m_background);
    const QRect display = displayRect();
    paintPicture(p, display);
    if (m_picture.isNull())
        return;
    const double sx = double(display.width()) / m_picture.width();
    const double sy = double(display.height()) / m_picture.height();
    // This maps bitmap coordinates to viewport coordinates, so the floater and selection outline
    // are stored in bitmap pixels.
    QTransform toView;
    toView.translate(display.left(), display.top());
    toView.scale(sx, sy);

    if (m_floaterVisible && !m_floater.isNull()) {
        QImage piece = m_floater.convertToFormat(QImage::Format_ARGB32);
        // The mask becomes the piece's alpha, so pixels outside it let the picture show through.
        if (!m_floaterMask.isNull())
            piece.setAlphaChannel(m_floaterMask);
        p.save();
        p.setTransform(toView);
        p.drawImage(m_floaterPos, piece);
        p.restore();
    }
    if (!m_outline.isEmpty()) {
        const QPainterPath path = toView.map(m_outline);
        // A solid white line under black dashes keeps the outline visible on both dark and light
        // pictures.
        p.setPen(QPen(Qt::white, 1));
        p.drawPath(path);
        QPen dashes(Qt::black, 1, Qt::DashLine);
        dashes.setDashOffset(m_dashOffset);
        p.setPen(dashes);
        p.drawPath(path);
    }
    if (m_bandKind) {
        QPen pen(Qt::black, 1, Qt::DotLine);
        p.setPen(pen);
        // The rubber band points are in view coordinates, so they are drawn without the transform.
        const QRect r = QRect(m_bandStart, m_bandEnd).normalized();
        switch (m_bandKind) {
        case 1:
            p.drawRect(r);
            break;
        case 2:
            // The corner radius is 25 bitmap pixels scaled to the view, which gives 50 view pixels
            // at 200%.
            p.drawRoundedRect(r, 25 * sx, 25 * sy);
            break;
        case 3:
            p.drawEllipse(r);
            break;
        // Any other non-zero kind, such as the freehand 4, draws the collected path.
        default:
            p.drawPolyline(m_bandPath);
            break;
        }
    }
    if (m_drawKind >= 0) {
        // Inverting the pixels under a dotted pen keeps the outline visible on any picture.
        p.save();
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        const QPoint a = bitmapToView(m_drawStart);
        const QPoint b = bitmapToView(m_drawEnd);
        // Kind 1 draws a line, 0 an ellipse and any other non-negative kind a rectangle.
        if (m_drawKind == 1)
            p.drawLine(a, b);
        else if (m_drawKind == 0)
            p.drawEllipse(QRect(a, b).normalized());
        else
            p.drawRect(QRect(a, b).normalized());
        p.restore();
    }
    // After leaveEvent, m_mouse is (-1, -1), so the magnifier is not drawn.
    if (m_magnifier && viewport()->rect().contains(m_mouse))
        paintMagnifier(p);
}

void PictureView::setDrawOutline(int kind, QPoint bitmapStart, QPoint bitmapEnd)
{
    // A negative kind turns the outline off. The corners are bitmap coordinates, mapped again on
    // each paint.
    m_drawKind = kind;
    m_drawStart = bitmapStart;
    m_drawEnd = bitmapEnd;
    viewport()->update();
}

void PictureView::paintMagnifier(QPainter& p)
{
    // A 100 x 100 window centred on the cursor showing the picture four times enlarged.
    const QRect glass(m_mouse - QPoint(50, 50), QSize(100, 100));
    p.save();
    p.setClipRect(glass);
    p.fillRect(glass, QColor(128, 128, 128));
    const QPointF centre = viewToBitmap(m_mouse);
    // The scale is four times the display-to-bitmap ratio. At 100% it is 4, so a 25 x 25 bitmap
    // area fills the 100 x 100 glass.
    const double scale = 4.0 * double(displayRect().width()) / qMax(1, m_picture.width());
    const QSizeF sourceSize(100.0 / scale, 100.0 / scale);
    const QRectF source(centre - QPointF(sourceSize.width() / 2, sourceSize.height() / 2), sourceSize);
    p.drawImage(QRectF(glass), m_picture, source);
    p.setPen(QPen(QColor(255, 0, 0), 1));
    p.drawLine(glass.left(), m_mouse.y(), glass.right(), m_mouse.y());
    p.drawLine(m_mouse.x(), glass.top(), m_mouse.x(), glass.bottom());
    p.restore();
    // The border is drawn after the clip is lifted and is inset by one pixel, so its right and
    // bottom edges fall inside the glass.
    p.setPen(QPen(QColor(255, 0, 0), 1));
    p.drawRect(glass.adjusted(0, 0, -1, -1));
}

void PictureView::setSelectionOutline(const QPainterPath& path, bool animated)
{
    m_outline = path;
    m_outlineAnimated = animated;
    // The timer runs only when the dashes should move and there is an outline to draw.
    if (animated && !path.isEmpty())
        m_antsTimer.start();
    else
        m_antsTimer.stop();
    viewport()->update();
}

void PictureView::setFloater(const QImage& piece, const QImage& mask, QPoint at, bool visible)
{
    m_floater = piece;
    m_floaterMask = mask;
    // `at` is in bitmap coordinates, because paintEvent draws the floater under the view
    // transform.
    m_floaterPos = at;
    m_floaterVisible = visible;
    viewport()->update();
}

void PictureView::startRubberBand(int kind, QPoint at)
{
    m_bandKind = kind;
    m_bandStart = m_bandEnd = at;
    // The path begins with the start point so a freehand band includes it. Nothing is painted
    // until the first mouse move.
    m_bandPath = QPolygon{at};
}

void PictureView::setMagnifierEnabled(bool on)
{
    m_magnifier = on;
    viewport()->setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
    viewport()->update();
}

void PictureView::setPanWindowVisible(bool on)
{
    // The pan window is created on first use and afterwards only hidden, never destroyed here.
    if (on && !m_pan)
        m_pan = new PanWindow(this);
    if (m_pan) {
        m_pan->setVisible(on);
        if (on)
            m_pan->move(mapToGlobal(QPoint(width() - m_pan->width() - 20, 20)));
    }
}

bool PictureView::panWindowVisible() const
{
    return m_pan && m_pan->isVisible();
}

QWidget* PictureView::panWindow() const
{
    return m_pan;
}

QImage PictureView::renderViewport()
{
    QImage out(viewport()->size(), QImage::Format_RGB32);
    // The result includes everything paintEvent draws, overlays and magnifier among them.
    viewport()->render(&out);
    return out;
}

void PictureView::mousePressEvent(QMouseEvent* e)
{
    // Taking focus on a click lets the + and - keys reach keyPressEvent.
    setFocus();
    const QPoint at = e->position().toPoint();
    Q_EMIT mousePressed(e->button(), viewToBitmap(at).toPoint(), at);
}

void PictureView::mouseMoveEvent(QMouseEvent* e)
{
    m_mouse = e->position().toPoint();
    if (m_bandKind) {
        m_bandEnd = m_mouse;
        // Kind 4 collects every move point for the freehand path.
        if (m_bandKind == 4)
            m_bandPath << m_mouse;
        viewport()->update();
    } else if (m_magnifier) {
        viewport()->update();
    }
    // The signal is emitted on every move, with or without a band.
    Q_EMIT mouseMoved(e->buttons(), viewToBitmap(m_mouse).toPoint(), m_mouse);
}

void PictureView::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    if (m_bandKind && e->button() == Qt::LeftButton) {
        const int kind = m_bandKind;
        // The band is cleared before the signals go out, so their handlers see no band in
        // progress. Bitmap coordinates are computed from the last scroll position.
        m_bandKind = 0;
        m_bandEnd = at;
        const QPointF a = viewToBitmap(m_bandStart), b = viewToBitmap(m_bandEnd);
        const QRect rect = QRectF(a, b).normalized().toRect();
        QPolygon points;
        for (const QPoint& v : m_bandPath)
            points << viewToBitmap(v).toPoint();
        viewport()->update();
        Q_EMIT rubberBandFinished(kind, rect, points);
    }
    // mouseReleased follows rubberBandFinished for every release, band or not.
    Q_EMIT mouseReleased(e->button(), viewToBitmap(at).toPoint(), at);
}

void PictureView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

void PictureView::keyPressEvent(QKeyEvent* e)
{
    // A numeric-pad "+" counts as a zoom key and as a "+" character, so it steps twice; the
    // main keyboard's "+" steps once.
    int steps = 0;
    if (e->text() == "+")
        steps = 1;
    else if (e->text() == "-")
        steps = -1;
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    // Example: the keypad + gives text "+" and Key_Plus with the keypad modifier, so steps is 2
    // and zoomKey(1) is emitted twice.
    if (keypad && e->key() == Qt::Key_Plus)
        steps += 1;
    else if (keypad && e->key() == Qt::Key_Minus)
        steps -= 1;
    if (steps == 0) {
        // Keys that are not zoom keys go to the base class, which handles scrolling.
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    for (int i = 0; i < qAbs(steps); ++i)
        Q_EMIT zoomKey(steps > 0 ? 1 : -1);
}

void PictureView::leaveEvent(QEvent* e)
{
    // (-1, -1) lies outside the viewport rectangle, which hides the magnifier on the next paint.
    m_mouse = QPoint(-1, -1);
    if (m_magnifier)
        viewport()->update();
    QAbstractScrollArea::leaveEvent(e);
}

} // namespace pictures
