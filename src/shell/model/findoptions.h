#pragma once

#include <QString>
#include <array>

namespace shell {

// One choice of the find dialog: its radio button, caption, the pattern it searches and the
// filter row the file list shows a result with.
struct FindOption
{
    const char* name; // RDFIND01 ..
    const char* caption;
    const char* pattern; // nullptr: the typed text
    int row;             // filter row; -1: the typed text is the file list's filter too
};

inline constexpr int kFindOptionCount = 35;
const std::array<FindOption, kFindOptionCount>& findOptions();

struct FindChoice
{
    QString pattern; // trimmed; empty means there is nothing to search
    int row = -1;    // filter row, or -1 for the typed pattern itself
};

// What option `index` (0-based) searches; `typed` is the text of the name field.
FindChoice findChoice(int index, const QString& typed);

} // namespace shell
