/*
 * Reads RTF into a QTextDocument with media::readRtf and checks the text and formats that come
 * out. It covers character sets and Unicode escapes, character and paragraph formats, special
 * characters, skipped groups, tables, pictures, and zoom through media::scaleRichText. The helpers
 * locate characters by their offset in the plain text and fetch the single picture a document
 * holds. Damaged input is tested with hand-made cases and with seeded random edits; these require
 * only that text read before the damage is kept and that the reader survives.
 */
#include "media/model/rtfreader.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <functional>
#include <gtest/gtest.h>

using media::readRtf;

namespace {

// The character format of the character at `position`.
QTextCharFormat formatAt(QTextDocument& doc, int position)
{
    QTextCursor c(&doc);
    // QTextCursor::charFormat gives the format of the character before the cursor, hence position
    // + 1.
    c.setPosition(position + 1);
    return c.charFormat();
}

int indexOf(QTextDocument& doc, const QString& text)
{
    return int(doc.toPlainText().indexOf(text));
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage smallPicture()
{
    // Three by two, red with one blue pixel at (1, 1), so a picture read back flipped or mirrored
    // would not compare equal.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setPixel(1, 1, qRgb(0, 0, 255));
    return image;
}

// The one picture of a document and the format it was placed with.
QImage onlyImage(QTextDocument& doc, QTextImageFormat* placed)
{
    // Every fragment with an image format is counted, and exactly one is expected. placed receives
    // that fragment's format, and the image is looked up as a document resource under the format's
    // name.
    int images = 0;
    QImage found;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                ++images;
                *placed = it.fragment().charFormat().toImageFormat();
                found = doc.resource(QTextDocument::ImageResource, QUrl(placed->name())).value<QImage>();
            }
    EXPECT_EQ(images, 1);
    return found;
}

} // namespace

