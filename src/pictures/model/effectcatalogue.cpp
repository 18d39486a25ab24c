/*
 * Maps the one-letter codes of the effect and filter dialogs to catalogue operations and to the
 * TGlobals fields those dialogs fill, and runs them. Two static tables, built on first use, hold
 * the entries, and lookups by code return pointers into them. trackBarOf and valuesFrom both read
 * the operation's own parameter descriptions, so a dialog's range and a run's values come from one
 * descriptor. applyEffect, applyFilter and previewValues all pass through effectEntry,
 * descriptorOf and valuesFrom.
 */
#include "pictures/model/effectcatalogue.h"

#include <algorithm>

namespace pictures {

namespace ops = imaging::ops;
using core::TGlobals;

namespace {

// Effects with a track bar and no list. The track parameter is "levels" for posterize, "amount"
// for sharpen and "size" for any other op. Mosaic, average, median and oilify therefore rely on
// their operation having a parameter called size.
EffectEntry tracked(const QString& code, const QString& title, const QString& op, qint32 TGlobals::*field)
{
    return {code, title, op,    op == "posterize" ? "levels" : (op == "sharpen" ? "amount" : "size"),
            {},   {},    field, nullptr};
}

// The filters without a track bar: a list of built-in kernels only.
EffectEntry kernels(const QString& code, const QString& title, const QList<ListChoice>& items)
{
    // No track parameter or field, so the bar is hidden and only FilterKernel is set, from the
    // list.
    return {code, title, "filter", {}, "kernel", items, nullptr, &TGlobals::FilterKernel};
}

// Directions are numbered in compass order, but the lists show "South" before "South East",
// so their fourth and fifth items select 4 and 3 (12 and 11).
QList<ListChoice> compass(int first)
{
    // Example: compass(8) gives North 8, North East 9, East 10, South 12, South East 11, South
    // West 13, West 14, North West 15.
    const std::pair<const char*, int> order[] = {{"North", 0},      {"North East", 1}, {"East", 2}, {"South", 4},
                                                 {"South East", 3}, {"South West", 5}, {"West", 6}, {"North West", 7}};
    QList<ListChoice> items;
    for (const auto& [text, n] : order)
        items.append({text, first + n});
    return items;
}

} // namespace

const QList<EffectEntry>& effectEntries(EffectFamily family)
{
    // Built on the first call. Codes are found by effectEntry with a first-match search, so a
    // repeated code would leave the later entry unreachable.
    static const QList<EffectEntry> effects = {
        tracked("P", "Image Posterize", "posterize", &TGlobals::PosterizeLevels),
        tracked("C", "Image Mosaic", "mosaic", &TGlobals::MosaicSize),
        tracked("A", "Image Average", "average", &TGlobals::AverageSize),
        tracked("M", "Image Median", "median", &TGlobals::MedianSize),
        tracked("S", "Image Sharpen", "sharpen", &TGlobals::SharpenAmount),
        // The list is in the order red, blue, green; the numbers are the channel numbering
        // red 1, green 2, blue 3.
        {"N",
         "Add Noise to Image",
         "noise",
         "range",
         "channel",
         {{"Red Channel", 1}, {"Blue Channel", 3}, {"Green Channel", 2}},
         &TGlobals::NoiseRange,
         &TGlobals::NoiseChannel},
        tracked("O", "Image Oilify", "oilify", &TGlobals::OilifySize),
    };
    // Emboss is the only filter with both a depth bar and a direction list (directions 0 to 7).
    // The gradient kernels are the compass directions from 8, and the other kernel lists go on
    // from 16 to 32.
    static const QList<EffectEntry> filters = {
        {"E", "Emboss Image", "emboss", "depth", "direction", compass(0), &TGlobals::EmbossDepth,
         &TGlobals::EmbossDirection},
        kernels("G", "Gradient Filter", compass(8)),
        kernels("L", "Laplacian Filter",
                {{"Laplacian 1", 16},
                 {"Laplacian 2", 17},
                 {"Laplacian 3", 18},
                 {"Laplacian Dialog", 19},
                 {"Laplacian Horizonal", 20},
                 {"Laplacian Vertical", 21}}),
        kernels("S", "Sorbel Filter", {{"Sorbel Horizontal", 22}, {"Sorbel Vertical", 23}}),
        kernels("P", "Prewitt Filter", {{"Prewitt Horizontal", 24}, {"Prewitt Vertical", 25}}),
        kernels("D", "Shift and Difference Filter",
                {{"Shift Diagonal", 26}, {"Shift Horizontal", 27}, {"Shift Vertical", 28}}),
        kernels("I", "Line Segment Filter",
                {{"Line Segment Horizontal", 29},
                 {"Line Segment Vertical", 30},
                 {"Left to Right Diagonal", 31},
                 {"Right to Left Diagonal", 32}}),
    };
    // Any family other than Effect gets the filter table.
    return family == EffectFamily::Effect ? effects : filters;
}

const EffectEntry* effectEntry(EffectFamily family, const QString& code)
{
    const auto& rows = effectEntries(family);
    // An unknown code gives nullptr. run turns that into BadParameter, and previewValues returns
    // the values unchanged.
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const EffectEntry& e) { return e.code == code; });
    return it == rows.end() ? nullptr : &*it;
}

