// The document tab's browser on the real engine (Qt WebEngine), offscreen, one process for all
// cases: the engine starts once. Pages come from files the tests make and from a web server on
// the loopback interface (python3 -m http.server), started once and stopped by its PID.
#include "documentprogram.h"
#include "media/web/webview.h"
#include "support/signalwait.h"
#include "webpage.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextEdit>
#include <QWheelEvent>
#include <csignal>
#include <gtest/gtest.h>

extern "C" void lumoraBeforeApplication()
{
    media::web::prepareWebEngine();
}

namespace {

using media::TTabDocument1;
using testsupport::waitUntil;

// Runs `start` and waits for the browser's load to end; true when the page loaded.
bool loads(TTabDocument1* tab, const std::function<void()>& start)
{
    QSignalSpy finished(tab, &TTabDocument1::webLoadFinished);
    start();
    if (!finished.wait(30000))
        return false;
    return finished.last().at(0).toBool();
}

// Runs `start` and waits for a completed navigation; the history entry it made.
QString navigates(TTabDocument1* tab, const std::function<void()>& start)
{
    QSignalSpy navigated(tab, &TTabDocument1::navigated);
    start();
    if (!navigated.wait(30000))
        return "(no navigation)";
    return navigated.last().at(0).toString();
}

// Where a person's click on the element `id` took the tab.
QString navigatesByClick(TTabDocument1* tab, const QString& id)
{
    QSignalSpy navigated(tab, &TTabDocument1::navigated);
    if (!clickUntil(tab->WebBrowser1, id, [&] { return !navigated.isEmpty(); }))
        return "(no navigation)";
    return navigated.last().at(0).toString();
}

// The text view's text once the tab has put it there (a page's source comes later).
QString toggledText(TTabDocument1* tab)
{
    QSignalSpy shown(tab, &TTabDocument1::textShown);
    tab->TogglebetweenDocumentandSource1Click();
    EXPECT_FALSE(tab->RichEdit1->isHidden());
    if (tab->RichEdit1->toPlainText().isEmpty())
        shown.wait(20000);
    return tab->RichEdit1->toPlainText();
}

QString fileText(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString pdftotext(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC).simplified();
}

// python3 -m http.server on 127.0.0.1, serving `root`.
class LoopbackServer
{
public:
    explicit LoopbackServer(const QString& root)
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        m_process.setWorkingDirectory(root);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start("python3", {"-m", "http.server", QString::number(m_port), "--bind", "127.0.0.1"});
        m_process.waitForStarted();
        waitUntil(
            [this] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, m_port);
                return s.waitForConnected(200);
            },
            15000);
    }
    ~LoopbackServer()
    {
        if (m_process.processId() > 0)
            ::kill(pid_t(m_process.processId()), SIGTERM);
        m_process.waitForFinished(5000);
    }
    QString url(const QString& path) const { return QString("http://127.0.0.1:%1/%2").arg(m_port).arg(path); }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

class WebDocumentTab : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        site = new QTemporaryDir;
        auto write = [](const QString& name, const QByteArray& bytes) {
            QFile f(site->filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write(
            "a.htm",
            "<html><head><title>A</title></head><body><p>A-PAGE-MARKER with a searchable word</p><p>SEARCHABLE too</p>"
            "<a id=\"next\" href=\"b.htm\">next</a> <a id=\"popup\" href=\"c.htm\" target=\"_blank\">new</a> "
            "<a id=\"dl\" href=\"data.zip\">download</a></body></html>");
        write("b.htm", "<html><body><p>B-PAGE-MARKER</p></body></html>");
        write("c.htm", "<html><body><p>C-PAGE-MARKER</p></body></html>");
        write("search.htm", "<html><body><p>SEARCH-PAGE</p></body></html>");
        write("data.zip", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
        server = new LoopbackServer(site->path());
        qputenv("LUMORA_SEARCH_PAGE", server->url("search.htm").toUtf8());
    }
    static void TearDownTestSuite()
    {
        delete server;
        delete site;
        qunsetenv("LUMORA_SEARCH_PAGE");
    }
    static inline QTemporaryDir* site = nullptr;
    static inline LoopbackServer* server = nullptr;
};

} // namespace

