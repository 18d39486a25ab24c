#pragma once

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace pictures {

// The undo history of the open picture: every version is a whole picture file in the
// temporary folder, named after the picture (IMG_0001.JPG gives IMG_0001@1.JPG, @2, ...).
// Version files hold lossless content whatever their extension says, so an undo gives back
// exactly the pixels that were saved; the loader recognises the content by its signature.
// Files are written on a background thread in order, so an edit on a large picture is not
// held up by the encoder; reading a version waits for the writes before it.
class VersionHistory : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxVersions = 301;

    explicit VersionHistory(QObject* parent = nullptr);
    ~VersionHistory() override;

    // The version file name for version `n` of `shortFileName`: the part before its last ".",
    // "@", n, then the extension as it stands ("a.b.jpg", 2 gives "a.b@2.jpg").
    static QString versionFileName(const QString& shortFileName, int n);

    // A new history for a newly opened picture; an animation keeps none.
    void reset(const QString& tempFolder, const QString& shortFileName, bool animated);

    // Writes the next version of `picture`. Nothing happens for an animation, when the
    // history already holds its 301 versions, or when the pixels are those of the current
    // version (an edit that changed nothing is no step to undo). False when there is nothing to write to, or
    // when the temporary folder's file system has no room left for it (recordingStopped says
    // so once, until the room is back or another picture is opened).
    bool SaveSnapshot(const QImage& picture);

    // Free bytes where the versions go; tests put a full disk in its place.
    using FreeSpaceProbe = std::function<qint64(const QString& folder)>;
    void setFreeSpaceProbe(FreeSpaceProbe probe) { m_freeSpace = std::move(probe); }
    // Room kept free for everything else on that file system.
    static constexpr qint64 kReserveBytes = qint64(64) << 20;

    // One step back (never below version 1) and returns the version now current. The later
    // versions stay until the next recorded edit, which deletes their files, so redo can go
    // forward again. nullopt when there is no version of the open picture; a version file that
    // cannot be read gives a null image and the reason in `error`.
    std::optional<QImage> undo(QString* error = nullptr);
    // One step forward through the versions undo stepped back from; nullopt when there is none.
    std::optional<QImage> redo(QString* error = nullptr);
    bool canRedo() const { return m_index < m_top; }

    int UndoIndex() const { return m_index; }
    // The newest version kept (above UndoIndex() after an undo).
    int newestVersion() const { return m_top; }
    QString UndoFile(int n) const;
    QString versionPath(int n) const;
    bool isAnimated() const { return m_animated; }

    // Blocks until every version handed over so far is on disk.
    void waitForWrites();

Q_SIGNALS:
    // A version could not be written (full disk, folder gone); the text says why.
    void writeFailed(const QString& message);
    // Versions are no longer kept because the file system is nearly full; the text says so.
    void recordingStopped(const QString& message);

private:
    QString m_tempFolder;
    QString m_shortFileName;
    bool m_animated = false;
    int m_index = 0;
    int m_top = 0;
    QStringList m_files; // entries 1..301 at positions 0..300
    QList<QFuture<void>> m_pending;
    FreeSpaceProbe m_freeSpace;
    QImage m_current; // the pixels of the newest version (shared, not copied)
    bool m_stopped = false;
};

} // namespace pictures
