// lumora-img convert: loads a picture and writes it in another format, depth or quality.
#include "command.h"

#include "imaging/codecs/codecs.h"

#include <QFileInfo>

namespace {

// Returns whether the whole text is an integer; value is written even on failure (toInt then gives
// 0), so callers must check the result before using it.
bool parseInt(const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

// Collects the two file names and the save settings, then leaves the work to convertFile; usage
// errors return 2 and conversion errors return 1.
int runConvert(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QStringList files;
    imaging::SaveOptions save;
    int page = 1;
    const auto usage = [&](const QString& message) {
        err << message
            << "\nUsage: lumora-img convert IN OUT [--format CODE|EXT] [--bits N] [--quality Q] [--page N]\n";
        return 2;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Anything that does not start with two dashes is a file name, and so is a bare "--".
        if (!a.startsWith("--") || a == "--") {
            files << a;
            continue;
        }
        // Every option takes the next argument as its value, so an option in last place is a usage
        // error.
        if (i + 1 >= args.size())
            return usage(QStringLiteral("%1 needs a value.").arg(a));
        const QString value = args[++i];
        int number = 0;
        if (a == "--format") {
            // A number is used as a format code as it stands; only text that is not a number is
            // looked up as an extension, so "--format 10" sets code 10 directly while "--format
            // png" goes through formatForExtension.
            if (parseInt(value, number)) {
                save.formatCode = number;
            } else {
                save.formatCode = imaging::formatForExtension(value);
                if (save.formatCode == imaging::FormatCode::Unknown)
                    return usage(QStringLiteral("\"%1\" is not a format code or an extension with a code; name the "
                                                "output file with the extension instead.")
                                     .arg(value));
            }
        } else if (a == "--bits") {
            // The accepted depths are 0, 1 to 8, 16, 24 and 32; 12, for instance, is refused here.
            if (!parseInt(value, number) ||
                !(number == 0 || (number >= 1 && number <= 8) || number == 16 || number == 24 || number == 32))
                return usage(QStringLiteral("--bits takes 0 (keep), 1 to 8, 16, 24 or 32, not \"%1\".").arg(value));
            save.bitsPerPixel = number;
        } else if (a == "--quality") {
            if (!parseInt(value, number) || number < 0 || number > 99)
                return usage(QStringLiteral("--quality takes 0 (best) to 99 (smallest), not \"%1\".").arg(value));
            save.qualityFactor = number;
        } else if (a == "--page") {
            if (!parseInt(value, number) || number < 1)
                return usage(QStringLiteral("--page takes a page number from 1, not \"%1\".").arg(value));
            page = number;
        } else {
            return usage(QStringLiteral("Unknown option %1.").arg(a));
        }
    }
    // Exactly two non-option arguments are required, the input followed by the output.
    if (files.size() != 2)
        return usage(QStringLiteral("convert needs an input and an output file."));
    imaging::LoadOptions load;
    // Pages are counted from 1 on the command line and from 0 in the load options, so --page 1
    // loads page 0.
    load.page = page - 1;
    QString error;
    if (!imaging::convertFile(files[0], files[1], load, save, &error)) {
        err << error << '\n';
        return 1;
    }
    // out stays in the signature that all commands share; convert reports only through err and its
    // exit status.
    Q_UNUSED(out);
    return 0;
}

const bool registered = lumoraimg::registerCommand(
    {"convert", "convert IN OUT [--format CODE|EXT] [--bits N] [--quality Q] [--page N]",
     "Loads IN (format detected from its contents) and writes OUT.\n"
     "  --format CODE|EXT  the format to write, as a format code (10 is JPEG) or an extension;\n"
     "                     without it the extension of OUT decides\n"
     "  --bits N           bits per pixel of OUT: 1 to 8 (palette), 16, 24 or 32; 0 keeps the depth\n"
     "  --quality Q        JPEG quality factor, 0 (best, largest) to 99 (smallest); default 9.\n"
     "                     libjpeg's quality is 100 - Q, so Q 10 is libjpeg's quality 90\n"
     "  --page N           the page or frame of IN to convert, from 1",
     runConvert});

} // namespace
