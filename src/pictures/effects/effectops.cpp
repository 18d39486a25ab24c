/*
 * Holds the tables behind the effect and filter dialogs and runs the operations they choose. An
 * effect row gives a code, title, optional list, track bar range and labels, the TGlobals fields
 * for position and list number, and a minimum size. A filter row gives code, title, list and, for
 * emboss only, a track bar. The lookups return pointers into the static tables. applyEffect and
 * applyFilter turn a code plus the stored TGlobals values into one imaging::ops call, and
 * previewValues scales a size parameter for previews on a reduced copy.
 */
#include "pictures/effects/effectops.h"

#include "imaging/ops/filters.h"

#include <algorithm>
#include <cmath>

namespace pictures {

namespace ops = imaging::ops;
using core::TGlobals;

const QList<EffectSetting>& effectSettings()
{
    // Field order: code, title, list, minimum, maximum, tick interval, page step, start, low and
    // high labels, position field, list field, minimum size. Mosaic, for example, runs 2 to 64,
    // starts at 2 and keeps at least 2 when scaled. Posterize, sharpen and noise have minimum size
    // 0, so previews never scale them.
    static const QList<EffectSetting> rows = {
        {"P", "Image Posterize", {}, 2, 64, 5, 2, 2, "2", "64", &TGlobals::PosterizeLevels, nullptr, 0},
        {"C", "Image Mosaic", {}, 2, 64, 5, 5, 2, "2", "64", &TGlobals::MosaicSize, nullptr, 2},
        {"A", "Image Average", {}, 2, 255, 10, 10, 2, "2", "255", &TGlobals::AverageSize, nullptr, 2},
        {"M", "Image Median", {}, 2, 100, 5, 5, 2, "2", "100", &TGlobals::MedianSize, nullptr, 2},
        {"S", "Image Sharpen", {}, -1000, 1000, 50, 50, 0, "-1000", "1000", &TGlobals::SharpenAmount, nullptr, 0},
        // The list is in the order red, blue, green; the numbers are the channel numbering
        // red 1, green 2, blue 3.
        {"N",
         "Add Noise to Image",
         {{"Red Channel", 1}, {"Blue Channel", 3}, {"Green Channel", 2}},
         0,
         1000,
         25,
         25,
         0,
         "0",
         "1000",
         &TGlobals::NoiseRange,
         &TGlobals::NoiseChannel,
         0},
        {"O", "Image Oilify", {}, 2, 255, 10, 10, 2, "2", "255", &TGlobals::OilifySize, nullptr, 2},
    };
    return rows;
}

namespace {

// The filters without a track bar: a list of built-in kernels only.
FilterSetting kernelRow(const QString& code, const QString& title, const QList<ListChoice>& items)
{
    // trackBar stays false and the range fields stay 0: these filters offer only their kernel
    // list.
    FilterSetting row;
    row.code = code;
    row.title = title;
    row.items = items;
    return row;
}

} // namespace

const QList<FilterSetting>& filterSettings()
{
    // Directions are numbered in compass order, but the lists show "South" before
    // "South East", so their fourth and fifth items select 4 and 3 (12 and 11).
    static const QList<FilterSetting> rows = {
        {"E",
         "Emboss Image",
         {{"North", 0},
          {"North East", 1},
          {"East", 2},
          {"South", 4},
          {"South East", 3},
          {"South West", 5},
          {"West", 6},
          {"North West", 7}},
         true,
         0,
         1000,
         25,
         25,
         0,
         "0",
         "1000"},
        kernelRow("G", "Gradient Filter",
                  {{"North", 8},
                   {"North East", 9},
                   {"East", 10},
                   {"South", 12},
                   {"South East", 11},
                   {"South West", 13},
                   {"West", 14},
                   {"North West", 15}}),
        kernelRow("L", "Laplacian Filter",
                  {{"Laplacian 1", 16},
                   {"Laplacian 2", 17},
                   {"Laplacian 3", 18},
                   {"Laplacian Dialog", 19},
                   {"Laplacian Horizonal", 20},
                   {"Laplacian Vertical", 21}}),
        kernelRow("S", "Sorbel Filter", {{"Sorbel Horizontal", 22}, {"Sorbel Vertical", 23}}),
        kernelRow("P", "Prewitt Filter", {{"Prewitt Horizontal", 24}, {"Prewitt Vertical", 25}}),
        kernelRow("D", "Shift and Difference Filter",
                  {{"Shift Diagonal", 26}, {"Shift Horizontal", 27}, {"Shift Vertical", 28}}),
        kernelRow("I", "Line Segment Filter",
                  {{"Line Segment Horizontal", 29},
                   {"Line Segment Vertical", 30},
                   {"Left to Right Diagonal", 31},
                   {"Right to Left Diagonal", 32}}),
    };
    return rows;
}

const EffectSetting* effectSetting(const QString& code)
{
    const auto& rows = effectSettings();
    // Linear search in which the first row with the code wins; an empty or unknown code gives
    // nullptr.
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const EffectSetting& s) { return s.code == code; });
    // The table is a function-local static, so the pointer stays valid for the rest of the
    // program.
    return it == rows.end() ? nullptr : &*it;
}

