#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace core {

// What the program does with a file is decided by its extension alone.
struct FileClass
{
    bool IsPicture = false;
    bool IsMedia = false;
    bool IsDocument = false;
    bool IsWebDocument = false;
    bool IsAudio = false;
    bool IsVideo = false;
};

inline constexpr int kPictureExtLast = 51;
inline constexpr int kMediaExtLast = 24;
inline constexpr int kDocumentExtLast = 22;
inline constexpr int kLastFilterIndex = 37;

// Upper-case extensions without the dot, in their fixed order.
const std::array<QString, kPictureExtLast + 1>& PictureExtensions();
const std::array<QString, kMediaExtLast + 1>& MediaExtensions();
const std::array<QString, kDocumentExtLast + 1>& DocumentExtensions();

// Picture extensions beyond the fixed list: today's phone, web and camera formats (HEIC, AVIF,
// JPEG XL, camera RAW). They are pictures too and join the "all pictures" filter rows.
const QStringList& ModernPictureExtensions();

// The filter table: 38 rows of a description and a pattern (masks separated by ";").
const std::array<QString, kLastFilterIndex + 1>& FilterDescriptions();
const std::array<QString, kLastFilterIndex + 1>& FilterPatterns();

// Rows the filter buttons select.
namespace filterrow {
inline constexpr int Pictures = 31;
inline constexpr int Videos = 28;
inline constexpr int Music = 29;
inline constexpr int Sounds = 26;
inline constexpr int Text = 34;
inline constexpr int Zip = 36;
inline constexpr int All = 37;
} // namespace filterrow

// `ext` is the extension with its dot as callers give it, upper-cased (".JPG"); the
// comparison is exact, so ".jpg" and "JPG" match nothing. Indexes 10 to 24 of the media
// list are video (".WMA" and ".CDA" among them); DOC to PDF are web documents.
FileClass ClassifyExtension(const QString& ext);

// The upper-cased extension of a file name with its dot (".JPG"), or empty.
QString upperExtension(const QString& fileName);

// Filter text for file dialogs built from the table: description "|" pattern "|" per row.
enum class DialogFilterUse {
    OpenDialog,      // rows 0..37, final "|" dropped
    CopyRename,      // rows 0..36 (no "All Files"), final "|" kept
    MailAttachments, // rows 0..LastFilterIndex
};
QString dialogFilterString(DialogFilterUse use, int lastFilterIndex = kLastFilterIndex);

// The same rows as Qt file dialogs want them ("Description (*.JPG *.jpg ...)"), matching
// case-insensitively on a case-sensitive file system.
QStringList qtDialogFilters(int firstRow, int lastRow);

// Name filters for the file list from a pattern: its masks, with "*.*" meaning every file
// (also those without an extension, as users of the pattern expect).
QStringList nameFiltersForPattern(const QString& pattern);

// True when `fileName` matches one of the pattern's masks, ignoring case ("*.JPG" matches
// "beach.jpg"). An empty pattern matches everything.
bool matchesPattern(const QString& fileName, const QString& pattern);

// Masks of a pattern text ("*.JPG;*.CMP" -> {"*.JPG", "*.CMP"}), blanks trimmed, empties dropped.
QStringList patternMasks(const QString& pattern);

} // namespace core
