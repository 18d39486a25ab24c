// The picture tab's editing commands. Each is a row of the command table (pictures/model/
// editcommands): the tab asks the row's dialog for the values, runs the row's catalogue
// operation through the document (which confines it to the selection), and records by the
// row's rule.

#include "imaging/codecs/codecs.h"
#include "pictures/adjust/adjustdialogs.h"
#include "pictures/adjust/resizedialog.h"
#include "pictures/effects/addeffect.h"
#include "pictures/model/effectcatalogue.h"
#include "pictures/ui/pictureview.h"
#include "pictures/ui/tabpicture.h"
#include "uikit/prompter.h"
#include "uikit/waitcursor.h"

#include <QAction>
#include <QToolBar>

namespace pictures {

namespace ops = imaging::ops;

// Rows with no button name are reached only through their menu items. Each connected lambda keeps
// a reference to its row from editCommands().
void TTabPicture1::buildEditing()
{
    DlgColor1 = new ColorDialogs(m_g, this);
    DlgImage1 = new ImageDialogs(m_g, this);
    ReSize1 = new TReSize1(m_g, this);
    auto help = [this](const QString& page) { m_host.showHelpTopic(page); };
    DlgColor1->showHelp = help;
    DlgImage1->showHelp = help;
    ReSize1->showHelp = help;
    // Lets the resize dialog tell the host when the picture size has changed.
    ReSize1->pictureResized = [this] { m_host.pictureResized(); };
    for (const EditCommand& c : editCommands())
        if (!c.button.isEmpty())
            if (auto* a = AdvToolBar1->findChild<QAction*>(c.button))
                connect(a, &QAction::triggered, this, [this, &c] { runCommand(c); });
    connect(AdvToolBar1->findChild<QAction*>("TRemoveRedEyeBtn"), &QAction::triggered, this,
            &TTabPicture1::RemoveRedEye1Click);
}

// The Latin-1 name is a temporary that lives only until the call returns, so on must use or copy
// it during the call. Red-eye removal is not a table row and is bound separately.
void TTabPicture1::attachEditing(const std::function<void(const char*, std::function<void()>)>& on)
{
    for (const EditCommand& c : editCommands())
        on(c.menu.toLatin1().constData(), [this, &c] { runCommand(c); });
    on("mnuRemoveRedEye", [this] { RemoveRedEye1Click(); });
}

// The snapshot comes first, so the new version holds the edited picture; the host is told last,
// after the flag is set.
void TTabPicture1::recordEdit()
{
    SaveSnapshot();
    m_g.PictureModified = true;
    m_host.pictureChanged();
}

// An unknown operation name or a missing picture returns false without any message. The wait
// cursor lasts only for the operation itself.
bool TTabPicture1::runEdit(const QString& op, const ops::ParamValues& values, const QString& errorPrefix)
{
    const ops::Descriptor* descriptor = ops::findOperation(op);
    if (!m_doc.hasPicture() || !descriptor)
        return false;
    try {
        uikit::WaitCursor wait;
        m_doc.applyOperation(*descriptor, values);
    } catch (const std::exception& e) {
        showError("Error", errorPrefix + QString::fromUtf8(e.what()));
        return false;
    }
    pictureEdited();
    return true;
}

// Whether a selection exists is read once, before the dialog runs. That value decides both the
// wait cursor and the recording rule. With waits and waitsOnlyWithSelection both set and no
// selection, no wait cursor is shown.
void TTabPicture1::runCommand(const EditCommand& c)
{
    if (!m_doc.hasPicture())
        return;
    const ops::Descriptor& op = *ops::findOperation(c.op);
    const bool selection = m_doc.hasRegion();
    Asked asked;
    try {
        asked = askValues(c, op);
        if (asked.confirmed) {
            uikit::WaitCursor wait(c.waits && (selection || !c.waitsOnlyWithSelection));
            applyCommand(c, op, asked.values);
        }
    } catch (const std::exception& e) {
        Image1->setPicture(m_doc.picture());
        // The resize dialog's errors leave the picture as it was, without a message.
        if (c.dialog != EditDialog::Resize) {
            showError("Error", c.errorPrefix + QString::fromUtf8(e.what()));
            return;
        }
    }
    Image1->setPicture(m_doc.picture());
    refreshSelection();
    if (records(c.recording, selection, asked.shown, asked.confirmed))
        recordEdit();
}

// When the operation yields a count, the count is shown and the function returns before the
// colour-resolution step.
void TTabPicture1::applyCommand(const EditCommand& c, const ops::Descriptor& op, const ops::ParamValues& values)
{
    const bool selection = m_doc.hasRegion();
    const ops::Result result = m_doc.applyOperation(op, values);
    if (result.value) {
        m_prompter.inform(this, "Unique Colors",
                          QString(selection ? "Region contains %1 unique colors" : "Bitmap contains %1 unique colors")
                              .arg(*result.value));
        return;
    }
    // For a selection, the operation is run a second time with the same values on the whole
    // picture.
    if (c.dialog == EditDialog::ColourRes && selection) {
        // A picture has one depth: the whole picture takes the new one (and, at 8 bits or
        // fewer, the palette built for the area); the area's pixels are already converted.
        m_doc.replacePicture(ops::apply(op, m_doc.picture(), values).image);
    }
}

// The work piece is captured by value, so the dialog's picture source keeps its own copy.
TTabPicture1::Asked TTabPicture1::askValues(const EditCommand& c, const ops::Descriptor& op)
{
    const bool selection = m_doc.hasRegion();
    // A dialog previews what the operation works on: the selection's pixels or the picture.
    const QImage piece = m_doc.workPiece();
    const AttachedPicture attached{[piece] { return piece; }, nullptr};
    auto dialogResult = [](int result) { return Asked{result != kDlgNotCreated, result == kDlgOk, {}}; };
    Asked asked;
    switch (c.dialog) {
    case EditDialog::None:
        // No dialog: the operation's default values, counted as shown and confirmed.
        return {true, true, ops::defaults(op)};
    case EditDialog::ColourValue:
        DlgColor1->Options = kDlgColourOptions;
        DlgColor1->SetImage(attached);
        DlgColor1->startValues(op.id, selection);
        // The values are read even after a cancel; confirmed stays false, so runCommand does not
        // apply them.
        asked = dialogResult(DlgColor1->show(op.id));
        asked.values = DlgColor1->values(op.id);
        return asked;
    case EditDialog::ColourRes:
        return askColourResolution();
    case EditDialog::Geometry:
        DlgImage1->Options = kDlgImageOptions;
        DlgImage1->SetImage(attached);
        DlgImage1->startValues(op.id);
        asked = dialogResult(DlgImage1->show(op.id));
        asked.values = DlgImage1->values(op.id);
        return asked;
    case EditDialog::Resize:
        ReSize1->setPicture(piece);
        ReSize1->exec();
        // The resize dialog always counts as shown, and it is confirmed only if it resized.
        return {true, ReSize1->resized(), ReSize1->values()};
    case EditDialog::FillColour:
        if (const std::optional<QColor> colour = m_prompter.pickColor(this, FillColor)) {
            FillColor = *colour;
            // The chosen colour is kept in FillColor, so the next pick opens at it. A cancel
            // returns an empty Asked, which is neither shown nor confirmed.
            return {true, true, {uint(FillColor.rgb())}};
        }
        return {};
    case EditDialog::Effect:
    case EditDialog::Filter: {
        const bool isEffect = c.dialog == EditDialog::Effect;
        // The global named for the family holds the row's code while the dialog runs and is
        // cleared afterwards.
        QString& name = isEffect ? m_g.EffectName : m_g.FilterName;
        name = c.code;
        std::unique_ptr<EffectDialogBase> dialog;
        if (isEffect)
            dialog = std::make_unique<TAddEffect1>(m_g, this);
        else
            dialog = std::make_unique<TAddFilter1>(m_g, this);
        dialog->showHelp = [this](const QString& page) { m_host.showHelpTopic(page); };
        dialog->setPicture(piece);
        dialog->exec();
        name.clear();
        const EffectEntry* entry = effectEntry(isEffect ? EffectFamily::Effect : EffectFamily::Filter, c.code);
        // Confirmation needs both that no cancel was requested and that the catalogue has an entry
        // for the code. Without an entry the values are empty.
        return {true, !m_g.CancelRequested && entry, entry ? valuesFrom(*entry, m_g) : ops::ParamValues{}};
    }
    }
    return {};
}

// Colours left from the last run are cleared. The bit depth is preset to the picture's own only
// when there is no selection; with a selection, the last chosen depth stays.
TTabPicture1::Asked TTabPicture1::askColourResolution()
{
    DlgColor1->ColorResOptionsMask = 0x3FFFFFFF;
    DlgColor1->Options = kDlgImageOptions;
    DlgColor1->ColorRes.colours.clear();
    const bool selection = m_doc.hasRegion();
    if (!selection)
        DlgColor1->ColorRes.bits = imaging::bitsPerPixelOf(m_doc.picture());
    const QImage piece = m_doc.workPiece();
    DlgColor1->SetImage({[piece] { return piece; }, nullptr});
    const int result = DlgColor1->ShowColorResDlg();
    ops::ColorResParams chosen = DlgColor1->ColorRes;
    // The palette built for the area is the one the whole picture takes.
    if (selection && chosen.bits <= 8 && !chosen.colours.isEmpty())
        chosen.palette = ops::ColorResParams::Palette::User;
    QList<uint> colours;
    for (QRgb c : chosen.colours)
        colours.append(uint(c));
    // The values go in the order bits, palette, dither, colour list, with the list wrapped in a
    // QVariant.
    return {result != kDlgNotCreated,
            result == kDlgOk,
            {chosen.bits, int(chosen.palette), chosen.dither, QVariant::fromValue(colours)}};
}

void TTabPicture1::RemoveRedEye1Click()
{
    if (!m_doc.hasPicture())
        return;
    // The flag is set before the ellipse selection starts, so the circle the user draws can then
    // be filled.
    RedEyePending = true;
    selectArea(PictureDocument::MarkMode::Ellipse);
}

} // namespace pictures