const FilterSetting* filterSetting(const QString& code)
{
    const auto& rows = filterSettings();
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const FilterSetting& s) { return s.code == code; });
    return it == rows.end() ? nullptr : &*it;
}

QImage applyEffect(const QString& effectCode, const TGlobals& g, const QImage& source, const ops::Context& ctx)
{
    // Codes are compared in turn, and each branch passes the TGlobals field that the table row for
    // that code names.
    if (effectCode == "P")
        return ops::posterize(source, {g.PosterizeLevels}, ctx);
    if (effectCode == "C")
        return ops::mosaic(source, {g.MosaicSize}, ctx);
    if (effectCode == "A")
        return ops::average(source, {g.AverageSize}, ctx);
    if (effectCode == "M")
        return ops::median(source, {g.MedianSize}, ctx);
    if (effectCode == "S")
        return ops::sharpen(source, {g.SharpenAmount}, ctx);
    if (effectCode == "N") {
        ops::NoiseParams params;
        params.range = g.NoiseRange;
        params.channel = g.NoiseChannel;
        return ops::addNoise(source, params, ctx);
    }
    if (effectCode == "O")
        return ops::oilify(source, {g.OilifySize}, ctx);
    // An unknown or empty code throws BadParameter.
    throw ops::BadParameter(QString("unknown effect code \"%1\"").arg(effectCode).toStdString());
}

QImage applyFilter(const QString& filterCode, const TGlobals& g, const QImage& source, const ops::Context& ctx)
{
    if (filterCode == "E")
        return ops::emboss(source, {g.EmbossDirection, g.EmbossDepth}, ctx);
    // Every other code in the filter table runs the kernel in FilterKernel. The code only proves
    // that the row exists, so the kernel number alone decides the result.
    if (filterSetting(filterCode))
        return ops::spatialFilter(source, {g.FilterKernel}, ctx);
    throw ops::BadParameter(QString("unknown filter code \"%1\"").arg(filterCode).toStdString());
}

TGlobals previewValues(const QString& effectCode, const TGlobals& g, double factor)
{
    TGlobals values = g;
    const EffectSetting* setting = effectSetting(effectCode);
    // Returned unchanged for an unknown code, a row with minimum size 0, a factor of 1 or more, or
    // a factor that is 0, negative or NaN (NaN fails factor > 0.0).
    if (!setting || setting->minimumSize <= 0 || !(factor > 0.0) || factor >= 1.0)
        return values;
    qint32& size = values.*(setting->positionField);
    // Example: MosaicSize 20 at factor 0.25 gives lround(5.0) = 5. MosaicSize 5 gives lround(1.25)
    // = 1, which is raised to the minimum 2.
    size = std::max(setting->minimumSize, int(std::lround(size * factor)));
    return values;
}

} // namespace pictures
