// The picture tab's draw mode: lines, ellipses and rectangles dragged out with the mouse,
// 3-D text and shapes placed with a click, and the new pictures of the new-image window.

#include "core/colorvalue.h"
#include "imaging/draw/objects.h"
#include "imaging/draw/shapes.h"
#include "imaging/draw/text3d.h"
#include "pictures/draw/addshape.h"
#include "pictures/draw/addtext.h"
#include "pictures/model/drawplacement.h"
#include "pictures/newimage/newvalue.h"
#include "pictures/ui/pictureview.h"
#include "pictures/ui/tabpicture.h"
#include "uikit/prompter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QStyle>
#include <QToolBar>

namespace pictures {

namespace draw = imaging::draw;

namespace {
// Resolves a colour held in the globals against the application palette and takes its RGB value,
// because the drawing routines take plain pixel colours.
QRgb rgbOf(core::TColor colour)
{
    return core::resolveColor(colour, QApplication::palette()).rgb();
}
} // namespace

// Creates the three drawing dialogs as children of the tab, so Qt deletes them with it, and sends
// their help requests to the host. The toolbar actions are found by object name on AdvToolBar1, so
// the toolbar must be built before this runs.
void TTabPicture1::buildDrawing()
{
    AddText1 = new TAddText1(m_g, this);
    AddShape1 = new TAddShape1(m_g, this);
    NewValue1 = new TNewValue1(m_g, this);
    auto help = [this](const QString& page) { m_host.showHelpTopic(page); };
    AddText1->showHelp = help;
    AddShape1->showHelp = help;
    NewValue1->showHelp = help;
    // While the text dialog is up, Ctrl+C, Ctrl+X and Ctrl+V belong to its text.
    connect(AddText1, &TAddText1::activeChanged, this, [this](bool active) {
        // m_main is a QPointer, so it is null when no main window is held or that window was
        // destroyed; then no action is touched.
        if (!m_main)
            return;
        // Each action is enabled as the inverse of the dialog's state, so the three come back when
        // the dialog reports itself inactive. Actions not found by name are skipped.
        for (const char* name : {"mnuCopy", "mnuCut", "mnuPaste"})
            if (auto* a = m_main->findChild<QAction*>(name))
                a->setEnabled(!active);
    });
    connect(AdvToolBar1->findChild<QAction*>("TDrawBtn"), &QAction::triggered, this, &TTabPicture1::TDrawBtn2Click);
    connect(AdvToolBar1->findChild<QAction*>("TAddText"), &QAction::triggered, this,
            &TTabPicture1::AddTexttoPicture1Click);
    connect(AdvToolBar1->findChild<QAction*>("TAddShape1"), &QAction::triggered, this, &TTabPicture1::AddShape1Click);
}

// Choosing a line, ellipse or rectangle only changes the session's object and leaves the mode
// alone. The other items go through the same click handlers as the toolbar.
void TTabPicture1::attachDrawing(const std::function<void(const char*, std::function<void()>)>& on)
{
    on("mnuSetObjecttoLine", [this] { m_draw.setObject(DrawingSession::Line); });
    on("mnuSetObjecttoEllipse", [this] { m_draw.setObject(DrawingSession::Ellipse); });
    on("mnuSetObjecttoRectangle", [this] { m_draw.setObject(DrawingSession::Rectangle); });
    on("mnuSetObjecttoDrawColor", [this] { SetObjecttoDrawColor1Click(); });
    on("mnuSetObjecttoDrawThickness", [this] { SetObjecttoDrawThickness1Click(); });
    on("mnuEnableDraw", [this] { EnableDraw1Click(); });
    on("mnuDisableDraw", [this] { DisableDraw1Click(); });
    on("mnuAddTexttoPicture", [this] { AddTexttoPicture1Click(); });
    on("mnuAddShapestoPicture", [this] { AddShape1Click(); });
    // Made checkable so that the setCheck calls in setDrawMode can show which of the pair is in
    // force.
    for (const char* name : {"mnuEnableDraw", "mnuDisableDraw"})
        if (auto* a = m_main->findChild<QAction*>(name))
            a->setCheckable(true);
    // Brings the checks, the bulb icon and the host into line with the session's current mode;
    // false keeps the kind already chosen.
    setDrawMode(m_draw.DrawEnabled, false);
}

// ---- Draw mode on and off

void TTabPicture1::setDrawMode(bool on, bool backToObjects)
{
    // While the guard is set, the enable, disable, add-text and add-shape handlers return at once.
    // A handler reached while the icon and checks are being changed therefore cannot start
    // setDrawMode again.
    m_draw.MenuSyncGuard = true;
    m_draw.setMode(on, backToObjects);
    if (auto* button = AdvToolBar1->findChild<QAction*>("TDrawBtn")) {
        // The bulb bitmaps come from the program folder; when the file is missing, a standard
        // style icon stands in.
        const QString glyph = QDir(m_g.ProgramFolder).filePath(on ? "Bmps/BulbOn.Bmp" : "Bmps/BulbOff.Bmp");
        button->setIcon(QFile::exists(glyph)
                            ? QIcon(glyph)
                            : style()->standardIcon(on ? QStyle::SP_DialogYesButton : QStyle::SP_FileDialogNewFolder));
        button->setCheckable(true);
        button->setChecked(on);
    }
    setCheck("mnuEnableDraw", on);
    setCheck("mnuDisableDraw", !on);
    // Leaving draw mode also resets the view's draw outline, as drawAt does before each drawing.
    if (!on)
        Image1->setDrawOutline(-1);
    // Called after the session has changed, so the host sees the new mode.
    m_host.drawModeChanged(on);
    m_draw.MenuSyncGuard = false;
}

// The menu item, and through TDrawBtn2Click the toolbar bulb, flips the current mode rather than
// forcing it on.
void TTabPicture1::EnableDraw1Click()
{
    if (m_draw.MenuSyncGuard)
        return;
    // The item toggles: it was checked when draw mode was on.
    setDrawMode(!m_draw.DrawEnabled, false);
}

// Unlike the toggle, this passes true for backToObjects.
void TTabPicture1::DisableDraw1Click()
{
    if (m_draw.MenuSyncGuard)
        return;
    setDrawMode(false, true);
}

void TTabPicture1::TDrawBtn2Click()
{
    EnableDraw1Click();
}

// A cancelled picker returns no colour, and the current draw colour is kept.
void TTabPicture1::SetObjecttoDrawColor1Click()
{
    if (const std::optional<QColor> colour = m_prompter.pickColor(this, m_draw.DrawColor))
        m_draw.DrawColor = *colour;
}

void TTabPicture1::SetObjecttoDrawThickness1Click()
{
    // The dialog opens with the current pen width, and whatever it returns becomes the new width.
    m_draw.PenWidth = NewValue1->run(m_draw.PenWidth);
}

// The kind is set before draw mode is entered, so the session already knows it is text. The text
// itself is drawn later, at the next click, by drawAt. Cancelling leaves draw mode with
// backToObjects set.
void TTabPicture1::AddTexttoPicture1Click()
{
    if (m_draw.MenuSyncGuard)
        return;
    m_draw.DrawKind = DrawingSession::Kind::Text;
    setDrawMode(true, false);
    if (AddText1->exec() != QDialog::Accepted) {
        setDrawMode(false, true);
        return;
    }
    m_draw.TextFont = AddText1->textFont();
    // QFont reports -1 for whichever size was not set. A font sized as 24 pixels has point size
    // -1, so 24 is stored.
    m_g.TextFontSize = m_draw.TextFont.pointSize() > 0 ? m_draw.TextFont.pointSize() : m_draw.TextFont.pixelSize();
    m_draw.TextStyleCode = AddText1->textStyleCode();
}

// Same order as for text: set the kind, enter draw mode, run the dialog. Cancelling leaves draw
// mode, and accepting keeps the chosen band styles for the next click.
void TTabPicture1::AddShape1Click()
{
    if (m_draw.MenuSyncGuard)
        return;
    m_draw.DrawKind = DrawingSession::Kind::Shape;
    setDrawMode(true, false);
    if (AddShape1->exec() != QDialog::Accepted) {
        setDrawMode(false, true);
        return;
    }
    m_draw.InnerBandStyle = AddShape1->innerBandStyle();
    m_draw.OuterBandStyle = AddShape1->outerBandStyle();
}

// ---- Drawing what the session says

void TTabPicture1::drawInto(const std::function<void(QImage&)>& draw)
{
    // The callback draws on a copy, which QImage's implicit sharing detaches. If the callback
    // throws, the document, the view and the version history are left as they were. When it
    // succeeds, the view is refreshed, and recordEdit stores a version and marks the picture
    // modified.
    QImage picture = m_doc.picture();
    draw(picture);
    m_doc.replacePicture(picture);
    Image1->setPicture(m_doc.picture());
    recordEdit();
}

// bitmap is the click point in picture coordinates. It places text and shapes; lines, ellipses and
// rectangles use the drag's start and end points kept by the session instead.
void TTabPicture1::drawAt(QPoint bitmap)
{
    Image1->setDrawOutline(-1);
    if (!m_doc.hasPicture())
        return;
    // The lambdas capture by reference, which is sound because drawInto calls them before it
    // returns.
    const DrawingSession& d = m_draw;
    if (d.DrawKind == DrawingSession::Kind::Object) {
        const QRgb colour = d.DrawColor.rgb();
        // The session's object number is converted straight into the drawing library's object
        // kind.
        const auto kind = draw::ObjectKind(d.DrawObject);
        drawInto([&](QImage& picture) { draw::drawObject(picture, kind, d.start(), d.end(), colour, d.PenWidth); });
    } else if (d.DrawKind == DrawingSession::Kind::Text) {
        draw::TextSpec spec;
        spec.text = m_g.TextToDraw;
        spec.font = d.TextFont;
        spec.colour = rgbOf(m_g.TextColor);
        spec.shadow = rgbOf(m_g.TextShadowColor);
        spec.highlight = rgbOf(m_g.TextHighlightColor);
        spec.style = draw::TextStyle(d.TextStyleCode);
        // Measured with the shadow depth the text is drawn with, so the shadow fits its box.
        spec.shadowX = spec.shadowY = 10;
        // placeText takes the click point, the measured text size and the dialog's line count, and
        // returns where the text goes and the rectangle around it.
        const TextPlacement place =
            placeText(bitmap, draw::textWidth(spec), draw::textHeight(spec), AddText1->lineCount());
        // The frame is drawn before the text, so the text lies on top of it. The frame uses the
        // session's pen width.
        const bool frame = m_g.TextRectangle;
        const QRgb frameColour = rgbOf(m_g.TextRectangleColor);
        drawInto([&](QImage& picture) {
            if (frame) {
                const QRect r = place.frame;
                draw::drawObject(picture, draw::ObjectKind::Rectangle, r.topLeft(), r.bottomRight(), frameColour,
                                 d.PenWidth);
            }
            draw::drawText(picture, place.text, spec);
        });
    } else if (d.DrawKind == DrawingSession::Kind::Shape) {
        draw::ShapeSpec spec;
        spec.code = m_g.ShapeKind;
        spec.box = QRect(bitmap, QSize(m_g.ShapeWidth, m_g.ShapeHeight));
        spec.fill = rgbOf(m_g.ShapeColor);
        spec.border = rgbOf(m_g.ShapeBorderColor);
        spec.borderThickness = 2;
        spec.inner = draw::BandStyle(d.InnerBandStyle);
        spec.innerHighlight = rgbOf(m_g.ShapeInnerBandColor);
        spec.outer = draw::BandStyle(d.OuterBandStyle);
        spec.outerHighlight = rgbOf(m_g.ShapeOuterBandColor);
        spec.opaqueBackground = false;
        spec.shadowX = spec.shadowY = 0;
        // QRect::isEmpty is true when the stored width or height is zero or less; then nothing is
        // drawn and no version is recorded.
        if (spec.box.isEmpty())
            return;
        // A failure raised inside drawShape stops drawInto before the picture is replaced, so only
        // the message results.
        try {
            drawInto([&](QImage& picture) { draw::drawShape(picture, spec); });
        } catch (const std::exception& e) {
            showError("Error", QString::fromUtf8(e.what()));
        }
    }
}

// The frame list is cleared, so the view shows the new still picture alone. No snapshot is taken
// and the modified flag is not set here.
void TTabPicture1::installNewPicture(const QImage& picture)
{
    m_doc.setPicture(picture);
    Image1->setFrames({});
    Image1->setPicture(m_doc.picture());
    Image1->show();
    refreshSelection();
    m_host.pictureChanged();
}

} // namespace pictures
