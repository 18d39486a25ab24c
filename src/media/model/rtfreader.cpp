#include "media/model/rtfreader.h"

#include "media/model/documenttext.h"

#include "media/model/rtfbuilder.h"
#include "media/model/rtfcodepages.h"
#include "media/model/rtflexer.h"
#include "media/model/rtfpicture.h"

#include <QTextDocument>
#include <algorithm>
#include <array>
#include <vector>

namespace media {

namespace {

using rtf::Token;

// Deeper nesting than any real document uses; beyond it the file is taken as damaged.
constexpr size_t kMaxDepth = 1000;

// Destinations whose text is not part of the document, marked with \* or not.
constexpr std::array kSkippedDestinations = {
    "aftnsep",    "aftnsepc", "annotation", "atnauthor", "atnid",     "author",
    "buptim",     "comment",  "company",    "creatim",   "datastore", "doccomm",
    "docvar",     "fldinst",  "filetbl",    "footer",    "footerf",   "footerl",
    "footerr",    "footnote", "ftnsep",     "ftnsepc",   "header",    "headerf",
    "headerl",    "headerr",  "info",       "keywords",  "listtable", "listoverridetable",
    "nonshppict", "objclass", "objdata",    "operator",  "pgdsctbl",  "printim",
    "private",    "revtbl",   "revtim",     "rsidtbl",   "rxe",       "stylesheet",
    "subject",    "tc",       "template",   "themedata", "title",     "txe",
    "xe",         "xmlnstbl",
};

// Words that stand for one character.
struct CharWord
{
    const char* word;
    char16_t ch;
};
// The character each word puts into the text. Nested-table cells and rows become a tab and a line
// separator inside the outer cell, since nested tables are not built.
constexpr CharWord kCharWords[] = {
    {"emdash", 0x2014},    {"endash", 0x2013},
    {"emspace", 0x2003},   {"enspace", 0x2002},
    {"qmspace", 0x2005},   {"bullet", 0x2022},
    {"lquote", 0x2018},    {"rquote", 0x2019},
    {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
    {"tab", u'\t'},        {"line", QChar::LineSeparator},
    {"nestcell", u'\t'},   {"nestrow", QChar::LineSeparator},
};

// Where a group's text goes: into the document, nowhere, into the font table, into the color
// table, or into the picture being read.
enum class Dest { Text, Skip, FontTable, ColorTable, Picture };

struct CharState
{
    bool bold = false, italic = false, underline = false, strike = false, hidden = false;
    // 24 half points make 12 points.
    int size = 24; // half points
    // -1 means no \f was given, so \deff applies.
    int font = -1;
    // Index into the color table; 0, or an entry without a valid color, leaves the color unset.
    int color = 0;
    int background = 0;
    int vertical = 0; // 1 superscript, -1 subscript
    // The defaulted comparison covers every field, which lets charFormat reuse its cached format
    // while nothing has changed.
    bool operator==(const CharState&) const = default;
};

struct ParaState
{
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0, right = 0, first = 0, before = 0, after = 0; // twips
    bool inTable = false;
};

struct Group
{
    CharState chr;
    ParaState para;
    Dest dest = Dest::Text;
    int uc = 1;
    bool unicodeAlternative = false; // inside \upr: its \ud part is read
};

struct Font
{
    QString name;
    bool named = false; // its name ended with ';'
    // 0 when no \fcharset was given or it maps to nothing; the document's code page then applies.
    int codePage = 0;
};

bool isSkipped(QByteArrayView word)
{
    return std::any_of(kSkippedDestinations.begin(), kSkippedDestinations.end(),
                       [&](const char* w) { return word == QByteArrayView(w); });
}

class Reader
{
public:
    Reader(QByteArrayView rtf, QTextDocument* doc)
        : m_lexer(rtf)
        , m_builder(doc)
    {
        // The bottom entry is the state outside any group. closeGroup never pops it, so top()
        // always has an entry.
        m_stack.reserve(64);
        m_stack.push_back(Group{});
    }

    RtfReadResult run();

private:
    Group& top() { return m_stack.back(); }
    const Group& top() const { return m_stack.back(); }
    void word(QByteArrayView w, int param, bool hasParam);
    bool formatWord(QByteArrayView w, int param, bool hasParam);
    bool destinationWord(QByteArrayView w);
    void symbol(char c);
    void textBytes(QByteArrayView bytes);
    void flush();
    void put(const QString& s);
    void closeGroup();
    void insertPicture();
    int codePage() const;
    QTextCharFormat charFormat();
    QTextBlockFormat blockFormat() const;
    // Hidden text (\v) is dropped like the text of an ignored destination.
    bool skipping() const { return top().dest == Dest::Skip || top().chr.hidden; }

    rtf::Lexer m_lexer;
    rtf::Builder m_builder;
    rtf::CodePages m_codePages;
    std::vector<Group> m_stack;
    std::vector<Font> m_fonts;
    std::vector<QColor> m_colors; // invalid entries: automatic
    // Set once \red, \green or \blue arrives. An entry that is only ';' is therefore stored as
    // automatic, which is an invalid color.
    bool m_colorPending = false;
    QColor m_color{0, 0, 0};
    int m_currentFont = 0; // the entry of the font table being read
    int m_defaultFont = 0;
    int m_ansiCodePage = 1252;
    // Set by \* and cleared after the next control word or '{', so it marks only the word right
    // after it.
    bool m_star = false;
    int m_skipChars = 0; // characters after \uN that stand in for it
    QByteArray m_bytes;  // text bytes not decoded yet
    // The code page of the bytes in m_bytes; a different one forces a flush first.
    int m_bytesCodePage = 0;
    rtf::PictureReader m_picture;
    rtf::RowDefinition m_row;
    // Shading from \clcbpat, waiting for the \cellx that ends its cell definition.
    QColor m_pendingShading;
    // Cache of the last format built by charFormat and the state it was built from.
    CharState m_formatState;
    QTextCharFormat m_format;
    bool m_formatValid = false;
};

RtfReadResult Reader::run()
{
    RtfReadResult result;
    for (;;) {
        const Token t = m_lexer.next();
        if (t.type == Token::End)
            break;
        if (t.type == Token::GroupOpen) {
            flush();
            // The size checked includes the bottom entry, so the limit counts groups plus one.
            if (m_stack.size() > kMaxDepth) {
                result.complete = false;
                result.problem = QStringLiteral("The rich text nests its groups too deeply.");
                break;
            }
            m_stack.push_back(top());
            m_skipChars = 0;
            m_star = false;
            continue;
        }
        if (t.type == Token::GroupClose) {
            flush();
            closeGroup();
            // Once only the bottom entry is left, reading stops, and bytes after the document's
            // closing brace are ignored.
            if (m_stack.size() == 1)
                break; // the document's own group ended
            continue;
        }
        if (m_skipChars > 0 && t.type != Token::Text) {
            --m_skipChars;
            continue;
        }
        switch (t.type) {
        case Token::ControlWord:
            // Flushing first means text before the word keeps the formatting it was typed with.
            flush();
            word(t.word, t.param, t.hasParam);
            m_star = false;
            break;
        case Token::ControlSymbol:
            symbol(t.symbol);
            break;
        case Token::HexByte:
            // Hex bytes are taken only in document and font table text; elsewhere they are
            // ignored.
            if (top().dest == Dest::Text || top().dest == Dest::FontTable)
                textBytes(QByteArrayView(reinterpret_cast<const char*>(&t.byte), 1));
            break;
        case Token::Text: {
            QByteArrayView bytes = t.word;
            // For example, with two characters left to skip, the run "ab cd" loses "ab" and keeps
            // " cd".
            const qsizetype skip = qMin<qsizetype>(m_skipChars, bytes.size());
            m_skipChars -= int(skip);
            textBytes(bytes.sliced(skip));
            break;
        }
        default:
            break;
        }
    }
    flush();
    // Input that ends with groups still open is reported as incomplete. Those groups are still
    // closed, so a picture being read is placed.
    if (result.complete && m_stack.size() > 1) {
        result.complete = false;
        result.problem = QStringLiteral("The rich text file ends early.");
    }
    while (m_stack.size() > 1)
        closeGroup();
    // The last paragraph takes the paragraph state left in the bottom group.
    m_builder.finish(blockFormat());
    return result;
}

void Reader::closeGroup()
{
    if (m_stack.size() <= 1)
        return;
    const bool wasPicture = top().dest == Dest::Picture;
    m_stack.pop_back();
    m_skipChars = 0;
    // A picture is placed only when its \pict group closes into a group outside the picture, so a
    // nested group inside \pict does not end it early.
    if (wasPicture && top().dest != Dest::Picture)
        insertPicture();
}

int Reader::codePage() const
{
    // Font table text is decoded with the code page of the entry being defined, because its
    // \fcharset comes before its name. Other text uses the group's \f, else \deff, and falls back
    // to \ansicpg.
    if (top().dest == Dest::FontTable) {
        if (m_currentFont >= 0 && size_t(m_currentFont) < m_fonts.size() && m_fonts[size_t(m_currentFont)].codePage)
            return m_fonts[size_t(m_currentFont)].codePage;
        return m_ansiCodePage;
    }
    const int font = top().chr.font >= 0 ? top().chr.font : m_defaultFont;
    if (font >= 0 && size_t(font) < m_fonts.size() && m_fonts[size_t(font)].codePage)
        return m_fonts[size_t(font)].codePage;
    return m_ansiCodePage;
}

void Reader::textBytes(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    switch (top().dest) {
    case Dest::Text:
    case Dest::FontTable:
        if (skipping())
            return;
        // Bytes in different code pages are decoded separately. Changing \f between two \'hh bytes
        // flushes the first byte before the second is added.
        if (!m_bytes.isEmpty() && m_bytesCodePage != codePage())
            flush();
        m_bytesCodePage = codePage();
        m_bytes.append(bytes);
        return;
    case Dest::ColorTable:
        // Only ';' matters here, and each one closes an entry. "{\colortbl;\red255\green0\blue0;}"
        // stores an automatic entry 0 and a red entry 1.
        for (const char c : bytes) {
            if (c != ';')
                continue;
            m_colors.push_back(m_colorPending ? m_color : QColor());
            m_colorPending = false;
            m_color = QColor(0, 0, 0);
        }
        return;
    case Dest::Picture:
        // Text inside \pict is its hex data.
        m_picture.bytes(bytes, true);
        return;
    case Dest::Skip:
        return;
    }
}

void Reader::flush()
{
    if (m_bytes.isEmpty())
        return;
    QString s = m_codePages.decode(m_bytesCodePage, m_bytes);
    m_bytes.clear();
    if (top().dest == Dest::FontTable) {
        // Entries outside 0..32767 are not stored, which keeps the resize bounded.
        if (m_currentFont < 0 || m_currentFont > 32767)
            return;
        if (size_t(m_currentFont) >= m_fonts.size())
            m_fonts.resize(size_t(m_currentFont) + 1);
        Font& f = m_fonts[size_t(m_currentFont)];
        // Text up to the first ';' is the name, and anything after it is ignored. A name split
        // over several flushes, for instance by hex bytes, is still joined.
        for (const QChar c : s) {
            if (f.named)
                break;
            if (c == u';') {
                f.name = f.name.trimmed();
                f.named = true;
            } else {
                f.name += c;
            }
        }
        return;
    }
    put(s);
}

void Reader::put(const QString& s)
{
    if (s.isEmpty() || skipping() || top().dest != Dest::Text)
        return;
    QString clean = s;
    // Stray control bytes in the text are not content; a tab is.
    clean.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
    m_builder.text(clean, charFormat(), top().para.inTable);
}

QTextCharFormat Reader::charFormat()
{
    const CharState& c = top().chr;
    // The cached format is returned while the character state has not changed since it was built.
    if (m_formatValid && c == m_formatState)
        return m_format;
    QTextCharFormat f;
    if (c.bold)
        f.setFontWeight(QFont::Bold);
    if (c.italic)
        f.setFontItalic(true);
    if (c.underline)
        f.setFontUnderline(true);
    if (c.strike)
        f.setFontStrikeOut(true);
    // Half points are bounded to 1..3276 before halving, so \fs99999 gives 1638 points.
    const qreal points = qBound(1, c.size, 3276) / 2.0;
    f.setFontPointSize(points);
    // The base size is stored on the format so scaleRichText can rescale from it later.
    f.setProperty(kBaseFontSizeProperty, points);
    const int font = c.font >= 0 ? c.font : m_defaultFont;
    if (font >= 0 && size_t(font) < m_fonts.size() && !m_fonts[size_t(font)].name.isEmpty())
        f.setFontFamilies(QStringList{m_fonts[size_t(font)].name});
    // Index 0 is skipped, which leaves the default color.
    if (c.color > 0 && size_t(c.color) < m_colors.size() && m_colors[size_t(c.color)].isValid())
        f.setForeground(m_colors[size_t(c.color)]);
    if (c.background > 0 && size_t(c.background) < m_colors.size() && m_colors[size_t(c.background)].isValid())
        f.setBackground(m_colors[size_t(c.background)]);
    if (c.vertical)
        f.setVerticalAlignment(c.vertical > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
    m_format = f;
    m_formatState = c;
    m_formatValid = true;
    return f;
}

QTextBlockFormat Reader::blockFormat() const
{
    const ParaState& p = m_stack.back().para;
    QTextBlockFormat f;
    f.setAlignment(p.align);
    // Twips are divided by 15 to give pixels; \li720 gives a 48-pixel left margin.
    f.setLeftMargin(p.left / 15.0);
    f.setRightMargin(p.right / 15.0);
    f.setTextIndent(p.first / 15.0);
    f.setTopMargin(p.before / 15.0);
    f.setBottomMargin(p.after / 15.0);
    return f;
}

void Reader::symbol(char c)
{
    switch (c) {
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslashes are literal text bytes.
        textBytes(QByteArrayView(&c, 1));
        break;
    case '~':
        // Pending bytes are flushed first so that they stay in front of the non-breaking space or
        // hyphen.
        flush();
        put(QString(QChar(0x00A0)));
        break;
    case '_':
        flush();
        put(QString(QChar(0x2011)));
        break;
    case '*':
        m_star = true;
        break;
    // A backslash before a line break acts as \par.
    case '\n':
    case '\r':
        flush();
        word("par", 0, false);
        break;
    default: // \- (optional hyphen), \: and \| are not shown; a damaged \' neither
        break;
    }
}

// Returns true when the word was handled as a destination.
bool Reader::destinationWord(QByteArrayView w)
{
    Group& g = top();
    if (w == "fonttbl") {
        g.dest = Dest::FontTable;
    } else if (w == "colortbl") {
        g.dest = Dest::ColorTable;
    } else if (w == "pict") {
        // A \pict inside a skipped group, for example under \nonshppict, stays skipped.
        if (g.dest == Dest::Skip)
            return true;
        g.dest = Dest::Picture;
        m_picture = rtf::PictureReader{};
    } else if (w == "upr") {
        g.dest = Dest::Skip;
        g.unicodeAlternative = true;
    } else if (w == "ud") {
        if (g.unicodeAlternative)
            g.dest = Dest::Text;
    } else if (w == "shppict") {
        // Only the picture inside matters; it is read where it stands.
    } else if (isSkipped(w) || m_star) {
        g.dest = Dest::Skip;
    } else {
        // Not a destination, so the caller tries the word's other meanings.
        return false;
    }
    return true;
}

bool Reader::formatWord(QByteArrayView w, int param, bool hasParam)
{
    CharState& c = top().chr;
    ParaState& p = top().para;
    // A word without a parameter, or with a nonzero one, turns the attribute on; \b0 turns it off.
    const bool on = !hasParam || param != 0;
    if (w == "b")
        c.bold = on;
    else if (w == "i")
        c.italic = on;
    else if (w == "strike" || w == "striked")
        c.strike = on;
    else if (w == "ulnone")
        c.underline = false;
    else if (w.startsWith("ul") && w != "ulc")
        c.underline = on;
    else if (w == "v")
        c.hidden = on;
    else if (w == "fs")
        c.size = hasParam && param > 0 ? param : 24;
    else if (w == "f")
        c.font = param;
    else if (w == "cf")
        c.color = param;
    else if (w == "highlight" || w == "cb" || w == "chcbpat")
        c.background = param;
    else if (w == "super")
        c.vertical = 1;
    else if (w == "sub")
        c.vertical = -1;
    else if (w == "nosupersub")
        c.vertical = 0;
    else if (w == "plain")
        c = CharState{};
    else if (w == "pard")
        p = ParaState{};
    else if (w == "ql")
        p.align = Qt::AlignLeft;
    else if (w == "qr")
        p.align = Qt::AlignRight;
    else if (w == "qc")
        p.align = Qt::AlignHCenter;
    else if (w == "qj")
        p.align = Qt::AlignJustify;
    else if (w == "li")
        p.left = param;
    else if (w == "ri")
        p.right = param;
    else if (w == "fi")
        p.first = param;
    else if (w == "sb")
        p.before = qMax(0, param);
    else if (w == "sa")
        p.after = qMax(0, param);
    else if (w == "intbl")
        p.inTable = true;
    else
        return false;
    return true;
}

void Reader::word(QByteArrayView w, int param, bool hasParam)
{
    Group& g = top();
    if (w == "bin") {
        // The bytes are data whatever they look like: taken before anything else reads them.
        const QByteArrayView data = m_lexer.takeBinary(hasParam ? param : 0);
        if (g.dest == Dest::Picture)
            m_picture.bytes(data, false);
        return;
    }
    if (destinationWord(w))
        return;
    // Inside a picture every other word describes the picture.
    if (g.dest == Dest::Picture) {
        m_picture.word(w, param);
        return;
    }
    if (g.dest == Dest::FontTable) {
        // Inside the font table \fN selects the entry being defined, not the font in use.
        if (w == "f") {
            m_currentFont = param;
            return;
        }
        if (w == "fcharset" && m_currentFont >= 0 && m_currentFont <= 32767) {
            if (size_t(m_currentFont) >= m_fonts.size())
                m_fonts.resize(size_t(m_currentFont) + 1);
            m_fonts[size_t(m_currentFont)].codePage = rtf::codePageOfCharset(param);
            return;
        }
    }
    if (g.dest == Dest::ColorTable) {
        // Color components are clamped to 0..255, and other words in the table are ignored.
        const int v = qBound(0, param, 255);
        if (w == "red")
            m_color.setRed(v);
        else if (w == "green")
            m_color.setGreen(v);
        else if (w == "blue")
            m_color.setBlue(v);
        else
            return;
        m_colorPending = true;
        return;
    }
    if (w == "u") {
        const auto unit = char16_t(param < 0 ? param + 65536 : param);
        put(QString(QChar(unit)));
        // The next uc characters are the fallback for readers without Unicode support, and they
        // are skipped.
        m_skipChars = g.uc;
        return;
    }
    if (w == "uc") {
        g.uc = qBound(0, param, 16);
        return;
    }
    if (formatWord(w, param, hasParam))
        return;
    for (const CharWord& cw : kCharWords) {
        if (w == QByteArrayView(cw.word)) {
            put(QString(QChar(cw.ch)));
            return;
        }
    }
    // \sect and \page also end the paragraph; no page or section breaks are made.
    if (w == "par" || w == "sect" || w == "page") {
        if (!skipping() && g.dest == Dest::Text)
            m_builder.paragraphEnd(blockFormat(), g.para.inTable);
    } else if (w == "cell") {
        if (!skipping() && g.dest == Dest::Text)
            m_builder.cellEnd(blockFormat());
    } else if (w == "row") {
        // \row needs only a text destination; hidden text does not stop it.
        if (g.dest == Dest::Text)
            m_builder.rowEnd();
    } else if (w == "trowd") {
        // \trowd starts a new row definition, dropping the previous cells and any pending shading.
        m_row = {};
        m_pendingShading = QColor();
    } else if (w == "clcbpat") {
        // Only indices above 0 that exist in the color table shade a cell.
        if (param > 0 && size_t(param) < m_colors.size())
            m_pendingShading = m_colors[size_t(param)];
    } else if (w == "cellx") {
        m_row.rightEdges << param;
        m_row.shading << m_pendingShading;
        m_pendingShading = QColor();
        // The builder gets the definition after each \cellx, so a table started by the first
        // in-table text uses the cells defined up to that point.
        m_builder.setRowDefinition(m_row);
    } else if (w == "ansicpg") {
        if (param > 0)
            m_ansiCodePage = param;
    } else if (w == "mac") {
        m_ansiCodePage = 10000;
    } else if (w == "pc") {
        m_ansiCodePage = 437;
    } else if (w == "pca") {
        m_ansiCodePage = 850;
    } else if (w == "deff") {
        m_defaultFont = param;
    }
    // Any other word changes nothing we show.
}

// Takes the decoded image and resets the picture reader. The image goes into the document only if
// the group the picture closed into is visible document text.
void Reader::insertPicture()
{
    QSizeF size;
    const QImage image = m_picture.take(&size);
    m_picture = rtf::PictureReader{};
    if (!image.isNull() && !skipping() && top().dest == Dest::Text)
        m_builder.image(image, size, top().para.inTable);
}

} // namespace

RtfReadResult readRtf(const QByteArray& rtf, QTextDocument* document)
{
    // The document is cleared and undo is turned off first, so a rejected file also leaves the
    // document empty.
    document->clear();
    document->setUndoRedoEnabled(false);
    if (!looksLikeRtf(rtf))
        return {false, QStringLiteral("The file is not rich text.")};
    QByteArrayView data(rtf);
    // A UTF-8 byte order mark before the header is dropped before lexing.
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    return Reader(data, document).run();
}

} // namespace media
