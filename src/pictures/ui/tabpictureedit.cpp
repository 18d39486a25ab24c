// The picture tab's editing commands: geometry and colour adjustments, effects and filters.
// Every command works on the selected area when there is one (the document lifts it into a
// work copy and puts the result back) and on the whole picture otherwise.

#include "imaging/codecs/codecs.h"
#include "imaging/ops/colorres.h"
#include "imaging/ops/colour.h"
#include "imaging/ops/geometry.h"
#include "pictures/adjust/adjustdialogs.h"
#include "pictures/adjust/resizedialog.h"
#include "pictures/effects/addeffect.h"
#include "pictures/effects/addfilter.h"
#include "pictures/effects/effectops.h"
#include "pictures/ui/pictureview.h"
#include "pictures/ui/tabpicture.h"
#include "uikit/prompter.h"
#include "uikit/waitcursor.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace pictures {

namespace ops = imaging::ops;

namespace {
const QString kYourApplication = QStringLiteral("An error occured in your application, \n");
const QString kApplication = QStringLiteral("An error occured in application, \n");
const QString kComponent = QStringLiteral("An error occured in Imaging Component, \n");
const QString kEditingHelp = QStringLiteral("editing pictures and images.htm");

QString what(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}
} // namespace

void TTabPicture1::buildEditing()
{
    DlgColor1 = new ColorDialogs(m_g, this);
    DlgImage1 = new ImageDialogs(m_g, this);
    ReSize1 = new TReSize1(m_g, this);
    auto help = [this](const QString& page) { m_host.showHelpTopic(page); };
    DlgColor1->showHelp = help;
    DlgImage1->showHelp = help;
    ReSize1->showHelp = help;
    ReSize1->pictureResized = [this] { m_host.pictureResized(); };
}

void TTabPicture1::attachEditing(const std::function<void(const char*, std::function<void()>)>& on)
{
    const struct
    {
        const char* menu;
        const char* button;
        void (TTabPicture1::*handler)();
    } commands[] = {
        {"mnuFlipImage", "FlipBtn", &TTabPicture1::FlipImage1Click},
        {"mnuReverseImage", nullptr, &TTabPicture1::ReverseImage1Click},
        {"mnuInvertColor", nullptr, &TTabPicture1::InvertColor1Click},
        {"mnuStretchIntensity", nullptr, &TTabPicture1::StretchIntensity1Click},
        {"mnuBrightness", "TBrightBtn", &TTabPicture1::TBrightBtn2Click},
        {"mnuContrast", "TContrastBtn", &TTabPicture1::Contrast1Click},
        {"mnuHue", nullptr, &TTabPicture1::Hue1Click},
        {"mnuSaturation", nullptr, &TTabPicture1::Saturation1Click},
        {"mnuGammaCorrect", "GammaBtn", &TTabPicture1::GammaCorrect1Click},
        {"mnuIntensityDetect", nullptr, &TTabPicture1::IntensityDetect1Click},
        {"mnuResolution", "ReslBtn", &TTabPicture1::Resolution1Click},
        {"mnuRotateImage", "TRotateBtn", &TTabPicture1::Rotate1Click},
        {"mnuShearImage", nullptr, &TTabPicture1::ShearImage1Click},
        {"mnuResizeImage", "TResizeBtn", &TTabPicture1::ResizeImage1Click},
        {"mnuCountNumberofUniqueColors", nullptr, &TTabPicture1::CountNumberofUniqueColors1Click},
        {"mnuFillAreawithSelectedColor", nullptr, &TTabPicture1::FillAreawithSelectedColor1Click},
        {"mnuRemoveRedEye", "TRemoveRedEyeBtn", &TTabPicture1::RemoveRedEye1Click},
    };
    for (const auto& c : commands) {
        auto handler = c.handler;
        on(c.menu, [this, handler] { (this->*handler)(); });
    }
    const struct
    {
        const char* menu;
        const char* code;
        bool filter;
    } dialogs[] = {
        {"mnuPosterize", "P", false},
        {"mnuMosiac", "C", false},
        {"mnuAverage", "A", false},
        {"mnuMedian", "M", false},
        {"mnuSharpen", "S", false},
        {"mnuAddNoise", "N", false},
        {"mnuOilify", "O", false},
        {"mnuEmboss", "E", true},
        {"mnuGradient", "G", true},
        {"mnuLaplacian", "L", true},
        {"mnuSobel", "S", true},
        {"mnuPrewitt", "P", true},
        {"mnuShiftandDifference", "D", true},
        {"mnuLineSegment", "I", true},
    };
    for (const auto& d : dialogs) {
        const QString code = d.code;
        if (d.filter)
            on(d.menu, [this, code] { runFilter(code); });
        else
            on(d.menu, [this, code] { runEffect(code); });
    }
}

