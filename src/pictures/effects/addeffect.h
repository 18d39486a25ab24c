#pragma once

#include "pictures/effects/effectdialog.h"

namespace pictures {

// "Add Image Effect": posterize, mosaic, average, median, sharpen, add noise or oilify, chosen
// by g.EffectName when the dialog is shown. OK stores the track bar position (and for noise the
// channel) in the effect's TGlobals field; Cancel sets g.CancelRequested.
class TAddEffect1 : public EffectDialogBase
{
    Q_OBJECT
public:
    explicit TAddEffect1(core::TGlobals& g, QWidget* parent = nullptr);
};

// "Add Filters to Image": emboss or one of the built-in kernels (gradient, Laplacian, Sobel,
// Prewitt, shift and difference, line segment), chosen by g.FilterName when the dialog is
// shown. OK stores emboss depth and direction, or the kernel number in FilterKernel; Cancel
// sets g.CancelRequested.
class TAddFilter1 : public EffectDialogBase
{
    Q_OBJECT
public:
    explicit TAddFilter1(core::TGlobals& g, QWidget* parent = nullptr);
};

} // namespace pictures
