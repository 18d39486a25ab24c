/*
 * Gives the fixed vocabulary of the organizer tree: root texts in display order, the Kind letter
 * of each root, name folding, and the cutting of display texts and paths. It also converts between
 * records and stored lines, which are fields joined by "|@|", with the pieces beyond Kind carried
 * in Surplus so that recordLine writes back what recordFromPieces read.
 */
#include "organizer/model/orgtree.h"

#include <array>

namespace organizer {

namespace {
const QString kSeparator = QStringLiteral("|@|");
}

const QString& rootText(int root)
{
    // The order matches the letters in rootOfKind and kindOfRoot; at() throws for a root outside 0
    // to 2.
    static const std::array<QString, kRootCount> texts = {"Photo Albums", "Video Play List", "Music Play List"};
    return texts.at(static_cast<size_t>(root));
}

int rootOfKind(const QString& kind)
{
    if (kind == "A")
        return 0;
    if (kind == "V")
        return 1;
    if (kind == "M")
        return 2;
    return -1;
}

QString kindOfRoot(int root)
{
    static const char* letters[kRootCount] = {"A", "V", "M"};
    // Out of range gives an empty Kind, which rootOfKind maps back to -1.
    return root >= 0 && root < kRootCount ? QString(letters[root]) : QString();
}

QString foldName(const QString& name)
{
    QString out = name;
    // Only ASCII a to z change: "Beach" and "BEACH" both give "BEACH", while other letters stay as
    // they are.
    for (QChar& c : out)
        if (c >= 'a' && c <= 'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

QString cutAtDash(const QString& displayText)
{
    const qsizetype dash = displayText.indexOf(QLatin1String(" - "));
    // dash > 0 keeps a text that starts with " - " whole, so a name is never cut to nothing.
    return dash > 0 ? displayText.left(dash) : displayText;
}

QString fileNameOf(const QString& path)
{
    // With neither separator both give -1, so the whole path is the file name.
    const qsizetype cut = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
    return path.mid(cut + 1);
}

QString OrgNode::displayText() const
{
    if (level == 0)
        return rootLabel;
    return rec.Name + " - " + (fresh ? rec.Path : rec.Description);
}

int OrgNode::row() const
{
    if (!parent)
        return 0;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this)
            return int(i);
    return -1;
}

int OrgNode::rootIndex() const
{
    const OrgNode* n = this;
    // Climbs until the parent is the invisible top node: entry, then list, then root.
    while (n->parent && n->parent->parent)
        n = n->parent;
    // The invisible top node itself has no parent and gives 0.
    return n->parent ? n->row() : 0;
}

QStringList splitOrganizerLine(const QString& line)
{
    return line.split(kSeparator);
}

TORRec recordFromPieces(const QStringList& pieces, int first)
{
    TORRec rec;
    auto piece = [&](int i) { return first + i < pieces.size() ? pieces[first + i] : QString(); };
    rec.Name = piece(0);
    rec.Path = piece(1);
    rec.Description = piece(2);
    rec.Kind = piece(3);
    // With no Surplus, recordLine writes exactly four fields, so a short line comes back padded
    // with empty ones.
    for (qsizetype i = first + 4; i < pieces.size(); ++i)
        rec.Surplus << pieces[i];
    return rec;
}

QString recordLine(const TORRec& rec)
{
    QStringList pieces{rec.Name, rec.Path, rec.Description, rec.Kind};
    pieces << rec.Surplus;
    return pieces.join(kSeparator);
}

} // namespace organizer
