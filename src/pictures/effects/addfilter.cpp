/*
 * Looks up the filter row by g.FilterName and fills the shared form from it when the dialog is
 * shown. On OK it writes the choice back.
 */
#include "pictures/effects/addfilter.h"

#include <QLabel>
#include <QSlider>

namespace pictures {

TAddFilter1::TAddFilter1(core::TGlobals& g, QWidget* parent)
    : EffectDialogBase(g, &applyFilter, parent)
{
    setObjectName("AddFilter1");
    setWindowTitle("Add Filters to Image");
}

QString TAddFilter1::configure()
{
    m_setting = filterSetting(m_g.FilterName);
    // For an unknown code the title and list are emptied, the track bar is hidden and an empty
    // code is returned.
    if (!m_setting) {
        Label1->clear();
        setList({}, false);
        setTrackBar(false, 0, 0, 1, 1, 0, {}, {});
        return {};
    }
    const FilterSetting& s = *m_setting;
    Label1->setText(s.title);
    setList(s.items, true);
    setTrackBar(s.trackBar, s.minimum, s.maximum, s.tickInterval, s.step, s.start, s.lowLabel, s.highLabel);
    return s.code;
}

void TAddFilter1::storeValues(core::TGlobals& values) const
{
    if (!m_setting)
        return;
    // With nothing selected, the first item's number is used, or 0 for an empty list.
    const int number = selectedNumber(m_setting->items.value(0).value);
    // Only emboss has a track bar, so its list number is a direction. For every other filter it is
    // a kernel number.
    if (m_setting->trackBar) {
        values.EmbossDepth = TrackBar1->value();
        values.EmbossDirection = number;
    } else {
        values.FilterKernel = number;
    }
}

} // namespace pictures
