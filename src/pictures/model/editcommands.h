#pragma once

#include <QList>
#include <QString>

namespace pictures {

// How an editing command asks for its values before the operation runs.
enum class EditDialog {
    None,        // the operation's defaults
    ColourValue, // a colour dialog (brightness, contrast, hue, saturation, gamma, intensity detect)
    ColourRes,   // the colour resolution dialog
    Geometry,    // the rotate or shear dialog
    Resize,      // the resize dialog
    FillColour,  // the system colour dialog
    Effect,      // the effect dialog, with `code`
    Filter,      // the filter dialog, with `code`
};

// When a command records a version and marks the picture modified. A version is written only
// when the pixels changed; the modified flag follows the rule.
enum class Recording {
    Always,            // whenever the command ran (dialog shown, OK or Cancel)
    OnOk,              // only when the dialog was confirmed
    OnOkWithSelection, // with a selection on OK; without one whenever the dialog was shown
    WithSelection,     // only with a selection (counting colours)
};

// One row of the picture tab's editing commands: the main-menu item and toolbar button that
// run it, the catalogue operation, how it gets its values, its recording rule, the prefix of
// its error message ("" shows the error alone) and whether it shows the hourglass.
struct EditCommand
{
    QString menu;
    QString button;
    QString op;
    EditDialog dialog = EditDialog::None;
    QString code; // effect or filter code
    Recording recording = Recording::Always;
    QString errorPrefix;
    bool waits = true;
    // With a selection the hourglass shows only then (add noise).
    bool waitsOnlyWithSelection = false;
};

// Every editing command of the Image menu and the toolbar, in menu order.
const QList<EditCommand>& editCommands();
// The row for a menu item, or nullptr.
const EditCommand* editCommand(const QString& menu);

// Whether a command that ran records, given its rule, whether there was a selection, whether
// the dialog was shown at all and whether it was confirmed.
bool records(Recording rule, bool selection, bool shown, bool confirmed);

// The error prefixes of the editing commands.
extern const QString kYourApplicationError; // "An error occured in your application, \n"
extern const QString kApplicationError;     // "An error occured in application, \n"
extern const QString kComponentError;       // "An error occured in Imaging Component, \n"

} // namespace pictures
