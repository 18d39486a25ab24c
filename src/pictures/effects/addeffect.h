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

protected:
    QString configure() override;
    void storeValues(core::TGlobals& values) const override;
    core::TGlobals previewValuesFor(const core::TGlobals& values, double factor) const override;
    bool trackBarReacts() const override { return m_setting != nullptr; }

private:
    const EffectSetting* m_setting = nullptr;
};

} // namespace pictures
