/*
 * Reads a file for the document view: at most a limit of bytes, cut so that a partial read ends on
 * a whole character, then either kept as raw RTF bytes or decoded (by byte order mark, else by
 * core::decodeText) with control characters made visible. setPlainDocumentText then loads the text
 * into a QTextDocument, turning most line ends into line separators so the document holds far
 * fewer blocks.
 */
#include "media/model/documenttext.h"

#include "core/textfile.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextDocument>

namespace media {

namespace {

// Lines per text block, and the longest line laid out as one (see setPlainDocumentText).
constexpr int kLinesPerBlock = 128;
constexpr qsizetype kMaxLineLength = 4096;

// The length of `bytes` without a UTF-8 sequence cut off at its end.
qsizetype completeUtf8Length(const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    // Walks back at most four bytes, past continuation bytes (10xxxxxx), to a lead byte whose high
    // bits give the sequence length. Example: a read ending in a 1110xxxx lead and one
    // continuation gives i = n-2 and need 3; since 2 < 3, both bytes are dropped. If all four are
    // continuations, n is kept.
    for (qsizetype i = n - 1; i >= 0 && i >= n - 4; --i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if ((c & 0xC0) == 0x80)
            continue;
        const qsizetype need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return n - i >= need ? n : i;
    }
    return n;
}

struct Bom
{
    const char* bytes;
    int size;
    QStringDecoder::Encoding encoding;
};

// UTF-32 first: its little-endian mark begins with the UTF-16 one.
constexpr Bom kBoms[] = {
    {"\xFF\xFE\x00\x00", 4, QStringDecoder::Utf32LE}, {"\x00\x00\xFE\xFF", 4, QStringDecoder::Utf32BE},
    {"\xEF\xBB\xBF", 3, QStringDecoder::Utf8},        {"\xFF\xFE", 2, QStringDecoder::Utf16LE},
    {"\xFE\xFF", 2, QStringDecoder::Utf16BE},
};

const Bom* findBom(const QByteArray& bytes)
{
    for (const Bom& bom : kBoms)
        if (bytes.startsWith(QByteArrayView(bom.bytes, bom.size)))
            return &bom;
    return nullptr;
}

// Cuts a truncated read at a character boundary of its encoding.
void trimToCharacter(QByteArray& bytes)
{
    const Bom* bom = findBom(bytes);
    const QStringDecoder::Encoding enc = bom ? bom->encoding : QStringDecoder::Utf8;
    // UTF-16 and UTF-32 reads are cut to a multiple of 2 or 4 bytes. This is counted from the
    // start of the file, mark included, so code units stay aligned.
    if (enc == QStringDecoder::Utf16LE || enc == QStringDecoder::Utf16BE)
        bytes.truncate(bytes.size() & ~qsizetype(1));
    else if (enc == QStringDecoder::Utf32LE || enc == QStringDecoder::Utf32BE)
        bytes.truncate(bytes.size() & ~qsizetype(3));
    else
        bytes.truncate(completeUtf8Length(bytes));
}

} // namespace

bool looksLikeRtf(const QByteArray& head)
{
    // Only a UTF-8 mark is skipped, so RTF behind a UTF-16 or UTF-32 mark is decoded as plain
    // text.
    const qsizetype start = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return QByteArrayView(head).sliced(start).startsWith("{\\rtf");
}

QString decodeDocumentBytes(const QByteArray& bytes)
{
    if (const Bom* bom = findBom(bytes)) {
        QStringDecoder decoder(bom->encoding, QStringDecoder::Flag::Stateless);
        return decoder.decode(QByteArrayView(bytes).sliced(bom->size));
    }
    return core::decodeText(bytes);
}

QString visibleText(const QString& text)
{
    // Each input character gives at most one output character, so the buffer is sized to the input
    // and trimmed at the end; for example "a\r\nb" becomes "a\nb", 4 characters in and 3 out.
    QString out(text.size(), Qt::Uninitialized);
    QChar* to = out.data();
    const QChar* from = text.constData();
    const QChar* end = from + text.size();
    for (; from != end; ++from) {
        const char16_t c = from->unicode();
        // Printable means 0x20 and above, except DEL and the C1 range 0x80..0x9F; surrogate halves
        // pass through, so pairs survive.
        if (c >= 0x20 && c != 0x7F && (c < 0x80 || c >= 0xA0)) {
            *to++ = *from;
        } else if (c == '\n' || c == '\t') {
            *to++ = *from;
        } else if (c == '\r') {
            // CR LF is one line end; a lone CR (old Mac files) is one too.
            if (from + 1 == end || from[1] != u'\n')
                *to++ = u'\n';
        } else if (c < 0x20) {
            *to++ = QChar(char16_t(0x2400 + c));
        } else if (c == 0x7F) {
            *to++ = QChar(char16_t(0x2421));
        } else {
            *to++ = QChar(QChar::ReplacementCharacter);
        }
    }
    out.truncate(to - out.constData());
    return out;
}

std::optional<DocumentText> readDocumentText(const QString& path, QString* error, qint64 limit)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    DocumentText doc;
    doc.fileSize = f.size();
    QByteArray bytes = f.read(limit);
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    // A device that reports no size (a pipe, /proc) is read up to the limit all the same.
    doc.truncated = bytes.size() == limit && !f.atEnd();
    if (doc.truncated)
        trimToCharacter(bytes);
    if (looksLikeRtf(bytes)) {
        doc.rich = true;
        doc.rtf = std::move(bytes);
        return doc;
    }
    doc.text = visibleText(decodeDocumentBytes(bytes));
    return doc;
}

void setPlainDocumentText(QTextDocument* document, const QString& text)
{
    QString grouped;
    grouped.reserve(text.size() + text.size() / kMaxLineLength + 1);
    int line = 0;
    qsizetype column = 0;
    for (const QChar c : text) {
        if (c == u'\n') {
            // Every 128th newline stays a real paragraph break and the rest become U+2028
            // separators; for example, text with 300 newlines keeps newlines 128 and 256, giving
            // three blocks.
            grouped.append(++line % kLinesPerBlock != 0 ? QChar(QChar::LineSeparator) : c);
            column = 0;
            continue;
        }
        // An unbroken run gets a separator before its 4097th character. The separator is an added
        // character, so past such a run, document positions are one greater per break than
        // positions in `text`.
        if (column == kMaxLineLength) {
            grouped.append(QChar(QChar::LineSeparator));
            column = 0;
        }
        grouped.append(c);
        ++column;
    }
    document->setUndoRedoEnabled(false);
    document->setPlainText(grouped);
}

} // namespace media
