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
QRgb rgbOf(core::TColor colour)
{
    return core::resolveColor(colour, QApplication::palette()).rgb();
}
} // namespace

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
        if (!m_main)
            return;
        for (const char* name : {"mnuCopy", "mnuCut", "mnuPaste"})
            if (auto* a = m_main->findChild<QAction*>(name))
                a->setEnabled(!active);
    });
    connect(AdvToolBar1->findChild<QAction*>("TDrawBtn"), &QAction::triggered, this, &TTabPicture1::TDrawBtn2Click);
    connect(AdvToolBar1->findChild<QAction*>("TAddText"), &QAction::triggered, this,
            &TTabPicture1::AddTexttoPicture1Click);
    connect(AdvToolBar1->findChild<QAction*>("TAddShape1"), &QAction::triggered, this, &TTabPicture1::AddShape1Click);
}

void TTabPicture1::attachDrawing(const std::function<void(const char*, std::function<void()>)>& on)
{
    on("mnuSetObjecttoLine", [this] { SetObjecttoLine1Click(); });
    on("mnuSetObjecttoEllipse", [this] { SetObjecttoEllipse1Click(); });
    on("mnuSetObjecttoRectangle", [this] { SetObjecttoRectangle1Click(); });
    on("mnuSetObjecttoDrawColor", [this] { SetObjecttoDrawColor1Click(); });
    on("mnuSetObjecttoDrawThickness", [this] { SetObjecttoDrawThickness1Click(); });
    on("mnuEnableDraw", [this] { EnableDraw1Click(); });
    on("mnuDisableDraw", [this] { DisableDraw1Click(); });
    on("mnuAddTexttoPicture", [this] { AddTexttoPicture1Click(); });
    on("mnuAddShapestoPicture", [this] { AddShape1Click(); });
    for (const char* name : {"mnuEnableDraw", "mnuDisableDraw"})
        if (auto* a = m_main->findChild<QAction*>(name))
            a->setCheckable(true);
    setDrawMode(DrawEnabled, false);
}

// ---- Draw mode on and off

void TTabPicture1::setDrawMode(bool on, bool backToObjects)
{
    MenuSyncGuard = true;
    DrawEnabled = on;
    if (!on && backToObjects)
        DrawKind = "Object";
    if (auto* button = AdvToolBar1->findChild<QAction*>("TDrawBtn")) {
        const QString glyph = QDir(m_g.ProgramFolder).filePath(on ? "Bmps/BulbOn.Bmp" : "Bmps/BulbOff.Bmp");
        button->setIcon(QFile::exists(glyph)
                            ? QIcon(glyph)
                            : style()->standardIcon(on ? QStyle::SP_DialogYesButton : QStyle::SP_FileDialogNewFolder));
        button->setCheckable(true);
        button->setChecked(on);
    }
    setCheck("mnuEnableDraw", on);
    setCheck("mnuDisableDraw", !on);
    if (!on) {
        DrawGestureActive = false;
        Image1->setDrawOutline(-1);
    }
    m_host.drawModeChanged(on);
    MenuSyncGuard = false;
}

void TTabPicture1::EnableDraw1Click()
{
    if (MenuSyncGuard)
        return;
    // The item toggles: it was checked when draw mode was on.
    setDrawMode(!DrawEnabled, false);
}

void TTabPicture1::DisableDraw1Click()
{
    if (MenuSyncGuard)
        return;
    setDrawMode(false, true);
}

void TTabPicture1::TDrawBtn2Click()
{
    if (MenuSyncGuard)
        return;
    setDrawMode(!DrawEnabled, false);
}

void TTabPicture1::SetObjecttoLine1Click()
{
    DrawKind = "Object";
    DrawObject = 1;
}

void TTabPicture1::SetObjecttoEllipse1Click()
{
    DrawKind = "Object";
    DrawObject = 0;
}

void TTabPicture1::SetObjecttoRectangle1Click()
{
    DrawKind = "Object";
    DrawObject = 2;
}

void TTabPicture1::SetObjecttoDrawColor1Click()
{
    if (const std::optional<QColor> colour = m_prompter.pickColor(this, DrawColor))
        DrawColor = *colour;
}

void TTabPicture1::SetObjecttoDrawThickness1Click()
{
    PenWidth = NewValue1->run(PenWidth);
}