// One construct per fixture: the text it gives and the formats at the positions that matter.
TEST(RtfReader, ReadsEachConstruct)
{
    const QByteArray png = pngBytes(smallPicture());
    struct Case
    {
        const char* name;
        QByteArray rtf;
        QString text;
        std::function<void(QTextDocument&)> check;
    } cases[] = {
        {"cp1252 euro", R"({\rtf1\ansi\ansicpg1252 Price \'80 5})", "Price \u20ac 5", {}},
        {"cp1251 by ansicpg", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})", QString::fromUtf8("Привет"), {}},
        {"cp1251 by the font's charset",
         R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\froman\fcharset204 Times Cyr;}})"
         R"(\f0 A \f1\'cf\'f0\'e8 \f0\'e9})",
         QString::fromUtf8("A При é"),
         [](QTextDocument& d) {
             // \f1 carries \fcharset204, which overrides \ansicpg1252 for its bytes. Switching
             // back to \f0 returns to code page 1252 for the last byte, which reads as é.
             EXPECT_EQ(formatAt(d, 0).fontFamilies().toStringList(), QStringList{"Arial"});
             EXPECT_EQ(formatAt(d, 2).fontFamilies().toStringList(), QStringList{"Times Cyr"});
         }},
        {"unicode with one stand-in", R"({\rtf1\uc1 A\u8364?B\u-3913?C})", QString::fromUtf8("A€B\uf0b7C"), {}},
        {"unicode with two stand-ins", R"({\rtf1\uc2 A\u8364\'80\'80B})", QString::fromUtf8("A€B"), {}},
        {"plain resets bold in italic", R"({\rtf1 {\i\b Both\plain\i Ital}})", "BothItal",
         [](QTextDocument& d) {
             // \plain drops bold and italic together, and the \i after it brings back italic only.
             EXPECT_TRUE(formatAt(d, 0).font().bold());
             EXPECT_TRUE(formatAt(d, 0).font().italic());
             EXPECT_FALSE(formatAt(d, 4).font().bold());
             EXPECT_TRUE(formatAt(d, 4).font().italic());
         }},
        {"group ends bold", R"({\rtf1 a{\b b}c})", "abc",
         [](QTextDocument& d) {
             // The closing brace of {\b b} restores the format that held before the group.
             EXPECT_FALSE(formatAt(d, 0).font().bold());
             EXPECT_TRUE(formatAt(d, 1).font().bold());
             EXPECT_FALSE(formatAt(d, 2).font().bold());
         }},
        {"underline, strike, b0", R"({\rtf1 \ul u\ulnone n\strike s\strike0 \b x\b0 y})", "unsxy",
         [](QTextDocument& d) {
             EXPECT_TRUE(formatAt(d, 0).fontUnderline());
             EXPECT_FALSE(formatAt(d, 1).fontUnderline());
             EXPECT_TRUE(formatAt(d, 2).fontStrikeOut());
             EXPECT_TRUE(formatAt(d, 3).font().bold());
             EXPECT_FALSE(formatAt(d, 4).font().bold());
         }},
        {"colours and size",
         R"({\rtf1{\colortbl;\red255\green0\blue0;\red255\green255\blue0;}\cf1\fs40 R\cf0\highlight2 H})", "RH",
         [](QTextDocument& d) {
             // \fs counts half-points, so \fs40 is 20 pt. \cf0 returns to the default colour and
             // leaves no foreground brush. \highlight2 takes entry 2 of the colour table, whose
             // first entry is empty.
             EXPECT_EQ(formatAt(d, 0).foreground().color(), QColor(255, 0, 0));
             EXPECT_DOUBLE_EQ(formatAt(d, 0).fontPointSize(), 20.0);
             EXPECT_EQ(formatAt(d, 1).foreground().style(), Qt::NoBrush);
             EXPECT_EQ(formatAt(d, 1).background().color(), QColor(255, 255, 0));
         }},
        {"paragraphs, alignment, indents", R"({\rtf1\pard\qc\li720\ri360\fi-360 Centre\par\pard Left\par})",
         "Centre\nLeft\n",
         [](QTextDocument& d) {
             // Indents are in twips, 15 to a pixel: \li720 gives 48, \ri360 gives 24 and \fi-360
             // gives −24. The second \pard resets alignment to left.
             const QTextBlockFormat first = d.begin().blockFormat();
             EXPECT_EQ(first.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
             EXPECT_DOUBLE_EQ(first.leftMargin(), 48.0);
             EXPECT_DOUBLE_EQ(first.rightMargin(), 24.0);
             EXPECT_DOUBLE_EQ(first.textIndent(), -24.0);
             EXPECT_EQ(d.begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
         }},
        {"line, tab and special characters", R"({\rtf1 a\line b\tab c\~d\emdash e\lquote f\rquote\{\}\\})",
         "a\nb\tc d\u2014e\u2018f\u2019{}\\",
         [](QTextDocument& d) {
             // A line break within the paragraph, not a new paragraph, and a space that does not break.
             EXPECT_EQ(d.blockCount(), 1);
             // toPlainText turns the line separator into "\n" and the non-breaking space into a
             // space. Checking the block text shows what is really stored: offset 1 follows a, and
             // offset 5 follows c.
             EXPECT_EQ(d.begin().text().at(1), QChar(QChar::LineSeparator));
             EXPECT_EQ(d.begin().text().at(5), QChar(QChar::Nbsp));
         }},
        {"skipped destinations",
         R"({\rtf1{\info{\title Secret}}{\header Head}{\footer Foot}{\*\unknown Hidden})"
         R"({\stylesheet{\s0 Normal;}}Body{\v hidden}})",
         "Body",
         {}},
        {"unknown words are ignored", R"({\rtf1\foo123\barbaz text\zz})", "text", {}},
        {"field shows its result", R"({\rtf1{\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt Link}}})", "Link", {}},
        {"bin data is skipped whatever it holds", QByteArray(R"({\rtf1 a{\*\blob\bin5 }{\\x}b})"), "ab", {}},
        {"byte order mark", QByteArray("\xEF\xBB\xBF{\\rtf1 text}"), "text", {}},
    };
    // Each case must read completely and match the plain text exactly. The extra check, if there
    // is one, then runs on the same document.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        const media::RtfReadResult r = readRtf(c.rtf, &doc);
        EXPECT_TRUE(r.complete) << r.problem.toStdString();
        EXPECT_EQ(doc.toPlainText(), c.text);
        if (c.check)
            c.check(doc);
    }
}