// Runs first: nothing of the engine may load before the first web document.
TEST_F(WebDocumentTab, StartUpMakesNoWebView)
{
    DocumentProgram p;
    ASSERT_NE(p.tab, nullptr);
    EXPECT_EQ(p.tab->WebBrowser1, nullptr);
    QFile maps("/proc/self/maps");
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("libQt6WebEngineCore"));
}

TEST_F(WebDocumentTab, LocalWebDocumentsShowAndNoneAsksForADownload)
{
    DocumentProgram p;
    p.write("pics/dot.png", png(7, 5));
    p.write("style.css", "h1 { color: rgb(160, 32, 32); }");
    const QString htm = p.write("page.htm", "<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body>"
                                            "<h1>Local page</h1><img src=\"pics/dot.png\"></body></html>");
    const QString shtml = p.write("page.shtml", "<!--#include virtual=\"x\" --><h1>Server side page</h1>");
    const QString php = p.write("page.php", "<?php echo 'hidden'; ?><h1>Server side page</h1>");
    const QString doc = p.write("letter.doc", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0binary", 16));
    const QString pdf = p.files.filePath("report.pdf");
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.setFont(QFont("DejaVu Sans", 14));
        painter.drawText(QPointF(500, 800), "Quarterly figures went up");
    }

    ASSERT_TRUE(loads(p.tab, [&] { EXPECT_TRUE(p.w->OpenFile(htm)); }));
    ASSERT_NE(p.tab->WebBrowser1, nullptr);
    EXPECT_FALSE(p.tab->WebBrowser1->isHidden());
    EXPECT_TRUE(p.tab->RichEdit1->isHidden());
    // Its picture and style sheet, named relative to it, loaded.
    EXPECT_EQ(js(p.tab->WebBrowser1, "document.images[0].naturalWidth").toInt(), 7);
    EXPECT_EQ(js(p.tab->WebBrowser1, "getComputedStyle(document.querySelector('h1')).color").toString(),
              "rgb(160, 32, 32)");
    // The toggle shows the file's own text, and back.
    EXPECT_EQ(toggledText(p.tab), fileText(htm));
    p.tab->TogglebetweenDocumentandSource1Click();
    EXPECT_FALSE(p.tab->WebBrowser1->isHidden());

    for (const QString& page : {shtml, php}) {
        SCOPED_TRACE(page.toStdString());
        ASSERT_TRUE(loads(p.tab, [&] { EXPECT_TRUE(p.w->OpenFile(page)); }));
        EXPECT_EQ(js(p.tab->WebBrowser1, "document.querySelector('h1').textContent").toString(), "Server side page");
    }

    ASSERT_TRUE(loads(p.tab, [&] { EXPECT_TRUE(p.w->OpenFile(pdf)); }));
    EXPECT_EQ(js(p.tab->WebBrowser1, "document.contentType").toString(), "application/pdf");
    EXPECT_EQ(toggledText(p.tab).simplified(), pdftotext(pdf));
    p.tab->TogglebetweenDocumentandSource1Click();

    ASSERT_TRUE(loads(p.tab, [&] { EXPECT_TRUE(p.w->OpenFile(doc)); }));
    EXPECT_TRUE(js(p.tab->WebBrowser1, "document.body.innerText").toString().contains("letter.doc"));
    js(p.tab->WebBrowser1, "document.getElementById('open').click()");
    EXPECT_TRUE(waitUntil([&] { return !p.openedInDesktop.isEmpty(); }));
    EXPECT_EQ(p.openedInDesktop, QStringList{doc});

    EXPECT_TRUE(p.prompter.fileDialogs.isEmpty()) << p.prompter.fileDialogs.join('\n').toStdString();
    EXPECT_TRUE(p.prompter.notices.isEmpty()) << p.prompter.notices.join('\n').toStdString();
}

