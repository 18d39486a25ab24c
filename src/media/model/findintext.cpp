/*
 * Case-insensitive search that resumes at SearchPosition, moves it one past the start of each
 * match, and resets it to zero on a miss.
 */
#include "media/model/findintext.h"

namespace media {

FindInText::Result FindInText::find(const QString& text, const QString& needle)
{
    Result r;
    // An empty needle, or a position outside 0..size, counts as a miss and resets the position.
    const qsizetype at = needle.isEmpty() || SearchPosition < 0 || SearchPosition > text.size()
                             ? -1
                             : text.indexOf(needle, SearchPosition, Qt::CaseInsensitive);
    if (at < 0) {
        SearchPosition = 0;
        return r;
    }
    r.found = true;
    r.position = at;
    r.length = needle.size();
    SearchPosition = at + 1;
    return r;
}

} // namespace media
