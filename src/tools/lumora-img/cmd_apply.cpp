// lumora-img apply and list: every operation of the registry on the command line, on the
// whole picture or inside a region.
#include "command.h"

#include "imaging/codecs/codecs.h"
#include "imaging/ops/registry.h"

#include <QElapsedTimer>
#include <QPolygon>

namespace {

using namespace imaging::ops;

// Builds the type column of "lumora-img list" from a parameter's spec; for a choice, each name is
// numbered from the spec's minimum, so a minimum of 0 with choices Off and On reads "0=Off 1=On",
// the numbers that apply takes.
QString typeText(const ParamSpec& p)
{
    switch (p.type) {
    case ParamType::Integer:
        return QStringLiteral("%1..%2").arg(p.minimum).arg(p.maximum);
    case ParamType::Boolean:
        return QStringLiteral("0|1");
    case ParamType::Colour:
        return QStringLiteral("colour RRGGBB");
    case ParamType::Choice: {
        QStringList names;
        for (qsizetype i = 0; i < p.choices.size(); ++i)
            names << QStringLiteral("%1=%2").arg(p.minimum + i).arg(p.choices[i]);
        return names.join(' ');
    }
    case ParamType::ColourList:
        return QStringLiteral("colours RRGGBB/RRGGBB/...");
    }
    // Reached only when the type holds a value that no case names; the empty text leaves the
    // column blank.
    return {};
}

// Prints every registered operation in its command-line form "id:param,param", followed by one
// line per parameter giving its range and default; any argument at all is a usage error that
// returns 2.
int runList(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (!args.isEmpty()) {
        err << "Usage: lumora-img list\n";
        return 2;
    }
    for (const Descriptor& op : operations()) {
        QStringList ids;
        for (const ParamSpec& p : op.params)
            ids << p.id;
        // The colon is left out for an operation without parameters, so the printed head is
        // exactly what apply accepts.
        out << op.id << (ids.isEmpty() ? QString() : ":" + ids.join(',')) << "  (" << op.name << ", " << op.family
            << ")\n";
        for (const ParamSpec& p : op.params)
            out << "    " << p.id << "  " << p.name << "  " << typeText(p) << "  default "
                << (p.follows >= 0 ? "the " + op.params[size_t(p.follows)].id : formatValue(p, p.defaultValue)) << '\n';
    }
    return 0;
}

// rect:x,y,w,h  roundrect:x,y,w,h  ellipse:x,y,w,h  polygon:x1,y1,x2,y2,...
bool parseRegion(const QString& text, Region& region, QString& error)
{
    // Without a colon, indexOf gives -1, so left(-1) yields the whole text as the kind and mid(0)
    // yields the whole text as the number list.
    const qsizetype colon = text.indexOf(':');
    const QString kind = text.left(colon).toLower();
    QList<int> numbers;
    for (const QString& part : text.mid(colon + 1).split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        numbers << part.trimmed().toInt(&ok);
        if (!ok) {
            error = QStringLiteral("\"%1\" in the region is not a number.").arg(part);
            return false;
        }
    }
    // With no colon the parsed numbers are dropped, so the text only counts as a kind and fails
    // the kind checks below.
    if (colon < 0)
        numbers.clear();
    if (kind == "rect" || kind == "roundrect" || kind == "ellipse") {
        // "rect:10,20,0,5" stops here, for example, because a zero width encloses nothing.
        if (numbers.size() != 4 || numbers[2] <= 0 || numbers[3] <= 0) {
            error = QStringLiteral("%1 needs x,y,width,height with a positive width and height.").arg(kind);
            return false;
        }
        const QRect r(numbers[0], numbers[1], numbers[2], numbers[3]);
        region = kind == "rect" ? Region::rectangle(r)
                                : (kind == "ellipse" ? Region::ellipse(r) : Region::roundedRectangle(r));
        return true;
    }
    if (kind == "polygon") {
        // Points come in x,y pairs, so an odd count, or fewer than six numbers, cannot give the
        // three corners a polygon needs.
        if (numbers.size() < 6 || numbers.size() % 2) {
            error = QStringLiteral("polygon needs at least three points x1,y1,x2,y2,x3,y3.");
            return false;
        }
        QPolygon points;
        for (qsizetype i = 0; i < numbers.size(); i += 2)
            points << QPoint(numbers[i], numbers[i + 1]);
        region = Region::polygon(points);
        // A polygon can pass the count check and still cover no pixel, such as three points on one
        // line, so this is checked after the region is built.
        if (region.isEmpty()) {
            error = QStringLiteral("the polygon encloses no pixel.");
            return false;
        }
        return true;
    }
    error = QStringLiteral("the region kind must be rect, roundrect, ellipse or polygon, not \"%1\".").arg(kind);
    return false;
}

// Parses the options, looks up the operation and its arguments, loads the input, runs the
// operation on the whole picture or on the region, then prints any measured value and saves the
// result; usage errors return 2, and load, run or save errors return 1.
int runApply(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const auto usage = [&](const QString& message) {
        err << message
            << "\nUsage: lumora-img apply OPERATION[:ARG,ARG...] IN [OUT] [--region "
               "rect|roundrect|ellipse:X,Y,W,H|polygon:X1,Y1,X2,Y2,...] [--threads N] [--time]\n"
               "\"lumora-img list\" shows the operations and their arguments.\n";
        return 2;
    };
    QStringList positional;
    Region region;
    bool hasRegion = false, showTime = false;
    Context ctx;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--time") {
            showTime = true;
        } else if (a == "--region" || a == "--threads") {
            if (i + 1 >= args.size())
                return usage(QStringLiteral("%1 needs a value.").arg(a));
            const QString value = args[++i];
            if (a == "--region") {
                QString error;
                if (!parseRegion(value, region, error))
                    return usage(error);
                hasRegion = true;
            } else {
                bool ok = false;
                ctx.threads = value.toInt(&ok);
                if (!ok || ctx.threads < 1)
                    return usage(QStringLiteral("--threads takes a number from 1."));
            }
        } else if (a.startsWith("--")) {
            return usage(QStringLiteral("Unknown option %1.").arg(a));
        } else {
            positional << a;
        }
    }
    // The positional arguments are the operation spec, the input and an optional output; whether
    // two are enough depends on the operation, which is checked once it is known.
    if (positional.size() < 2 || positional.size() > 3)
        return usage(QStringLiteral("apply needs an operation, an input file and an output file."));
    const QString spec = positional[0];
    const qsizetype colon = spec.indexOf(':');
    const Descriptor* op = findOperation(colon < 0 ? spec : spec.left(colon));
    if (!op)
        return usage(QStringLiteral("There is no operation \"%1\".").arg(spec.left(colon)));
    // Only an operation with a measure may leave out the output file, because it reports a value
    // instead of a picture.
    if (positional.size() == 2 && !op->measure)
        return usage(QStringLiteral("%1 needs an output file.").arg(op->id));

    ParamValues values;
    try {
        // Everything after the first colon goes to the parser; a spec without a colon passes an
        // empty text, so every parameter takes its default.
        values = parseArguments(*op, colon < 0 ? QString() : spec.mid(colon + 1));
    } catch (const BadParameter& e) {
        return usage(QString::fromStdString(e.what()));
    }
    QString error;
    const QImage picture = imaging::loadImage(positional[1], {}, &error);
    if (picture.isNull()) {
        err << error << '\n';
        return 1;
    }
    QElapsedTimer timer;
    // The timer starts after the picture is loaded, so --time reports only the operation, not
    // reading or writing files.
    timer.start();
    Result result;
    try {
        // A null region pointer makes the operation work on the whole picture.
        result = apply(*op, picture, values, hasRegion ? &region : nullptr, ctx);
    } catch (const std::exception& e) {
        err << op->id << ": " << e.what() << '\n';
        return 1;
    }
    if (showTime)
        err << op->id << ": " << timer.nsecsElapsed() / 1000000.0 << " ms\n";
    // Only operations that produce a value print one; the wording says "Region" when a region was
    // given.
    if (result.value)
        out << (hasRegion ? "Region" : "Bitmap") << " contains " << *result.value << " unique colors\n";
    // With only two positional arguments nothing is saved, so a measuring operation just prints
    // its count.
    if (positional.size() == 3 && !imaging::saveImage(result.image, positional[2], {}, &error)) {
        err << error << '\n';
        return 1;
    }
    return 0;
}

// Registration runs while this namespace-scope constant is initialised; because && stops at the
// first false, "list" is registered only when the "apply" registration returns true.
const bool registered =
    lumoraimg::registerCommand(
        {"apply", "apply OPERATION[:ARG,...] IN OUT [--region KIND:...]",
         "Runs one image operation on a picture and writes the result. Arguments follow the operation\n"
         "after a colon, in the order \"lumora-img list\" shows; those left out take their defaults.\n"
         "--region rect:X,Y,W,H | roundrect:X,Y,W,H | ellipse:X,Y,W,H | polygon:X1,Y1,X2,Y2,...\n"
         "restricts the operation to that area of the picture (bitmap coordinates).\n"
         "--threads N limits the worker threads; --time prints the operation's own time.\n"
         "Examples: median:25  emboss:3,500  rotate:4500,1,ff0000  colorcount",
         runApply}) &&
    lumoraimg::registerCommand({"list", "list",
                                "Lists the image operations with their arguments, ranges and "
                                "defaults, as \"apply\" takes them.",
                                runList});

} // namespace
