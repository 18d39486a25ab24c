// The module lumora_pdftext: the text of a PDF's pages through Qt PDF, loaded on first use.
#include "media/model/pdftextmodule.h"

#include <QPdfDocument>
#include <QPdfSelection>

namespace {

// Maps load errors to sentences for the user; any error not listed gets the general message.
QString errorText(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("The file was not found.");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("The file is not a PDF document or is damaged.");
    case QPdfDocument::Error::IncorrectPassword:
        return QStringLiteral("The PDF document is protected by a password.");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("The PDF document's protection is not supported.");
    default:
        return QStringLiteral("The PDF document could not be read.");
    }
}

} // namespace

// C linkage and default visibility keep the name unmangled and exported, so the function can be
// looked up by name once the module is loaded.
extern "C" __attribute__((visibility("default"))) bool lumora_pdf_page_texts(const QString& path, QStringList* pages,
                                                                             QString* error)
{
    // Compilation fails if this signature ever differs from the PageTextsFn pointer type.
    static_assert(std::is_same_v<decltype(&lumora_pdf_page_texts), media::pdftext::PageTextsFn>);
    QPdfDocument document;
    const QPdfDocument::Error result = document.load(path);
    if (result != QPdfDocument::Error::None) {
        if (error)
            *error = errorText(result);
        return false;
    }
    // pages is cleared only after a successful load, so a failed load leaves it as it was; it then
    // gets one string per page, in page order.
    pages->clear();
    for (int page = 0; page < document.pageCount(); ++page)
        pages->append(document.getAllText(page).text());
    return true;
}
