#pragma once

// What the organizer printouts read: the tree's roots, lists and entries as plain values,
// taken on the window's thread when a job starts, so that the job never touches the tree.

#include "organizer/model/orgtree.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace organizer {

class OrganizerModel;

struct PrintEntry
{
    QString name; // file name
    QString path; // full path of the file
    QString description;
    QString kind; // "A", "V" or "M"
};

struct PrintList
{
    QString name;
    QString iconPath = QStringLiteral(" "); // a single blank when the list has no icon
    QString description;
    QString kind;
    QList<PrintEntry> entries;

    // What the tree shows for the list: Name - Description.
    QString displayText() const { return name + QStringLiteral(" - ") + description; }
};

struct PrintRoot
{
    QString text; // "Photo Albums", "Video Play List" or "Music Play List"
    QList<PrintList> lists;
};

struct PrintSnapshot
{
    QList<PrintRoot> roots; // in display order
    QFont titleFont;        // the organizer tab's title label: name and style of the printed texts
};

// The three roots without lists: what an empty organizer holds.
PrintSnapshot emptySnapshot(const QFont& titleFont = {});

// The tree as it stands, taken on the window's thread before a job starts.
PrintSnapshot snapshotOf(const OrganizerModel& model, const QFont& titleFont);

// The photo albums offered for printing: every list under a root whose text begins with "P",
// by its display text cut before " - ".
QStringList photoAlbumNames(const PrintSnapshot& snapshot);

} // namespace organizer
