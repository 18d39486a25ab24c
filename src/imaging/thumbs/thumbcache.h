#pragma once

// The thumbnail cache that Linux desktops share ($XDG_CACHE_HOME/thumbnails): PNG files named
// by the MD5 of the picture's URI, carrying that URI and the picture's modification time, so
// file managers and other viewers reuse what we make and we reuse theirs. Files this program
// could not thumbnail are noted in fail/lumora4-VERSION/, so they are not tried on every visit
// until they change.

#include <QImage>
#include <QString>

namespace imaging::thumbs {

enum class CacheFlavour { Normal, Large };

// Longest side of a cached thumbnail: 128 for "normal", 256 for "large".
int flavourSize(CacheFlavour flavour);
// The smallest flavour that holds a thumbnail of `size`; false when `size` is above 256.
bool flavourFor(int size, CacheFlavour* flavour);

class ThumbnailCache
{
public:
    // `root` is the "thumbnails" folder; empty means $XDG_CACHE_HOME/thumbnails (or ~/.cache/thumbnails).
    explicit ThumbnailCache(QString root = {});

    const QString& root() const { return m_root; }

    // The "file://" URI the cache keys on (percent-encoded, absolute path).
    static QString uriFor(const QString& path);
    // Where the thumbnail of `path` lives for a flavour.
    QString pathFor(const QString& path, CacheFlavour flavour) const;

    // The cached thumbnail when it belongs to this file and is not older than it (URI and
    // MTime match); a null image otherwise. `fileBytes`, when given, gets the PNG file as stored.
    QImage lookup(const QString& path, qint64 mtimeSecs, CacheFlavour flavour, QByteArray* fileBytes = nullptr) const;
    // Writes the thumbnail atomically (temporary file, then rename) with its keys.
    bool store(const QString& path, qint64 mtimeSecs, qint64 fileSize, const QImage& thumbnail, CacheFlavour flavour,
               int originalWidth, int originalHeight) const;

    // The failure note of `path`: fail/lumora4-VERSION/MD5.png, a 1 x 1 PNG with the same keys.
    QString failurePathFor(const QString& path) const;
    // True when a note says this file, as it is now (same URI and MTime), could not be
    // thumbnailed; `error` gets the reason noted.
    bool knownFailure(const QString& path, qint64 mtimeSecs, QString* error = nullptr) const;
    bool storeFailure(const QString& path, qint64 mtimeSecs, qint64 fileSize, const QString& error) const;

private:
    QString m_root;
};

} // namespace imaging::thumbs
