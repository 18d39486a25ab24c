// lumora-img: runs one sub-command of the registry on the command line.
#include "command.h"

#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace {

void printUsage(QTextStream& to)
{
    to << "Usage: lumora-img COMMAND [ARGUMENTS]\n\nCommands:\n";
    for (const auto& c : lumoraimg::commands())
        to << "  " << c.synopsis << '\n';
    to << "  help [COMMAND]\n\nRun \"lumora-img help COMMAND\" for the details of one command.\n";
}

// The offscreen platform warns about an unset runtime folder, which a command-line tool never uses.
void dropRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

int main(int argc, char** argv)
{
    // Pictures are drawn off screen; the tool never needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropRuntimeFolderWarning);
    // Commands that only read and write files start without the GUI layer, whose platform plugin
    // and font setup cost a tenth of a second per run; commands that draw get it.
    const QByteArray first = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const bool filesOnly = first == "info" || first == "convert" || first == "help" || first.isEmpty();
    std::unique_ptr<QCoreApplication> app;
    if (filesOnly)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QGuiApplication>(argc, argv);
    QTextStream out(stdout), err(stderr);
    QStringList args = app->arguments().mid(1);
    if (args.isEmpty()) {
        printUsage(err);
        return 2;
    }
    const QString name = args.takeFirst();
    if (name == "help" || name == "--help" || name == "-h") {
        if (args.isEmpty()) {
            printUsage(out);
            return 0;
        }
        const lumoraimg::Command* command = lumoraimg::findCommand(args.first());
        if (!command) {
            err << "Unknown command \"" << args.first() << "\".\n";
            printUsage(err);
            return 2;
        }
        out << "Usage: lumora-img " << command->synopsis << "\n\n" << command->help << '\n';
        return 0;
    }
    const lumoraimg::Command* command = lumoraimg::findCommand(name);
    if (!command) {
        err << "Unknown command \"" << name << "\".\n";
        printUsage(err);
        return 2;
    }
    const int code = command->run(args, out, err);
    out.flush();
    err.flush();
    return code;
}