TEST(RtfReader, TablesBecomeTextTables)
{
    QTextDocument doc;
    // \cellx gives each cell's right edge in twips, so the columns are 2000 and 2500 twips wide,
    // that is 2000 / 15 and 2500 / 15 pixels. \clcbpat1 colours only the first cell, from colour
    // table entry 1.
    const QByteArray rtf = R"({\rtf1{\colortbl;\red200\green220\blue255;}Before\par)"
                           R"(\trowd\clcbpat1\cellx2000\cellx4500\intbl A1\cell A2\cell\row)"
                           R"(\trowd\cellx2000\cellx4500\intbl B1\par second line\cell B2\cell\row)"
                           R"(\pard After\par})";
    ASSERT_TRUE(readRtf(rtf, &doc).complete);
    QTextCursor at(&doc);
    at.setPosition(indexOf(doc, "A1"));
    QTextTable* table = at.currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    auto cellText = [&](int row, int col) {
        QTextCursor c = table->cellAt(row, col).firstCursorPosition();
        c.setPosition(table->cellAt(row, col).lastPosition(), QTextCursor::KeepAnchor);
        // Selected text holds paragraph breaks as U+2029. Replacing them with "\n" shows the \par
        // inside B1's cell as a second paragraph of that cell.
        return c.selectedText().replace(QChar::ParagraphSeparator, u'\n');
    };
    EXPECT_EQ(cellText(0, 0), "A1");
    EXPECT_EQ(cellText(0, 1), "A2");
    EXPECT_EQ(cellText(1, 0), "B1\nsecond line");
    EXPECT_EQ(cellText(1, 1), "B2");
    EXPECT_EQ(table->cellAt(0, 0).format().background().color(), QColor(200, 220, 255));
    const auto widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    EXPECT_NEAR(widths[0].rawValue(), 2000 / 15.0, 0.01);
    EXPECT_NEAR(widths[1].rawValue(), 2500 / 15.0, 0.01);
    // The text around the table stays outside it.
    QTextCursor before(&doc), after(&doc);
    before.setPosition(indexOf(doc, "Before"));
    after.setPosition(indexOf(doc, "After"));
    EXPECT_EQ(before.currentTable(), nullptr);
    EXPECT_EQ(after.currentTable(), nullptr);
    // After comes later than the last cell, so the table closes at \row and the following text
    // lies outside it.
    EXPECT_GT(indexOf(doc, "After"), indexOf(doc, "B2"));
}

TEST(RtfReader, AnEmptyParagraphAfterATableTakesALine)
{
    // Where the text after a table starts: with an empty paragraph first, a line further down.
    auto afterTop = [](const QByteArray& tail) {
        QTextDocument doc;
        EXPECT_TRUE(readRtf(R"({\rtf1 Before\par\trowd\cellx2000\intbl A1\cell\row)" + tail + "}", &doc).complete);
        // A fixed text width lets the layout place the blocks, so their positions can be compared.
        doc.setTextWidth(400);
        return doc.documentLayout()->blockBoundingRect(doc.findBlock(indexOf(doc, "After"))).top();
    };
    const qreal direct = afterTop(R"(\pard After\par)");
    const qreal spaced = afterTop(R"(\pard\par After\par)");
    // The empty \par must push "After" down by at least 0.8 of a default line height.
    EXPECT_GT(spaced - direct, QFontMetricsF(QFont()).height() * 0.8);
}

TEST(RtfReader, PicturesInHexAndBinary)
{
    const QImage picture = smallPicture();
    const QByteArray png = pngBytes(picture);
    struct Case
    {
        const char* name;
        QByteArray rtf;
        QSizeF placed;
    } cases[] = {
        {"hex with a goal size", "{\\rtf1 x{\\pict\\pngblip\\picwgoal600\\pichgoal400 " + png.toHex() + "}y}",
         QSizeF(40, 400 / 15.0)},
        {"hex across lines, scaled",
         "{\\rtf1 x{\\pict\\pngblip\\picscalex200\\picscaley50\n" + png.toHex().insert(10, "\r\n") + "}y}",
         QSizeF(6, 1)},
        {"binary", "{\\rtf1 x{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png + "}y}", QSizeF(3, 2)},
        {"the picture of shppict, not its stand-in",
         "{\\rtf1 x{\\*\\shppict{\\pict\\pngblip " + png.toHex() + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}y}",
         QSizeF(3, 2)},
    };
    // \picwgoal600 and \pichgoal400 are twips: 600 / 15 = 40 and 400 / 15 ≈ 26.67 pixels.
    // \picscalex200 and \picscaley50 scale the 3 × 2 picture to 6 × 1. With neither goal nor
    // scale, the picture keeps its pixel size. Hex data may be split by line breaks, and the
    // \shppict picture is used instead of the \nonshppict one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        ASSERT_TRUE(readRtf(c.rtf, &doc).complete);
        // The picture sits in the text as a single object replacement character between x and y.
        EXPECT_EQ(doc.toPlainText(), QString("x") + QChar(QChar::ObjectReplacementCharacter) + "y");
        QTextImageFormat placed;
        const QImage image = onlyImage(doc, &placed);
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), picture);
        EXPECT_NEAR(placed.width(), c.placed.width(), 0.01);
        EXPECT_NEAR(placed.height(), c.placed.height(), 0.01);
    }
}

