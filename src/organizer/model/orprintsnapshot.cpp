#include "organizer/model/orprintsnapshot.h"

namespace organizer {

PrintSnapshot emptySnapshot(const QFont& titleFont)
{
    PrintSnapshot s;
    for (const char* text : {"Photo Albums", "Video Play List", "Music Play List"})
        s.roots.append({QString::fromLatin1(text), {}});
    s.titleFont = titleFont;
    return s;
}

QString cutAtDash(const QString& displayText)
{
    const qsizetype at = displayText.indexOf(QLatin1String(" - "));
    return at > 0 ? displayText.left(at) : displayText;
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
