#pragma once

#include <QString>
#include <QStringList>

// The entry point of the module lumora_pdftext (src/media/pdf), which keeps Qt PDF's libraries
// out of the program's start-up.
namespace media::pdftext {

inline constexpr char kEntry[] = "lumora_pdf_page_texts";
// Fills `pages` with the text of every page of the PDF file `path`; false with `error` when it
// cannot be read.
using PageTextsFn = bool (*)(const QString& path, QStringList* pages, QString* error);

} // namespace media::pdftext
