#pragma once

// What a distribution run will do, worked out before any file is touched: one row per listed file
// with its target and action, or the reason it will not run. The tab shows the rows as its dry run
// and the worker carries out exactly these rows.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>

namespace distribution {

enum class Operation : char { Copy = 'C', Move = 'M', Rename = 'R', Convert = 'V', Zip = 'Z' };

// One row of the Convert format list: its caption and the extension converted files get.
struct ConvertFormat
{
    QString item; // "JPEG Format(JPG)"
    QString ext;  // "JPG"
};
const QList<ConvertFormat>& convertFormats();
// The Convert depth list, by item: "32 Bits" ... "1 Bit" and the depths they stand for.
const QStringList& convertDepthItems();
int convertDepth(int item);

struct PlanInput
{
    Operation op = Operation::Copy;
    QStringList files; // the list, in its order
    QString location;  // the location field as typed or chosen
    int formatRow = 0; // Convert: row of convertFormats()
    // When a file was taken: EXIF DateTimeOriginal, else its modification time. Read off the user
    // interface thread; unset makes the rename tokens fall back to the modification time.
    std::function<QDateTime(const QString&)> takenAt;
};

// Capture times (EXIF DateTimeOriginal) as last read, by path: a rename pattern is worked out
// again at every pause in typing, and each photo's header is read once, not each time. A file
// changed since (modification time or size) is read again. Safe to use from several threads.
class CaptureTimes
{
public:
    QDateTime operator()(const QString& path);

private:
    struct Entry
    {
        QDateTime modified;
        qint64 size = -1;
        QDateTime taken;
    };
    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};

enum class RowAction {
    Copy,
    Move,
    Rename,
    Convert,
    Zip,
    Skip,    // nothing to do (the target is the file itself); counts as not done, never as failed
    Blocked, // will not run: `reason` says why
};

struct PlanRow
{
    QString source;
    QString target; // full path; Zip: the name stored in the archive
    RowAction action = RowAction::Blocked;
    QString reason;            // Skip and Blocked: why; else empty
    bool replaces = false;     // an existing file of the target's name is replaced (Copy, Convert)
    bool viaTemporary = false; // Move/Rename: the target is another listed file's present name
    bool unwritable = false;   // Convert: this build cannot write the chosen type
    qint64 bytes = 0;          // the source's size
};

struct Plan
{
    Operation op = Operation::Copy;
    QList<PlanRow> rows;
    QString targetFolder;
    QString archive; // Zip: the archive to write
    QString error;   // the whole run cannot start: why (empty when it can)
    int runnable() const;
    // Convert: how many rows would replace a file this run did not write (one question for all).
    int replacing() const;
};

Plan makePlan(const PlanInput& input);

// Rename: the target name (without folder) for one entry. `pattern` is the part of the location
// after its last "/"; `number` and `width` as the numbering rule gives them.
QString renamedName(const QString& pattern, const QString& fileName, int number, int width, const QDateTime& taken);

// The numbers the rename rule gives, one per name: i + 1, shared with the previous entry when the
// base (the name up to its first ".") is the same.
QList<int> renameNumbers(const QStringList& fileNames);

// A row's text in the list's second column.
QString rowText(const PlanRow& row);

// Bytes the run writes on a filesystem other than the source's (a rename in place writes none).
qint64 bytesToWrite(const Plan& plan);

} // namespace distribution