TEST(RtfReader, ZoomScalesWrittenSizesAndPictures)
{
    QTextDocument doc;
    ASSERT_TRUE(readRtf("{\\rtf1\\fs20 a\\fs40 b{\\pict\\pngblip\\picwgoal600\\pichgoal300 " +
                            pngBytes(smallPicture()).toHex() + "}}",
                        &doc)
                    .complete);
    // The factors go 1.5, then 2.0, then 1.0 on the same document, and each expected size is the
    // as-read size times the current factor. Scaling therefore starts from the read sizes rather
    // than compounding: after 1.5, a factor of 2.0 gives 20 pt, not 30 pt.
    for (const qreal factor : {1.5, 2.0, 1.0}) {
        SCOPED_TRACE(factor);
        media::scaleRichText(&doc, factor);
        // At factor 1, \fs20 reads as 10 pt, \fs40 as 20 pt and \picwgoal600 as 40 pixels.
        EXPECT_DOUBLE_EQ(formatAt(doc, 0).fontPointSize(), 10.0 * factor);
        EXPECT_DOUBLE_EQ(formatAt(doc, 1).fontPointSize(), 20.0 * factor);
        QTextImageFormat placed;
        onlyImage(doc, &placed);
        EXPECT_NEAR(placed.width(), 40.0 * factor, 0.01);
    }
}

// Damaged files keep what was read before the damage and never take the reader down (these
// run under the sanitizers too).
TEST(RtfReader, DamagedFilesKeepTheTextReadSoFar)
{
    const QByteArray letter = R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red255\green0\blue0;})"
                              R"(\f0\fs24 Dear reader,\par {\b\cf1 this part is bold and red}\par)"
                              R"(\trowd\cellx2000\intbl cell\cell\row\pard Yours\par})";
    QByteArray braces = "{\\rtf1 ok";
    // After "ok" come 100,000 groups that are never closed, so nesting gets deep and the read
    // cannot complete.
    braces += QByteArray(100000, '{') + "deep";
    struct Case
    {
        const char* name;
        QByteArray rtf;
        QString kept;
    } cases[] = {
        {"truncated", letter.left(letter.indexOf("red}") + 3), "this part is bold and re"},
        {"100,000 open braces", braces, "ok"},
        {"huge binary length", R"({\rtf1 before\bin999999999 rest)", "before"},
        {"bad hex escape", R"({\rtf1 a\'zzb\'4)", "azzb"},
        {"out-of-range values", R"({\rtf1\fs99999999999\cf999\f-5\highlight-1\u-99999999?\uc-3 still})", "still"},
        {"damaged picture", "{\\rtf1 a{\\pict\\pngblip 89504e470d0a1a0a00000000ffff}b}", "ab"},
        {"picture without end", "{\\rtf1 a{\\pict\\jpegblip\\bin40 ff", "a"},
        {"unbalanced close", "{\\rtf1 a}}}b", "a"},
    };
    // Only containment is checked: each damaged input must keep some text read before the damage,
    // whatever else it yields. The truncated letter is cut just after "red", inside the bold
    // group.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        readRtf(c.rtf, &doc);
        EXPECT_TRUE(doc.toPlainText().contains(c.kept)) << doc.toPlainText().left(200).toStdString();
    }
    QTextDocument doc;
    // The truncated letter and the unclosed braces both report an incomplete read, and the
    // truncated read also gives a problem text.
    const media::RtfReadResult truncated = readRtf(cases[0].rtf, &doc);
    EXPECT_FALSE(truncated.complete);
    EXPECT_FALSE(truncated.problem.isEmpty());
    EXPECT_FALSE(readRtf(braces, &doc).complete);
}

TEST(RtfReader, RandomDamageNeverBreaksTheReader)
{
    const QByteArray letter = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}"
                              "{\\colortbl;\\red255\\green0\\blue0;}\\uc1 Text \\'cf\\u8364? "
                              "{\\b\\i\\ul x}\\par\\trowd\\clcbpat1\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
                              "{\\pict\\pngblip\\picwgoal300 " +
                              pngBytes(smallPicture()).toHex() + "}\\pard end\\par}";
    // A fixed seed makes every run apply the same 1500 damaged variants.
    QRandomGenerator random(1234);
    // The alphabet mixes characters that matter to RTF syntax with a few plain ones. sizeof minus
    // one leaves out the terminating null.
    const char alphabet[] = "{}\\'0123456789abcdefz -;\n";
    for (int round = 0; round < 1500; ++round) {
        QByteArray damaged = letter;
        // Each round makes one to eight edits, each one replacing a byte, deleting one to six
        // bytes, or inserting a byte at a random place.
        const int edits = 1 + int(random.bounded(8));
        for (int e = 0; e < edits; ++e) {
            const int at = int(random.bounded(damaged.size()));
            switch (random.bounded(3)) {
            case 0:
                damaged[at] = alphabet[random.bounded(int(sizeof(alphabet) - 1))];
                break;
            case 1:
                damaged.remove(at, 1 + int(random.bounded(6)));
                break;
            default:
                damaged.insert(at, alphabet[random.bounded(int(sizeof(alphabet) - 1))]);
                break;
            }
        }
        QTextDocument doc;
        // Nothing is asserted: a round passes when reading the damaged document and converting it
        // to text both finish.
        readRtf(damaged, &doc);
        (void)doc.toPlainText();
    }
}