TEST_F(WebDocumentTab, ALocalPagesScriptsCannotReadOtherFiles)
{
    DocumentProgram p;
    p.write("secret.txt", "top secret");
    p.write("pic.png", png(9, 4));
    const QString page = p.write(
        "page.htm",
        "<html><body><img src=\"pic.png\"><p id=\"r\"></p>"
        "<iframe id=\"f1\" src=\"secret.txt\"></iframe>"
        "<iframe id=\"f2\" src=\"" +
            QUrl::fromLocalFile(p.files.filePath("secret.txt")).toEncoded() +
            "\"></iframe><script>"
            "var out = [];"
            "function note(s) { out.push(s); document.getElementById('r').textContent = out.join(';'); }"
            "fetch('secret.txt').then(r => r.text()).then(t => note('fetch ' + t)).catch(e => note('fetch refused'));"
            "function xhr(u, n) { try { var x = new XMLHttpRequest(); x.open('GET', u, true);"
            "  x.onload = function() { note(n + ' ' + x.responseText); };"
            "  x.onerror = function() { note(n + ' refused'); }; x.send(); } catch (e) { note(n + ' refused'); } }"
            "xhr('secret.txt', 'xhr');"
            "xhr('" +
            QUrl::fromLocalFile(p.files.filePath("secret.txt")).toEncoded() +
            "', 'xhr-file');"
            "setTimeout(function() { ['f1', 'f2'].forEach(function(id) {"
            "  try { note(id + ' ' + document.getElementById(id).contentDocument.body.innerText); }"
            "  catch (e) { note(id + ' refused'); } }); }, 500);"
            "</script></body></html>");
    ASSERT_TRUE(loads(p.tab, [&] { EXPECT_TRUE(p.w->OpenFile(page)); }));
    QString result;
    EXPECT_TRUE(waitUntil(
        [&] {
            result = js(p.tab->WebBrowser1, "document.getElementById('r').textContent").toString();
            return result.split(';').size() == 5;
        },
        20000))
        << result.toStdString();
    const QStringList attempts = result.split(';');
    for (const QString& attempt : attempts) {
        SCOPED_TRACE(attempt.toStdString());
        EXPECT_TRUE(attempt.endsWith(" refused"));
    }
    EXPECT_FALSE(result.contains("top secret"));
    // Its own picture still loads.
    EXPECT_EQ(js(p.tab->WebBrowser1, "document.images[0].naturalWidth").toInt(), 9);
}

TEST_F(WebDocumentTab, AddressesLinksHistoryAndTheToggleOnTheLoopbackServer)
{
    DocumentProgram p;
    p.activate();
    // An earlier text file: the toggle of a page from the internet must not show it.
    ASSERT_TRUE(p.w->OpenFile(p.write("earlier.txt", "EARLIER-FILE-TEXT")));

    // A typed address opens; the entry comes from the completed navigation.
    p.tab->CMBLIST->setEditText(server->url("a.htm").mid(7)); // "127.0.0.1:port/a.htm"
    EXPECT_EQ(navigates(p.tab, [&] { QTest::keyClick(p.tab->CMBLIST, Qt::Key_Return); }), server->url("a.htm"));
    EXPECT_EQ(p.history().last(), server->url("a.htm"));
    EXPECT_TRUE(toggledText(p.tab).contains("A-PAGE-MARKER"));
    p.tab->TogglebetweenDocumentandSource1Click();

    // A followed link: the toggle shows the page now shown.
    EXPECT_EQ(navigatesByClick(p.tab, "next"), server->url("b.htm"));
    EXPECT_EQ(p.tab->CMBLIST->currentText(), server->url("b.htm"));
    const QString linked = toggledText(p.tab);
    EXPECT_TRUE(linked.contains("B-PAGE-MARKER"));
    EXPECT_FALSE(linked.contains("A-PAGE-MARKER"));
    p.tab->TogglebetweenDocumentandSource1Click();

    // Previous and Next.
    EXPECT_EQ(navigates(p.tab, [&] { p.action("mnuPreviousWebPage")->trigger(); }), server->url("a.htm"));
    EXPECT_EQ(navigates(p.tab, [&] { p.action("mnuNextWebPage")->trigger(); }), server->url("b.htm"));
    EXPECT_EQ(navigates(p.tab, [&] { p.tab->GoBack1Click(); }), server->url("a.htm"));

    // A link for a new window opens in place.
    EXPECT_EQ(navigatesByClick(p.tab, "popup"), server->url("c.htm"));
    EXPECT_EQ(p.tab->WebBrowser1->url(), QUrl(server->url("c.htm")));

    // An internet address through the open routine: its text is its source, not the earlier file's.
    ASSERT_TRUE(loads(p.tab, [&] { EXPECT_TRUE(p.w->OpenFile(server->url("a.htm"))); }));
    const QString source = toggledText(p.tab);
    EXPECT_TRUE(source.contains("A-PAGE-MARKER"));
    EXPECT_FALSE(source.contains("EARLIER-FILE-TEXT"));
    p.tab->TogglebetweenDocumentandSource1Click();

    // Find on the rendered page selects the word there; Copy takes the page's selection.
    p.g.FindTextString = "searchable";
    p.action("mnuTextFileFindNext")->trigger();
    EXPECT_TRUE(waitUntil([&] { return p.tab->WebBrowser1->selectedText() == "searchable"; }));
    // Find Next goes on from there; past the last match it selects nothing, as the text view does,
    // and the search after that starts at the top again.
    p.action("mnuTextFileFindNext")->trigger();
    EXPECT_TRUE(waitUntil([&] { return p.tab->WebBrowser1->selectedText() == "SEARCHABLE"; }));
    p.action("mnuTextFileFindNext")->trigger();
    EXPECT_TRUE(waitUntil([&] { return p.tab->WebBrowser1->selectedText().isEmpty(); }));
    p.action("mnuTextFileFindNext")->trigger();
    EXPECT_TRUE(waitUntil([&] { return p.tab->WebBrowser1->selectedText() == "searchable"; }));
    QApplication::clipboard()->clear();
    p.action("mnuCopy")->trigger();
    EXPECT_TRUE(waitUntil([&] { return QApplication::clipboard()->text() == "searchable"; }));

    // A download asks where to save and saves there.
    const QString target = p.files.filePath("saved.zip");
    p.prompter.nextFile = uikit::FileChoice{target, 0};
    js(p.tab->WebBrowser1, "document.getElementById('dl').click()");
    EXPECT_TRUE(waitUntil([&] { return QFileInfo(target).size() == 22; }, 20000));
    ASSERT_EQ(p.prompter.fileDialogs.size(), 1);
    EXPECT_TRUE(p.prompter.fileDialogs[0].startsWith("save|Save Download As|"));
    EXPECT_TRUE(p.prompter.fileDialogs[0].contains("data.zip"));

    // "Web Page Search" lands on the search page (LUMORA_SEARCH_PAGE here).
    EXPECT_EQ(navigates(p.tab, [&] { p.action("mnuWebPageSearch")->trigger(); }), server->url("search.htm"));
}

