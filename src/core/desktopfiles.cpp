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

namespace {

// A type the database gives one of our extensions is claimed when it is a picture, sound or
// video, or one of these: the rest name something else that shares the extension (IMG is a disk
// image to the desktop, BAK a backup, ICA a remote-desktop file, ASP and PHP server scripts),
// and Lumora should not offer itself for those.
bool claimed(const QString& type)
{
    static const QStringList others = {
        "text/plain",
        "text/html",
        "text/x-log",
        "application/pdf",
        "application/rtf",
        "application/fits",
        "application/x-wpg",
        "application/x-navi-animation",
        "application/vnd.ms-asf",
        "application/vnd.apple.mpegurl",
    };
    return type.startsWith("image/") || type.startsWith("audio/") || type.startsWith("video/") || others.contains(type);
}

} // namespace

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
            if (!type.isValid() || type.isDefault() || !claimed(type.name()))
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
