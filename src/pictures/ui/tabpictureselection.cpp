// The picture tab's selection: drawing it, dragging the floating piece, region processing
// for the editing commands, crop and the clipboard.
#include "pictures/ui/copyimage.h"
#include "pictures/ui/pictureview.h"
#include "pictures/ui/tabpicture.h"
#include "uikit/prompter.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QClipboard>
#include <QPainterPath>
#include <QRegion>

namespace pictures {

namespace {

QPainterPath outlineOf(const Region& region)
{
    QPainterPath path;
    const QRectF r = region.bounds();
    switch (region.kind()) {
    case Region::Kind::None:
        break;
    case Region::Kind::Rectangle:
        path.addRect(r);
        break;
    case Region::Kind::RoundedRectangle:
        path.addRoundedRect(r, 25, 25);
        break;
    case Region::Kind::Ellipse:
        path.addEllipse(r);
        break;
    case Region::Kind::Polygon:
        path.addPolygon(QPolygonF(region.points()));
        path.closeSubpath();
        break;
    case Region::Kind::Mask: {
        // Any other shape: trace the mask's pixels.
        const QImage mono = region.mask().convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        QRegion inside(QBitmap::fromImage(mono.createMaskFromColor(qRgb(0, 0, 0))));
        path.addRegion(inside.translated(region.bounds().topLeft()));
        path = path.simplified();
        break;
    }
    }
    return path;
}

} // namespace

void TTabPicture1::refreshSelection()
{
    Image1->setSelectionOutline(m_doc.hasRegion() ? outlineOf(m_doc.region()) : QPainterPath(), m_doc.hasRegion());
    if (m_doc.hasFloater())
        Image1->setFloater(m_doc.floater().image, m_doc.floater().region.mask(), m_doc.floaterPos(),
                           m_doc.floaterVisible());
    else
        Image1->setFloater(QImage(), QImage(), QPoint(), false);
}

void TTabPicture1::selectArea(PictureDocument::MarkMode mode)
{
    const std::pair<const char*, PictureDocument::MarkMode> items[] = {
        {"mnuSelectRectangularArea", PictureDocument::MarkMode::Rectangle},
        {"mnuSelectRoundedRectangularArea", PictureDocument::MarkMode::RoundedRectangle},
        {"mnuSelectCircularorEllipticalArea", PictureDocument::MarkMode::Ellipse},
        {"mnuSelectFreeHandArea", PictureDocument::MarkMode::FreeHand},
    };
    for (const auto& [name, itemMode] : items)
        setCheck(name, itemMode == mode);
    m_doc.setMarkMode(mode);
}

void TTabPicture1::CancelSelectedArea1Click()
{
    m_doc.CancelArea();
    selectArea(PictureDocument::MarkMode::None);
    CopyImg1->hide();
    refreshSelection();
}

void TTabPicture1::onPress(Qt::MouseButton button, QPoint bitmap, QPoint view)
{
    // In draw mode the left button draws.
    if (m_draw.press(button, bitmap))
        return;
    const auto result = m_doc.press(button, bitmap);
    if (result == PictureDocument::Press::InsideSelection && button == Qt::LeftButton)
        Image1->setPicture(m_doc.picture()); // the picture as it was before the previous drop
    if (result == PictureDocument::Press::OutsideSelection) {
        Image1->setPicture(m_doc.picture());
        if (button == Qt::LeftButton && m_doc.markMode() != PictureDocument::MarkMode::None)
            Image1->startRubberBand(int(m_doc.markMode()), view);
    }
    refreshSelection();
}

void TTabPicture1::onMove(Qt::MouseButtons, QPoint bitmap, QPoint)
{
    const DrawingSession::Move move = m_draw.move(bitmap);
    if (move.showPosition)
        m_host.setStatusPanel(3, QString("Mouse X = %1, Mouse Y = %2").arg(bitmap.x()).arg(bitmap.y()), 250);
    if (move.outline)
        // The rubber band is painted over the picture by the view; the picture is not touched.
        Image1->setDrawOutline(m_draw.DrawObject, m_draw.start(), m_draw.end());
    if (move.handled)
        return;
    if (m_doc.isDragging()) {
        m_doc.drag(bitmap);
        refreshSelection();
        return;
    }
    const bool overSelection = m_doc.hasRegion() && m_doc.region().contains(bitmap);
    if (!Image1->magnifierEnabled())
        Image1->viewport()->setCursor(overSelection ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void TTabPicture1::onRelease(Qt::MouseButton button, QPoint bitmap, QPoint)
{
    const DrawingSession::Release drawn = m_draw.release(button, bitmap);
    if (drawn.draw)
        drawAt(bitmap);
    if (drawn.handled)
        return;
    // A right click leaves draw mode, then does what it does on a selection.
    if (drawn.leaveDrawMode)
        setDrawMode(false, true);
    if (button == Qt::RightButton && !m_doc.hasRegion() && Image1->magnifierEnabled()) {
        Image1->setMagnifierEnabled(false);
        updateViewChecks();
        return;
    }
    const auto result = m_doc.release(button);
    if (result.restored || result.dropped)
        Image1->setPicture(m_doc.picture());
    if (result.moved) {
        // The version holds the picture with the piece at its new place, so undoing a later
        // edit keeps the move.
        SaveSnapshot();
        m_g.PictureModified = true;
    }
    refreshSelection();
    // Red-eye removal fills the circle the user just drew. A click that drew nothing keeps
    // waiting: filling without a selection would paint the whole picture.
    if (RedEyePending && m_doc.hasRegion()) {
        RedEyePending = false;
        runCommand(*editCommand("mnuFillAreawithSelectedColor"));
        CancelSelectedArea1Click();
    }
}

void TTabPicture1::onRubberBand(int, QRect rect, QPolygon points)
{
    const Region region = m_doc.regionFor(rect, points);
    if (region.isEmpty())
        return;
    m_doc.setRegion(region);
    Image1->setPicture(m_doc.picture());
    refreshSelection();
}

void TTabPicture1::CropImage1Click()
{
    if (!m_doc.crop()) {
        selectArea(PictureDocument::MarkMode::Rectangle);
        return;
    }
    pictureEdited();
}

void TTabPicture1::CopyPicture()
{
    if (!m_doc.hasPicture())
        return;
    const QImage piece = m_doc.copySource();
    QApplication::clipboard()->setImage(piece);
    if (m_doc.hasRegion())
        CopyImg1->showPiece(piece, Image1->viewport()->size());
}

void TTabPicture1::PastePicture()
{
    const QImage clip = QApplication::clipboard()->image();
    if (clip.isNull())
        return;
    const bool hadRegion = m_doc.hasRegion();
    const bool record = m_doc.paste(clip);
    if (hadRegion)
        CancelSelectedArea1Click();
    Image1->setFrames({});
    Image1->setPicture(m_doc.picture());
    Image1->show();
    m_g.PictureModified = true;
    if (record)
        SaveSnapshot();
    m_host.pictureChanged();
    refreshSelection();
}

} // namespace pictures
