#include "core/desktopfiles.h"

#include "core/filekinds.h"

#include <QMimeDatabase>
#include <QSet>

namespace core {

QStringList openedExtensions()
{
    QStringList all;
    for (const QString& e : PictureExtensions())
        all << e;
    for (const QString& e : ModernPictureExtensions())
        all << e;
    for (const QString& e : MediaExtensions())
        all << e;
    for (const QString& e : DocumentExtensions())
        all << e;
    all.removeDuplicates();
    return all;
}

QStringList openedMimeTypes(QStringList* unknown)
{
    const QMimeDatabase db;
    QSet<QString> types;
    for (const QString& ext : openedExtensions()) {
        // The database matches globs case-insensitively only where it says so; ask in both.
        QList<QMimeType> found = db.mimeTypesForFileName("x." + ext.toLower());
        found += db.mimeTypesForFileName("x." + ext);
        bool any = false;
        for (const QMimeType& type : found) {
            if (!type.isValid() || type.isDefault())
                continue;
            types.insert(type.name());
            any = true;
        }
        if (!any && unknown)
            *unknown << ext;
    }
    QStringList sorted(types.begin(), types.end());
    sorted.sort();
    return sorted;
}

} // namespace core
