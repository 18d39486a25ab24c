#pragma once

#include "pictures/effects/effectdialog.h"

namespace pictures {

// "Add Filters to Image": emboss or one of the built-in kernels (gradient, Laplacian, Sobel,
// Prewitt, shift and difference, line segment), chosen by g.FilterName when the dialog is
// shown. OK stores emboss depth and direction, or the kernel number in FilterKernel; Cancel
// sets g.CancelRequested.
class TAddFilter1 : public EffectDialogBase
{
    Q_OBJECT
public:
    explicit TAddFilter1(core::TGlobals& g, QWidget* parent = nullptr);

protected:
    QString configure() override;
    void storeValues(core::TGlobals& values) const override;
    core::TGlobals previewValuesFor(const core::TGlobals& values, double) const override { return values; }
    // Only emboss has a strength.
    bool trackBarReacts() const override { return m_setting && m_setting->trackBar; }

private:
    const FilterSetting* m_setting = nullptr;
};

} // namespace pictures
