#pragma once

#include <QByteArray>
#include <QString>
#include <QTextFormat>

class QTextDocument;

namespace media {

struct RtfReadResult
{
    bool complete = true; // false: the file is damaged; the text read up to the fault is kept
    QString problem;      // what was wrong, in words for the user
};

// Reads rich text (RTF) into `document`, which is emptied first: text in the file's code pages
// and Unicode, fonts, sizes, colours, bold, italic, underline, strike-through, highlighting,
// alignment and indents, line breaks and tabs, tables and PNG and JPEG pictures. Headers,
// footers, document information and destinations marked as ignorable are left out; words it
// does not know are ignored. Reads without recursion and caps the nesting of groups, so no
// input can exhaust the stack; damaged input keeps whatever was read before the damage.
RtfReadResult readRtf(const QByteArray& rtf, QTextDocument* document);

// The font size a run of rich text was written with, kept on its character format so that
// zooming can scale from it (see scaleRichText).
constexpr int kBaseFontSizeProperty = QTextFormat::UserProperty + 1;

// Scales every font size and picture of a document read by readRtf to `factor` times its
// written size.
void scaleRichText(QTextDocument* document, qreal factor);

} // namespace media