// ---- Frame shared by the commands

AttachedPicture TTabPicture1::wholePicture()
{
    // A dialog that applies its change itself replaces the picture as an edit of the caller's.
    return {[this] { return m_doc.picture(); },
            [this](const QImage& changed) {
                m_doc.replacePicture(changed);
                Image1->setPicture(m_doc.picture());
            }};
}

void TTabPicture1::editArea(const std::function<QImage(const QImage&)>& edit,
                            const std::function<QImage(const QImage&)>& shapeEdit)
{
    m_doc.applyOperation(edit, shapeEdit);
    Image1->setPicture(m_doc.picture());
    refreshSelection();
}

void TTabPicture1::recordEdit()
{
    SaveSnapshot();
    m_g.PictureModified = true;
    m_host.pictureChanged();
}

// ---- Commands without a dialog

void TTabPicture1::FlipImage1Click()
{
    runEdit([](const QImage& p) { return ops::flip(p); }, kYourApplication);
}

void TTabPicture1::ReverseImage1Click()
{
    runEdit([](const QImage& p) { return ops::reverse(p); }, kYourApplication);
}

void TTabPicture1::InvertColor1Click()
{
    runEdit([](const QImage& p) { return ops::invert(p); }, kYourApplication);
}

void TTabPicture1::StretchIntensity1Click()
{
    runEdit([](const QImage& p) { return ops::stretchIntensity(p); }, kApplication);
}

// ---- Colour dialogs

void TTabPicture1::runColorDialog(int (ColorDialogs::*show)(), const std::function<QImage(const QImage&)>& operation,
                                  Recording recording, const QString& errorPrefix,
                                  const std::function<void()>& beforeShowWithSelection)
{
    if (!m_doc.hasPicture())
        return;
    const bool selection = m_doc.hasRegion();
    int result = kDlgNotCreated;
    try {
        if (selection) {
            DlgColor1->Options = kDlgColourOptions;
            editArea([&](const QImage& work) {
                DlgColor1->SetImage({[work] { return work; }, nullptr});
                if (beforeShowWithSelection)
                    beforeShowWithSelection();
                result = (DlgColor1->*show)();
                if (result != kDlgOk)
                    return work;
                uikit::WaitCursor wait;
                return operation(work);
            });
        } else {
            DlgColor1->Options = kDlgColourOptions + kDlgApplyItself;
            DlgColor1->SetImage(wholePicture());
            result = (DlgColor1->*show)();
        }
    } catch (const std::exception& e) {
        showError("Error", errorPrefix + what(e));
        return;
    }
    bool record = false;
    switch (recording) {
    case Recording::Always:
        record = result != kDlgNotCreated;
        break;
    case Recording::OnOk:
        record = result == kDlgOk;
        break;
    case Recording::OnOkWithSelection:
        record = selection ? result == kDlgOk : result != kDlgNotCreated;
        break;
    }
    if (record)
        recordEdit();
}

void TTabPicture1::TBrightBtn2Click()
{
    DlgColor1->Change = 0;
    runColorDialog(
        &ColorDialogs::ShowBrightnessDlg, [this](const QImage& p) { return ops::intensity(p, {DlgColor1->Change}); },
        Recording::Always, kApplication);
}

void TTabPicture1::Contrast1Click()
{
    DlgColor1->Change = 0;
    runColorDialog(
        &ColorDialogs::ShowContrastDlg, [this](const QImage& p) { return ops::contrast(p, {DlgColor1->Change}); },
        Recording::OnOk, kApplication);
}

void TTabPicture1::Hue1Click()
{
    DlgColor1->Angle = 0;
    runColorDialog(
        &ColorDialogs::ShowHueDlg, [this](const QImage& p) { return ops::hue(p, {DlgColor1->Angle}); }, Recording::OnOk,
        kComponent);
}

