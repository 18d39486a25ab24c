#pragma once

#include "core/globals.h"

class QWidget;

namespace uikit {

// The colour routine every dialog runs when it is shown: the scheme's style sheet, its
// gradient panel "Frame1" in the selection window colours, and bold text when chosen.
void applyDialogColors(QWidget* form, const core::TGlobals& g);

// The same for panels that use the quick tips colours.
void applyQuickTipsColors(QWidget* panel, const core::TGlobals& g);

} // namespace uikit
