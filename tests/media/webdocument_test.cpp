/*
 * Tests free helpers for local and web documents through tables of cases, with no window involved.
 * They cover classifying files by extension and mapping between local paths and URLs of the
 * program's scheme. They also cover turning typed text into what gets opened, the page built for
 * files handed to the desktop, served content types, and the home and search pages.
 */
#include "media/model/webdocument.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace media;
using testsupport::TempProgramFolder;

TEST(WebDocument, KindsOfLocalDocuments)
{
    // The case of the extension is ignored; .com counts as Foreign, while .css and .png are Other.
    struct Case
    {
        const char* name;
        WebKind kind;
    } cases[] = {
        {"a.htm", WebKind::Page},    {"a.HTML", WebKind::Page},   {"a.shtm", WebKind::Page},
        {"a.SHTML", WebKind::Page},  {"a.asp", WebKind::Page},    {"a.php", WebKind::Page},
        {"a.PDF", WebKind::Pdf},     {"a.doc", WebKind::Foreign}, {"a.WDB", WebKind::Foreign},
        {"a.com", WebKind::Foreign}, {"a.css", WebKind::Other},   {"a.png", WebKind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(webKindOf(c.name), c.kind);
    }
}

TEST(WebDocument, LocalAddressesRoundTrip)
{
    // The paths contain a space, '#', '%', '?' and non-ASCII letters, all of which must survive
    // encoding into a kLocalScheme URL and back.
    for (const char* path : {"/tmp/a b/page.htm", "/tmp/x#1/100%.htm", "/tmp/Grüße/ä?.php"}) {
        SCOPED_TRACE(path);
        const QString p = QString::fromUtf8(path);
        const QUrl url = localFileUrl(p);
        EXPECT_EQ(url.scheme(), kLocalScheme);
        EXPECT_EQ(localPathOf(url), p);
        // What the history keeps reopens the file, not an address.
        EXPECT_EQ(historyEntry(url), p);
        EXPECT_EQ(historyEntry(QUrl::fromLocalFile(p)), p);
        // Reparsing the fully encoded text must still give back the same path.
        EXPECT_EQ(localPathOf(QUrl(url.toString(QUrl::FullyEncoded))), p);
    }
    // Non-local addresses are kept in the history exactly as written, and localPathOf returns
    // empty for them.
    EXPECT_EQ(historyEntry(QUrl("http://127.0.0.1:8000/b.htm")), "http://127.0.0.1:8000/b.htm");
    EXPECT_TRUE(localPathOf(QUrl("https://example.org/a.htm")).isEmpty());
}

TEST(WebDocument, TypedAddresses)
{
    TempProgramFolder dir;
    ASSERT_TRUE(dir.writeFile("notes.txt", "x"));
    // Typed text is trimmed, file URLs become native-separator paths, a bare host gains the http
    // scheme, and whitespace-only input gives an empty result.
    struct Case
    {
        QString typed;
        QString opened;
    } cases[] = {
        {dir.filePath("notes.txt"), dir.filePath("notes.txt")},
        {"  " + dir.filePath("notes.txt") + " ", dir.filePath("notes.txt")},
        {QUrl::fromLocalFile(dir.filePath("notes.txt")).toString(),
         QDir::toNativeSeparators(dir.filePath("notes.txt"))},
        {"example.org", "http://example.org"},
        {"https://example.org/a?b=1", "https://example.org/a?b=1"},
        {"   ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(typedAddress(c.typed), c.opened);
    }
}

TEST(WebDocument, ForeignFilePageOpensInTheDesktop)
{
    // The file name contains HTML tags, so the page must escape it rather than render it.
    const QString path = "/tmp/<b>report</b>.doc";
    const QString page = QString::fromUtf8(foreignFilePage(path));
    EXPECT_TRUE(page.contains("&lt;b&gt;report&lt;/b&gt;.doc"));
    EXPECT_FALSE(page.contains("<b>report"));
    const QUrl open = desktopOpenUrl(path);
    EXPECT_TRUE(isDesktopOpenUrl(open));
    EXPECT_FALSE(isDesktopOpenUrl(localFileUrl(path)));
    // The page carries the desktop-open URL, HTML-escaped; dropping that URL's query leaves a URL
    // that localPathOf maps back to the file.
    EXPECT_TRUE(page.contains(open.toString(QUrl::FullyEncoded).toHtmlEscaped()));
    QUrl file = open;
    file.setQuery(QString());
    EXPECT_EQ(localPathOf(file), path);
}

TEST(WebDocument, ServedContentTypes)
{
    struct Case
    {
        const char* name;
        QByteArray content;
        QByteArray type;
    } cases[] = {
        {"a.php", "<?php echo 1; ?><p>x</p>", "text/html"},
        {"a.asp", "<p>caf\xC3\xA9</p>", "text/html;charset=utf-8"},
        {"a.htm", "<p>caf\xE9</p>", "text/html"},
        {"a.pdf", "%PDF-1.4", "application/pdf"},
        {"style.css", "p{}", "text/css"},
        {"p.png", "\x89PNG", "image/png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(servedContentType(c.name, c.content), c.type);
    }
}

TEST(WebDocument, HomeAndSearchPages)
{
    // The welcome page lies under Help in the given folder.
    EXPECT_EQ(homePagePath("/opt/lumora"), "/opt/lumora/Help/Welcome.htm");
    // With the environment variable unset the built-in kSearchPage is used, and when it is set its
    // value wins. It is unset again at the end so later tests see the default.
    qunsetenv("LUMORA_SEARCH_PAGE");
    EXPECT_EQ(searchPage(), QUrl(kSearchPage));
    qputenv("LUMORA_SEARCH_PAGE", "http://127.0.0.1:9/search");
    EXPECT_EQ(searchPage(), QUrl("http://127.0.0.1:9/search"));
    qunsetenv("LUMORA_SEARCH_PAGE");
}
