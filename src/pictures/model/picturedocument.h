#pragma once

#include "imaging/ops/registry.h"

#include <QImage>
#include <QPoint>
#include <functional>
#include <optional>

namespace pictures {

using imaging::ops::Piece;
using imaging::ops::Region;

// The picture being edited and its selection: the region, the floating piece lifted from it,
// dragging with copy semantics, and the region processing every editing command runs
// through. All coordinates are bitmap coordinates; the view converts.
//
// The pictures kept besides the current one:
//   work copy      the selected area while an operation runs on it
//   before drop    the picture as it was before the last drop of a dragged selection
//   restore point  what a right-click restores (the picture before the last drop)
class PictureDocument
{
public:
    enum class MarkMode { None = 0, Rectangle = 1, RoundedRectangle = 2, Ellipse = 3, FreeHand = 4 };

    const QImage& picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    // A newly opened (or pasted, or undone-to) picture: the selection goes, the restore
    // point becomes this picture.
    void setPicture(const QImage& picture);
    // The picture after an edit that the caller made itself (drawing, a whole-picture
    // operation): a later drag must not bring back what was there before.
    void replacePicture(const QImage& picture);

    MarkMode markMode() const { return m_markMode; }
    void setMarkMode(MarkMode mode) { m_markMode = mode; }

    bool hasRegion() const { return !m_region.isEmpty(); }
    const Region& region() const { return m_region; }
    // A region the user just drew; any floating piece is dropped first.
    void setRegion(const Region& region);
    // The region shape for a dragged rectangle (or the points of a free-hand path) in the
    // current marking mode.
    Region regionFor(const QRect& rect, const QPolygon& freeHand) const;
    // Frame off, marking off, no region, no floater.
    void CancelArea();

    bool hasFloater() const { return m_floater.has_value(); }
    const Piece& floater() const { return *m_floater; }
    QPoint floaterPos() const { return m_floaterPos; }
    bool floaterVisible() const { return m_floaterVisible; }
    bool isDragging() const { return m_dragging; }
    QPoint lastMouse() const { return m_lastMouse; }

    // Mouse on the picture (bitmap coordinates). A left press inside the selection lifts it;
    // outside, it drops the floating piece for good and removes the selection.
    enum class Press { NoPicture, InsideSelection, OutsideSelection };
    Press press(Qt::MouseButton button, QPoint at);
    void drag(QPoint at);
    struct Release
    {
        bool restored = false; // a right-click brought back the picture before the last drop
        bool dropped = false;  // a dragged piece landed at its new place
        bool moved = false;    // ... and it did move: the caller records a version
    };
    Release release(Qt::MouseButton button);

    // Runs `op` on the selected area or on the whole picture through imaging::ops::apply, the
    // one region routine: the kernel sees the real pixels of the area's bounding rectangle,
    // only the pixels inside the shape change, a result of another size is centred on the old
    // selection and the shape turns with the pixels. The region follows the result. The
    // operation may throw; the picture then stays as it was. A measuring operation changes
    // nothing and gives its number.
    imaging::ops::Result applyOperation(const imaging::ops::Descriptor& op, const imaging::ops::ParamValues& values,
                                        const imaging::ops::Context& ctx = {});
    // What an operation on the selection works on, as a dialog previews it: the pixels of the
    // selection's bounding rectangle, or the whole picture.
    QImage workPiece() const;

    // Crop to the selection's bounding rectangle; false when there is no selection.
    bool crop();
    // What Copy puts on the clipboard: the selection's bounding rectangle or the whole picture.
    QImage copySource() const;
    // Paste `clip`: into the selection (at its top-left, or at the last press when that lay
    // inside the selection's rectangle) and true, so the caller records a version; without a
    // selection the clip becomes the whole picture and false (no version).
    bool paste(const QImage& clip);

private:
    void edited();

    QImage m_picture;
    QImage m_beforeDrop;   // before the last drop of a dragged selection
    QImage m_restorePoint; // what a right-click restores
    MarkMode m_markMode = MarkMode::None;
    Region m_region;
    std::optional<Piece> m_floater;
    QPoint m_floaterPos;
    bool m_floaterVisible = false;
    bool m_dragging = false;
    bool m_floaterMoved = false;
    QPoint m_lastMouse;
};

} // namespace pictures
