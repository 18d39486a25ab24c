#pragma once

#include "imaging/ops/context.h"
#include "imaging/ops/region.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace imaging::ops {

// The catalogue of operations: what each is called, which parameters it takes with their
// ranges, defaults and slider steps, and how to run it. Each kernel file declares its own
// descriptors (see descriptors.h); menus, dialogs, the command line, the tests and the
// benchmarks all read them here, so an operation is declared once.

enum class ParamType {
    Integer,   // qint64 within minimum..maximum
    Boolean,   // bool; written 0 or 1
    Colour,    // QRgb as uint; written RRGGBB in hex or a colour name
    Choice,    // int within minimum..maximum; `choices` names each value from minimum up
    ColourList // QList<QRgb>; written as colours joined by '/'
};

struct ParamSpec
{
    QString id;   // "size", "angle", ...
    QString name; // shown to people
    ParamType type = ParamType::Integer;
    qint64 minimum = 0;
    qint64 maximum = 0;
    QVariant defaultValue;
    QStringList choices;
    // How a dialog's slider moves: a tick mark every `tick`, `pageStep` per page (0: the
    // dialog picks).
    int tick = 0;
    int pageStep = 0;
    // A neighbourhood or tile size in pixels: a preview on a copy reduced by some factor runs
    // with the size reduced by the same factor (never below the minimum), so that it looks
    // like the full-size result scaled down.
    bool pixelSize = false;
    // Kernel units per unit a dialog shows: 100 for angles kept in hundredths of a degree and
    // shown in degrees. See toDialog() and fromDialog().
    int dialogScale = 1;
    // A value left out of the command line takes the value of the parameter at this index
    // instead of the default (-1: the default).
    int follows = -1;
};

// Parameter values in the order of Descriptor::params.
using ParamValues = QVariantList;

struct Descriptor
{
    QString id;     // command-line name: "median", "rotate", ...
    QString name;   // display name: "Median", "Rotate Image", ...
    QString family; // "geometry", "colour", "effect", "filter"
    std::vector<ParamSpec> params;
    // Moves pixels (flip, rotate, resize, ...): within a region the region's shape goes
    // through the same transformation, and a result of another size is centred on the old one.
    bool geometric = false;
    // The picture kernel; null for operations that only measure.
    std::function<QImage(const QImage&, const ParamValues&, const Context&)> run;
    // A measuring operation (colour count): a number from the picture, within a region when given.
    std::function<qint64(const QImage&, const Region*, const Context&)> measure;

    // The parameter called `id`, or nullptr.
    const ParamSpec* param(const QString& id) const;
    // Its index in `params`, or -1.
    int paramIndex(const QString& id) const;
};

const std::vector<Descriptor>& operations();
const Descriptor* findOperation(const QString& id);

ParamValues defaults(const Descriptor& op);
// Throws BadParameter naming the parameter that is missing, of the wrong type or out of range.
void validate(const Descriptor& op, const ParamValues& values);
// "25", "3,500", "4500,1,ff0000", "north": values in order, separated by commas; trailing
// values left out take their defaults. Throws BadParameter.
ParamValues parseArguments(const Descriptor& op, const QString& text);
// One value as parseArguments reads it back.
QString formatValue(const ParamSpec& spec, const QVariant& value);

// The one conversion between the kernel's units and what a dialog shows (degrees for an
// angle kept in hundredths). fromDialog rounds to the nearest kernel unit.
double toDialog(const ParamSpec& spec, qint64 kernelValue);
qint64 fromDialog(const ParamSpec& spec, double dialogValue);

// The values a preview on a copy reduced by `factor` (0 < factor <= 1) runs with: every
// pixel-size parameter scaled by the factor, not below its minimum; the rest unchanged.
ParamValues previewValues(const Descriptor& op, const ParamValues& values, double factor);

struct Result
{
    QImage image;                // the whole picture after the operation
    std::optional<qint64> value; // the measurement of a measuring operation
    Region region;               // the region afterwards (moved when the size changed)
};

// Runs `op` on the picture, or only inside `region` when one is given: the kernel runs on the
// region's bounding rectangle (clipped to the picture), and the piece's pixels inside the
// (transformed) region go back centred on the old region's centre. Pixels outside the region
// never change. Throws BadParameter or Cancelled.
Result apply(const Descriptor& op, const QImage& picture, const ParamValues& values, const Region* region = nullptr,
             const Context& ctx = {});

} // namespace imaging::ops
