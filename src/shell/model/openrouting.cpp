/*
 * Decides from a name alone where the open routine sends a file, and formats byte counts for the
 * status bar. decideOpen first asks isInternetAddress, which calls the existsLocally callback only
 * for names holding ".com". It then classifies the upper-cased extension through core. Finally it
 * applies the .CDA, .DAT, .COM and .ZIP special cases.
 */
#include "shell/model/openrouting.h"

namespace shell {

bool isInternetAddress(const QString& text, const std::function<bool(const QString&)>& existsLocally)
{
    const QString lower = text.trimmed().toLower();
    for (const char* scheme : {"http://", "https://", "ftp://", "file://"})
        if (lower.startsWith(QLatin1String(scheme)))
            return true;
    if (lower.startsWith("www."))
        return true;
    // A path such as /home/me/my.company/notes.txt holds ".com" too; only a name that is
    // nothing on this machine counts as an address.
    return text.contains(".com") && !(existsLocally && existsLocally(text));
}

OpenDecision decideOpen(const QString& path, bool showDocumentSource,
                        const std::function<bool(const QString&)>& existsLocally)
{
    OpenDecision d;
    if (isInternetAddress(path, existsLocally)) {
        d.kind.IsDocument = true;
        d.kind.IsWebDocument = true;
        d.route = OpenRoute::InternetAddress;
        return d;
    }
    d.ext = core::upperExtension(path);
    // An extension made only of spaces counts as none. It keeps the Nothing route and a default
    // kind.
    if (d.ext.trimmed().isEmpty())
        return d;
    d.kind = core::ClassifyExtension(d.ext);
    if (d.kind.IsPicture) {
        d.route = OpenRoute::Picture;
    } else if (d.kind.IsMedia && d.ext != ".CDA") {
        d.route = OpenRoute::Media;
    } else if (d.ext == ".DAT" || d.ext == ".CDA") {
        d.kind.IsDocument = false;
        d.kind.IsWebDocument = false;
        d.route = d.ext == ".DAT" ? OpenRoute::MciDat : OpenRoute::MciCda;
    } else {
        // A .COM file is treated as a web document. It opens in the browser unless
        // showDocumentSource asks for the rich edit view.
        if (d.ext == ".COM") {
            d.kind.IsDocument = true;
            d.kind.IsWebDocument = true;
        }
        if (d.kind.IsDocument)
            d.route = d.kind.IsWebDocument && !showDocumentSource ? OpenRoute::WebDocument : OpenRoute::TextDocument;
        else if (d.ext == ".ZIP")
            d.route = OpenRoute::Zip;
        else
            d.route = OpenRoute::Other;
    }
    return d;
}

QString bytesText(qint64 size)
{
    return QString::number(size) + " Bytes";
}

QString groupedBytesText(qint64 size)
{
    QString digits = QString::number(size);
    // Commas go in from the right every three digits: 1234567 becomes 1,234,567, and 999 gets
    // none.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, ',');
    return digits + " Bytes";
}

} // namespace shell
