/*
 * Checks how files are read as document text. It covers choosing the encoding by byte order mark
 * or by content, spotting RTF by its first bytes, showing control characters as placeholders,
 * cutting at a byte limit on a character boundary, and giving a reason when reading fails. It also
 * checks how plain text is put into a QTextDocument in grouped blocks, and that the text taken
 * from PDF pages has the same words as the pdftotext command. The utf16 helper builds UTF-16 bytes
 * by hand, so each case controls the byte order.
 */
#include "media/model/documenttext.h"
#include "media/model/pdftext.h"
#include "support/tempprogramfolder.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

using media::readDocumentText;
using testsupport::TempProgramFolder;

namespace {

// Works on UTF-16 code units: each QChar is split into its high and low byte and written in the
// chosen order, e.g. 'A' (0x0041) gives 41 00 little-endian and 00 41 big-endian.
QByteArray utf16(const QString& s, bool bigEndian)
{
    QByteArray out;
    for (const QChar c : s) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

} // namespace

TEST(DocumentText, DecodesByByteOrderMarkOrContent)
{
    // The word mixes ASCII with ü, ß and €, whose bytes differ in each encoding tested, so a wrong
    // decoder gives a different string.
    const QString word = QString::fromUtf8("Grüße €");
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"UTF-8 without a mark", word.toUtf8(), word},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + word.toUtf8(), word},
        {"UTF-16 little-endian", "\xFF\xFE" + utf16(word, false), word},
        {"UTF-16 big-endian", "\xFE\xFF" + utf16(word, true), word},
        {"UTF-32 little-endian", QByteArray("\xFF\xFE\x00\x00", 4) + QByteArray("A\0\0\0", 4), "A"},
        {"Windows-1252",
         "Gr\xFC\xDF"
         "e \x80",
         word},
    };
    // One file name is rewritten for each case, so every case reads only its own bytes.
    TempProgramFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dir.writeFile("t.txt", c.bytes));
        QString error;
        const auto doc = readDocumentText(dir.filePath("t.txt"), &error);
        ASSERT_TRUE(doc) << error.toStdString();
        EXPECT_FALSE(doc->rich);
        EXPECT_EQ(doc->text, c.text);
        // fileSize counts every byte on disk, the byte order mark included.
        EXPECT_EQ(doc->fileSize, c.bytes.size());
    }
}

TEST(DocumentText, RichTextByContentWhateverTheName)
{
    // RTF is recognised by the file starting with the RTF opening, after an optional UTF-8 mark,
    // whatever the extension. "{\rt" is too short to count, and RTF words later in the text do not
    // count.
    TempProgramFolder dir;
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool rich;
    } cases[] = {
        {"letter.txt", "{\\rtf1 hello}", true},
        {"letter.log", "\xEF\xBB\xBF{\\rtf1\\ansi hello}", true},
        {"letter.rtf", "plain words {\\rtf1}", false},
        {"short.rtf", "{\\rt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dir.writeFile(c.name, c.bytes));
        const auto doc = readDocumentText(dir.filePath(c.name), nullptr);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->rich, c.rich);
        // For rich documents the raw bytes are kept unchanged in rtf, the UTF-8 mark included.
        if (c.rich)
            EXPECT_EQ(doc->rtf, c.bytes);
    }
}

TEST(DocumentText, ControlCharactersShowAsPlaceholders)
{
    TempProgramFolder dir;
    // The length 13 is given because the literal holds a NUL, which would end it as a C string.
    const QByteArray binary("a\0b\x01\tc\r\nd\re\x7f\x1b", 13);
    ASSERT_TRUE(dir.writeFile("data.bin", binary));
    // The expected placeholders are the Unicode control pictures; CR LF and a lone CR both become
    // one LF, and the tab stays as it is.
    const auto doc = readDocumentText(dir.filePath("data.bin"), nullptr);
    ASSERT_TRUE(doc);
    // Nothing after the NUL is lost, line ends are one LF, the rest shows as a sign.
    EXPECT_EQ(doc->text, QString::fromUtf8("a\u2400b\u2401\tc\nd\ne\u2421\u241b"));
}

