#pragma once

#include "platform/api/archive.h"

#include <QString>

namespace shell {

struct FileOpResult
{
    bool ok = false;
    QString error; // for the user; empty when ok
};

// Unpacks a ".zip" (any case) into platform::unzipTargetFolder, making the folder when it is missing
// and extracting into it when it is there. Files there with other contents are replaced only
// when `confirmReplace` agrees (declined: ok false, error empty). A folder made here is
// removed again when nothing could be unpacked into it. Anything else is not touched (ok
// stays false, error empty).
FileOpResult UnZipFile(const QString& zipPath, platform::Archive& archive, QString* target = nullptr,
                       const platform::ReplaceQuestion& confirmReplace = {});

// The question asked before an archive replaces `count` files of `folder` that differ from it.
QString unzipReplaceQuestion(const QString& folder, int count);

// Copies `source` to `target`, replacing a file that is there. The copy is written beside the
// target first and renamed over it, so a failed copy leaves the old target whole. Copying a
// file onto itself is refused (it would lose the file).
FileOpResult copyFileReplacing(const QString& source, const QString& target);

// Renames (moves) `source` to `target`; never replaces an existing target.
FileOpResult renameFileNoReplace(const QString& source, const QString& target);

// A name for a new folder in `parent` that is not taken yet: "New Folder", "New Folder (2)", ...
QString newFolderName(const QString& parent);

} // namespace shell
