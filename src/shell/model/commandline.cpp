/*
 * Splits the argument list into the two options and a list of files, turns file: URIs into local
 * paths, and picks the program folder by priority.
 */
#include "shell/model/commandline.h"

#include <QDir>
#include <QUrl>

namespace shell {

CommandLine parseCommandLine(const QStringList& args)
{
    CommandLine cl;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& out) {
            // An index above zero means the "--option=value" form. A bare option takes the next
            // argument, even one that starts with "--". A bare option at the very end records an
            // error, and parsing still continues.
            const qsizetype eq = a.indexOf('=');
            if (eq > 0) {
                out = a.mid(eq + 1);
            } else if (i + 1 < args.size()) {
                out = args[++i];
            } else {
                cl.error = QString("The option %1 needs a value.").arg(a);
            }
        };
        if (a == "--program-folder" || a.startsWith("--program-folder="))
            value(cl.programFolder);
        else if (a == "--screenshot" || a.startsWith("--screenshot="))
            value(cl.screenshotPath);
        else if (a == "--")
            cl.files += args.mid(i + 1), i = int(args.size());
        else
            cl.files << a;
    }
    // File managers may pass file: URIs ("%U"); the program works with paths.
    for (QString& f : cl.files) {
        if (f.startsWith("file:", Qt::CaseInsensitive)) {
            const QUrl url(f);
            // Non-local URLs are kept exactly as given.
            if (url.isLocalFile())
                f = url.toLocalFile();
        }
    }
    return cl;
}

QString chooseProgramFolder(const CommandLine& cl, const QString& environmentValue, const QString& executableFolder)
{
    QString folder = !cl.programFolder.isEmpty()   ? cl.programFolder
                     : !environmentValue.isEmpty() ? environmentValue
                                                   : executableFolder;
    // A relative folder is resolved against the current working directory and then normalized, so
    // "a/../b" becomes an absolute path ending in "/b".
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    return folder;
}

} // namespace shell