void TTabPicture1::Saturation1Click()
{
    DlgColor1->Change = 0;
    runColorDialog(
        &ColorDialogs::ShowSaturationDlg, [this](const QImage& p) { return ops::saturation(p, {DlgColor1->Change}); },
        Recording::OnOkWithSelection, kApplication);
}

void TTabPicture1::GammaCorrect1Click()
{
    DlgColor1->GammaRed = DlgColor1->GammaGreen = DlgColor1->GammaBlue = 150;
    // Each channel takes its own value, as the dialog shows them; with a selection the three
    // start at 100, which leaves the area as it is until the user moves them.
    runColorDialog(
        &ColorDialogs::ShowGammaAdjustmentDlg,
        [this](const QImage& p) {
            return ops::gammaCorrectChannels(p, DlgColor1->GammaRed, DlgColor1->GammaGreen, DlgColor1->GammaBlue);
        },
        Recording::Always, kApplication,
        [this] { DlgColor1->GammaRed = DlgColor1->GammaGreen = DlgColor1->GammaBlue = 100; });
}

void TTabPicture1::IntensityDetect1Click()
{
    DlgColor1->Detect = ops::IntensityDetectParams{128, 255, 0xff000000, 0xffffffff, 0};
    runColorDialog(
        &ColorDialogs::ShowIntensityDetectDlg,
        [this](const QImage& p) { return ops::intensityDetect(p, DlgColor1->Detect); }, Recording::OnOk, kComponent);
}

void TTabPicture1::Resolution1Click()
{
    if (!m_doc.hasPicture())
        return;
    DlgColor1->ColorResOptionsMask = 0x3FFFFFFF;
    try {
        if (m_doc.hasRegion()) {
            DlgColor1->Options = kDlgImageOptions;
            int result = kDlgNotCreated;
            ops::ColorResParams chosen;
            editArea([&](const QImage& work) {
                DlgColor1->ColorRes.colours.clear();
                DlgColor1->SetImage({[work] { return work; }, nullptr});
                result = DlgColor1->ShowColorResDlg();
                if (result != kDlgOk)
                    return work;
                chosen = DlgColor1->ColorRes;
                if (chosen.bits <= 8 && !chosen.colours.isEmpty())
                    chosen.palette = ops::ColorResParams::Palette::User;
                return ops::colorRes(work, chosen);
            });
            if (result != kDlgOk)
                return;
            // A picture has one depth: the whole picture takes the new one (and, at 8 bits or
            // fewer, the palette built for the area); the area's pixels are already converted.
            m_doc.replacePicture(ops::colorRes(m_doc.picture(), chosen));
            Image1->setPicture(m_doc.picture());
            refreshSelection();
            recordEdit();
        } else {
            DlgColor1->ColorRes.bits = imaging::bitsPerPixelOf(m_doc.picture());
            DlgColor1->ColorRes.colours.clear();
            DlgColor1->Options = kDlgImageOptions + kDlgApplyItself;
            DlgColor1->SetImage(wholePicture());
            if (DlgColor1->ShowColorResDlg() == kDlgOk)
                recordEdit();
        }
    } catch (const std::exception& e) {
        showError("Error", what(e));
    }
}

// ---- Rotate and shear

void TTabPicture1::runImageDialog(int (ImageDialogs::*show)(),
                                  const std::function<QImage(const QImage&, QRgb fill)>& operation)
{
    if (!m_doc.hasPicture())
        return;
    int result = kDlgNotCreated;
    try {
        if (m_doc.hasRegion()) {
            DlgImage1->Options = kDlgImageOptions;
            editArea(
                [&](const QImage& work) {
                    DlgImage1->SetImage({[work] { return work; }, nullptr});
                    result = (DlgImage1->*show)();
                    if (result != kDlgOk)
                        return work;
                    uikit::WaitCursor wait;
                    return operation(work, DlgImage1->Fill);
                },
                // The selection's shape turns with the pixels; what the turn uncovers is outside it.
                [&](const QImage& mask) { return result == kDlgOk ? operation(mask, 0xff000000) : mask; });
        } else {
            DlgImage1->Options = kDlgImageOptions + kDlgApplyItself;
            DlgImage1->SetImage(wholePicture());
            result = (DlgImage1->*show)();
        }
    } catch (const std::exception& e) {
        showError("Error", kApplication + what(e));
        return;
    }
    if (result != kDlgNotCreated)
        recordEdit();
}

