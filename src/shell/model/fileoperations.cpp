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
    if (QFileInfo(zipPath).suffix().compare("zip", Qt::CaseInsensitive) != 0)
        return {};
    const QString folder = platform::unzipTargetFolder(zipPath);
    if (target)
        *target = folder;
    const QFileInfo there(folder);
    if (there.exists() && !there.isDir())
        return failed("The archive cannot be unpacked: " + shown(folder) + " is a file, not a folder.");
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

FileOpResult copyFileReplacing(const QString& source, const QString& target)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (!from.isFile())
        return failed("The file " + shown(source) + " does not exist.");
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        return failed("A file cannot be copied onto itself.");
    if (to.isDir())
        return failed(shown(target) + " is a folder.");
    // Copy into a temporary file in the target's folder, then rename it over the target.
    QTemporaryFile temp(to.absolutePath() + "/.lumora-copy-XXXXXX");
    if (!temp.open())
        return failed("The folder " + shown(to.absolutePath()) + " cannot be written.");
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failed("The file " + shown(source) + " cannot be read.");
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return failed("The file " + shown(source) + " cannot be read.");
        if (temp.write(chunk) != chunk.size())
            return failed("The copy could not be written: " + temp.errorString() + ".");
    }
    if (!temp.flush())
        return failed("The copy could not be written: " + temp.errorString() + ".");
    temp.setPermissions(from.permissions());
    temp.close();
    // A rename replaces the old target in one step: there is never a moment without it.
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(temp.fileName()).toStdString(),
                            QFile::encodeName(to.absoluteFilePath()).toStdString(), ec);
    if (ec)
        return failed("The file " + shown(target) +
                      " could not be written: " + QString::fromLocal8Bit(ec.message().c_str()) + ".");
    temp.setAutoRemove(false);
    return done();
}

FileOpResult renameFileNoReplace(const QString& source, const QString& target)
{
    if (!QFileInfo::exists(source))
        return failed("The file " + shown(source) + " does not exist.");
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return failed("The file " + shown(target) + " already exists and was not replaced.");
    if (!QFile::rename(source, target))
        return failed("The file " + shown(source) + " could not be renamed to " + shown(target) + ".");
    return done();
}

QString newFolderName(const QString& parent)
{
    const QDir dir(QDir::fromNativeSeparators(parent));
    QString name = "New Folder";
    for (int n = 2; dir.exists(name); ++n)
        name = QString("New Folder (%1)").arg(n);
    return name;
}

} // namespace shell