const ops::Descriptor& descriptorOf(const EffectEntry& entry)
{
    // Every entry names an operation of the catalogue; the catalogue tests hold it to that.
    return *ops::findOperation(entry.op);
}

TrackBarSpec trackBarOf(const EffectEntry& entry)
{
    // When the descriptor has no parameter of that name and param gives null, the default spec is
    // returned, whose shown is false.
    const ops::ParamSpec* p = descriptorOf(entry).param(entry.trackParam);
    if (!p)
        return {};
    // Tick interval and page step are raised to at least 1, so a parameter that declares 0 still
    // gives a step of 1. The labels are the bounds as text.
    return {true,
            int(p->minimum),
            int(p->maximum),
            std::max(1, p->tick),
            std::max(1, p->pageStep),
            p->defaultValue.toInt(),
            QString::number(p->minimum),
            QString::number(p->maximum)};
}

ops::ParamValues valuesFrom(const EffectEntry& entry, const TGlobals& g)
{
    const ops::Descriptor& op = descriptorOf(entry);
    // Starting from the defaults gives every parameter a value. Then the tracked and listed ones
    // are overwritten by their index in the descriptor.
    ops::ParamValues values = ops::defaults(op);
    if (entry.trackField)
        values[op.paramIndex(entry.trackParam)] = g.*entry.trackField;
    if (entry.listField)
        values[op.paramIndex(entry.listParam)] = g.*entry.listField;
    return values;
}

namespace {

QImage run(EffectFamily family, const QString& code, const TGlobals& g, const QImage& source, const ops::Context& ctx)
{
    const EffectEntry* entry = effectEntry(family, code);
    // Example: applyFilter with code "X" throws BadParameter with the text: unknown filter code
    // "X".
    if (!entry)
        throw ops::BadParameter(QString("unknown %1 code \"%2\"")
                                    .arg(family == EffectFamily::Effect ? "effect" : "filter", code)
                                    .toStdString());
    // Only the image of the operation's result is kept; exceptions from the operation are not
    // caught here.
    return ops::apply(descriptorOf(*entry), source, valuesFrom(*entry, g), nullptr, ctx).image;
}

} // namespace

QImage applyEffect(const QString& effectCode, const TGlobals& g, const QImage& source, const ops::Context& ctx)
{
    return run(EffectFamily::Effect, effectCode, g, source, ctx);
}

QImage applyFilter(const QString& filterCode, const TGlobals& g, const QImage& source, const ops::Context& ctx)
{
    return run(EffectFamily::Filter, filterCode, g, source, ctx);
}

TGlobals previewValues(const QString& effectCode, const TGlobals& g, double factor)
{
    TGlobals values = g;
    const EffectEntry* entry = effectEntry(EffectFamily::Effect, effectCode);
    // The lookup is always in the Effect family. Entries without a track field, and unknown codes,
    // have nothing to scale.
    if (!entry || !entry->trackField)
        return values;
    const ops::Descriptor& op = descriptorOf(*entry);
    const int at = op.paramIndex(entry->trackParam);
    // ops::previewValues scales the whole value list, but only the track parameter is copied back.
    // A list value such as NoiseChannel stays as it is in g.
    values.*(entry->trackField) = ops::previewValues(op, valuesFrom(*entry, g), factor)[at].toInt();
    return values;
}

} // namespace pictures
