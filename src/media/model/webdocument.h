#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace media {

// The URL scheme through which the browser reads local web documents. Through it every page
// kind renders as a page (an ASP or PHP file would otherwise be offered as a download), and its
// scripts get no read access to other files (see media/web).
inline constexpr char kLocalScheme[] = "lumora-local";

// How the browser shows a local web document.
enum class WebKind {
    Page,    // HTM, HTML, SHTM, SHTML, ASP, PHP: rendered as HTML
    Pdf,     // the engine's PDF viewer
    Foreign, // DOC, WDB, COM: a page of ours naming the file, with a button that opens it in
             // the desktop's program
    Other,   // what pages refer to (style sheets, scripts, pictures): served by its type
};
WebKind webKindOf(const QString& path);

// The address the browser loads for a local file, and the file behind an address of ours or a
// file URL (empty for anything else).
QUrl localFileUrl(const QString& path);
QString localPathOf(const QUrl& url);

// What the history list keeps for a visited address: local pages as native paths, because a
// stored "file://" would reopen as an internet address, without its text.
QString historyEntry(const QUrl& url);

// What the open routine gets for text typed into the history list: an existing file as its
// path, anything else as the address QUrl::fromUserInput makes of it; empty for blank text.
QString typedAddress(const QString& text);

// The address that the page of a foreign file follows to open it in the desktop's program.
QUrl desktopOpenUrl(const QString& path);
bool isDesktopOpenUrl(const QUrl& url);

// The page shown for a foreign file.
QByteArray foreignFilePage(const QString& path);

// The content type a local file is served with: HTML kinds as text/html (with UTF-8 named when
// the content is UTF-8 beyond ASCII, else the page's own declaration decides), the rest by the
// shared MIME database.
QByteArray servedContentType(const QString& path, const QByteArray& content);

// "Home Web Page": the welcome page in the program's help folder.
QString homePagePath(const QString& programFolder);
// "Web Page Search": kSearchPage, or LUMORA_SEARCH_PAGE when set (tests).
inline constexpr char kSearchPage[] = "https://duckduckgo.com/";
QUrl searchPage();

} // namespace media
