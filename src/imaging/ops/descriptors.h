#pragma once

#include "imaging/ops/registry.h"

#include <vector>

// What a kernel file needs to declare its operations, and the list of those declarations that
// operations() gathers. Adding an operation: write the kernel in its own file with a
// `xxxDescriptors()` function at its end, declare that function below and add it to
// operations() in registry.cpp (and the file to ops.cmake). The command line (`lumora-img
// list`, `apply`), the registry tests and the benchmarks then find it without further edits.

namespace imaging::ops {

namespace declare {

inline ParamSpec integer(const QString& id, const QString& name, qint64 min, qint64 max, qint64 def, int tick = 0,
                         int pageStep = 0)
{
    ParamSpec p{id, name, ParamType::Integer, min, max, QVariant(def), {}};
    p.tick = tick;
    p.pageStep = pageStep;
    return p;
}

// A neighbourhood or tile size in pixels (see ParamSpec::pixelSize).
inline ParamSpec pixels(const QString& id, const QString& name, qint64 min, qint64 max, qint64 def, int tick,
                        int pageStep)
{
    ParamSpec p = integer(id, name, min, max, def, tick, pageStep);
    p.pixelSize = true;
    return p;
}

inline ParamSpec boolean(const QString& id, const QString& name, bool def)
{
    return {id, name, ParamType::Boolean, 0, 1, QVariant(def), {}};
}

inline ParamSpec colour(const QString& id, const QString& name, QRgb def)
{
    return {id, name, ParamType::Colour, 0, 0xffffffffLL, QVariant(uint(def)), {}};
}

inline ParamSpec choice(const QString& id, const QString& name, int min, const QStringList& names, int def)
{
    return {id, name, ParamType::Choice, min, min + names.size() - 1, QVariant(def), names};
}

inline int num(const ParamValues& v, int i)
{
    return v[i].toInt();
}

inline bool flag(const ParamValues& v, int i)
{
    return v[i].toBool();
}

inline QRgb rgb(const ParamValues& v, int i)
{
    return QRgb(v[i].toUInt());
}

// A picture operation: id, display name, family, parameters, whether it moves pixels, kernel.
inline Descriptor op(const QString& id, const QString& name, const QString& family, std::vector<ParamSpec> params,
                     bool geometric, std::function<QImage(const QImage&, const ParamValues&, const Context&)> run)
{
    Descriptor d;
    d.id = id;
    d.name = name;
    d.family = family;
    d.params = std::move(params);
    d.geometric = geometric;
    d.run = std::move(run);
    return d;
}

} // namespace declare

// One function per kernel file, each at the end of its file.
std::vector<Descriptor> flipDescriptors();     // flip, reverse
std::vector<Descriptor> rotateDescriptors();   // rotate, shear
std::vector<Descriptor> resizeDescriptors();   // size
std::vector<Descriptor> colourDescriptors();   // intensity ... fill
std::vector<Descriptor> colorResDescriptors(); // colorres
std::vector<Descriptor> effectsDescriptors();  // posterize, mosaic, sharpen, noise
std::vector<Descriptor> averageDescriptors();  // average
std::vector<Descriptor> medianDescriptors();   // median
std::vector<Descriptor> oilifyDescriptors();   // oilify
std::vector<Descriptor> spatialDescriptors();  // emboss, filter

} // namespace imaging::ops
