#include "imaging/ops/registry.h"

#include "imaging/ops/colorres.h"
#include "imaging/ops/colour.h"
#include "imaging/ops/filters.h"
#include "imaging/ops/geometry.h"

#include <QColor>

namespace imaging::ops {

namespace {

ParamSpec integer(const QString& id, const QString& name, qint64 min, qint64 max, qint64 def)
{
    return {id, name, ParamType::Integer, min, max, QVariant(def), {}};
}

ParamSpec boolean(const QString& id, const QString& name, bool def)
{
    return {id, name, ParamType::Boolean, 0, 1, QVariant(def), {}};
}

ParamSpec colour(const QString& id, const QString& name, QRgb def)
{
    return {id, name, ParamType::Colour, 0, 0xffffffffLL, QVariant(uint(def)), {}};
}

ParamSpec choice(const QString& id, const QString& name, int min, const QStringList& names, int def)
{
    return {id, name, ParamType::Choice, min, min + names.size() - 1, QVariant(def), names};
}

int num(const ParamValues& v, int i)
{
    return v[i].toInt();
}

bool flag(const ParamValues& v, int i)
{
    return v[i].toBool();
}

QRgb rgb(const ParamValues& v, int i)
{
    return QRgb(v[i].toUInt());
}

const QStringList Compass = {"north", "northeast", "east", "southeast", "south", "southwest", "west", "northwest"};

// An operation that is its own inverse.
std::optional<Invocation> self(const QString& id, const ParamValues& v)
{
    return Invocation{id, v};
}

std::vector<Descriptor> build()
{
    std::vector<Descriptor> all;
    auto add = [&](Descriptor d) { all.push_back(std::move(d)); };

    // Geometry.
    add({"flip",
         "Flip Image",
         "geometry",
         {},
         true,
         [](const QImage& im, const ParamValues&, const Context& c) { return flip(im, c); },
         {},
         [](const ParamValues& v) { return self("flip", v); }});
    add({"reverse",
         "Reverse Image",
         "geometry",
         {},
         true,
         [](const QImage& im, const ParamValues&, const Context& c) { return reverse(im, c); },
         {},
         [](const ParamValues& v) { return self("reverse", v); }});
    add({"rotate",
         "Rotate Image",
         "geometry",
         {integer("angle", "Angle (1/100 degree, clockwise)", -36000, 36000, 0),
          boolean("resize", "Resize to fit", true), colour("fill", "Fill colour", 0xffffffff)},
         true,
         [](const QImage& im, const ParamValues& v, const Context& c) {
             return rotate(im, {num(v, 0), flag(v, 1), rgb(v, 2)}, c);
         },
         {},
         [](const ParamValues& v) -> std::optional<Invocation> {
             // Quarter turns that keep every pixel undo exactly.
             if (num(v, 0) % 9000 != 0 || !flag(v, 1))
                 return std::nullopt;
             return Invocation{"rotate", {-num(v, 0), true, v[2]}};
         }});
    add({"shear",
         "Shear Image",
         "geometry",
         {integer("angle", "Angle (1/100 degree)", -4500, 4500, 0), boolean("horizontal", "Horizontal", true),
          colour("fill", "Fill colour", 0xffffffff)},
         true,
         [](const QImage& im, const ParamValues& v, const Context& c) {
             return shear(im, {num(v, 0), flag(v, 1), rgb(v, 2)}, c);
         },
         {},
         {}});
    add({"size",
         "Resize Image",
         "geometry",
         {integer("width", "Width", 1, 65535, 1), integer("height", "Height", 1, 65535, 1),
          boolean("resample", "Resample (smooth edges)", true)},
         true,
         [](const QImage& im, const ParamValues& v, const Context& c) {
             return resize(im, {num(v, 0), num(v, 1), flag(v, 2)}, c);
         },
         {},
         {}});

    // Colour.
    add({"intensity",
         "Brightness",
         "colour",
         {integer("change", "Change", -1000, 1000, 0)},
         false,
         [](const QImage& im, const ParamValues& v, const Context& c) { return intensity(im, {num(v, 0)}, c); },
         {},
         {}});
    add({"contrast",
         "Contrast",
         "colour",
         {integer("change", "Change", -1000, 1000, 0)},
         false,
         [](const QImage& im, const ParamValues& v, const Context& c) { return contrast(im, {num(v, 0)}, c); },
         {},
         {}});
    add({"saturation",
         "Saturation",
         "colour",
         {integer("change", "Change", -1000, 1000, 0)},
         false,
         [](const QImage& im, const ParamValues& v, const Context& c) { return saturation(im, {num(v, 0)}, c); },
         {},
         {}});
    add({"hue",
         "Hue",
         "colour",
         {integer("angle", "Angle (degrees)", -360, 360, 0)},
         false,
         [](const QImage& im, const ParamValues& v, const Context& c) { return hue(im, {num(v, 0)}, c); },
         {},
         {}});
    add({"gamma",
         "Gamma Correct",
         "colour",
         {integer("gamma", "Gamma (1/100)", 1, 1000, 100)},
         false,
         [](const QImage& im, const ParamValues& v, const Context& c) { return gammaCorrect(im, {num(v, 0)}, c); },
         {},
         {}});
    add({"intensitydetect",
         "Intensity Detect",
         "colour",
         {integer("low", "Low", 0, 255, 128), integer("high", "High", 0, 255, 255),
          colour("in", "In-range colour", 0xff000000), colour("out", "Out-of-range colour", 0xffffffff),
          choice("channel", "Channel", 0, {"all", "red", "green", "blue"}, 0)},
         false,
         [](const QImage& im, const ParamValues& v, const Context& c) {
             return intensityDetect(im, {num(v, 0), num(v, 1), rgb(v, 2), rgb(v, 3), num(v, 4)}, c);
         },
         {},
         {}});
    add({"colorres",
         "Colour Resolution",
         "colour",
         {integer("bits", "Bits per pixel (1-8, 16, 24, 32)", 1, 32, 8),
          choice("palette", "Palette", 0, {"optimized", "fixed", "grey", "user"}, 0),
          boolean("dither", "Dither", false),
          {"colours", "User palette", ParamType::ColourList, 0, 256, QVariant::fromValue(QList<uint>()), {}}},
         false,
         [](const QImage& im, const ParamValues& v, const Context& c) {
             ColorResParams p;
             p.bits = num(v, 0);
             p.palette = ColorResParams::Palette(num(v, 1));
             p.dither = flag(v, 2);
             for (uint colour : v[3].value<QList<uint>>())
                 p.colours.append(QRgb(colour));
             return colorRes(im, p, c);
         },
         {},
         {}});
    add({"invert",
         "Invert Color",
         "colour",
         {},
         false,
         [](const QImage& im, const ParamValues&, const Context& c) { return invert(im, c); },
         {},
         [](const ParamValues& v) { return self("invert", v); }});
    add({"stretchintensity",
         "Stretch Intensity",
         "colour",
         {},
         false,
         [](const QImage& im, const ParamValues&, const Context& c) { return stretchIntensity(im, c); },
         {},
         {}});
    add({"colorcount",
         "Count Number of Unique Colors",
         "colour",
         {},
         false,
         {},
         [](const QImage& im, const Region* r, const Context& c) { return colorCount(im, r, c); },
         {}});
    add({"fill",
         "Fill Area with Selected Color",
         "colour",
         {colour("colour", "Colour", 0xffffffff)},
         false,
         [](const QImage& im, const ParamValues& v, const Context& c) { return fill(im, rgb(v, 0), c); },
         {},
         {}});

    // Effects.
    add({"posterize",
         "Posterize",
         "effect",
         {integer("levels", "Levels", 2, 64, 2)},
         false,
         [](const QImage& im, const ParamValues& v, const Context& c) { return posterize(im, {num(v, 0)}, c); },
         {},
         {}});
    add({"mosaic",
         "Mosaic",
         "effect",
         {integer("size", "Tile size", 2, 64, 2)},
         false,
         [](const QImage& im, const ParamValues& v, const Context& c) { return mosaic(im, {num(v, 0)}, c); },
         {},
         {}});
    add({"average",
         "Average",
         "effect",
         {integer("size", "Neighbourhood size", 2, 255, 2)},
         false,
         [](const QImage& im, const ParamValues& v, const Context& c) { return average(im, {num(v, 0)}, c); },
         {},
         {}});
    add({"median",
         "Median",
         "effect",
         {integer("size", "Neighbourhood size", 2, 100, 2)},
         false,
         [](const QImage& im, const ParamValues& v, const Context& c) { return median(im, {num(v, 0)}, c); },
         {},
         {}});
    add({"sharpen",
         "Sharpen",
         "effect",
         {integer("amount", "Amount", -1000, 1000, 0)},
         false,
         [](const QImage& im, const ParamValues& v, const Context& c) { return sharpen(im, {num(v, 0)}, c); },
         {},
         {}});
    add({"noise",
         "Add Noise",
         "effect",
         {integer("range", "Range", 0, 1000, 0), choice("channel", "Channel", 0, {"all", "red", "green", "blue"}, 1),
          integer("seed", "Seed", 0, 0xffffffffLL, 1)},
         false,
         [](const QImage& im, const ParamValues& v, const Context& c) {
             return addNoise(im, {num(v, 0), num(v, 1), quint32(v[2].toLongLong())}, c);
         },
         {},
         {}});
    add({"oilify",
         "Oilify",
         "effect",
         {integer("size", "Neighbourhood size", 2, 255, 2)},
         false,
         [](const QImage& im, const ParamValues& v, const Context& c) { return oilify(im, {num(v, 0)}, c); },
         {},
         {}});

    // Filters.
    add({"emboss",
         "Emboss",
         "filter",
         {choice("direction", "Direction", 0, Compass, 0), integer("depth", "Depth", 0, 1000, 0)},
         false,
         [](const QImage& im, const ParamValues& v, const Context& c) {
             return emboss(im, {num(v, 0), num(v, 1)}, c);
         },
         {},
         {}});
    add({"filter",
         "Spatial Filter",
         "filter",
         {integer("kernel", "Kernel number (0-32)", 0, 32, 16)},
         false,
         [](const QImage& im, const ParamValues& v, const Context& c) { return spatialFilter(im, {num(v, 0)}, c); },
         {},
         {}});
    return all;
}

bool readColour(QString text, QRgb* out)
{
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    const uint hex = text.startsWith('#') ? text.mid(1).toUInt(&ok, 16) : text.toUInt(&ok, 16);
    if (ok && (text.size() == 6 || text.size() == 7 || text.size() == 8 || text.size() == 9)) {
        *out = text.size() <= 7 ? (hex | 0xff000000u) : hex;
        return true;
    }
    const QColor named = QColor::fromString(text);
    if (!named.isValid())
        return false;
    *out = named.rgba();
    return true;
}

QString typeName(ParamType t)
{
    switch (t) {
    case ParamType::Integer:
        return "integer";
    case ParamType::Boolean:
        return "0 or 1";
    case ParamType::Colour:
        return "colour";
    case ParamType::Choice:
        return "choice";
    case ParamType::ColourList:
        return "colours";
    }
    return {};
}

} // namespace

const std::vector<Descriptor>& operations()
{
    static const std::vector<Descriptor> all = build();
    return all;
}

const Descriptor* findOperation(const QString& id)
{
    for (const auto& d : operations())
        if (d.id.compare(id, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

ParamValues defaults(const Descriptor& op)
{
    ParamValues v;
    for (const auto& p : op.params)
        v.append(p.defaultValue);
    return v;
}

void validate(const Descriptor& op, const ParamValues& values)
{
    if (values.size() != qsizetype(op.params.size()))
        throw BadParameter(
            QString("%1 takes %2 values, not %3").arg(op.id).arg(op.params.size()).arg(values.size()).toStdString());
    for (size_t i = 0; i < op.params.size(); ++i) {
        const ParamSpec& p = op.params[i];
        const QVariant& v = values[qsizetype(i)];
        if (p.type == ParamType::Integer || p.type == ParamType::Choice) {
            bool ok = false;
            const qint64 n = v.toLongLong(&ok);
            if (!ok || n < p.minimum || n > p.maximum)
                throw BadParameter(
                    QString("%1: %2 must be %3..%4").arg(op.id, p.id).arg(p.minimum).arg(p.maximum).toStdString());
        }
    }
}

QString formatValue(const ParamSpec& spec, const QVariant& value)
{
    switch (spec.type) {
    case ParamType::Boolean:
        return value.toBool() ? "1" : "0";
    case ParamType::Colour:
        return QString::number(value.toUInt() & 0xffffffu, 16).rightJustified(6, '0');
    case ParamType::Choice: {
        const qint64 i = value.toLongLong() - spec.minimum;
        return i >= 0 && i < spec.choices.size() ? spec.choices[i] : QString::number(value.toLongLong());
    }
    case ParamType::ColourList: {
        QStringList parts;
        for (uint c : value.value<QList<uint>>())
            parts << QString::number(c & 0xffffffu, 16).rightJustified(6, '0');
        return parts.join('/');
    }
    case ParamType::Integer:
        break;
    }
    return QString::number(value.toLongLong());
}

ParamValues parseArguments(const Descriptor& op, const QString& text)
{
    ParamValues values = defaults(op);
    const QStringList parts = text.trimmed().isEmpty() ? QStringList() : text.split(',');
    if (parts.size() > qsizetype(op.params.size()))
        throw BadParameter(QString("%1 takes at most %2 values").arg(op.id).arg(op.params.size()).toStdString());
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const ParamSpec& p = op.params[size_t(i)];
        const QString s = parts[i].trimmed();
        auto bad = [&] {
            return BadParameter(
                QString("%1: '%2' is not a valid %3 for %4").arg(op.id, s, typeName(p.type), p.id).toStdString());
        };
        bool ok = false;
        switch (p.type) {
        case ParamType::Integer: {
            const qint64 n = s.toLongLong(&ok);
            if (!ok)
                throw bad();
            values[i] = n;
            break;
        }
        case ParamType::Boolean: {
            const QString l = s.toLower();
            if (l == "1" || l == "on" || l == "yes" || l == "true")
                values[i] = true;
            else if (l == "0" || l == "off" || l == "no" || l == "false")
                values[i] = false;
            else
                throw bad();
            break;
        }
        case ParamType::Colour: {
            QRgb c = 0;
            if (!readColour(s, &c))
                throw bad();
            values[i] = uint(c);
            break;
        }
        case ParamType::Choice: {
            const qint64 n = s.toLongLong(&ok);
            if (ok) {
                values[i] = n;
            } else {
                const qsizetype at = p.choices.indexOf(s.toLower());
                if (at < 0)
                    throw bad();
                values[i] = p.minimum + at;
            }
            break;
        }
        case ParamType::ColourList: {
            QList<uint> colours;
            for (const QString& c : s.split('/', Qt::SkipEmptyParts)) {
                QRgb rgbValue = 0;
                if (!readColour(c, &rgbValue))
                    throw bad();
                colours.append(uint(rgbValue));
            }
            values[i] = QVariant::fromValue(colours);
            break;
        }
        }
    }
    validate(op, values);
    return values;
}

Result apply(const Descriptor& op, const QImage& picture, const ParamValues& values, const Region* region,
             const Context& ctx)
{
    validate(op, values);
    if (ctx.cancelled())
        throw Cancelled();
    Result result;
    const bool inRegion = region && !region->isEmpty();
    if (inRegion)
        result.region = *region;
    if (op.measure) {
        result.value = op.measure(picture, inRegion ? region : nullptr, ctx);
        result.image = picture;
        return result;
    }
    if (!inRegion) {
        result.image = op.run(picture, values, ctx);
        return result;
    }
    // The kernel sees the real pixels around the shape (not the white of the work copy that
    // liftRegion makes), so filters and interpolation at the selection's edge do not pull in
    // a white halo; only the pixels inside the shape go back.
    const QRect crop = region->bounds() & picture.rect();
    if (crop.isEmpty()) {
        result.image = picture;
        return result;
    }
    Piece piece{picture.copy(crop), region->translated(-crop.left(), -crop.top())};
    Piece done{op.run(piece.image, values, ctx), piece.region};
    if (op.geometric) {
        // The shape goes through the same transformation; uncovered areas are outside it.
        ParamValues maskValues = values;
        for (size_t i = 0; i < op.params.size(); ++i)
            if (op.params[i].type == ParamType::Colour)
                maskValues[qsizetype(i)] = uint(0xff000000u);
        QImage shape(piece.image.size(), QImage::Format_Grayscale8);
        shape.fill(0);
        combine(shape, shape.rect(), piece.region.mask(), QPoint(0, 0), &piece.region);
        done.region = Region::fromMask(op.run(shape, maskValues, ctx), QPoint(0, 0));
    }
    result.image = putBack(picture, *region, done, &result.region);
    if (ctx.cancelled())
        throw Cancelled();
    return result;
}

} // namespace imaging::ops
