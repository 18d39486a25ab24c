// Saves a piece of a media file the way the multimedia tab does, as one process, for
// bench/media_convert.sh:  media_convert SOURCE TARGET START END  (seconds; -1 unmarked).
#include "platform/ffmpeg/ffmpegconverter.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: media_convert SOURCE TARGET START END\n");
        return 2;
    }
    platform::FfmpegConverter converter;
    converter.setSourcefile(args[1]);
    converter.setTargetFile(args[2]);
    converter.setSelectionStart(args[3].toDouble());
    converter.setSelectionEnd(args[4].toDouble());
    // The exit status stays 1 unless Complete arrives; ErrorAbort only prints and quits.
    int code = 1;
    // With the application as context object, both handlers run in the main thread's event loop.
    QObject::connect(&converter, &platform::MediaConverter::Complete, &app, [&] {
        const auto outcome = converter.lastOutcome();
        std::printf("video %s %s, audio %s %s\n", outcome.videoCopied ? "copied" : "encoded",
                    qPrintable(outcome.videoCodec), outcome.audioCopied ? "copied" : "encoded",
                    qPrintable(outcome.audioCodec));
        code = 0;
        app.quit();
    });
    QObject::connect(&converter, &platform::MediaConverter::ErrorAbort, &app, [&](int error, const QString& reason) {
        std::fprintf(stderr, "media_convert: %d %s\n", error, qPrintable(reason));
        app.quit();
    });
    // exec then runs until one of the two handlers calls quit.
    converter.StartConversion();
    app.exec();
    return code;
}
