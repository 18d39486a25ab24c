/*
 * Decides how the browser treats a local file, and converts between file paths and the browser's
 * addresses. webKindOf and servedContentType classify files by lower-cased extension, and
 * servedContentType also looks at content where the extension does not settle the type.
 * localFileUrl and localPathOf map paths to kLocalScheme addresses and back. desktopOpenUrl adds a
 * fixed query to such an address, which isDesktopOpenUrl recognises, and foreignFilePage puts that
 * address behind the page's button. The remaining functions give the strings kept in history, the
 * result of typed text, the home page and the search page.
 */
#include "media/model/webdocument.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringDecoder>
#include <algorithm>

namespace media {

namespace {

// The query that turns a local address into a request to open the file in the desktop's program.
constexpr char kOpenQuery[] = "open-in-desktop";

bool isPageExtension(const QString& ext)
{
    // Callers pass lower-cased suffixes, so the list holds lower case only.
    static const QStringList pages = {"htm", "html", "shtm", "shtml", "asp", "aspx", "php", "xhtml"};
    return pages.contains(ext);
}

// Documents the open routine sends to the browser that no browser shows.
bool isForeignExtension(const QString& ext)
{
    static const QStringList foreign = {"doc", "wdb", "com"};
    return foreign.contains(ext);
}

// What pages commonly refer to: typed by extension alone.
bool isResourceExtension(const QString& ext)
{
    // Extensions typed from the name alone; all other files are also sniffed by content in
    // servedContentType.
    static const QStringList resources = {"css", "js",   "png", "jpg",  "jpeg", "gif",  "bmp",   "svg",
                                          "ico", "webp", "txt", "xml",  "json", "woff", "woff2", "ttf",
                                          "otf", "mp3",  "mp4", "webm", "ogg",  "wav"};
    return resources.contains(ext);
}

} // namespace

WebKind webKindOf(const QString& path)
{
    // suffix() is the text after the last dot, so "page.backup.HTML" gives "html"; a name without
    // a dot gives an empty suffix and falls to Other.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (isPageExtension(ext))
        return WebKind::Page;
    if (ext == "pdf")
        return WebKind::Pdf;
    return isForeignExtension(ext) ? WebKind::Foreign : WebKind::Other;
}

QUrl localFileUrl(const QString& path)
{
    QUrl url;
    url.setScheme(kLocalScheme);
    // The path is made absolute first, so a relative path resolves against the current directory
    // at the time of the call.
    url.setPath(QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath()));
    return url;
}

QString localPathOf(const QUrl& url)
{
    // For our own scheme the URL path is the file path; a file URL goes through toLocalFile; any
    // other scheme gives an empty string.
    if (url.scheme() == QLatin1String(kLocalScheme))
        return QDir::toNativeSeparators(url.path());
    if (url.isLocalFile())
        return QDir::toNativeSeparators(url.toLocalFile());
    return {};
}

QString historyEntry(const QUrl& url)
{
    const QString path = localPathOf(url);
    // Addresses that are not local, such as web pages, are kept in full.
    return path.isEmpty() ? url.toString() : path;
}

QString typedAddress(const QString& text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    // An existing path wins over reading the text as an address, so a file whose name looks like a
    // host name opens as the file.
    if (QFileInfo::exists(typed))
        return typed;
    // fromUserInput adds a scheme to bare host names and turns absolute paths into file URLs; a
    // file URL is handed back as a native path.
    const QUrl url = QUrl::fromUserInput(typed);
    if (url.isLocalFile())
        return QDir::toNativeSeparators(url.toLocalFile());
    return url.toString();
}

QUrl desktopOpenUrl(const QString& path)
{
    QUrl url = localFileUrl(path);
    // Only the query is added; the path stays the file's, so localPathOf still recovers the file
    // from this address.
    url.setQuery(kOpenQuery);
    return url;
}

bool isDesktopOpenUrl(const QUrl& url)
{
    return url.scheme() == QLatin1String(kLocalScheme) && url.query() == QLatin1String(kOpenQuery);
}

QByteArray foreignFilePage(const QString& path)
{
    // The name and path are HTML-escaped, and the address is fully percent-encoded and then
    // escaped, so characters such as & or < in a file name stay text in the markup.
    const QString name = QFileInfo(path).fileName().toHtmlEscaped();
    const QString full = QDir::toNativeSeparators(path).toHtmlEscaped();
    const QString html =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title><style>"
                       "body{font-family:sans-serif;margin:3em;color:#202020;background:#f4f4f4}"
                       ".file{font-size:1.4em;font-weight:bold;word-break:break-all}"
                       "a.button{display:inline-block;margin-top:1.5em;padding:.6em 1.4em;border:1px solid #5a6f8a;"
                       "border-radius:4px;background:#dde6f2;color:#102040;text-decoration:none}"
                       "</style></head><body><div class=\"file\">%1</div><p>%2</p>"
                       "<p>Lumora does not show this kind of document itself.</p>"
                       "<a class=\"button\" id=\"open\" href=\"%3\">Open with the Desktop's Program</a></body></html>")
            .arg(name, full, desktopOpenUrl(path).toString(QUrl::FullyEncoded).toHtmlEscaped());
    // Encoded as UTF-8 to agree with the page's meta charset.
    return html.toUtf8();
}

QByteArray servedContentType(const QString& path, const QByteArray& content)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (isPageExtension(ext)) {
        // One stateless pass over the whole content; hasError afterwards tells whether the bytes
        // were valid UTF-8.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8(content);
        // A pure ASCII page gets no charset, and neither does one that fails to decode (a Latin-1
        // "é", for instance), so a declaration inside the page still applies.
        const bool beyondAscii = std::any_of(content.begin(), content.end(), [](char c) { return c & 0x80; });
        return !utf8.hasError() && beyondAscii ? "text/html;charset=utf-8" : "text/html";
    }
    if (ext == "pdf")
        return "application/pdf";
    // Built once on first use and shared by every later call.
    static const QMimeDatabase db;
    // Resource extensions are typed by name only; anything else by name and content, so a file
    // with an unknown suffix may still be recognised from its bytes.
    const QMimeType type = isResourceExtension(ext) ? db.mimeTypeForFile(path, QMimeDatabase::MatchExtension)
                                                    : db.mimeTypeForFileNameAndData(path, content);
    // The generic binary type stands in when the database returns no valid type.
    return type.isValid() ? type.name().toLatin1() : QByteArray("application/octet-stream");
}

QString homePagePath(const QString& programFolder)
{
    // Relative to the program folder, returned with native separators.
    return QDir::toNativeSeparators(QDir(programFolder).filePath("Help/Welcome.htm"));
}

QUrl searchPage()
{
    // A non-empty environment variable replaces the fixed search address.
    const QString overridden = qEnvironmentVariable("LUMORA_SEARCH_PAGE");
    return QUrl(overridden.isEmpty() ? QString::fromLatin1(kSearchPage) : overridden);
}

} // namespace media
