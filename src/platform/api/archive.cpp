#include "platform/api/archive.h"

namespace platform {

std::optional<QString> safeEntryPath(const QString& entryName)
{
    // Archives made on Windows separate folders with '\'.
    QString name = entryName;
    name.replace('\\', '/');
    if (name.isEmpty() || name.startsWith('/'))
        return std::nullopt;
    if (name.size() >= 2 && name[1] == ':' && name[0].isLetter())
        return std::nullopt;
    const bool folder = name.endsWith('/');
    QStringList kept;
    for (const QString& part : name.split('/', Qt::SkipEmptyParts)) {
        if (part == ".")
            continue;
        if (part == ".." || part.contains(QChar(0)))
            return std::nullopt;
        kept << part;
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join('/') + (folder ? "/" : "");
}

} // namespace platform
