/*
 * Works out where the zip of a send's attachments goes and checks that name. A default name is
 * placed beside the first attachment, and a typed name is completed with ".Zip" and anchored
 * beside that attachment. A name that lands on a listed file or a folder is refused. Paths are
 * compared after switching to '/' separators, making them absolute and cleaning them, and case is
 * ignored, so one file written two ways counts once. companionFiles separately gathers the files
 * of one folder that share a chosen file's name prefix.
 */
#include "distribution/model/attachments.h"

#include <QDir>
#include <QFileInfo>

namespace distribution {

namespace {

QString absoluteClean(const QString& path)
{
    // A relative path resolves against the process's current folder, so "pics/../b.jpg" and
    // "b.jpg" give the same string.
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

// Compared without case: on a FAT stick or a Windows share beach.zip and beach.Zip are one file.
bool isListed(const QString& path, const QStringList& attachments)
{
    const QString wanted = absoluteClean(path);
    for (const QString& file : attachments)
        if (absoluteClean(file).compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString defaultArchivePath(const QStringList& attachments, const QString& fallbackFolder)
{
    if (attachments.isEmpty())
        return {};
    const QFileInfo first(QDir::fromNativeSeparators(attachments.first()));
    const QString name = first.fileName();
    // The base runs up to the first '.', so "my.trip.jpg" gives "my". A name starting with '.'
    // gives an empty base, so the name up to its last '.' is tried next (".profile.jpg" gives
    // ".profile"), then "Attachments".
    QString base = name.section('.', 0, 0);
    if (base.isEmpty())
        base = first.completeBaseName();
    if (base.isEmpty())
        base = "Attachments";
    QString folder = first.absolutePath();
    const QFileInfo there(folder);
    if (!there.isDir() || !there.isWritable())
        folder = fallbackFolder.isEmpty() ? QDir::tempPath() : QDir::fromNativeSeparators(fallbackFolder);
    folder = QDir::cleanPath(folder);
    QString candidate = folder + '/' + base + ".Zip";
    // Counts up from 2 while the candidate is a listed attachment or a folder: with beach.Zip
    // listed, the next try is "beach (2).Zip". An existing plain file of that name is kept as the
    // candidate.
    for (int n = 2; isListed(candidate, attachments) || QFileInfo(candidate).isDir(); ++n)
        candidate = folder + '/' + base + QString(" (%1).Zip").arg(n);
    return QDir::toNativeSeparators(candidate);
}

QString chosenArchivePath(const QString& chosen, const QStringList& attachments)
{
    QString path = QDir::fromNativeSeparators(chosen.trimmed());
    if (path.isEmpty())
        return {};
    // The suffix is what follows the last '.', so "trip.ZIP" stays as it is and "trip.tar" becomes
    // "trip.tar.Zip".
    if (QFileInfo(path).suffix().compare("zip", Qt::CaseInsensitive) != 0)
        path += ".Zip";
    // With no attachments, a relative name stays relative.
    if (QFileInfo(path).isRelative() && !attachments.isEmpty())
        path = QFileInfo(QDir::fromNativeSeparators(attachments.first())).absolutePath() + '/' + path;
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

QString archivePathFault(const QString& archivePath, const QStringList& attachments)
{
    if (isListed(archivePath, attachments))
        return "The zip file " + QDir::toNativeSeparators(archivePath) +
               " is one of the attachments and would be written over. Please choose another name.";
    if (QFileInfo(archivePath).isDir())
        return "The zip file " + QDir::toNativeSeparators(archivePath) + " is a folder. Please choose another name.";
    return {};
}

QStringList companionFiles(const QString& chosenPath)
{
    const QFileInfo chosen(QDir::fromNativeSeparators(chosenPath));
    const QString name = chosen.fileName();
    const qsizetype dot = name.lastIndexOf('.');
    // The prefix keeps its dot: "beach.jpg" gives "beach.", so "beachball.jpg" does not match.
    // With no dot the prefix is empty and every file matches.
    const QString prefix = dot < 0 ? QString() : name.left(dot + 1);
    QDir::Filters filters = QDir::Files;
    // A chosen name starting with '.' is itself hidden, so hidden files must be listed for its
    // siblings to be found.
    if (prefix.startsWith('.'))
        filters |= QDir::Hidden;
    QStringList out;
    const QDir folder(chosen.absolutePath());
    for (const QFileInfo& file : folder.entryInfoList(filters, QDir::Name | QDir::IgnoreCase))
        if (file.fileName().startsWith(prefix, Qt::CaseInsensitive))
            out << QDir::toNativeSeparators(file.absoluteFilePath());
    return out;
}

} // namespace distribution
