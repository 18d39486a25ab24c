/*
 * Builds and runs the modal adjustment dialogs for colour operations (brightness, contrast, hue,
 * saturation, gamma, intensity detect, colour resolution) and geometry operations (rotate, shear),
 * keeping the chosen values in public fields between showings. The Show* methods hand a Build
 * function to showAndApply or runDialog. That function adds controls to an AdjustDialog and
 * returns a Choice. The Choice's operation factory reads the controls for the live preview, and
 * its store step copies them into the fields on OK. After OK the operation is built once more from
 * the final values and, when Options holds kDlgApplyItself, run on the attached picture at full
 * resolution. startValues, show and values let a caller drive each dialog by its catalogue
 * operation name.
 */
#include "pictures/adjust/adjustdialogs.h"
#include "uikit/waitcursor.h"

#include "imaging/ops/geometry.h"
#include "pictures/adjust/adjustdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <memory>

namespace pictures {

namespace ops = imaging::ops;

namespace {

// An operation on a picture with the values chosen; the same function makes the preview (on
// the reduced copy, cancellable) and the change at full resolution.
using Operation = PreviewRunner::Job;

// What a dialog's controls give back: the operation for the values they hold now, and the
// step that stores those values in the component when the user confirms.
struct Choice
{
    // Called each time the preview needs a job and once more after OK; every call reads the
    // controls as they are at that moment.
    std::function<Operation()> operation;
    // Runs only on OK, so a cancelled dialog leaves the component's fields untouched.
    std::function<void()> store;
};
using Build = std::function<Choice(AdjustDialog&)>;

// What every showing needs from its component.
struct Frame
{
    // Held by reference: a Frame is built as a temporary inside each Show* call and lives only for
    // that call, so the component and its members outlive it.
    core::TGlobals& g;
    QWidget* owner;
    const AttachedPicture& picture;
    const std::function<void(const QString&)>& showHelp;
};

QImage attached(const AttachedPicture& picture)
{
    // An unset getter gives a null image, which runDialog treats as no picture attached.
    return picture.get ? picture.get() : QImage();
}

// Runs the dialog that `build` fills. On OK the values are stored and the operation for them
// is returned; the dialog (and its preview worker) is gone by then, so a full-resolution
// change does not compete with a preview.
int runDialog(const Frame& f, const QString& name, const QString& caption, const Build& build, Operation& chosen)
{
    const QImage picture = attached(f.picture);
    // No picture means nothing to preview, so no dialog is created.
    if (picture.isNull())
        return kDlgNotCreated;
    AdjustDialog dlg(f.g, name, caption, picture, f.owner);
    dlg.showHelp = f.showHelp;
    // Controls are added before the preview job is set, because the job reads them.
    const Choice choice = build(dlg);
    dlg.setPreviewJob(choice.operation);
    // Any result other than Accepted counts as cancel, and the fields stay as they were.
    if (dlg.exec() != QDialog::Accepted)
        return kDlgCancel;
    // The widgets still exist here because dlg lives until this function returns; the operation
    // built next copies their values, so it stays usable after dlg is destroyed.
    choice.store();
    chosen = choice.operation();
    return kDlgOk;
}

// With kDlgApplyItself the dialog changes the attached picture itself.
void applyItself(const AttachedPicture& picture, int options, const Operation& operation)
{
    // Returns quietly unless the flag is set, the picture has both a getter and a setter, and an
    // operation was chosen.
    if (!(options & kDlgApplyItself) || !picture.get || !picture.set || !operation)
        return;
    const QImage full = picture.get();
    if (full.isNull())
        return;
    // The wait cursor lasts until the function returns, covering both the full-resolution run and
    // the set call.
    uikit::WaitCursor wait;
    // Runs with a default Context; the result replaces the attached picture through its setter.
    picture.set(operation(full, ops::Context{}));
}

int showAndApply(const Frame& f, int options, int& lastResult, const QString& name, const QString& caption,
                 const Build& build)
{
    Operation chosen;
    // lastResult is the component's LastResult, so it is updated even on cancel or when no dialog
    // is created.
    lastResult = runDialog(f, name, caption, build, chosen);
    if (lastResult == kDlgOk)
        applyItself(f.picture, options, chosen);
    return lastResult;
}

const ops::Descriptor& catalogue(const char* id)
{
    // Dereferences the registry's result directly, so id must name a registered operation.
    return *ops::findOperation(id);
}

// The operation's preview job for the values `current` gives at the time of the call.
std::function<Operation()> jobFor(const ops::Descriptor& op, std::function<ops::ParamValues()> current)
{
    // The outer lambda is the factory. Each call reads current() once and captures the values by
    // copy in the returned job, so a job keeps its values even if the controls change while it
    // runs. op is held by reference, so the descriptor must outlive every job.
    return [&op, current] {
        return Operation([&op, values = current()](const QImage& image, const ops::Context& ctx) {
            return ops::apply(op, image, values, nullptr, ctx).image;
        });
    };
}

// One value on a slider: brightness, contrast, hue, saturation. Range and steps are the
// operation's first parameter's.
Build singleValue(const char* id, const QString& label, int& value, const QString& hint)
{
    // value refers to the component's field: it seeds the spin and is written back only by store.
    return [=, &value](AdjustDialog& dlg) {
        const ops::Descriptor& op = catalogue(id);
        // Only the operation's first parameter is shown, so preview and result both use this one
        // value.
        QSpinBox* spin = dlg.addValue(label, "ValueSlider", "ValueSpin", op.params[0], value, hint);
        return Choice{jobFor(op, [spin] { return ops::ParamValues{spin->value()}; }),
                      [spin, &value] { value = spin->value(); }};
    };
}

std::function<std::optional<QColor>(QColor)> systemColourDialog(QPointer<QWidget> owner)
{
    // The QPointer becomes null if the owner widget is destroyed, so the colour dialog is then
    // shown without a parent.
    return [owner](QColor initial) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, owner.data());
        // QColorDialog gives an invalid colour when the user cancels; that becomes nullopt, so the
        // caller can tell no colour was chosen.
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    };
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Colour dialogs

ColorDialogs::ColorDialogs(core::TGlobals& g, QWidget* owner)
    : QObject(owner)
    , pickColor(systemColourDialog(owner))
    , m_g(g)
    , m_owner(owner)
{}

void ColorDialogs::SetImage(AttachedPicture picture)
{
    // Replaces the attached picture; later showings preview and change this one.
    m_picture = std::move(picture);
}

int ColorDialogs::ShowBrightnessDlg()
{
    // Brightness edits the "intensity" operation and shares the Change field with contrast and
    // saturation, so startValues decides what each showing starts from.
    return showAndApply(
        {m_g, m_owner, m_picture, showHelp}, Options, LastResult, "BrightnessDlg", tr("Brightness"),
        singleValue("intensity", tr("Brightness:"), Change, tr("Darker to the left, lighter to the right")));
}

int ColorDialogs::ShowContrastDlg()
{
    return showAndApply(
        {m_g, m_owner, m_picture, showHelp}, Options, LastResult, "ContrastDlg", tr("Contrast"),
        singleValue("contrast", tr("Contrast:"), Change, tr("Flatter to the left, more contrast to the right")));
}

int ColorDialogs::ShowHueDlg()
{
    // Hue keeps its own Angle field rather than sharing Change.
    return showAndApply({m_g, m_owner, m_picture, showHelp}, Options, LastResult, "HueDlg", tr("Hue"),
                        singleValue("hue", tr("Hue angle (degrees):"), Angle,
                                    tr("Turns every color around the color wheel by this many degrees")));
}

int ColorDialogs::ShowSaturationDlg()
{
    return showAndApply(
        {m_g, m_owner, m_picture, showHelp}, Options, LastResult, "SaturationDlg", tr("Saturation"),
        singleValue("saturation", tr("Saturation:"), Change, tr("Grayer to the left, more colorful to the right")));
}

int ColorDialogs::ShowGammaAdjustmentDlg()
{
    // The three spins are bound to the gamma operation's first three parameters in red, green,
    // blue order, the same order the preview and store use.
    const Build build = [this](AdjustDialog& dlg) {
        const QString hint = tr("Above 100 lightens the mid-tones of the channel, below 100 darkens them");
        const ops::Descriptor& op = catalogue("gamma");
        QSpinBox* red = dlg.addValue(tr("Red:"), "RedSlider", "RedSpin", op.params[0], GammaRed, hint);
        QSpinBox* green = dlg.addValue(tr("Green:"), "GreenSlider", "GreenSpin", op.params[1], GammaGreen, hint);
        QSpinBox* blue = dlg.addValue(tr("Blue:"), "BlueSlider", "BlueSpin", op.params[2], GammaBlue, hint);
        auto* link = new QCheckBox(tr("Change the three channels together"));
        link->setObjectName("LinkCheck");
        link->setToolTip(tr("Moving one channel moves the other two to the same value"));
        dlg.addRow({}, link);
        dlg.addNote(tr("Gamma in hundredths: 100 leaves a channel as it is."));
        // A linked change sets the other two spins, whose own change must not echo back.
        auto syncing = std::make_shared<bool>(false);
        const QList<QSpinBox*> spins{red, green, blue};
        for (QSpinBox* spin : spins)
            QObject::connect(spin, &QSpinBox::valueChanged, &dlg, [spins, spin, link, syncing](int v) {
                if (!link->isChecked() || *syncing)
                    return;
                *syncing = true;
                for (QSpinBox* other : spins)
                    if (other != spin)
                        other->setValue(v);
                *syncing = false;
            });
        // Checking the link copies red into the other two so they start equal; the handlers those
        // setValue calls fire only set the spins to that same value. Unchecking changes nothing.
        QObject::connect(link, &QCheckBox::toggled, &dlg, [red, green, blue](bool on) {
            if (on) {
                green->setValue(red->value());
                blue->setValue(red->value());
            }
        });
        return Choice{jobFor(op,
                             [red, green, blue] {
                                 return ops::ParamValues{red->value(), green->value(), blue->value()};
                             }),
                      [this, red, green, blue] {
                          GammaRed = red->value();
                          GammaGreen = green->value();
                          GammaBlue = blue->value();
                      }};
    };
    return showAndApply({m_g, m_owner, m_picture, showHelp}, Options, LastResult, "GammaAdjustmentDlg",
                        tr("Gamma Correction"), build);
}

int ColorDialogs::ShowIntensityDetectDlg()
{
    const Build build = [this](AdjustDialog& dlg) {
        auto* channel = new QComboBox;
        channel->setObjectName("ChannelCombo");
        channel->setToolTip(tr("What is measured against the range"));
        channel->addItems({tr("Intensity (all channels)"), tr("Red"), tr("Green"), tr("Blue")});
        // Clamped to the four entries, so a stored channel outside 0 to 3 still selects an item.
        channel->setCurrentIndex(std::clamp(Detect.channel, 0, 3));
        dlg.addRow(tr("Measure:"), channel);
        // Wired to refresh so the preview follows a change of the measured channel.
        QObject::connect(channel, &QComboBox::currentIndexChanged, &dlg, &AdjustDialog::refresh);
        const ops::Descriptor& op = catalogue("intensitydetect");
        // The ranges come from the parameters named "low" and "high", looked up by name rather
        // than by position.
        QSpinBox* low = dlg.addValue(tr("Low:"), "LowSlider", "LowSpin", *op.param("low"), Detect.low,
                                     tr("Lowest value inside the range"));
        QSpinBox* high = dlg.addValue(tr("High:"), "HighSlider", "HighSpin", *op.param("high"), Detect.high,
                                      tr("Highest value inside the range"));
        ColourButton* in = dlg.addColour(tr("Inside the range:"), "InColorBtn", Detect.inColour, pickColor,
                                         tr("Color of the pixels inside the range"));
        ColourButton* out = dlg.addColour(tr("Outside the range:"), "OutColorBtn", Detect.outColour, pickColor,
                                          tr("Color of the pixels outside the range"));
        // Gathers all five controls into one params struct used both for the preview values and
        // for store, so OK stores exactly what was previewed.
        auto current = [channel, low, high, in, out] {
            return ops::IntensityDetectParams{low->value(), high->value(), in->colour(), out->colour(),
                                              channel->currentIndex()};
        };
        return Choice{jobFor(op,
                             [current] {
                                 const ops::IntensityDetectParams p = current();
                                 // Colours go in as uint. The order low, high, in, out, channel
                                 // matches values() and the parameter indexes startValues reads.
                                 return ops::ParamValues{p.low, p.high, uint(p.inColour), uint(p.outColour), p.channel};
                             }),
                      [this, current] { Detect = current(); }};
    };
    return showAndApply({m_g, m_owner, m_picture, showHelp}, Options, LastResult, "IntensityDetectDlg",
                        tr("Intensity Detect"), build);
}

int ColorDialogs::ShowColorResDlg()
{
    using Palette = ops::ColorResParams::Palette;
    const Build build = [this](AdjustDialog& dlg) {
        auto* bits = new QComboBox;
        bits->setObjectName("BitsCombo");
        bits->setToolTip(tr("Bits per pixel of the converted picture"));
        const std::pair<int, QString> bitChoices[] = {{1, tr("1 bit (2 colors)")},
                                                      {2, tr("2 bits (4 colors)")},
                                                      {4, tr("4 bits (16 colors)")},
                                                      {8, tr("8 bits (256 colors)")},
                                                      {16, tr("16 bits (65,536 colors)")},
                                                      {24, tr("24 bits (16.7 million colors)")},
                                                      {32, tr("32 bits (16.7 million colors)")}};
        // Entry i is offered when mask bit 1 << i is set, matching kColorResBits1 to
        // kColorResBits32; each item's data is its bit count.
        for (int i = 0; i < int(std::size(bitChoices)); ++i)
            if (ColorResOptionsMask & (1 << i))
                bits->addItem(bitChoices[i].second, bitChoices[i].first);
        // With no depth bit in the mask the combo still offers the current depth, so it is never
        // empty.
        if (bits->count() == 0)
            bits->addItem(tr("%1 bits").arg(ColorRes.bits), ColorRes.bits);
        // The picture's own depth, or the offered one nearest to it.
        int row = 0;
        // The strict less-than keeps the earlier item on a tie. Example: ColorRes.bits 24 with 8,
        // 16 and 32 offered; 16 and 32 are both 8 away, so 16 is chosen.
        for (int i = 1; i < bits->count(); ++i)
            if (std::abs(bits->itemData(i).toInt() - ColorRes.bits) <
                std::abs(bits->itemData(row).toInt() - ColorRes.bits))
                row = i;
        bits->setCurrentIndex(row);
        dlg.addRow(tr("Color depth:"), bits);

        auto* palette = new QComboBox;
        palette->setObjectName("PaletteCombo");
        palette->setToolTip(tr("How the colors of 8 bits per pixel or fewer are chosen"));
        const std::tuple<Palette, int, QString> paletteChoices[] = {
            {Palette::Optimized, kColorResOptimized, tr("Optimized (from the picture's colors)")},
            {Palette::Fixed, kColorResFixed, tr("Fixed (even color cube)")},
            {Palette::Grey, kColorResGrey, tr("Gray")},
            {Palette::User, kColorResUser, tr("User (the palette built last)")}};
        // User is offered only once a palette has been built and kept in ColorRes.colours; each
        // item's data is the Palette value.
        for (const auto& [value, flag, text] : paletteChoices)
            if ((ColorResOptionsMask & flag) && (value != Palette::User || !ColorRes.colours.isEmpty()))
                palette->addItem(text, int(value));
        // Falls back to Optimized when the mask allows no palette.
        if (palette->count() == 0)
            palette->addItem(tr("Optimized (from the picture's colors)"), int(Palette::Optimized));
        // findData gives -1 when the stored palette is not offered; std::max turns that into the
        // first item.
        palette->setCurrentIndex(std::max(0, palette->findData(int(ColorRes.palette))));
        dlg.addRow(tr("Palette:"), palette);

        auto* dither = new QCheckBox(tr("Dither (spread the color error over neighbouring pixels)"));
        dither->setObjectName("DitherCheck");
        dither->setToolTip(tr("Smoother gradients with few colors"));
        dither->setChecked(ColorRes.dither);
        dlg.addRow({}, dither);
        dlg.addNote(tr("The palette and dithering apply to 8 bits per pixel or fewer."));

        // The mask is copied at build time. Above 8 bits, palette and dither are both disabled;
        // dither also needs kColorResDither.
        auto enable = [bits, palette, dither, mask = ColorResOptionsMask] {
            const bool paletted = bits->currentData().toInt() <= 8;
            palette->setEnabled(paletted);
            dither->setEnabled(paletted && (mask & kColorResDither));
        };
        // Called once so the enabled state matches the starting depth before the dialog shows.
        enable();
        // A depth change both updates which controls apply and refreshes the preview.
        QObject::connect(bits, &QComboBox::currentIndexChanged, &dlg, [&dlg, enable] {
            enable();
            dlg.refresh();
        });
        QObject::connect(palette, &QComboBox::currentIndexChanged, &dlg, &AdjustDialog::refresh);
        QObject::connect(dither, &QCheckBox::toggled, &dlg, &AdjustDialog::refresh);

        // colours is the palette kept from the last build, copied now. It is passed along so a
        // User palette has colours to use, and store writes it back unchanged.
        auto current = [bits, palette, dither, colours = ColorRes.colours] {
            return ops::ColorResParams{bits->currentData().toInt(), Palette(palette->currentData().toInt()),
                                       dither->isChecked(), colours};
        };
        return Choice{
            jobFor(catalogue("colorres"),
                   [current] {
                       const ops::ColorResParams p = current();
                       QList<uint> colours;
                       for (QRgb c : p.colours)
                           colours.append(uint(c));
                       // The palette goes in as a QList<uint> wrapped in a QVariant.
                       return ops::ParamValues{p.bits, int(p.palette), p.dither, QVariant::fromValue(colours)};
                   }),
            [this, current] { ColorRes = current(); }};
    };
    Operation chosen;
    // Calls runDialog directly instead of showAndApply, because OK needs extra work before the
    // picture is changed.
    LastResult = runDialog({m_g, m_owner, m_picture, showHelp}, "ColorResDlg", tr("Color Resolution"), build, chosen);
    if (LastResult != kDlgOk)
        return LastResult;
    // Only when the conversion builds a new palette: 8 bits or fewer with a palette other than
    // User.
    if (ColorRes.bits <= 8 && ColorRes.palette != ops::ColorResParams::Palette::User) {
        // The caller puts the palette the dialog built into the picture, so build it from the
        // whole picture even when the dialog only hands back its values.
        const QImage full = attached(m_picture);
        // Without a picture, the stored colours stay as before and nothing is changed, but the
        // result is still kDlgOk.
        if (full.isNull())
            return LastResult;
        QImage converted;
        {
            uikit::WaitCursor wait;
            // One full-resolution run serves both the colour table and, with kDlgApplyItself, the
            // new picture, so the operation is not run twice.
            converted = chosen(full, ops::Context{});
        }
        // The converted image's colour table becomes the palette that a later User choice reuses.
        ColorRes.colours = converted.colorTable();
        if ((Options & kDlgApplyItself) && m_picture.set) {
            uikit::WaitCursor wait;
            m_picture.set(converted);
        }
        return LastResult;
    }
    // Above 8 bits, or with the User palette, the ordinary apply path is enough.
    applyItself(m_picture, Options, chosen);
    return LastResult;
}

void ColorDialogs::startValues(const QString& op, bool selection)
{
    // op must name a registered operation; its parameters' defaults give the starting values.
    const ops::Descriptor& d = *ops::findOperation(op);
    // Any name other than hue, gamma and intensitydetect resets Change from its first parameter's
    // default, which covers intensity, contrast and saturation.
    if (op == "hue")
        Angle = d.params[0].defaultValue.toInt();
    else if (op == "gamma")
        // Each channel starts at 1.5; with a selection at 1.0, which leaves the area as it is
        // until the user moves them.
        GammaRed = GammaGreen = GammaBlue = selection ? 100 : 150;
    else if (op == "intensitydetect")
        Detect = {d.params[0].defaultValue.toInt(), d.params[1].defaultValue.toInt(),
                  QRgb(d.params[2].defaultValue.toUInt()), QRgb(d.params[3].defaultValue.toUInt()),
                  d.params[4].defaultValue.toInt()};
    else
        Change = d.params[0].defaultValue.toInt();
}

int ColorDialogs::show(const QString& op)
{
    if (op == "intensity")
        return ShowBrightnessDlg();
    if (op == "contrast")
        return ShowContrastDlg();
    if (op == "hue")
        return ShowHueDlg();
    if (op == "saturation")
        return ShowSaturationDlg();
    if (op == "gamma")
        return ShowGammaAdjustmentDlg();
    if (op == "intensitydetect")
        return ShowIntensityDetectDlg();
    // Any name not listed above, "colorres" included, opens nothing.
    return kDlgNotCreated;
}

ops::ParamValues ColorDialogs::values(const QString& op) const
{
    if (op == "hue")
        return {Angle};
    if (op == "gamma")
        return {GammaRed, GammaGreen, GammaBlue};
    // Same order and colour conversion as the intensity detect preview, so a command applies what
    // the dialog showed.
    if (op == "intensitydetect")
        return {Detect.low, Detect.high, uint(Detect.inColour), uint(Detect.outColour), Detect.channel};
    // Every other name gets Change, the field the three single-value operations share.
    return {Change};
}

// ---------------------------------------------------------------------------------------------
// Image dialogs

ImageDialogs::ImageDialogs(core::TGlobals& g, QWidget* owner)
    : QObject(owner)
    , pickColor(systemColourDialog(owner))
    , m_g(g)
    , m_owner(owner)
{}

void ImageDialogs::SetImage(AttachedPicture picture)
{
    // Replaces the picture that rotate and shear preview and change.
    m_picture = std::move(picture);
}

// The rotate and shear dialogs: an angle, one option and the fill colour.
struct GeometryForm
{
    // op is the catalogue operation; caption goes through tr when the dialog is built; optionName
    // becomes the check box's object name.
    const char* op;
    const char* name;
    const char* caption;
    QString angleHint;
    QString optionText;
    const char* optionName;
    QString optionHint;
    QString fillHint;
};

int ImageDialogs::showGeometry(const GeometryForm& form, bool& option)
{
    // form and option are captured by reference and live through the synchronous showAndApply call
    // below; option is Resize or Horizontal, so one method serves both dialogs.
    const Build build = [this, &form, &option](AdjustDialog& dlg) {
        const ops::Descriptor& op = catalogue(form.op);
        QDoubleSpinBox* angle = dlg.addAngle(tr("Angle:"), op.params[0], Angle, form.angleHint);
        auto* check = new QCheckBox(form.optionText);
        check->setObjectName(form.optionName);
        check->setToolTip(form.optionHint);
        check->setChecked(option);
        dlg.addRow({}, check);
        QObject::connect(check, &QCheckBox::toggled, &dlg, &AdjustDialog::refresh);
        ColourButton* fill = dlg.addColour(tr("Fill color:"), "FillColorBtn", Fill, pickColor, form.fillHint);
        auto current = [&op, angle, check, fill] {
            // ops::fromDialog turns the spin's value into the first parameter's integer units, the
            // units Angle is kept in.
            return ops::ParamValues{int(ops::fromDialog(op.params[0], angle->value())), check->isChecked(),
                                    uint(fill->colour())};
        };
        // store reads through current(), so the saved angle, option and fill are exactly the
        // values the final operation gets.
        return Choice{jobFor(op, current), [this, current, &option] {
                          const ops::ParamValues v = current();
                          Angle = v[0].toInt();
                          option = v[1].toBool();
                          Fill = QRgb(v[2].toUInt());
                      }};
    };
    return showAndApply({m_g, m_owner, m_picture, showHelp}, Options, LastResult, form.name, tr(form.caption), build);
}

int ImageDialogs::ShowRotateDlg()
{
    return showGeometry({"rotate", "RotateDlg", "Rotate Image", tr("Clockwise, in degrees"),
                         tr("Enlarge the picture to hold the turned corners"), "ResizeCheck",
                         tr("Unchecked, the picture keeps its size and the corners that turn out of it are lost"),
                         tr("Color of the areas the turned picture does not cover")},
                        Resize);
}

int ImageDialogs::ShowShearDlg()
{
    return showGeometry({"shear", "ShearDlg", "Shear Image", tr("How far the picture leans, in degrees"),
                         tr("Shear horizontally (unchecked: vertically)"), "HorizontalCheck",
                         tr("Horizontally the rows slide sideways; vertically the columns slide up or down"),
                         tr("Color of the areas the sheared picture does not cover")},
                        Horizontal);
}

void ImageDialogs::startValues(const QString& op)
{
    // Angle always restarts at zero; the fill colour keeps its last value.
    Angle = 0;
    // Any name other than "rotate" is treated as shear.
    if (op == "rotate")
        Resize = true;
    else
        Horizontal = true;
}

int ImageDialogs::show(const QString& op)
{
    // Anything but "rotate" opens the shear dialog; no name is rejected here.
    return op == "rotate" ? ShowRotateDlg() : ShowShearDlg();
}

ops::ParamValues ImageDialogs::values(const QString& op) const
{
    // Same order as showGeometry's parameters: angle, then the rotate or shear option, then the
    // fill as uint.
    return {Angle, op == "rotate" ? Resize : Horizontal, uint(Fill)};
}

} // namespace pictures
