#pragma once

#include "core/globals.h"

#include <QPalette>
#include <QString>

namespace core {

// The colour scheme as Qt style sheets, generated from the colours in TGlobals. Every form
// applies one of these in its colour routine, so a change in the settings dialog reaches
// every window the same way. System colours resolve through `palette`.
//
// Widgets opt into the special roles through dynamic properties:
//   lumoraRole = "display"  read-only value fields (display field colours)
//   lumoraRole = "list"     lists, trees and the browser pane's shell views (list box colours)
QString dialogStyleSheet(const TGlobals& g, const QPalette& palette);
QString mainWindowStyleSheet(const TGlobals& g, const QPalette& palette);

// "#rrggbb" of a stored colour.
QString cssColor(TColor value, const QPalette& palette);

} // namespace core
