#pragma once

#include "core/globals.h"
#include "imaging/ops/context.h"

#include <QImage>
#include <QList>
#include <QString>

namespace pictures {

// One entry of a dialog's drop-down list: its text and the number it stands for (a noise
// channel, an emboss direction or a built-in kernel).
struct ListChoice
{
    QString text;
    int value = 0;
};

// What the effect dialog shows for one effect code and where its choice goes on OK.
struct EffectSetting
{
    QString code;
    QString title;
    QList<ListChoice> items; // empty: the list is hidden
    int minimum = 0;
    int maximum = 0;
    int tickInterval = 0;
    int step = 0; // button step (page step)
    int start = 0;
    QString lowLabel;
    QString highLabel;
    qint32 core::TGlobals::*positionField = nullptr; // receives the track bar position
    qint32 core::TGlobals::*itemField = nullptr;     // receives the selected item's number
    // Neighbourhood or tile size: a preview on a reduced copy shrinks it with the picture, but
    // never below this (0: the position is a level, amount or range and stays as it is).
    int minimumSize = 0;
};

// What the filter dialog shows for one filter code. Only emboss has a track bar (its depth).
struct FilterSetting
{
    QString code;
    QString title;
    QList<ListChoice> items;
    bool trackBar = false;
    int minimum = 0;
    int maximum = 0;
    int tickInterval = 0;
    int step = 0;
    int start = 0;
    QString lowLabel;
    QString highLabel;
};

// All rows in menu order, and one row by code (nullptr for an unknown code).
const QList<EffectSetting>& effectSettings();
const QList<FilterSetting>& filterSettings();
const EffectSetting* effectSetting(const QString& code);
const FilterSetting* filterSetting(const QString& code);

// The operation an effect code stands for, run with the values the dialog stored in `g`:
// "P" posterize PosterizeLevels, "C" mosaic MosaicSize, "A" average AverageSize, "M" median
// MedianSize, "S" sharpen SharpenAmount, "N" noise NoiseRange on NoiseChannel, "O" oilify
// OilifySize. Throws imaging::ops::BadParameter for an unknown code or a value out of range.
QImage applyEffect(const QString& effectCode, const core::TGlobals& g, const QImage& source,
                   const imaging::ops::Context& ctx = {});

// "E" emboss EmbossDirection, EmbossDepth; every other filter code the built-in kernel
// FilterKernel. Throws imaging::ops::BadParameter for an unknown code or a value out of range.
QImage applyFilter(const QString& filterCode, const core::TGlobals& g, const QImage& source,
                   const imaging::ops::Context& ctx = {});

// The values a preview of `effectCode` uses on a copy reduced by `factor` (0 < factor <= 1):
// `g` with the effect's neighbourhood size scaled by the factor (at least the operation's
// minimum), so that the preview looks like the full-size result scaled down. Other values and
// unknown codes come back unchanged.
core::TGlobals previewValues(const QString& effectCode, const core::TGlobals& g, double factor);

} // namespace pictures
