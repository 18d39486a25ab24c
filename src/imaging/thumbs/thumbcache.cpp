#include "imaging/thumbs/thumbcache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QUrl>

namespace imaging::thumbs {

int flavourSize(CacheFlavour flavour)
{
    return flavour == CacheFlavour::Large ? 256 : 128;
}

bool flavourFor(int size, CacheFlavour* flavour)
{
    if (size <= 0 || size > 256)
        return false;
    *flavour = size <= 128 ? CacheFlavour::Normal : CacheFlavour::Large;
    return true;
}

namespace {

QString defaultRoot()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + "/.cache";
    return base + "/thumbnails";
}

} // namespace

ThumbnailCache::ThumbnailCache(QString root)
    : m_root(root.isEmpty() ? defaultRoot() : std::move(root))
{}

QString ThumbnailCache::uriFor(const QString& path)
{
    return QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
}

namespace {

QString md5Name(const QString& uri)
{
    return QString::fromLatin1(QCryptographicHash::hash(uri.toLatin1(), QCryptographicHash::Md5).toHex()) + ".png";
}

// The entry at `file` when it is a PNG that names this URI and modification time.
QImage readEntry(const QString& file, const QString& uri, qint64 mtimeSecs, QByteArray* fileBytes)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    QBuffer buffer(&bytes);
    // QImageReader::text() splits keys at ':', so the "Thumb::" keys are read from the image.
    QImageReader reader(&buffer, "png");
    QImage image = reader.read();
    if (image.isNull() || image.text("Thumb::URI") != uri || image.text("Thumb::MTime") != QString::number(mtimeSecs))
        return {};
    if (fileBytes)
        *fileBytes = std::move(bytes);
    return image;
}

// Writes `image` as `name` in the folder `folder` of the cache (`root`), atomically.
bool writeEntry(const QString& root, const QString& folder, const QString& name, const QImage& image)
{
    if (!QDir().mkpath(root + '/' + folder))
        return false;
    // Thumbnails show what the pictures hold, so the folders are for the user alone.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QString dir = root;
    QFile::setPermissions(dir, ownerOnly);
    for (const QString& part : folder.split('/', Qt::SkipEmptyParts))
        QFile::setPermissions(dir += '/' + part, ownerOnly);
    const QString target = dir + '/' + name;
    // Readers on other threads or in other programs see the old file or the whole new one.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QImageWriter writer(&file, "png");
    writer.setQuality(70); // zlib level 2: small files, little time
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void setKeys(QImage& image, const QString& uri, qint64 mtimeSecs, qint64 fileSize)
{
    image.setText("Thumb::URI", uri);
    image.setText("Thumb::MTime", QString::number(mtimeSecs));
    image.setText("Thumb::Size", QString::number(fileSize));
    image.setText("Software", "Lumora 4");
}

} // namespace

QString ThumbnailCache::pathFor(const QString& path, CacheFlavour flavour) const
{
    return m_root + '/' + (flavour == CacheFlavour::Large ? "large" : "normal") + '/' + md5Name(uriFor(path));
}

QImage ThumbnailCache::lookup(const QString& path, qint64 mtimeSecs, CacheFlavour flavour, QByteArray* fileBytes) const
{
    return readEntry(pathFor(path, flavour), uriFor(path), mtimeSecs, fileBytes);
}

bool ThumbnailCache::store(const QString& path, qint64 mtimeSecs, qint64 fileSize, const QImage& thumbnail,
                           CacheFlavour flavour, int originalWidth, int originalHeight) const
{
    QImage image = thumbnail;
    setKeys(image, uriFor(path), mtimeSecs, fileSize);
    if (originalWidth > 0 && originalHeight > 0) {
        image.setText("Thumb::Image::Width", QString::number(originalWidth));
        image.setText("Thumb::Image::Height", QString::number(originalHeight));
    }
    return writeEntry(m_root, flavour == CacheFlavour::Large ? "large" : "normal", md5Name(uriFor(path)), image);
}

namespace {
// Notes of failures belong to the program and version that failed: another may do better.
const QString FailFolder = QStringLiteral("fail/lumora4-" LUMORA_VERSION);
} // namespace

QString ThumbnailCache::failurePathFor(const QString& path) const
{
    return m_root + '/' + FailFolder + '/' + md5Name(uriFor(path));
}

bool ThumbnailCache::knownFailure(const QString& path, qint64 mtimeSecs, QString* error) const
{
    const QImage note = readEntry(failurePathFor(path), uriFor(path), mtimeSecs, nullptr);
    if (note.isNull())
        return false;
    if (error)
        *error = note.text("Description");
    return true;
}

bool ThumbnailCache::storeFailure(const QString& path, qint64 mtimeSecs, qint64 fileSize, const QString& error) const
{
    QImage note(1, 1, QImage::Format_ARGB32);
    note.fill(Qt::transparent);
    setKeys(note, uriFor(path), mtimeSecs, fileSize);
    note.setText("Description", error);
    return writeEntry(m_root, FailFolder, md5Name(uriFor(path)), note);
}

} // namespace imaging::thumbs
