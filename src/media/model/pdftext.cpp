/*
 * Reads a PDF's page texts through an entry point resolved from a separately loaded module, and
 * joins them for the text view.
 */
#include "media/model/pdftext.h"

#include "base/programmodule.h"
#include "media/model/pdftextmodule.h"

namespace media {

std::optional<QStringList> pdfPageTexts(const QString& path, QString* error)
{
    QString why;
    // A null entry means the module or its symbol could not be resolved; `why` holds the reason.
    const auto entry = reinterpret_cast<pdftext::PageTextsFn>(
        base::resolveProgramModule(QStringLiteral("lumora_pdftext.so"), pdftext::kEntry, &why));
    if (!entry) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    QStringList pages;
    if (!entry(path, &pages, &why)) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    return pages;
}

QString joinPdfPages(const QStringList& pages)
{
    QStringList trimmed;
    trimmed.reserve(pages.size());
    for (const QString& page : pages) {
        QString t = page;
        // CRLF becomes LF before lone CR does, so each pair gives one break, not two; trailing
        // breaks are then dropped so the join leaves exactly one blank line between pages.
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t.replace(u'\r', u'\n');
        while (t.endsWith(u'\n'))
            t.chop(1);
        trimmed << t;
    }
    return trimmed.join(QStringLiteral("\n\n"));
}

} // namespace media
