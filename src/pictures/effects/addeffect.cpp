#include "pictures/effects/addeffect.h"

#include <QLabel>
#include <QSlider>

namespace pictures {

TAddEffect1::TAddEffect1(core::TGlobals& g, QWidget* parent)
    : EffectDialogBase(g, &applyEffect, parent)
{
    setObjectName("AddEffect1");
    setWindowTitle("Add Image Effect");
}

QString TAddEffect1::configure()
{
    m_setting = effectSetting(m_g.EffectName);
    if (!m_setting) {
        Label1->clear();
        setList({}, false);
        setTrackBar(false, 0, 0, 1, 1, 0, {}, {});
        return {};
    }
    const EffectSetting& s = *m_setting;
    Label1->setText(s.title);
    setList(s.items, !s.items.isEmpty());
    setTrackBar(true, s.minimum, s.maximum, s.tickInterval, s.step, s.start, s.lowLabel, s.highLabel);
    return s.code;
}

void TAddEffect1::storeValues(core::TGlobals& values) const
{
    if (!m_setting)
        return;
    values.*(m_setting->positionField) = TrackBar1->value();
    if (m_setting->itemField)
        values.*(m_setting->itemField) = selectedNumber(m_setting->items.value(0).value);
}

core::TGlobals TAddEffect1::previewValuesFor(const core::TGlobals& values, double factor) const
{
    return m_setting ? previewValues(m_setting->code, values, factor) : values;
}

} // namespace pictures
