/*
 * Turns the reader's stream of calls into QTextDocument content through one cursor kept at the
 * insertion point. Every content call first goes through place. When the content is outside a
 * table, place leaves any open table and puts the cursor after it. When it is inside one, place
 * makes sure the table, row and cell exist and moves the cursor to the end of that cell's text. A
 * table starts with one row sized by the latest row definition. rowEnd only marks the row as done,
 * and the next in-table content appends the following row. cellEnd moves the column on for the
 * next content. scaleRichText later resizes fonts and images from base values stored on their
 * formats.
 */
#include "media/model/rtfbuilder.h"

#include "media/model/rtfreader.h"

#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <vector>

namespace media::rtf {

namespace {

// Twips (1/1440 inch) to the document's pixels (1/96 inch).
qreal pixels(int twips)
{
    // Fifteen twips make one pixel (1440 / 96), so one inch of 1440 twips gives 96.0 pixels.
    return twips / 15.0;
}

} // namespace

Builder::Builder(QTextDocument* document)
    : m_doc(document)
    , m_cursor(document)
{}

// Makes a one-row table at the cursor, with one column per \cellx right edge of the current row
// definition, or a single column when there is none. It resets the row and column counters to the
// first cell.
void Builder::startTable()
{
    const int columns = qMax(1, int(m_rowDef.rightEdges.size()));
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellPadding(4);
    format.setCellSpacing(0);
    QList<QTextLength> widths;
    int left = 0;
    for (const int edge : m_rowDef.rightEdges) {
        // Each width is the gap from the previous right edge, at least 60 twips. For example,
        // edges 1000, 1030 and 3000 give 1000, 60 and 1970 twips, which is about 66.7, 4 and 131.3
        // pixels.
        widths << QTextLength(QTextLength::FixedLength, pixels(qMax(edge - left, 60)));
        left = edge;
    }
    // With no edges the list is empty while columns is 1, so the table gets no width constraints
    // and Qt sizes it.
    if (widths.size() == columns)
        format.setColumnWidthConstraints(widths);
    m_table = m_cursor.insertTable(1, columns, format);
    m_row = 0;
    m_col = 0;
    m_rowDone = false;
}

// Makes sure the cell at m_row, m_col exists and applies that column's shading, then moves the
// cursor into the cell.
void Builder::enterCell()
{
    // A row with more cells than its table widens it. For example, content for m_col 3 in a
    // 2-column table appends 3 - 2 + 1 = 2 columns.
    if (m_col >= m_table->columns())
        m_table->appendColumns(m_col - m_table->columns() + 1);
    QTextTableCell cell = m_table->cellAt(m_row, m_col);
    if (m_col < m_rowDef.shading.size() && m_rowDef.shading[m_col].isValid()) {
        QTextTableCellFormat f = cell.format().toTableCellFormat();
        // A background the cell already has is kept, so entering the same cell again does not
        // overwrite it.
        if (f.background().style() == Qt::NoBrush) {
            f.setBackground(m_rowDef.shading[m_col]);
            cell.setFormat(f);
        }
    }
    // Keep the content already in the cell: move to its end.
    if (m_cursor.currentTable() != m_table || m_table->cellAt(m_cursor) != cell)
        m_cursor = cell.lastCursorPosition();
}

void Builder::place(bool inTable)
{
    if (!inTable) {
        if (m_table) {
            // The table's last cursor position is inside its last cell; NextBlock then steps to
            // the block that follows the table frame.
            m_cursor = m_table->lastCursorPosition();
            m_cursor.movePosition(QTextCursor::NextBlock);
            // Qt lays out an empty block right after a table with no height: the text after the
            // table starts in a block of its own, so an empty paragraph there shows as one.
            m_cursor.insertBlock();
            // Once the table is forgotten, the next \intbl content starts a new table instead of
            // extending this one.
            m_table = nullptr;
        }
        return;
    }
    if (!m_table) {
        startTable();
    } else if (m_rowDone) {
        m_table->appendRows(1);
        ++m_row;
        m_col = 0;
        m_rowDone = false;
    }
    enterCell();
}

void Builder::text(const QString& text, const QTextCharFormat& format, bool inTable)
{
    // Empty runs return before place, so they cannot open a table or start a row on their own.
    if (text.isEmpty())
        return;
    place(inTable);
    m_cursor.insertText(text, format);
}

void Builder::image(const QImage& image, QSizeF size, bool inTable)
{
    place(inTable);
    const QUrl name(QStringLiteral("rtfimage://%1").arg(++m_images));
    m_doc->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(size.width());
    format.setHeight(size.height());
    m_cursor.insertImage(format);
}

void Builder::paragraphEnd(const QTextBlockFormat& format, bool inTable)
{
    place(inTable);
    // The format is set on the current block before it is split, so the paragraph that ends takes
    // it; the new block starts with the same format until it is replaced.
    m_cursor.setBlockFormat(format);
    m_cursor.insertBlock(format);
}

void Builder::cellEnd(const QTextBlockFormat& format)
{
    // The cell's current paragraph takes the format. Only the column moves on; the cursor goes
    // into the next cell when enterCell runs for the next content.
    place(true);
    m_cursor.setBlockFormat(format);
    ++m_col;
}

void Builder::rowEnd()
{
    // A \row with no table open still makes one first, so a row with no content is kept as a
    // one-row table.
    if (!m_table)
        place(true);
    m_rowDone = true;
}

void Builder::finish(const QTextBlockFormat& format)
{
    // While a table is still open the cursor sits in a cell, so the final paragraph format is not
    // applied there.
    if (!m_table)
        m_cursor.setBlockFormat(format);
}

} // namespace media::rtf

namespace media {

namespace {
// User properties that hold an image's unscaled width and height.
constexpr int kBaseImageWidth = QTextFormat::UserProperty + 2;
constexpr int kBaseImageHeight = QTextFormat::UserProperty + 3;
} // namespace

// Sets every image and every text fragment that has a base font size to its base value times
// factor. Images record their base size the first time they are scaled. Repeated calls therefore
// work from the base values and do not compound: factor 2 and then 1.5 gives 1.5 times the base
// size, not 3.
void scaleRichText(QTextDocument* document, qreal factor)
{
    // Gathered first: changing a fragment's format can merge it with its neighbours.
    struct Change
    {
        int position, length;
        QTextCharFormat format;
    };
    std::vector<Change> changes;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                QTextImageFormat image = format.toImageFormat();
                if (!image.hasProperty(kBaseImageWidth)) {
                    image.setProperty(kBaseImageWidth, image.width());
                    image.setProperty(kBaseImageHeight, image.height());
                }
                image.setWidth(image.doubleProperty(kBaseImageWidth) * factor);
                image.setHeight(image.doubleProperty(kBaseImageHeight) * factor);
                format = image;
            } else if (format.hasProperty(kBaseFontSizeProperty)) {
                format.setFontPointSize(format.doubleProperty(kBaseFontSizeProperty) * factor);
            } else {
                // Fragments that are neither images nor text with a base font size stay as they
                // are.
                continue;
            }
            changes.push_back({fragment.position(), fragment.length(), format});
        }
    }
    QTextCursor cursor(document);
    // One edit block groups all the format changes into a single document edit.
    cursor.beginEditBlock();
    for (const Change& c : changes) {
        cursor.setPosition(c.position);
        cursor.setPosition(c.position + c.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(c.format);
    }
    cursor.endEditBlock();
}

} // namespace media
