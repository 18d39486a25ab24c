#pragma once

// What the print and backup windows need of the organizer, as functions the main window
// gives them: the tab's tree stays the tab's own.

#include "organizer/model/orprintsnapshot.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace organizer {

struct OrganizerAccess
{
    std::function<bool()> isModified;        // the tree has changes not yet in the files
    std::function<bool()> save;              // write both files from the tree; false when that failed
    std::function<bool()> reload;            // rebuild the tree from both files
    std::function<PrintSnapshot()> snapshot; // the tree as plain values, with the title label's font
    std::function<QStringList()> albumNames; // the photo albums to offer; unset: from the snapshot
    std::function<QString()> programFolder;  // where "Organizer.Ini" and "OrganizerD.Ini" live
};

} // namespace organizer
