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
// ranges and defaults, and how to run it. Menus, the batch converter, the command line, the
// tests and the benchmarks all read it, so an operation is added here once.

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
};

// Parameter values in the order of Descriptor::params.
using ParamValues = QVariantList;

// An operation with its parameter values, e.g. the inverse of another.
struct Invocation
{
    QString op;
    ParamValues values;
};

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
    // The invocation that undoes this one exactly, when there is one for these values.
    std::function<std::optional<Invocation>(const ParamValues&)> inverse;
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
