/*
 * Cleans archive entry names into relative paths that cannot leave the destination, and picks the
 * folder an archive unpacks into, beside the archive itself.
 */
#include "platform/api/archive.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

std::optional<QString> safeEntryPath(const QString& entryName)
{
    // Archives made on Windows separate folders with '\'.
    QString name = entryName;
    name.replace('\\', '/');
    if (name.isEmpty() || name.startsWith('/'))
        return std::nullopt;
    // Names such as "C:" or "d:foo" start with a drive letter and are refused like absolute paths.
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
    // A name made only of "." parts and separators, such as "./", leaves nothing and is refused;
    // "./a//b/" gives "a/b/".
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join('/') + (folder ? "/" : "");
}

QString unzipTargetFolder(const QString& zipPath)
{
    const QFileInfo info(QDir::fromNativeSeparators(zipPath));
    const QString name = info.fileName();
    QString base = name.section('.', 0, 0);
    if (base.isEmpty())
        base = info.completeBaseName();
    if (base.isEmpty())
        base = name;
    return QDir::toNativeSeparators(info.absolutePath() + '/' + base);
}

} // namespace platform
