#pragma once

#include <QString>
#include <QStringList>

namespace distribution {

// The archive a send packs the attachments into when the user named none: in the first
// attachment's folder, named after that file up to its first "." (/home/ann/my.photos/beach.jpg
// gives /home/ann/my.photos/beach.Zip), ".Zip" added. A name that would be one of the listed
// files gets " (2)", " (3)", ... A folder that cannot be written means `fallbackFolder` (the
// program's temporary folder) instead. Empty when nothing is listed.
QString defaultArchivePath(const QStringList& attachments, const QString& fallbackFolder);

// The archive name the user chose or typed: ".Zip" added unless it ends in ".zip" (any case);
// a name without a folder goes beside the first attachment.
QString chosenArchivePath(const QString& chosen, const QStringList& attachments);

// Why the archive cannot be written under `archivePath`, or empty: it may not be one of the
// files it packs.
QString archivePathFault(const QString& archivePath, const QStringList& attachments);

// The files "OpenAttBtn" adds for a chosen file: every file of its folder whose name starts
// with the chosen name up to and including its last "." (beach.jpg brings beach.jpg, beach.txt,
// Beach.PNG, ...; a name without "." brings every file), compared without case, sorted by name.
QStringList companionFiles(const QString& chosenPath);

} // namespace distribution
