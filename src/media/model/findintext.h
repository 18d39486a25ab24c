#pragma once

#include <QString>

namespace media {

// The document tab's text search. It looks for the text without regard to case from a remembered
// position to the end of the text; a match moves the position one character past the start of
// the match, so the next search finds the following occurrence. A search that finds nothing
// starts the next one at the beginning again.
class FindInText
{
public:
    struct Result
    {
        bool found = false;
        qsizetype position = 0; // first character of the match
        qsizetype length = 0;
    };

    Result find(const QString& text, const QString& needle);
    // Another document was loaded: its first search starts at its beginning.
    void reset() { SearchPosition = 0; }

    qsizetype SearchPosition = 0;
};

} // namespace media
