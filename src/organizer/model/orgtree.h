#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace organizer {

// The record of a list or a file entry. `Surplus` holds the pieces a stored line carried beyond
// the fields it should have; they are written back as they came, so a file made by a newer or
// foreign program loses nothing through us.
struct TORRec
{
    QString Name;
    QString Path; // a list's custom icon (" " for none), an entry's file
    QString Description;
    QString Kind; // "A" photo album, "V" video play list, "M" music play list
    QStringList Surplus;

    bool operator==(const TORRec&) const = default;
};

inline constexpr int kRootCount = 3;
// The roots in display order; a Kind letter names its root by the same position.
const QString& rootText(int root);
// 0, 1 or 2 for "A", "V", "M"; -1 for anything else.
int rootOfKind(const QString& kind);
QString kindOfRoot(int root);

// Names are compared with only the letters a to z folded, as lists always were matched.
QString foldName(const QString& name);

// A display text up to its first " - ", when that begins after the first character: the list's
// name as the details lines and the printouts give it.
QString cutAtDash(const QString& displayText);

// The file name of a stored path: after its last "\" or "/".
QString fileNameOf(const QString& path);

// The three levels of the organizer tree. Roots carry no record.
struct OrgNode
{
    int level = 0;     // 0 root, 1 list, 2 file entry
    QString rootLabel; // roots only
    TORRec rec;
    int picture = -1;   // index into the small-picture list
    bool fresh = false; // an entry added since the last load shows its path
    bool missing = false;
    OrgNode* parent = nullptr;
    std::vector<std::unique_ptr<OrgNode>> children;

    QString displayText() const;
    int row() const;
    int rootIndex() const; // the root above (or being) this node
};

// One stored line cut at every "|@|": empty pieces are empty fields, nothing is trimmed.
QStringList splitOrganizerLine(const QString& line);
// A record from `pieces` starting at `first`: missing fields empty, pieces beyond Kind kept.
TORRec recordFromPieces(const QStringList& pieces, int first);
// Name|@|Path|@|Description|@|Kind and any surplus pieces.
QString recordLine(const TORRec& rec);

} // namespace organizer
