#pragma once

#include <QString>
#include <QStringList>

namespace core {

// Sub-folders the program makes sure of at every start, in this order.
const QStringList& programSubfolders();

// Creates the missing sub-folders in order. Returns false, with a reason, when the folder
// cannot be written (read-only install, no permission).
bool ensureProgramFolder(const QString& folder, QString* reason = nullptr);

// Where the program keeps its data when its own folder cannot be written:
// $XDG_DATA_HOME/lumora4.
QString fallbackProgramFolder();

// Copies the read-only files a program folder ships with (help pages, button pictures,
// tips, sample pictures) from `from` into `to` where they are missing there.
void seedProgramFolder(const QString& from, const QString& to);

// Deletes every file (not sub-folder) in `folder`/Temp; a file that cannot be deleted stays.
void DeleteTempFiles(const QString& programFolder);

// A path inside the program folder ("Options.INI", "Temp/", ...), with native separators.
QString programPath(const QString& programFolder, const QString& relative);

} // namespace core
