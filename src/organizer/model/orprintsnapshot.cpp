/*
 * Builds the plain-value PrintSnapshot that the print jobs read, either copied from the live
 * OrganizerModel or holding only the empty roots, and lists the album names offered for printing.
 */
#include "organizer/model/orprintsnapshot.h"

#include "organizer/model/organizermodel.h"

namespace organizer {

PrintSnapshot emptySnapshot(const QFont& titleFont)
{
    PrintSnapshot s;
    // One root per index below kRootCount, with text from rootText, in the same order that
    // snapshotOf uses.
    for (int r = 0; r < kRootCount; ++r)
        s.roots.append({rootText(r), {}});
    s.titleFont = titleFont;
    return s;
}

PrintSnapshot snapshotOf(const OrganizerModel& model, const QFont& titleFont)
{
    PrintSnapshot s;
    s.titleFont = titleFont;
    for (int r = 0; r < kRootCount; ++r) {
        // root->children is read without a check, so every index below kRootCount must give a
        // root.
        const OrgNode* root = model.root(r);
        PrintRoot printRoot{rootText(r), {}};
        for (const auto& list : root->children) {
            // The record's Path becomes the list's iconPath, replacing the single-blank default.
            PrintList printList{list->rec.Name, list->rec.Path, list->rec.Description, list->rec.Kind, {}};
            for (const auto& entry : list->children)
                printList.entries.append({entry->rec.Name, entry->rec.Path, entry->rec.Description, entry->rec.Kind});
            printRoot.lists.append(std::move(printList));
        }
        s.roots.append(std::move(printRoot));
    }
    return s;
}

QStringList photoAlbumNames(const PrintSnapshot& snapshot)
{
    QStringList names;
    for (const PrintRoot& root : snapshot.roots)
        if (root.text.startsWith(QLatin1Char('P')))
            for (const PrintList& list : root.lists)
                names << cutAtDash(list.displayText());
    return names;
}

} // namespace organizer
