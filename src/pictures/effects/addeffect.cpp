/*
 * Constructors only: each passes its family to EffectDialogBase, which builds the form and picks
 * the entry, then names the dialog and sets its title.
 */
#include "pictures/effects/addeffect.h"

namespace pictures {

TAddEffect1::TAddEffect1(core::TGlobals& g, QWidget* parent)
    : EffectDialogBase(g, EffectFamily::Effect, parent)
{
    setObjectName("AddEffect1");
    setWindowTitle("Add Image Effect");
}

TAddFilter1::TAddFilter1(core::TGlobals& g, QWidget* parent)
    : EffectDialogBase(g, EffectFamily::Filter, parent)
{
    setObjectName("AddFilter1");
    setWindowTitle("Add Filters to Image");
}

} // namespace pictures
