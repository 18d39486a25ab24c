#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace media {

// The text of each page of a PDF file, read with Qt PDF in the module lumora_pdftext (loaded on
// first use). Nullopt with `error` when the file cannot be read as a PDF.
std::optional<QStringList> pdfPageTexts(const QString& path, QString* error);

// The pages' texts as the text view shows them: one after the other, a blank line between.
QString joinPdfPages(const QStringList& pages);

} // namespace media
