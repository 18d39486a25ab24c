#pragma once

#include "core/globals.h"
#include "imaging/ops/registry.h"

#include <QImage>
#include <QList>
#include <QString>

namespace pictures {

// One entry of a dialog's drop-down list: its text and the value it stands for (a noise
// channel, an emboss direction or a built-in kernel).
struct ListChoice
{
    QString text;
    int value = 0;
};

// The effect dialog ("Add Image Effect") and the filter dialog ("Add Filters to Image").
enum class EffectFamily { Effect, Filter };

// What one code of the effect or filter dialog stands for: the dialog's own title and list,
// and the catalogue operation it runs. The track bar's range, ticks, step and start come from
// the operation's parameter `trackParam`; the list's values go to `listParam` and must lie in
// that parameter's range. OK stores the position and the list value in the TGlobals fields.
struct EffectEntry
{
    QString code;
    QString title;
    QString op;
    QString trackParam; // empty: the track bar is hidden
    QString listParam;  // empty: the list is hidden
    QList<ListChoice> items;
    qint32 core::TGlobals::*trackField = nullptr;
    qint32 core::TGlobals::*listField = nullptr;
};

// All entries of a family in menu order, and one by code (nullptr for an unknown code).
const QList<EffectEntry>& effectEntries(EffectFamily family);
const EffectEntry* effectEntry(EffectFamily family, const QString& code);
// The entry's operation in the catalogue.
const imaging::ops::Descriptor& descriptorOf(const EffectEntry& entry);

// The track bar as the operation's parameter describes it.
struct TrackBarSpec
{
    bool shown = false;
    int minimum = 0;
    int maximum = 0;
    int tickInterval = 1;
    int step = 1;
    int start = 0;
    QString lowLabel;
    QString highLabel;
};
TrackBarSpec trackBarOf(const EffectEntry& entry);

// The operation's values for what the dialog stored in `g`; parameters the dialog does not set
// keep their defaults.
imaging::ops::ParamValues valuesFrom(const EffectEntry& entry, const core::TGlobals& g);

// The operation an effect code stands for, run through the catalogue with the values the
// dialog stored in `g`: "P" posterize PosterizeLevels, "C" mosaic MosaicSize, "A" average
// AverageSize, "M" median MedianSize, "S" sharpen SharpenAmount, "N" noise NoiseRange on
// NoiseChannel, "O" oilify OilifySize. Throws imaging::ops::BadParameter for an unknown code or
// a value out of range.
QImage applyEffect(const QString& effectCode, const core::TGlobals& g, const QImage& source,
                   const imaging::ops::Context& ctx = {});

// "E" emboss EmbossDirection, EmbossDepth; every other filter code the built-in kernel
// FilterKernel. Throws imaging::ops::BadParameter for an unknown code or a value out of range.
QImage applyFilter(const QString& filterCode, const core::TGlobals& g, const QImage& source,
                   const imaging::ops::Context& ctx = {});

// The values a preview of `effectCode` uses on a copy reduced by `factor` (0 < factor <= 1):
// `g` with the effect's pixel sizes scaled as imaging::ops::previewValues scales them. Other
// values and unknown codes come back unchanged.
core::TGlobals previewValues(const QString& effectCode, const core::TGlobals& g, double factor);

} // namespace pictures
