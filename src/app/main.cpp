// Composition root: the process state, the application object, the splash window, the main
// window with its dialogs, and the message loop.
#include "app/composition.h"
#include "core/globals.h"
#include "media/web/webview.h"
#include "shell/model/commandline.h"
#include "shell/ui/loadform.h"
#include "shell/ui/mainwindow.h"
#include "uikit/prompter.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// `make run` without a display: once the main window is up and painted, save a picture of
// the screen and close the program the normal way, so the close sequence runs too.
void takeScreenshotAndClose(shell::TLumora1* window, const QString& path)
{
    QTimer::singleShot(800, window, [window, path] {
        QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const QPixmap shot = screen->grabWindow(0);
        if (shot.isNull() || !shot.save(path))
            std::fprintf(stderr, "lumora: could not save the screenshot to %s\n", qPrintable(path));
        // A notice on show is in the picture; it must not keep the program from ending.
        while (QWidget* modal = QApplication::activeModalWidget()) {
            if (!modal->close())
                break;
        }
        QTimer::singleShot(0, window, [window] { window->close(); });
    });
}

} // namespace

int main(int argc, char** argv)
{
    // The state object exists before the application object and before any form.
    auto globals = std::make_unique<core::TGlobals>();

    // The browser's engine is loaded at the first web document, but what it needs set before
    // the application object is set here.
    media::web::prepareWebEngine();
    QApplication app(argc, argv);
    // No display name: Qt would append it to every window's caption ("Lumora 4 — Lumora").
    QApplication::setApplicationName("Lumora");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Pictures of 50 megapixels and more are normal for cameras today.
    QImageReader::setAllocationLimit(0);

    const shell::CommandLine commandLine = shell::parseCommandLine(QApplication::arguments().mid(1));
    if (!commandLine.error.isEmpty()) {
        std::fprintf(stderr, "lumora: %s\n", qPrintable(commandLine.error));
        return 2;
    }

    auto* splash = new shell::TLoadForm1;
    splash->showCentred();
    QApplication::processEvents();

    uikit::DialogPrompter prompter;
    shell::TLumora1 mainWindow(*globals, commandLine, prompter);
    app::compose(mainWindow, *globals, prompter);
    mainWindow.setSplash(splash);
    if (!commandLine.screenshotPath.isEmpty())
        QObject::connect(&mainWindow, &shell::TLumora1::startUpFinished, &mainWindow,
                         [&] { takeScreenshotAndClose(&mainWindow, QDir::cleanPath(commandLine.screenshotPath)); });
    if (qEnvironmentVariableIsSet("LUMORA_STARTUP_STAMP")) {
        // bench/startup.sh: the wall clock once start-up is finished, then the program ends.
        QObject::connect(&mainWindow, &shell::TLumora1::startUpFinished, &mainWindow, [] {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("%lld\n",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        });
    }
    mainWindow.show();

    const int code = QApplication::exec();
    QApplication::restoreOverrideCursor();
    return code;
}
