/*
 * Unpacks zip archives into a folder next to them, and supplies the replace question and free
 * new-folder names for the File menu. UnZipFile checks the suffix and gets the target folder from
 * the platform layer. It creates that folder if needed, then hands extraction to the Archive
 * object. If extraction fails, it removes a folder it created itself. newFolderName tries names in
 * the parent folder until one is free.
 */
#include "shell/model/fileoperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>

namespace shell {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

FileOpResult done()
{
    return {true, {}};
}

FileOpResult failed(const QString& error)
{
    return {false, error};
}

} // namespace

FileOpResult UnZipFile(const QString& zipPath, platform::Archive& archive, QString* target,
                       const platform::ReplaceQuestion& confirmReplace)
{
    // Any other suffix returns a default result at once, before `target` is written, so the
    // caller's string is left unchanged.
    if (QFileInfo(zipPath).suffix().compare("zip", Qt::CaseInsensitive) != 0)
        return {};
    const QString folder = platform::unzipTargetFolder(zipPath);
    if (target)
        *target = folder;
    const QFileInfo there(folder);
    if (there.exists() && !there.isDir())
        return failed("The archive cannot be unpacked: " + shown(folder) + " is a file, not a folder.");
    // `made` records whether the folder is new. Only a folder created here is removed after a
    // failed extraction; a folder that already existed stays, with its files.
    const bool made = !there.exists();
    if (made && !QDir().mkpath(folder))
        return failed("The folder " + shown(folder) + " could not be created; the archive was not unpacked.");
    const platform::ArchiveResult r = archive.extractAll(zipPath, folder, confirmReplace);
    if (r.ok)
        return done();
    // An archive that was refused leaves no empty folder behind.
    if (made)
        QDir().rmdir(folder);
    return failed(r.error);
}

QString unzipReplaceQuestion(const QString& folder, int count)
{
    return count == 1 ? "The folder " + shown(folder) +
                            " already holds 1 file that differs from the one in the archive. Do You want to Replace it?"
                      : QString("The folder %1 already holds %2 files that differ from the ones in the archive. Do You "
                                "want to Replace them?")
                            .arg(shown(folder))
                            .arg(count);
}

QString newFolderName(const QString& parent)
{
    const QDir dir(QDir::fromNativeSeparators(parent));
    QString name = "New Folder";
    // Numbering starts at 2. With "New Folder" and "New Folder (2)" taken, the loop returns "New
    // Folder (3)". Each name is checked relative to the parent directory.
    for (int n = 2; dir.exists(name); ++n)
        name = QString("New Folder (%1)").arg(n);
    return name;
}

} // namespace shell
