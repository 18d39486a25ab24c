#pragma once

#include "platform/api/archive.h"

namespace platform {

// ZIP archives made and unpacked with libzip.
class LibzipArchive : public Archive
{
public:
    ArchiveResult create(const QString& archivePath, const QStringList& files) override;
    ArchiveResult extractAll(const QString& archivePath, const QString& destination,
                             const ReplaceQuestion& confirmReplace = {}) override;
};

} // namespace platform
