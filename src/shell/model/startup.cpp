/*
 * Start-up rules that need no window: the first file to open, the window's starting rectangle and
 * the status clock text.
 */
#include "shell/model/startup.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>

namespace shell {

QString resolveStartFile(const QString& storedStartFile, const QString& commandLineFile, const QString& programFolder)
{
    QString start = commandLineFile.isEmpty() ? storedStartFile : commandLineFile;
    // Exact string match: a path differing only in case or separators is opened unchanged.
    if (start == kInstallerStartFile)
        start = QDir::toNativeSeparators(QDir(programFolder).filePath("Help/Welcome.htm"));
    return start;
}

QRect startupBounds(const core::MainFormSettings& m)
{
    return QRect(qMax(0, m.SavedLeft), qMax(0, m.SavedTop), m.SavedWidth, m.SavedHeight);
}

QString clockText(const QDateTime& now)
{
    return QString(9, ' ') + QLocale().toString(now, QLocale::ShortFormat);
}

} // namespace shell