void TTabPicture1::Rotate1Click()
{
    DlgImage1->Angle = 0;
    DlgImage1->Resize = true;
    runImageDialog(&ImageDialogs::ShowRotateDlg, [this](const QImage& p, QRgb fill) {
        return ops::rotate(p, {DlgImage1->Angle, DlgImage1->Resize, fill});
    });
}

void TTabPicture1::ShearImage1Click()
{
    DlgImage1->Angle = 0;
    DlgImage1->Horizontal = true;
    runImageDialog(&ImageDialogs::ShowShearDlg, [this](const QImage& p, QRgb fill) {
        return ops::shear(p, {DlgImage1->Angle, DlgImage1->Horizontal, fill});
    });
}

// ---- Resize

void TTabPicture1::ResizeImage1Click()
{
    if (!m_doc.hasPicture())
        return;
    try {
        editArea([this](const QImage& work) {
            ReSize1->setPicture(work);
            ReSize1->exec();
            return ReSize1->result();
        });
    } catch (const std::exception&) {
        // The resize dialog ignores its errors: the picture stays as it was.
    }
    // Counts as a change even when cancelled: the user may have meant to keep the size.
    recordEdit();
}

// ---- Colours of the picture

void TTabPicture1::CountNumberofUniqueColors1Click()
{
    if (!m_doc.hasPicture())
        return;
    qint64 count = 0;
    try {
        uikit::WaitCursor wait;
        if (m_doc.hasRegion())
            count = ops::colorCount(m_doc.picture(), &m_doc.region());
        else
            count = ops::colorCount(m_doc.picture());
    } catch (const std::exception& e) {
        showError("Error", what(e));
        return;
    }
    if (m_doc.hasRegion()) {
        m_prompter.inform(this, "Unique Colors", QString("Region contains %1 unique colors").arg(count));
        // The area went through region processing, which counts as an edit.
        editArea([](const QImage& work) { return work; });
        recordEdit();
    } else {
        m_prompter.inform(this, "Unique Colors", QString("Bitmap contains %1 unique colors").arg(count));
    }
}

void TTabPicture1::FillAreawithSelectedColor1Click()
{
    if (!m_doc.hasPicture())
        return;
    const std::optional<QColor> colour = m_prompter.pickColor(this, FillColor);
    if (!colour)
        return;
    FillColor = *colour;
    try {
        const QRgb rgb = FillColor.rgb();
        editArea([rgb](const QImage& work) { return ops::fill(work, rgb); });
    } catch (const std::exception& e) {
        showError("Error", what(e));
        return;
    }
    recordEdit();
}

void TTabPicture1::RemoveRedEye1Click()
{
    if (!m_doc.hasPicture())
        return;
    RedEyePending = true;
    selectArea(PictureDocument::MarkMode::Ellipse);
}

// ---- Effects and filters

void TTabPicture1::runEffect(const QString& code)
{
    if (!m_doc.hasPicture())
        return;
    m_g.EffectName = code;
    TAddEffect1 dialog(m_g, this);
    dialog.showHelp = [this](const QString& page) { m_host.showHelpTopic(page); };
    // Average, median and oilify take long on big pictures; noise only with a selection.
    const bool hourglass = code == "A" || code == "M" || code == "O" || (code == "N" && m_doc.hasRegion());
    try {
        editArea([&](const QImage& work) {
            dialog.setPicture(work);
            dialog.exec();
            if (m_g.CancelRequested)
                return work;
            uikit::WaitCursor wait(hourglass);
            return applyEffect(code, m_g, work);
        });
        if (!m_g.CancelRequested)
            recordEdit();
    } catch (const std::exception& e) {
        showError("Error", what(e));
    }
    m_g.EffectName.clear();
}

void TTabPicture1::runFilter(const QString& code)
{
    if (!m_doc.hasPicture())
        return;
    m_g.FilterName = code;
    TAddFilter1 dialog(m_g, this);
    dialog.showHelp = [this](const QString& page) { m_host.showHelpTopic(page); };
    try {
        editArea([&](const QImage& work) {
            dialog.setPicture(work);
            dialog.exec();
            if (m_g.CancelRequested)
                return work;
            uikit::WaitCursor wait;
            return applyFilter(code, m_g, work);
        });
        if (!m_g.CancelRequested)
            recordEdit();
    } catch (const std::exception& e) {
        showError("Error", what(e));
    }
    m_g.FilterName.clear();
}

} // namespace pictures
