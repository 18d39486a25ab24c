#pragma once

// Backup pairs of the organizer files: a ".Luz" copy of "Organizer.Ini" and its "D.Lug"
// companion, a copy of "OrganizerD.Ini". A pair is always written whole or not at all.

#include <QString>
#include <QStringList>

namespace organizer::backup {

inline const QString kFolder = QStringLiteral("BackUpOrganizer");
inline const QString kListsFile = QStringLiteral("Organizer.Ini");
inline const QString kDetailsFile = QStringLiteral("OrganizerD.Ini");
inline const QString kBeforeRestore = QStringLiteral("Before Restore");

struct Pair
{
    QString first;     // the ".Luz" file
    QString companion; // its "D.Lug" companion beside it
};

// The pair a backup under the chosen name writes: ".Luz" added when the name does not end in
// it (in any case); the companion is the name without ".Luz" followed by "D.Lug".
Pair backupPair(const QString& chosen);

// The companion a restore of `first` reads: the exact name, else the one in its folder that
// differs only in case; empty when there is none.
QString findCompanion(const QString& first);

// The files of the pair that exist (anything at their place counts).
QStringList existingFiles(const Pair& pair);

// The pair in the program folder, and the one a restore keeps in "BackUpOrganizer".
Pair organizerFiles(const QString& programFolder);
Pair beforeRestorePair(const QString& programFolder);

struct Outcome
{
    bool ok = true;
    QString file;   // the file that failed
    QString reason; // why, in the system's words
};

// Copies `from` onto `to` byte for byte: both sources are read before anything is touched,
// both copies are written beside their targets and renamed into place; when one cannot be
// placed, the other target is put back as it was.
Outcome copyPair(const Pair& from, const Pair& to);

// The two organizer files to `target`.
Outcome backupOrganizer(const QString& programFolder, const Pair& target);

// The pair of `first` into the program folder, after the current pair is kept as the
// "Before Restore" pair. A missing or unreadable companion changes nothing.
Outcome restoreOrganizer(const QString& programFolder, const QString& first);

} // namespace organizer::backup
