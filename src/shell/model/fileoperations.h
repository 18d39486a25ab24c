#pragma once

#include "core/fileops.h"
#include "platform/api/archive.h"

#include <QString>

namespace shell {

using core::FileOpResult;

// Unpacks a ".zip" (any case) into platform::unzipTargetFolder, making the folder when it is missing
// and extracting into it when it is there. Files there with other contents are replaced only
// when `confirmReplace` agrees (declined: ok false, error empty). A folder made here is
// removed again when nothing could be unpacked into it. Anything else is not touched (ok
// stays false, error empty).
FileOpResult UnZipFile(const QString& zipPath, platform::Archive& archive, QString* target = nullptr,
                       const platform::ReplaceQuestion& confirmReplace = {});

// The question asked before an archive replaces `count` files of `folder` that differ from it.
QString unzipReplaceQuestion(const QString& folder, int count);

// The single-file copy and rename of the File menu: the same as the distribution tab's.
using core::copyFileReplacing;
using core::renameFileNoReplace;

// A name for a new folder in `parent` that is not taken yet: "New Folder", "New Folder (2)", ...
QString newFolderName(const QString& parent);

} // namespace shell