TEST_F(WebDocumentTab, LocalPagesEnterTheHistoryAsPathsAndZoom)
{
    DocumentProgram p;
    p.activate();
    const QString page =
        p.write("story.htm", "<html><body><p>STORY-TEXT</p><a id=\"on\" href=\"more.htm\">on</a></body></html>");
    const QString more = p.write("more.htm", "<html><body><p>MORE-TEXT</p></body></html>");
    EXPECT_EQ(navigates(p.tab, [&] { p.w->OpenFile(page); }), page);
    // A link between local pages: the history keeps the path, and the toggle gives that file's text.
    EXPECT_EQ(navigates(p.tab, [&] { js(p.tab->WebBrowser1, "document.getElementById('on').click()"); }), more);
    EXPECT_EQ(toggledText(p.tab), fileText(more));
    p.tab->TogglebetweenDocumentandSource1Click();
    // A double click on a history entry opens it again as a file, with its text.
    p.tab->CMBLIST->setCurrentIndex(p.history().indexOf(page));
    EXPECT_EQ(navigates(p.tab, [&] { QTest::mouseDClick(p.tab->CMBLIST->lineEdit(), Qt::LeftButton); }), page);
    EXPECT_EQ(toggledText(p.tab), fileText(page));
    p.tab->TogglebetweenDocumentandSource1Click();

    // "Home Web Page" is the welcome page of the program's help.
    ASSERT_TRUE(p.program.writeFile("Help/Welcome.htm", "<html><body>WELCOME</body></html>"));
    EXPECT_EQ(navigates(p.tab, [&] { p.action("mnuHomeWebPage")->trigger(); }),
              QDir::toNativeSeparators(p.program.filePath("Help/Welcome.htm")));

    // Ctrl and the wheel, and Ctrl+minus, zoom the page.
    QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(p.tab->WebBrowser1->focusProxy(), &up);
    EXPECT_NEAR(p.tab->WebBrowser1->zoomFactor(), 1.15, 0.001);
    p.tab->zoomBy(-2);
    EXPECT_NEAR(p.tab->WebBrowser1->zoomFactor(), 1 / 1.15, 0.001);
    p.tab->zoomReset();
    EXPECT_NEAR(p.tab->WebBrowser1->zoomFactor(), 1.0, 0.001);
}
