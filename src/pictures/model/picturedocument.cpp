/*
 * Keeps one picture with its selection and the floating piece lifted from it, driven by mouse
 * presses, drags and releases and by whole-document commands. press lifts the piece into
 * m_floater, drag only moves m_floaterPos, and release combines the piece back into m_picture at
 * its new place. m_beforeDrop and m_restorePoint hold earlier pictures, so a repeated drag or a
 * right-click can start over. Edits go through edited(), which clears the drop snapshot, makes the
 * current picture the restore point and lifts the floater again from the changed pixels.
 */
#include "pictures/model/picturedocument.h"

#include <QPainter>

namespace pictures {

using imaging::ops::combine;
using imaging::ops::extractFloater;
using imaging::ops::putBack;

void PictureDocument::setPicture(const QImage& picture)
{
    m_picture = picture;
    m_beforeDrop = QImage();
    m_restorePoint = picture;
    CancelArea();
}

void PictureDocument::replacePicture(const QImage& picture)
{
    m_picture = picture;
    edited();
}

void PictureDocument::edited()
{
    m_beforeDrop = QImage();
    m_restorePoint = m_picture;
    // A floater is lifted whenever a region exists, even if none was floating, so a following drag
    // carries the edited pixels rather than the old ones.
    if (hasRegion())
        m_floater = extractFloater(m_picture, m_region);
}

void PictureDocument::setRegion(const Region& region)
{
    // The floating piece is stamped back at the old region's bounding rectangle, masked by that
    // region, before the region is replaced.
    if (m_floater)
        combine(m_picture, m_region.bounds(), m_floater->image, QPoint(0, 0), &m_region);
    m_floater.reset();
    m_floaterVisible = false;
    m_region = region;
    m_beforeDrop = QImage();
}

Region PictureDocument::regionFor(const QRect& rect, const QPolygon& freeHand) const
{
    const QRect r = rect.normalized();
    switch (m_markMode) {
    case MarkMode::Rectangle:
        return Region::rectangle(r);
    case MarkMode::RoundedRectangle:
        // The corners get a fixed QSize(50, 50) whatever the rectangle's size.
        return Region::roundedRectangle(r, QSize(50, 50));
    case MarkMode::Ellipse:
        return Region::ellipse(r);
    case MarkMode::FreeHand:
        // Fewer than three points enclose no area, so the result is an empty region, which
        // hasRegion reports as no selection.
        return freeHand.size() >= 3 ? Region::polygon(freeHand) : Region();
    case MarkMode::None:
        break;
    }
    return {};
}

void PictureDocument::CancelArea()
{
    m_markMode = MarkMode::None;
    m_region = Region();
    m_floater.reset();
    m_floaterVisible = false;
    m_dragging = false;
    m_floaterMoved = false;
}

PictureDocument::Press PictureDocument::press(Qt::MouseButton button, QPoint at)
{
    m_floaterMoved = false;
    if (!hasPicture())
        return Press::NoPicture;
    if (button != Qt::LeftButton)
        return hasRegion() && m_region.contains(at) ? Press::InsideSelection : Press::OutsideSelection;
    if (hasRegion() && m_region.contains(at)) {
        if (!m_floater) {
            m_floater = extractFloater(m_picture, m_region);
            // The floater starts at the region's top-left, so the drag offsets add up from the
            // region's own position.
            m_floaterPos = m_region.bounds().topLeft();
        }
        m_lastMouse = at;
        m_floaterVisible = true;
        // Each drag starts from the picture as it was before the previous drop, so repeated
        // drags move one copy instead of leaving a trail.
        if (!m_beforeDrop.isNull())
            m_picture = m_beforeDrop;
        m_dragging = true;
        return Press::InsideSelection;
    }
    // Outside the selection, the floating piece is stamped down and the region cleared; when
    // nothing was floating, m_region is left as it was.
    if (m_floater) {
        combine(m_picture, m_region.bounds(), m_floater->image, QPoint(0, 0), &m_region);
        m_floater.reset();
        m_region = Region();
    }
    m_floaterVisible = false;
    m_beforeDrop = QImage();
    m_lastMouse = at;
    return Press::OutsideSelection;
}

void PictureDocument::drag(QPoint at)
{
    if (!m_dragging)
        return;
    // Example: last mouse (10, 10), now (14, 7): the floater moves by (4, -3).
    m_floaterPos += at - m_lastMouse;
    m_lastMouse = at;
    m_floaterMoved = true;
}

PictureDocument::Release PictureDocument::release(Qt::MouseButton button)
{
    Release result;
    // A right-click with a selection ends any drag and puts back the restore point; an existing
    // floater is lifted again so that it matches those pixels.
    if (button == Qt::RightButton && hasRegion()) {
        m_dragging = false;
        m_beforeDrop = QImage();
        if (!m_restorePoint.isNull()) {
            result.restored = m_picture != m_restorePoint;
            m_picture = m_restorePoint;
        }
        if (m_floater)
            m_floater = extractFloater(m_picture, m_region);
        return result;
    }
    if (button != Qt::LeftButton || !m_dragging)
        return result;
    m_dragging = false;
    result.dropped = true;
    result.moved = m_floaterMoved;
    m_floaterMoved = false;
    // Example: region bounds at (20, 20), floater at (35, 18): the region moves by (15, -2) and
    // the piece is combined there.
    const QPoint offset = m_floaterPos - m_region.bounds().topLeft();
    m_region.translate(offset.x(), offset.y());
    // A piece dropped wholly off the picture leaves nothing to select: later edits would
    // work on no pixel at all.
    if (!m_region.isEmpty() && m_region.bounds().intersects(m_picture.rect())) {
        // The picture before stamping becomes both the drop snapshot and the restore point, so the
        // next press or a right-click starts from it.
        m_beforeDrop = m_picture;
        combine(m_picture, m_region.bounds(), m_floater->image, QPoint(0, 0), &m_region);
        m_restorePoint = m_beforeDrop;
    } else {
        m_beforeDrop = QImage();
        m_region = Region();
        m_floater.reset();
    }
    m_floaterVisible = false;
    return result;
}

imaging::ops::Result PictureDocument::applyOperation(const imaging::ops::Descriptor& op,
                                                     const imaging::ops::ParamValues& values,
                                                     const imaging::ops::Context& ctx)
{
    if (!hasPicture())
        return {};
    // Without a selection the region pointer is null, and the operation runs on the whole picture.
    imaging::ops::Result result = imaging::ops::apply(op, m_picture, values, hasRegion() ? &m_region : nullptr, ctx);
    // A measuring operation returns before the picture, the region or the restore point change.
    if (op.measure)
        return result;
    m_picture = result.image;
    if (hasRegion()) {
        m_region = result.region;
        // The floater position follows the changed region, so the next drag starts where the
        // pixels now are.
        m_floaterPos = m_region.bounds().topLeft();
    }
    edited();
    return result;
}

QImage PictureDocument::workPiece() const
{
    return hasRegion() ? extractFloater(m_picture, m_region).image : m_picture;
}

bool PictureDocument::crop()
{
    if (!hasRegion()) {
        // Without a selection, crop only switches to rectangle marking so that one can be drawn.
        m_markMode = MarkMode::Rectangle;
        return false;
    }
    // The picture shrinks to the lifted piece, and the selection becomes the region that came with
    // it.
    const Piece piece = extractFloater(m_picture, m_region);
    m_picture = piece.image;
    m_region = piece.region;
    m_floater.reset();
    m_floaterVisible = false;
    edited();
    return true;
}

QImage PictureDocument::copySource() const
{
    if (!hasRegion())
        return m_picture;
    return extractFloater(m_picture, m_region).image;
}

bool PictureDocument::paste(const QImage& clip)
{
    if (clip.isNull())
        return false;
    if (!hasRegion()) {
        setPicture(clip);
        return false;
    }
    const QRect bounds = m_region.bounds();
    // Example: bounds (10, 10) sized 50x50 and a last press at (30, 40): the clip's top-left lands
    // at (30, 40); a press at (5, 5) lies outside, so it lands at (10, 10).
    const bool atPress = bounds.contains(m_lastMouse);
    const QPoint at = atPress ? m_lastMouse : bounds.topLeft();
    QImage picture = m_picture;
    // The clip is combined into a copy, masked by the current region, and the copy replaces the
    // picture before the selection is cancelled.
    combine(picture, QRect(at, clip.size()), clip, QPoint(0, 0), &m_region);
    m_picture = picture;
    CancelArea();
    edited();
    return true;
}

} // namespace pictures
