/*
 * Prepares and maintains the program's data folder on disk. ensureProgramFolder creates the folder
 * and the fixed sub-folders from programSubfolders, then proves that the folder can be written to.
 * fallbackProgramFolder names another place for when it cannot, and seedProgramFolder copies the
 * shipped files there. DeleteTempFiles empties the Temp sub-folder, and programPath builds paths
 * inside the folder.
 */
#include "core/programfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace core {

const QStringList& programSubfolders()
{
    // A function-local static, built once on the first call, so every caller gets the same list in
    // the same order.
    static const QStringList list = {"BackUpOrganizer", "SlideShow", "Temp", "Pictures", "Help"};
    return list;
}

bool ensureProgramFolder(const QString& folder, QString* reason)
{
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder)) {
        if (reason)
            *reason = QString("The folder %1 could not be created.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // Sub-folders are made in list order, and the first one that fails stops the loop, so the ones
    // after it are not created.
    for (const QString& sub : programSubfolders()) {
        if (!dir.exists(sub) && !dir.mkdir(sub)) {
            if (reason)
                *reason =
                    QString("The folder %1 could not be created.").arg(QDir::toNativeSeparators(dir.filePath(sub)));
            return false;
        }
    }
    // Creating folders is not enough: the settings files must be writable too.
    QTemporaryFile probe(dir.filePath(".lumora-write-test-XXXXXX"));
    // The probe file is removed again when probe goes out of scope, because QTemporaryFile deletes
    // its file by default.
    if (!probe.open()) {
        if (reason)
            *reason = QString("The folder %1 cannot be written.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    return true;
}

QString fallbackProgramFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/lumora4";
}

void seedProgramFolder(const QString& from, const QString& to)
{
    // Comparing canonical paths treats a folder reached through a link as the same folder, so
    // seeding never copies a folder onto itself.
    if (QDir(from).canonicalPath() == QDir(to).canonicalPath())
        return;
    static const QStringList shipped = {"Help", "Bmps", "Samples", "StartTip.Txt", "a.jpg"};
    for (const QString& name : shipped) {
        const QFileInfo src(QDir(from).filePath(name));
        if (!src.exists())
            continue;
        if (src.isFile()) {
            const QString dst = QDir(to).filePath(name);
            // A file already in the target is kept, so changes made there survive a later seed.
            if (!QFileInfo::exists(dst))
                QFile::copy(src.filePath(), dst);
            continue;
        }
        QDirIterator it(src.filePath(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // The file's path relative to the shipped folder is kept under the same name in the
            // target: Help/img/a.png stays Help/img/a.png.
            const QString dst = QDir(to).filePath(name + "/" + QDir(src.filePath()).relativeFilePath(file));
            if (QFileInfo::exists(dst))
                continue;
            QDir().mkpath(QFileInfo(dst).absolutePath());
            QFile::copy(file, dst);
        }
    }
}

void DeleteTempFiles(const QString& programFolder)
{
    QDir temp(QDir(programFolder).filePath("Temp"));
    const auto files = temp.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : files)
        QFile::remove(f.filePath());
}

QString programPath(const QString& programFolder, const QString& relative)
{
    QString path = QDir(programFolder).filePath(relative);
    // Keeps a trailing separator the caller asked for, so "Temp/" gives a folder path that a file
    // name can be appended to.
    if (relative.endsWith('/') && !path.endsWith('/'))
        path += '/';
    return QDir::toNativeSeparators(path);
}

} // namespace core
