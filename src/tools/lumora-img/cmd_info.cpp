// lumora-img info: what a picture file holds, read from its header.
#include "command.h"

#include "imaging/codecs/codecs.h"
#include "imaging/codecs/metadata.h"

namespace {

// Prints the header facts as label and value rows; it takes exactly one file, and an argument that
// starts with "--" is refused with 2.
int runInfo(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1 || args.first().startsWith("--")) {
        err << "Usage: lumora-img info FILE\n";
        return 2;
    }
    imaging::FileInfo info;
    QString error;
    // Returns 1 when the header cannot be read, after printing the reader's message.
    if (!imaging::getFileInfo(args.first(), info, &error)) {
        err << error << '\n';
        return 1;
    }
    const auto row = [&](const char* label, const QString& value) {
        // Labels are padded to 16 characters so the values line up in one column.
        out << QString::fromLatin1(label).leftJustified(16) << value << '\n';
    };
    row("File:", args.first());
    // A format code of 0 is left out, so only the name is shown.
    row("Format:",
        info.formatCode ? QStringLiteral("%1 (code %2)").arg(info.formatName).arg(info.formatCode) : info.formatName);
    row("Width:", QString::number(info.width));
    row("Height:", QString::number(info.height));
    row("Bits per pixel:", QString::number(info.bitsPerPixel));
    row("Colors:", QString::number(info.colorCount));
    // A horizontal resolution of 0 or less is shown as "not given".
    row("Resolution:", info.xResolution > 0 ? QStringLiteral("%1 x %2 dpi").arg(info.xResolution).arg(info.yResolution)
                                            : QStringLiteral("not given"));
    row("Orientation:", QString::number(info.orientation));
    row("Pages:", QString::number(info.pageCount));
    row("Animated:", info.animated ? QStringLiteral("yes") : QStringLiteral("no"));
    row("Transparency:", info.hasAlpha ? QStringLiteral("yes") : QStringLiteral("no"));
    row("File size:", QStringLiteral("%1 bytes").arg(info.fileSize));
    // What a photo says of itself, when it says it.
    for (const auto& [label, value] : imaging::photoDetailRows(imaging::photoDetails(args.first()), false))
        out << (label + ':').leftJustified(16) << value << '\n';
    return 0;
}

const bool registered = lumoraimg::registerCommand(
    {"info", "info FILE",
     "Prints what a picture file holds: format and its code, width, height, bits per pixel, colours,\n"
     "resolution, EXIF orientation, pages or frames, and the file size; for photos also the date\n"
     "taken, camera, lens, exposure, GPS position and colour profile when the file gives them. The\n"
     "format is detected from the file's contents, not from its name.",
     runInfo});

} // namespace
