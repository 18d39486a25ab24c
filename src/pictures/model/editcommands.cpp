/*
 * Builds the table of the picture tab's editing commands once and answers two questions about it:
 * which row a menu item names, and whether a command that ran should record. Small helpers fill
 * the rows of each family with its dialog kind, recording rule, prefix and hourglass flag.
 * editCommand returns a pointer into the static list, which lives until the program ends.
 */
#include "pictures/model/editcommands.h"

#include <algorithm>

namespace pictures {

const QString kYourApplicationError = QStringLiteral("An error occured in your application, \n");
const QString kApplicationError = QStringLiteral("An error occured in application, \n");
const QString kComponentError = QStringLiteral("An error occured in Imaging Component, \n");

namespace {

// Commands without a dialog. They use Recording::Always, show the hourglass and put the given
// prefix before their error text.
EditCommand plain(const QString& menu, const QString& button, const QString& op, const QString& prefix)
{
    return {menu, button, op, EditDialog::None, {}, Recording::Always, prefix, true, false};
}

// Colour-dialog commands take their rule from the caller. For example, brightness and gamma record
// with Always (Cancel too), contrast, hue and intensity detect with OnOk, and saturation with
// OnOkWithSelection.
EditCommand colour(const QString& menu, const QString& button, const QString& op, Recording rule, const QString& prefix)
{
    return {menu, button, op, EditDialog::ColourValue, {}, rule, prefix, true, false};
}

// Effects and filters record only when their dialog was confirmed and have no prefix: their
// errors show as they are.
EditCommand effect(const QString& menu, const QString& code, const QString& op, bool waits)
{
    return {menu, {}, op, EditDialog::Effect, code, Recording::OnOk, {}, waits, false};
}

// The filter code goes apart from the operation name, so six rows can share the op "filter" and
// differ only in code.
EditCommand filter(const QString& menu, const QString& button, const QString& code, const QString& op)
{
    return {menu, button, op, EditDialog::Filter, code, Recording::OnOk, {}, true, false};
}

} // namespace

const QList<EditCommand>& editCommands()
{
    // A function-local static, so the lambda runs once on the first call and every later call
    // returns the same list.
    static const QList<EditCommand> rows = [] {
        QList<EditCommand> r = {
            plain("mnuFlipImage", "FlipBtn", "flip", kYourApplicationError),
            plain("mnuReverseImage", {}, "reverse", kYourApplicationError),
            {"mnuRotateImage",
             "TRotateBtn",
             "rotate",
             EditDialog::Geometry,
             {},
             Recording::Always,
             kApplicationError,
             true,
             false},
            {"mnuShearImage", {}, "shear", EditDialog::Geometry, {}, Recording::Always, kApplicationError, true, false},
            // The resize dialog's errors leave the picture as it was, without a message; a
            // cancelled resize counts as a change.
            {"mnuResizeImage", "TResizeBtn", "size", EditDialog::Resize, {}, Recording::Always, {}, false, false},
            effect("mnuPosterize", "P", "posterize", false),
            effect("mnuMosiac", "C", "mosaic", false),
            effect("mnuAverage", "A", "average", true),
            effect("mnuMedian", "M", "median", true),
            effect("mnuSharpen", "S", "sharpen", false),
            effect("mnuAddNoise", "N", "noise", true),
            effect("mnuOilify", "O", "oilify", true),
            colour("mnuIntensityDetect", {}, "intensitydetect", Recording::OnOk, kComponentError),
            plain("mnuInvertColor", {}, "invert", kYourApplicationError),
            colour("mnuBrightness", "TBrightBtn", "intensity", Recording::Always, kApplicationError),
            colour("mnuContrast", "TContrastBtn", "contrast", Recording::OnOk, kApplicationError),
            colour("mnuHue", {}, "hue", Recording::OnOk, kComponentError),
            {"mnuResolution", "ReslBtn", "colorres", EditDialog::ColourRes, {}, Recording::OnOk, {}, false, false},
            colour("mnuSaturation", {}, "saturation", Recording::OnOkWithSelection, kApplicationError),
            plain("mnuStretchIntensity", {}, "stretchintensity", kApplicationError),
            colour("mnuGammaCorrect", "GammaBtn", "gamma", Recording::Always, kApplicationError),
            {"mnuFillAreawithSelectedColor", {}, "fill", EditDialog::FillColour, {}, Recording::OnOk, {}, false, false},
            {"mnuCountNumberofUniqueColors",
             {},
             "colorcount",
             EditDialog::None,
             {},
             Recording::WithSelection,
             {},
             true,
             false},
            // "Invert" on the toolbar is the way to the emboss filter.
            filter("mnuEmboss", "InvertBtn", "E", "emboss"),
            filter("mnuGradient", {}, "G", "filter"),
            filter("mnuLaplacian", {}, "L", "filter"),
            filter("mnuSobel", {}, "S", "filter"),
            filter("mnuPrewitt", {}, "P", "filter"),
            filter("mnuShiftandDifference", {}, "D", "filter"),
            filter("mnuLineSegment", {}, "I", "filter"),
        };
        // Noise takes long only on a selection's work copy.
        for (EditCommand& c : r)
            if (c.code == "N" && c.dialog == EditDialog::Effect)
                c.waitsOnlyWithSelection = true;
        // The noise row is the only Effect row with code "N". It leaves here with waits true and
        // waitsOnlyWithSelection true.
        return r;
    }();
    return rows;
}

const EditCommand* editCommand(const QString& menu)
{
    const auto& rows = editCommands();
    // Linear search by menu name. With duplicate names the first row wins, and a name not in the
    // table gives nullptr.
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const EditCommand& c) { return c.menu == menu; });
    return it == rows.end() ? nullptr : &*it;
}

bool records(Recording rule, bool selection, bool shown, bool confirmed)
{
    // Example: saturation cancelled with a selection has confirmed false and does not record. The
    // same cancel without a selection records, because the dialog was shown.
    switch (rule) {
    case Recording::Always:
        return shown;
    case Recording::OnOk:
        return confirmed;
    case Recording::OnOkWithSelection:
        return selection ? confirmed : shown;
    case Recording::WithSelection:
        return selection;
    }
    // Reached only for a value outside the enum; it records nothing.
    return false;
}

} // namespace pictures
