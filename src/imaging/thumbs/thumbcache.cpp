#include "imaging/thumbs/thumbcache.h"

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

QString ThumbnailCache::pathFor(const QString& path, CacheFlavour flavour) const
{
    const QByteArray md5 = QCryptographicHash::hash(uriFor(path).toLatin1(), QCryptographicHash::Md5).toHex();
    return m_root + (flavour == CacheFlavour::Large ? "/large/" : "/normal/") + QString::fromLatin1(md5) + ".png";
}

QImage ThumbnailCache::lookup(const QString& path, qint64 mtimeSecs, CacheFlavour flavour) const
{
    // QImageReader::text() splits keys at ':', so the "Thumb::" keys are read from the image.
    QImageReader reader(pathFor(path, flavour), "png");
    QImage image = reader.read();
    if (image.isNull() || image.text("Thumb::URI") != uriFor(path) ||
        image.text("Thumb::MTime") != QString::number(mtimeSecs))
        return {};
    return image;
}

bool ThumbnailCache::store(const QString& path, qint64 mtimeSecs, qint64 fileSize, const QImage& thumbnail,
                           CacheFlavour flavour, int originalWidth, int originalHeight) const
{
    const QString target = pathFor(path, flavour);
    const QString dir = QFileInfo(target).absolutePath();
    // Thumbnails show what the pictures hold, so the folders are for the user alone.
    if (!QDir().mkpath(dir))
        return false;
    QFile::setPermissions(m_root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QImage image = thumbnail;
    image.setText("Thumb::URI", uriFor(path));
    image.setText("Thumb::MTime", QString::number(mtimeSecs));
    image.setText("Thumb::Size", QString::number(fileSize));
    if (originalWidth > 0 && originalHeight > 0) {
        image.setText("Thumb::Image::Width", QString::number(originalWidth));
        image.setText("Thumb::Image::Height", QString::number(originalHeight));
    }
    image.setText("Software", "Lumora 4");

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

} // namespace imaging::thumbs
