// lumora-img slideshow-video: a ".Sls" slide show as an MP4 video, frame for frame as the runner
// plays it, with the show's music.
#include "command.h"
#include "slideshow/model/showvideo.h"

#include <QRegularExpression>

namespace {

// Reads the optional size and frame rate, then leaves loading, rendering and encoding to
// exportShowVideo; usage errors return 2 and a failed export returns 1.
int runSlideShowVideo(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const QString usage = "Usage: lumora-img slideshow-video SHOW.Sls OUT.mp4 [--size WxH] [--fps N]\n";
    QStringList files;
    slideshow::VideoOptions options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option given as the last argument has no value, so it falls through to the next
        // branch and ends in the usage message.
        if ((a == "--size" || a == "--fps") && i + 1 < args.size()) {
            const QString value = args[++i];
            if (a == "--size") {
                // Width and height each take one to five digits, so "1280x720" matches while
                // "1280*720" or "x720" does not.
                const auto m = QRegularExpression("^(\\d{1,5})x(\\d{1,5})$").match(value);
                if (!m.hasMatch()) {
                    err << "The size \"" << value << "\" is not WIDTHxHEIGHT.\n" << usage;
                    return 2;
                }
                options.size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
            } else {
                bool ok = false;
                options.fps = value.toInt(&ok);
                if (!ok) {
                    err << "The rate \"" << value << "\" is not a number.\n" << usage;
                    return 2;
                }
            }
        } else if (a.startsWith("--")) {
            err << usage;
            return 2;
        } else {
            files << a;
        }
    }
    if (files.size() != 2) {
        err << usage;
        return 2;
    }
    QString error;
    QStringList notes;
    const bool ok = slideshow::exportShowVideo(files[0], files[1], options, &error, &notes);
    // Passed-over items are reported whether the export succeeded or not, and before any error
    // message.
    for (const QString& n : notes)
        err << "Passed over: " << n << '\n';
    if (!ok) {
        err << error << '\n';
        return 1;
    }
    // On success the output path is printed on stdout.
    out << files[1] << '\n';
    return 0;
}

const bool registered = lumoraimg::registerCommand(
    {"slideshow-video", "slideshow-video SHOW.Sls OUT.mp4 [--size WxH] [--fps N]",
     "Writes a slide show as an MP4 video (H.264, and AAC from the show's audio files one after the\n"
     "other), frame for frame as the slide show window plays it: black for a second, then every picture\n"
     "for the show's seconds with its effects. Default size 1920x1080 at 30 frames a second.",
     runSlideShowVideo});

} // namespace
