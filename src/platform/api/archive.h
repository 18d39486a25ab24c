#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform {

// What an archive action did. A failed action always says why in `error`, in words meant
// for the user; nothing is ever left half-written that looks complete.
struct ArchiveResult
{
    bool ok = false;
    QString error;
    // create: the bare names stored; extractAll: the files written, relative to the destination.
    QStringList entries;
    // create: listed files left out because an earlier file already took their bare name.
    QStringList skipped;
    // extractAll: the replace question was answered No; nothing was written.
    bool declined = false;
};

// Asked once, after every entry was read and checked and before anything is written, with
// the files (relative to the destination) that exist there with other contents. True
// replaces them; false leaves the destination as it was.
using ReplaceQuestion = std::function<bool(const QStringList& differing)>;

// ZIP archives (PKWARE APPNOTE). Both actions finish before they return.
class Archive
{
public:
    virtual ~Archive() = default;

    // Makes `archivePath` from `files`, each stored under its bare file name (flat: no folder
    // names, no folder entries). When two files share a bare name, the first one listed is
    // stored and the later ones are reported in `skipped`. An existing archive of that name is
    // replaced only once the new one is complete; a file that cannot be read fails the action
    // and leaves any existing archive as it was.
    virtual ArchiveResult create(const QString& archivePath, const QStringList& files) = 0;

    // Writes every entry of `archivePath` below `destination` (which must exist), keeping the
    // entries' folders. Files already there with the same contents are left; files with other
    // contents are replaced when `confirmReplace` (if given) says so. The archive is checked
    // first: an entry that would land outside `destination` ("..", an absolute path, a drive
    // letter, a symbolic link, a folder that links elsewhere) refuses the whole archive before
    // anything is written. Entries are unpacked into a hidden staging folder and moved into
    // place only when every one of them was read and checked, so a damaged archive leaves the
    // destination as it was.
    virtual ArchiveResult extractAll(const QString& archivePath, const QString& destination,
                                     const ReplaceQuestion& confirmReplace = {}) = 0;
};

// Where an entry name (as stored, '/' or '\' separated) lands below a destination: the
// cleaned relative path with '/' separators, or nullopt when the name is empty, absolute,
// starts with a drive letter or climbs out with "..". A trailing separator marks a folder
// entry and is kept.
std::optional<QString> safeEntryPath(const QString& entryName);

// The folder a zip archive unpacks into: beside the archive, named after the archive's file
// name up to its first "." (holiday.2009.zip -> holiday). A name that starts with a dot
// (".photos.zip") uses the name without its last extension instead, so an archive never
// unpacks loose into its own folder. One rule for the file operations and received mail.
QString unzipTargetFolder(const QString& zipPath);

} // namespace platform
