/*
 * Gathers every operation's descriptor into one list, turns text arguments into checked parameter
 * values, and runs an operation on a whole picture or only inside a region. operations() builds
 * the list once from each group's declaring function, and findOperation searches it. A value list
 * starts from defaults, is overwritten by parseArguments, completed through follows links and
 * checked by validate, which apply repeats before running. For a region, apply runs the kernel on
 * a crop of the region's bounding rectangle and uses putBack so that only pixels inside the shape
 * change.
 */
#include "imaging/ops/registry.h"

#include "imaging/ops/descriptors.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace imaging::ops {

namespace {

// Six hex digits, or seven characters with '#', give an opaque colour: '#ff8000' becomes
// 0xffff8000. Eight digits, or nine characters with '#', are taken with their own alpha. Text that
// fails these tests is tried as a colour name through QColor.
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

// Only used to word the errors that parseArguments throws.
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
    // A function-local static is initialised once, even with concurrent first calls, and lives on,
    // so the pointers findOperation returns stay valid; the list keeps the order of the groups
    // below.
    static const std::vector<Descriptor> all = [] {
        std::vector<Descriptor> gathered;
        for (auto declared :
             {flipDescriptors, rotateDescriptors, resizeDescriptors, colourDescriptors, colorResDescriptors,
              effectsDescriptors, averageDescriptors, medianDescriptors, oilifyDescriptors, spatialDescriptors})
            for (Descriptor& d : declared())
                gathered.push_back(std::move(d));
        return gathered;
    }();
    return all;
}

const ParamSpec* Descriptor::param(const QString& id) const
{
    const int i = paramIndex(id);
    // A missing id gives null rather than throwing.
    return i < 0 ? nullptr : &params[size_t(i)];
}

int Descriptor::paramIndex(const QString& id) const
{
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].id == id)
            return int(i);
    return -1;
}

double toDialog(const ParamSpec& spec, qint64 kernelValue)
{
    // A dialogScale below 1 counts as 1, so a zero scale never divides. Example: scale 10 shows
    // kernel value 150 as 15.0, and fromDialog rounds 15.04 back to 150.
    return double(kernelValue) / std::max(1, spec.dialogScale);
}

qint64 fromDialog(const ParamSpec& spec, double dialogValue)
{
    return std::llround(dialogValue * std::max(1, spec.dialogScale));
}

ParamValues previewValues(const Descriptor& op, const ParamValues& values, double factor)
{
    ParamValues scaled = values;
    // A NaN, zero, negative or full-size factor returns the values unchanged.
    if (!(factor > 0.0) || factor >= 1.0)
        return scaled;
    for (size_t i = 0; i < op.params.size() && qsizetype(i) < scaled.size(); ++i) {
        const ParamSpec& p = op.params[i];
        // Only pixel-size parameters shrink, and rounding is raised back to the minimum: size 10
        // at factor 0.25 gives llround(2.5) = 3, while size 4 gives 1, raised to a minimum of 2.
        if (p.pixelSize)
            scaled[qsizetype(i)] =
                std::max(p.minimum, qint64(std::llround(values[qsizetype(i)].toLongLong() * factor)));
    }
    return scaled;
}

const Descriptor* findOperation(const QString& id)
{
    // Ids match without regard to case, and the first match in list order wins.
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
    // The count must match exactly; only Integer and Choice values are range checked, and a value
    // that does not convert to an integer fails as well.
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
        // Alpha is dropped and six lowercase hex digits printed: 0xff00ff80 gives "00ff80".
        return QString::number(value.toUInt() & 0xffffffu, 16).rightJustified(6, '0');
    case ParamType::Choice: {
        const qint64 i = value.toLongLong() - spec.minimum;
        // A value whose offset from minimum indexes the choices prints as the choice's name, any
        // other as the plain number.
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
    // Blank text keeps every default; splitting it would give one empty part that the Integer case
    // would reject.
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
                // A number is taken as is and range checked later by validate; a name is looked up
                // lowercased, so choices are matched only when stored in lowercase, and the name
                // at index at stands for minimum + at.
                const qsizetype at = p.choices.indexOf(s.toLower());
                if (at < 0)
                    throw bad();
                values[i] = p.minimum + at;
            }
            break;
        }
        case ParamType::ColourList: {
            QList<uint> colours;
            // Empty parts are skipped, so "ff0000//00ff00" gives two colours, and an empty text
            // gives an empty list.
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
    // A value left out that follows another takes that one's value ("gamma 150" is 150 for all).
    for (size_t i = size_t(parts.size()); i < op.params.size(); ++i)
        if (op.params[i].follows >= 0)
            values[qsizetype(i)] = values[op.params[i].follows];
    // Checking comes after the follows step so the copied values are range checked too.
    validate(op, values);
    return values;
}

Result apply(const Descriptor& op, const QImage& picture, const ParamValues& values, const Region* region,
             const Context& ctx)
{
    validate(op, values);
    // Cancellation is checked before any work, so nothing is returned for a request already
    // cancelled.
    if (ctx.cancelled())
        throw Cancelled();
    Result result;
    const bool inRegion = region && !region->isEmpty();
    if (inRegion)
        result.region = *region;
    // Measuring operations leave the picture as it is and get the region only when it has pixels.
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
    // A region wholly outside the picture changes nothing.
    if (crop.isEmpty()) {
        result.image = picture;
        return result;
    }
    // The region moves into the crop's coordinates so its mask lines up with the copied pixels.
    Piece piece{picture.copy(crop), region->translated(-crop.left(), -crop.top())};
    Piece done{op.run(piece.image, values, ctx), piece.region};
    if (op.geometric) {
        // The shape goes through the same transformation; uncovered areas are outside it.
        ParamValues maskValues = values;
        // Every colour parameter becomes opaque black for the mask run, so fill colours the
        // operation adds land at 0 and fall outside the new shape.
        for (size_t i = 0; i < op.params.size(); ++i)
            if (op.params[i].type == ParamType::Colour)
                maskValues[qsizetype(i)] = uint(0xff000000u);
        QImage shape(piece.image.size(), QImage::Format_Grayscale8);
        shape.fill(0);
        // The shape is a 255-on-0 grey picture of the piece's size; fromMask then rebuilds the
        // region from the transformed shape at threshold 128.
        combine(shape, shape.rect(), piece.region.mask(), QPoint(0, 0), &piece.region);
        done.region = Region::fromMask(op.run(shape, maskValues, ctx), QPoint(0, 0));
    }
    // putBack centres the processed piece on the original region and writes the moved region into
    // the result.
    result.image = putBack(picture, *region, done, &result.region);
    // A kernel stopped by cancellation can return a partly processed picture, so the result is
    // dropped by throwing instead.
    if (ctx.cancelled())
        throw Cancelled();
    return result;
}

} // namespace imaging::ops
