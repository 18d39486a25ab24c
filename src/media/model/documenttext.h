#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QTextDocument;

namespace media {

// Past this size only the beginning of a file is shown.
constexpr qint64 kMaxDocumentBytes = 64LL * 1024 * 1024;

// A file read for the document tab's text view.
struct DocumentText
{
    bool rich = false;      // rich text: `rtf` holds the bytes for the RTF reader
    QString text;           // plain text, ready to show
    QByteArray rtf;         //
    bool truncated = false; // only the first `limit` bytes were read
    qint64 fileSize = 0;
};

// Reads `path` for showing: at most `limit` bytes (cut at a character boundary), rich text when
// the content starts with "{\rtf" whatever the extension, otherwise text decoded by its byte
// order mark (UTF-8, UTF-16, UTF-32) or, without one, as UTF-8 with the Windows-1252 fallback.
// Control characters become visible placeholders, so a binary file shows whole. Nullopt with
// `error` when the file cannot be read.
std::optional<DocumentText> readDocumentText(const QString& path, QString* error, qint64 limit = kMaxDocumentBytes);

// The decoding step of readDocumentText on bytes already read.
QString decodeDocumentBytes(const QByteArray& bytes);

// True when the bytes (after a UTF-8 byte order mark) start with "{\rtf".
bool looksLikeRtf(const QByteArray& head);

// Line ends (CR LF, CR, LF) become LF; tab and LF stay; every other control character becomes
// its placeholder from the Unicode control pictures (NUL shows as U+2400) or U+FFFD. One
// character stays one character, so positions found in the result are positions in the view.
QString visibleText(const QString& text);

// Fills `document` with `text`. A text document of many short lines costs the text view most of
// its time in block bookkeeping; grouping lines into blocks joined by line separators shows the
// same lines, copies as the same text and keeps every character at its position. Only a line
// longer than 4096 characters (a binary file without line ends) is shown broken into several,
// so that no line has to be laid out whole.
void setPlainDocumentText(QTextDocument* document, const QString& text);

} // namespace media
