// lumora-img thumbs: the thumbnail engine of the thumbnails tab on a whole folder.
#include "command.h"

#include "imaging/codecs/codecs.h"
#include "imaging/thumbs/thumbengine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

// True only when the file opened and every byte was written; an existing file is truncated first.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Parses the options, collects the loadable files of the folder and runs the batch, writing one
// PNG per thumbnail and counting the ones made and the ones that failed.
int runThumbs(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QStringList positional;
    imaging::thumbs::ThumbOptions options;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--size" && i + 1 < args.size()) {
            bool ok = false;
            options.size = args[++i].toInt(&ok);
            // Sizes outside 1 to 4096 pixels are refused with 2.
            if (!ok || options.size < 1 || options.size > 4096) {
                err << "lumora-img thumbs: --size wants a number of pixels from 1 to 4096\n";
                return 2;
            }
        } else if (a == "--no-cache") {
            options.useCache = false;
        } else if (a.startsWith("--")) {
            err << "lumora-img thumbs: unknown option " << a << '\n';
            return 2;
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2) {
        err << "Usage: lumora-img thumbs DIR OUTDIR [--size N] [--no-cache]\n";
        return 2;
    }
    const QDir in(positional[0]);
    if (!in.exists()) {
        err << "lumora-img thumbs: no folder " << positional[0] << '\n';
        return 1;
    }
    // mkpath also succeeds when the folder already exists, so an existing output folder is reused.
    if (!QDir().mkpath(positional[1])) {
        err << "lumora-img thumbs: cannot make " << positional[1] << '\n';
        return 1;
    }
    const QDir outDir(positional[1]);
    QStringList files;
    // Only plain files are passed on, sorted by name and with an extension the codecs accept;
    // subfolders are not entered.
    const QStringList names = in.entryList(QDir::Files, QDir::Name);
    for (const QString& name : names)
        if (imaging::canLoadExtension(QFileInfo(name).suffix()))
            files << in.absoluteFilePath(name);

    QElapsedTimer clock;
    clock.start();
    int made = 0, failed = 0;
    imaging::thumbs::ThumbnailBatch batch(files, options, imaging::thumbs::ThumbnailCache());
    // The batch serialises its sink, so counting and writing need no lock of their own.
    batch.run([&](int, const QString& path, const imaging::thumbs::ThumbResult& r) {
        if (r.image.isNull()) {
            err << QFileInfo(path).fileName() << ": " << r.error << '\n';
            ++failed;
            return;
        }
        // The target keeps the source name without its last extension and adds ".png", so
        // "a.b.jpg" becomes "a.b.png".
        const QString target = outDir.filePath(QFileInfo(path).completeBaseName() + ".png");
        // A thumbnail taken whole from the cache is its PNG file already: copied, not encoded again.
        if (!r.cachedPng.isEmpty() ? !writeBytes(target, r.cachedPng) : !r.image.save(target, "png", 70)) {
            err << "cannot write " << target << '\n';
            ++failed;
            return;
        }
        ++made;
    });
    // The elapsed time is held at a microsecond or more, so the per-second rate never divides by
    // zero.
    const double secs = qMax(1e-6, clock.nsecsElapsed() / 1e9);
    out << made << " thumbnails in " << QString::number(secs, 'f', 3) << " s (" << QString::number(made / secs, 'f', 1)
        << " per second)";
    if (failed)
        out << ", " << failed << " files not read";
    out << '\n';
    // Exits with 1 only when some files failed and none were made; an empty folder or partial
    // success returns 0.
    return failed && !made ? 1 : 0;
}

const bool registered = lumoraimg::registerCommand(
    {"thumbs", "thumbs DIR OUTDIR [--size N] [--no-cache]",
     "Writes a PNG thumbnail, at most N pixels on its longest side (128 by default), into OUTDIR\n"
     "for every picture in DIR, made on all cores with the thumbnails tab's engine. Thumbnails of\n"
     "up to 256 pixels are read from and written to the desktop's shared thumbnail cache\n"
     "($XDG_CACHE_HOME/thumbnails); --no-cache leaves the cache alone.",
     runThumbs});

} // namespace