void TTabPicture1::AddTexttoPicture1Click()
{
    if (MenuSyncGuard)
        return;
    DrawKind = "Text";
    setDrawMode(true, false);
    if (AddText1->exec() != QDialog::Accepted) {
        setDrawMode(false, true);
        return;
    }
    TextFont = AddText1->textFont();
    m_g.TextFontSize = TextFont.pointSize() > 0 ? TextFont.pointSize() : TextFont.pixelSize();
    TextStyleCode = AddText1->textStyleCode();
}

void TTabPicture1::AddShape1Click()
{
    if (MenuSyncGuard)
        return;
    DrawKind = "Shape";
    setDrawMode(true, false);
    if (AddShape1->exec() != QDialog::Accepted) {
        setDrawMode(false, true);
        return;
    }
    InnerBandStyle = AddShape1->innerBandStyle();
    OuterBandStyle = AddShape1->outerBandStyle();
}

// ---- Gestures

void TTabPicture1::Draw_MouseDown(QPoint bitmap)
{
    DrawStart = DrawEnd = bitmap;
    FirstDrawMove = true;
    DrawGestureActive = true;
}

void TTabPicture1::Draw_MouseMove(QPoint bitmap)
{
    if (DrawKind != "Object")
        return;
    m_host.setStatusPanel(3, QString("Mouse X = %1, Mouse Y = %2").arg(bitmap.x()).arg(bitmap.y()), 250);
    if (LastButton != Qt::LeftButton || !DrawGestureActive)
        return;
    DrawEnd = bitmap;
    FirstDrawMove = false;
    // The rubber band is painted over the picture by the view; the picture is not touched.
    Image1->setDrawOutline(DrawObject, DrawStart, DrawEnd);
}

void TTabPicture1::drawInto(const std::function<void(QImage&)>& draw)
{
    QImage picture = m_doc.picture();
    draw(picture);
    m_doc.replacePicture(picture);
    Image1->setPicture(m_doc.picture());
    SaveSnapshot();
    m_g.PictureModified = true;
    m_host.pictureChanged();
}

void TTabPicture1::Draw_MouseUp(QPoint bitmap)
{
    if (!DrawGestureActive)
        return;
    DrawGestureActive = false;
    DrawEnd = bitmap;
    Image1->setDrawOutline(-1);
    if (!m_doc.hasPicture())
        return;
    if (DrawKind == "Object") {
        const QRgb colour = DrawColor.rgb();
        const auto kind = draw::ObjectKind(DrawObject);
        drawInto([&](QImage& picture) { draw::drawObject(picture, kind, DrawStart, DrawEnd, colour, PenWidth); });
    } else if (DrawKind == "Text") {
        draw::TextSpec spec;
        spec.text = m_g.TextToDraw;
        spec.font = TextFont;
        spec.colour = rgbOf(m_g.TextColor);
        spec.shadow = rgbOf(m_g.TextShadowColor);
        spec.highlight = rgbOf(m_g.TextHighlightColor);
        spec.style = draw::TextStyle(TextStyleCode);
        // Measured with the shadow depth the text is drawn with, so the shadow fits its box.
        spec.shadowX = spec.shadowY = 10;
        const TextPlacement place =
            placeText(bitmap, draw::textWidth(spec), draw::textHeight(spec), AddText1->lineCount());
        const bool frame = m_g.TextRectangle;
        const QRgb frameColour = rgbOf(m_g.TextRectangleColor);
        drawInto([&](QImage& picture) {
            if (frame) {
                const QRect r = place.frame;
                draw::drawObject(picture, draw::ObjectKind::Rectangle, r.topLeft(), r.bottomRight(), frameColour,
                                 PenWidth);
            }
            draw::drawText(picture, place.text, spec);
        });
    } else if (DrawKind == "Shape") {
        draw::ShapeSpec spec;
        spec.code = m_g.ShapeKind;
        spec.box = QRect(bitmap, QSize(m_g.ShapeWidth, m_g.ShapeHeight));
        spec.fill = rgbOf(m_g.ShapeColor);
        spec.border = rgbOf(m_g.ShapeBorderColor);
        spec.borderThickness = 2;
        spec.inner = draw::BandStyle(InnerBandStyle);
        spec.innerHighlight = rgbOf(m_g.ShapeInnerBandColor);
        spec.outer = draw::BandStyle(OuterBandStyle);
        spec.outerHighlight = rgbOf(m_g.ShapeOuterBandColor);
        spec.opaqueBackground = false;
        spec.shadowX = spec.shadowY = 0;
        if (spec.box.isEmpty())
            return;
        try {
            drawInto([&](QImage& picture) { draw::drawShape(picture, spec); });
        } catch (const std::exception& e) {
            showError("Error", QString::fromUtf8(e.what()));
        }
    }
}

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
