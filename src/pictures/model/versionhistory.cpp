#include "pictures/model/versionhistory.h"

#include "imaging/codecs/codecs.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStorageInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace pictures {

namespace {

// One writer thread keeps versions in order.
QThreadPool& writerPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

// PNG: lossless at every depth the program uses, compressed on all cores so that a
// 12-megapixel version is on disk well before the next edit.
QString writeLossless(const QImage& picture, const QString& path)
{
    QString error;
    if (!imaging::saveLossless(picture, path, &error))
        return QString("The version file %1 could not be written: %2").arg(QDir::toNativeSeparators(path), error);
    return {};
}

qint64 storageFree(const QString& folder)
{
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

} // namespace

VersionHistory::VersionHistory(QObject* parent)
    : QObject(parent)
    , m_freeSpace(storageFree)
{
    m_files.resize(kMaxVersions);
}

VersionHistory::~VersionHistory()
{
    waitForWrites();
}

QString VersionHistory::versionFileName(const QString& shortFileName, int n)
{
    const qsizetype dot = shortFileName.lastIndexOf('.');
    const QString base = dot < 0 ? shortFileName : shortFileName.left(dot);
    const QString ext = dot < 0 ? QString() : shortFileName.mid(dot);
    return base + "@" + QString::number(n) + ext;
}

void VersionHistory::reset(const QString& tempFolder, const QString& shortFileName, bool animated)
{
    waitForWrites();
    m_tempFolder = tempFolder;
    m_shortFileName = shortFileName;
    m_animated = animated;
    m_index = 0;
    m_top = 0;
    m_stopped = false;
    m_current = QImage();
    m_files.fill(QString());
}

QString VersionHistory::UndoFile(int n) const
{
    return n >= 1 && n <= kMaxVersions ? m_files[n - 1] : QString();
}

QString VersionHistory::versionPath(int n) const
{
    return QDir(m_tempFolder).filePath(UndoFile(n));
}

bool VersionHistory::SaveSnapshot(const QImage& picture)
{
    if (m_animated || m_index >= kMaxVersions || m_shortFileName.isEmpty() || picture.isNull())
        return false;
    if (m_index > 0 && picture == m_current)
        return false;
    // Room for the version at its largest (no compression at all) and for everyone else; a
    // full disk would fail this write and the next program's too.
    const qint64 free = m_freeSpace ? m_freeSpace(m_tempFolder) : -1;
    if (free >= 0 && free < picture.sizeInBytes() + kReserveBytes) {
        if (!m_stopped) {
            m_stopped = true;
            Q_EMIT recordingStopped(
                QString("The temporary folder %1 is almost full (%2 MB free), so no more undo versions of this "
                        "picture are kept. You can go on editing, but from here on your edits cannot be undone. "
                        "Free some space on that disk to keep versions again.")
                    .arg(QDir::toNativeSeparators(m_tempFolder))
                    .arg(free >> 20));
        }
        return false;
    }
    m_stopped = false;
    m_current = picture;
    // A new edit after undo: the versions above are no longer reachable.
    for (int n = m_index + 1; n <= m_top; ++n) {
        QFile::remove(versionPath(n));
        m_files[n - 1].clear();
    }
    ++m_index;
    m_top = m_index;
    m_files[m_index - 1] = versionFileName(m_shortFileName, m_index);
    const QString path = versionPath(m_index);
    QPointer<VersionHistory> self(this);
    // Finished writes need no waiting any more.
    m_pending.removeIf([](const QFuture<void>& f) { return f.isFinished(); });
    m_pending.append(QtConcurrent::run(&writerPool(), [picture, path, self] {
        const QString failure = writeLossless(picture, path);
        if (!failure.isEmpty() && self)
            QMetaObject::invokeMethod(
                self.data(),
                [self, failure] {
                    if (self)
                        Q_EMIT self->writeFailed(failure);
                },
                Qt::QueuedConnection);
    }));
    return true;
}

void VersionHistory::waitForWrites()
{
    // Waiting on a write that has not started runs it on this thread, so wait in order:
    // the oldest first keeps the files in the order they were made.
    for (QFuture<void>& f : m_pending)
        f.waitForFinished();
    m_pending.clear();
}

std::optional<QImage> VersionHistory::undo(QString* error)
{
    if (m_index <= 0)
        m_index = 1;
    if (UndoFile(m_index).isEmpty())
        return std::nullopt;
    waitForWrites();
    m_index = qMax(1, m_index - 1);
    QImage shown = imaging::loadImage(versionPath(m_index), {}, error);
    m_current = shown;
    return shown;
}

std::optional<QImage> VersionHistory::redo(QString* error)
{
    if (!canRedo() || UndoFile(m_index + 1).isEmpty())
        return std::nullopt;
    waitForWrites();
    QImage shown = imaging::loadImage(versionPath(m_index + 1), {}, error);
    if (shown.isNull())
        return shown;
    ++m_index;
    m_current = shown;
    return shown;
}

} // namespace pictures