TEST(DocumentText, PastTheLimitOnlyTheBeginningAtACharacterBoundary)
{
    TempProgramFolder dir;
    // The limit counts bytes. "abcd€€" is 4 + 3 + 3 = 10 bytes, so a limit of 6 ends inside the
    // first € and gives "abcd", while 7 ends right after it. The UTF-16 case has a 2-byte mark
    // plus 12 bytes, so 7 leaves 5 bytes, two and a half units, and gives "ab". A file exactly at
    // the limit is not truncated.
    struct Case
    {
        const char* name;
        QByteArray bytes;
        qint64 limit;
        QString text;
        bool truncated;
    } cases[] = {
        {"UTF-8 cut inside a character", QString::fromUtf8("abcd€€").toUtf8(), 6, "abcd", true},
        {"UTF-8 cut after a character", QString::fromUtf8("abcd€€").toUtf8(), 7, QString::fromUtf8("abcd€"), true},
        {"UTF-16 cut inside a unit", "\xFF\xFE" + utf16("abcdef", false), 7, "ab", true},
        {"exactly at the limit", "abcdef", 6, "abcdef", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dir.writeFile("big.txt", c.bytes));
        const auto doc = readDocumentText(dir.filePath("big.txt"), nullptr, c.limit);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->text, c.text);
        EXPECT_EQ(doc->truncated, c.truncated);
        // fileSize stays the full size on disk even when only the beginning was read.
        EXPECT_EQ(doc->fileSize, c.bytes.size());
    }
}

TEST(DocumentText, MissingFileSaysWhy)
{
    QString error;
    // A file that cannot be read gives no document and fills the error with a reason.
    EXPECT_FALSE(readDocumentText("/nonexistent/folder/x.txt", &error));
    EXPECT_FALSE(error.isEmpty());
}

// The text view's document holds the same characters at the same positions as the text, and
// a copied selection gives the lines back with their line ends.
TEST(DocumentText, GroupedLinesKeepPositionsAndCopyAsLines)
{
    // A thousand short lines must land in fewer than 20 blocks, so lines are grouped, yet every
    // position must match the string.
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << QString("line %1 of the log").arg(i);
    const QString text = lines.join('\n') + '\n';
    QTextDocument doc;
    media::setPlainDocumentText(&doc, text);
    EXPECT_EQ(doc.toPlainText(), text);
    EXPECT_LT(doc.blockCount(), 20);
    const qsizetype at = text.indexOf("line 500 ");
    QTextCursor c(&doc);
    c.setPosition(int(at));
    c.setPosition(int(text.indexOf("line 502 ")) + 4, QTextCursor::KeepAnchor);
    EXPECT_EQ(c.selection().toPlainText(), "line 500 of the log\nline 501 of the log\nline");

    // A line without end is broken for showing, and nothing of it is lost.
    QTextDocument longLine;
    media::setPlainDocumentText(&longLine, QString(10000, u'x'));
    // 10000 characters break into 4096 + 4096 + 1808, with a line end added after each full piece,
    // so the document text grows by two characters.
    EXPECT_EQ(longLine.toPlainText(), QString(4096, u'x') + '\n' + QString(4096, u'x') + '\n' + QString(1808, u'x'));
}

TEST(PdfText, PageTextsMatchPdftotext)
{
    TempProgramFolder dir;
    const QString pdf = dir.filePath("two pages.pdf");
    {
        QPdfWriter writer(pdf);
        QPainter p(&writer);
        QFont font("DejaVu Sans");
        font.setPointSize(14);
        p.setFont(font);
        p.drawText(QPointF(500, 800), "First page says hello to five fine fish");
        p.drawText(QPointF(500, 1600), QString::fromUtf8("Grüße aus Köln"));
        writer.newPage();
        p.drawText(QPointF(500, 800), "Second page says goodbye");
    }
    QString error;
    const auto pages = media::pdfPageTexts(pdf, &error);
    ASSERT_TRUE(pages) << error.toStdString();
    ASSERT_EQ(pages->size(), 2);
    QProcess pdftotext;
    // The reference comes from the external pdftotext program, which must be on the PATH; its
    // output goes to stdout ("-") in UTF-8.
    pdftotext.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString reference = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // pdftotext keeps the font's ligatures ("ﬁ"); the comparison is of the letters.
    auto words = [](const QString& s) {
        // NFKC turns ligatures into their letters, and simplified() with the split compares only
        // the order of words, not the spacing of the layout.
        return s.normalized(QString::NormalizationForm_KC).simplified().split(' ', Qt::SkipEmptyParts);
    };
    EXPECT_EQ(words(media::joinPdfPages(*pages)), words(reference));
    // Pages keep their order: the text of the second page is at index 1.
    EXPECT_TRUE(pages->at(1).contains("goodbye"));
}

TEST(PdfText, DamagedPdfSaysWhy)
{
    TempProgramFolder dir;
    // A file with a PDF header but no objects must fail and give a reason.
    ASSERT_TRUE(dir.writeFile("broken.pdf", "%PDF-1.4\n garbage without objects"));
    QString error;
    EXPECT_FALSE(media::pdfPageTexts(dir.filePath("broken.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
}
