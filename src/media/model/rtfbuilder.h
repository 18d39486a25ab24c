#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;
class QTextTable;

namespace media::rtf {

// The cells of the table row being defined (\trowd ... \cellx): right edges in twips and
// shading.
struct RowDefinition
{
    QList<int> rightEdges;
    QList<QColor> shading; // invalid: none
};

// Writes what the RTF reader finds into a QTextDocument: runs of text, paragraphs, pictures and
// table rows. Tables grow as their cells arrive, so a row with more cells than its definition,
// or a file that ends inside a table, still keeps every word.
class Builder
{
public:
    explicit Builder(QTextDocument* document);

    // `inTable`: the text belongs to a table cell (\intbl).
    void text(const QString& text, const QTextCharFormat& format, bool inTable);
    void image(const QImage& image, QSizeF size, bool inTable);
    // \par: the paragraph that ends takes `format`.
    void paragraphEnd(const QTextBlockFormat& format, bool inTable);
    // \cell and \row.
    void cellEnd(const QTextBlockFormat& format);
    void rowEnd();
    void setRowDefinition(const RowDefinition& row) { m_rowDef = row; }
    // The last paragraph takes `format`.
    void finish(const QTextBlockFormat& format);

private:
    // Puts the cursor where the next content goes: into the table (making it, a row or a column
    // as needed) or after it.
    void place(bool inTable);
    void startTable();
    void enterCell();

    QTextDocument* m_doc;
    QTextCursor m_cursor;
    QTextTable* m_table = nullptr;
    RowDefinition m_rowDef;
    int m_row = 0;
    int m_col = 0;
    bool m_rowDone = false;
    int m_images = 0;
};

} // namespace media::rtf
