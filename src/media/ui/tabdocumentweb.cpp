// The document tab's browser: made at the first web document, navigation, the history list
// and the toggle between a page and its text.
#include "media/model/documenttext.h"
#include "media/model/webdocument.h"
#include "media/ui/tabdocument.h"
#include "media/web/webview.h"
#include "uikit/gradientpanel.h"
#include "uikit/prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace media {

bool TTabDocument1::ensureBrowser(QString* error)
{
    if (WebBrowser1)
        return true;
    WebBrowser1 = web::createWebView(this, error);
    if (!WebBrowser1)
        return false;
    WebBrowser1->setObjectName("WebBrowser1");
    WebBrowser1->hide();
    static_cast<QVBoxLayout*>(layout())->addWidget(WebBrowser1, 1);
    QPointer<TTabDocument1> self(this);
    web::WebView::Host host;
    host.navigated = [self](const QUrl& url) {
        if (self)
            self->webNavigated(url);
    };
    host.loadFinished = [self](bool ok) {
        if (self)
            Q_EMIT self->webLoadFinished(ok);
    };
    host.downloadPath = [self](const QString& suggested) {
        return self ? self->askDownloadPath(suggested) : QString();
    };
    host.openInDesktop = [self](const QString& path) {
        if (self && self->openInDesktop)
            self->openInDesktop(path);
    };
    WebBrowser1->setHost(std::move(host));
    WebBrowser1->setZoomFactor(zoomFactor());
    // Ctrl and the wheel zoom the page too; the engine's views come and go inside it.
    qApp->installEventFilter(this);
    return true;
}

bool TTabDocument1::showWebDocument(const QString& pathOrAddress, bool loadText, QString* error)
{
    if (!ensureBrowser(error)) {
        showOnly(Frame1);
        return false;
    }
    m_webDocument = true;
    showOnly(WebBrowser1);
    if (loadText) {
        WebBrowser1->load(localFileUrl(pathOrAddress));
        // The text the toggle shows; a file that cannot be read fails the open.
        if (!loadTextFile(pathOrAddress, error))
            return false;
    } else {
        WebBrowser1->load(QUrl::fromUserInput(pathOrAddress));
        setTextDocument(new QTextDocument(this), false, QString());
    }
    return true;
}

void TTabDocument1::webNavigated(const QUrl& url)
{
    const QString entry = historyEntry(url);
    appendHistory(entry);
    CMBLIST->setFocus();
    Q_EMIT navigated(entry);
}

void TTabDocument1::appendHistory(const QString& entry)
{
    // The field shows where the view is now; the list keeps every place in order.
    CMBLIST->addItem(entry);
    CMBLIST->setCurrentIndex(CMBLIST->count() - 1);
}

QString TTabDocument1::askDownloadPath(const QString& suggested)
{
    const auto choice = m_prompter.saveFileName(this, "Save Download As", suggested, {"All Files (*)"}, 0);
    return choice ? choice->path : QString();
}

void TTabDocument1::TogglebetweenDocumentandSource1Click()
{
    if (!m_webDocument || m_g.ShowDocumentSource || !WebBrowser1)
        return;
    if (browserShown()) {
        showOnly(RichEdit1);
        showTextOfShownPage();
    } else {
        showOnly(WebBrowser1);
    }
}

void TTabDocument1::showTextOfShownPage()
{
    // The text of the page now shown: the file behind a local page (the one opened or one a
    // link led to), the source of any other.
    const QUrl url = WebBrowser1->url();
    const QString local = localPathOf(url);
    const QString key = local.isEmpty() ? "page:" + url.toString() : "file:" + QFileInfo(local).absoluteFilePath();
    if (key == m_textKey)
        return;
    if (!local.isEmpty()) {
        QString error;
        if (!loadTextFile(local, &error)) {
            auto* doc = new QTextDocument(this);
            doc->setPlainText(local + "\n\n" + error);
            setTextDocument(doc, false, QString());
        }
        return;
    }
    setTextDocument(new QTextDocument(this), false, key);
    QPointer<TTabDocument1> self(this);
    WebBrowser1->toHtml([self, key](const QString& html) {
        // Only while the text view still waits for this page.
        if (!self || self->m_textKey != key)
            return;
        auto* doc = new QTextDocument(self);
        setPlainDocumentText(doc, visibleText(html));
        self->setTextDocument(doc, false, key);
    });
}

void TTabDocument1::GoBack1Click()
{
    if (!WebBrowser1)
        return;
    m_webDocument = true;
    showOnly(WebBrowser1);
    WebBrowser1->back();
}

void TTabDocument1::WebPageNext1Click()
{
    if (!WebBrowser1)
        return;
    m_webDocument = true;
    showOnly(WebBrowser1);
    WebBrowser1->forward();
}

void TTabDocument1::WebPageHome1Click()
{
    QString error;
    if (!ensureBrowser(&error))
        return;
    m_webDocument = true;
    showOnly(WebBrowser1);
    WebBrowser1->load(localFileUrl(homePagePath(m_g.ProgramFolder)));
}

void TTabDocument1::WebSearch1Click()
{
    QString error;
    if (!ensureBrowser(&error))
        return;
    m_webDocument = true;
    showOnly(WebBrowser1);
    WebBrowser1->load(searchPage());
}

} // namespace media
