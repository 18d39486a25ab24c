#pragma once

#include <QString>
#include <atomic>
#include <functional>

namespace core {

struct FileOpResult
{
    bool ok = false;
    QString error;          // for the user; empty when ok
    bool cancelled = false; // stopped on request; nothing of the unfinished file was left
    bool diskFull = false;  // the target's filesystem ran out of room; the partial file was removed
};

// Told the bytes of the current file written so far; returning false stops the copy.
using CopyProgress = std::function<bool(qint64 bytesDone)>;

// Copies `source` to `target`, replacing a file that is there. The copy is written beside the
// target first and renamed over it, so a failed or cancelled copy leaves the old target whole and
// no partial file behind. The copy keeps the source's permissions and modification time. A target
// that is the source under another spelling (a symbolic link, "..") is refused: it would lose the
// file. `durable` flushes the copy to the disk before it takes the target's name.
FileOpResult copyFileReplacing(const QString& source, const QString& target, const CopyProgress& progress = {},
                               bool durable = false);

// Renames `source` to `target` on one filesystem; never replaces an existing target, not even one
// made by someone else a moment before (the check and the rename are one step).
FileOpResult renameFileNoReplace(const QString& source, const QString& target);

// Moves `source` to `target`, never replacing a target. Within a filesystem it is a rename; across
// filesystems the file is copied first (flushed to the disk and given its name without replacing)
// and the source removed only after that, so a failed or cancelled move keeps the source.
FileOpResult moveFileNoReplace(const QString& source, const QString& target, const CopyProgress& progress = {});

// Whether two paths name one file (after links and ".." are resolved); false when either is missing.
bool sameFile(const QString& a, const QString& b);

// Whether two existing paths (files or folders) lie on one filesystem.
bool sameFilesystem(const QString& a, const QString& b);

} // namespace core
