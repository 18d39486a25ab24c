/*
 * Implements the web module's view on Qt WebEngine. One profile for the whole process is made on
 * first use: it serves the local scheme, blocks script requests for local addresses and sends
 * downloads to the chooser of the view that asked. Each EngineView holds a QWebEngineView showing
 * a Page, which hands desktop-open links to the host and loads new-window requests in itself
 * through a short-lived NewWindowCatcher. The page's signals drive the loading flag and the Host
 * callbacks; the other methods pass straight to the page. The exported C function is the entry the
 * loader looks up by name.
 */
#include "media/web/engineview.h"

#include "media/model/webdocument.h"
#include "media/web/localscheme.h"
#include "media/web/webmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace media::web {

namespace {

// Catches what a link asks to open in a new window and opens it in the page it came from.
class NewWindowCatcher : public QWebEnginePage
{
public:
    NewWindowCatcher(QWebEngineProfile* profile, QWebEnginePage* target)
        : QWebEnginePage(profile, target)
        , m_target(target)
    {}

protected:
    // A new window's first main-frame navigation is loaded in the page that asked for it, and the
    // catcher then schedules its own deletion. Returning false means the catcher itself never
    // loads anything, subframes included. When the target is gone, nothing is loaded.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame && m_target) {
            m_target->load(url);
            deleteLater();
        }
        return false;
    }

private:
    // A QPointer, so a target page destroyed before the request arrives reads as null instead of
    // dangling.
    QPointer<QWebEnginePage> m_target;
};

class Page : public QWebEnginePage
{
public:
    // Owned by the QWebEngineView that shows it, as Qt's own browsers do it.
    Page(QWebEngineProfile* profile, QWebEngineView* shownIn, EngineView* view)
        : QWebEnginePage(profile, shownIn)
        , m_view(view)
    {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        // Desktop-open addresses never navigate. The query is cleared first so that only the file
        // part goes to localPathOf. The request is refused even when the host has no
        // openInDesktop.
        if (isDesktopOpenUrl(url)) {
            QUrl file = url;
            file.setQuery(QString());
            if (m_view->host().openInDesktop)
                m_view->host().openInDesktop(localPathOf(file));
            return false;
        }
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
    // Each request gets a fresh catcher parented to this page, so one that never sees a navigation
    // still goes away with the page.
    QWebEnginePage* createWindow(WebWindowType) override { return new NewWindowCatcher(profile(), this); }

public:
    // The profile-wide download handler only gets the page; this is how it reaches the view's
    // Host.
    EngineView* view() const { return m_view; }

private:
    EngineView* m_view;
};

// Connected once on the shared profile, so it sees the downloads of every view. A page that is not
// a Page, or a host without downloadPath, gives an empty choice, and the download is cancelled.
// Otherwise the chosen path is split into the folder and the file name the request takes.
void downloadRequested(QWebEngineDownloadRequest* download)
{
    auto* page = dynamic_cast<Page*>(download->page());
    EngineView* view = page ? page->view() : nullptr;
    const QString suggested = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    const QString chosen = view && view->host().downloadPath ? view->host().downloadPath(suggested) : QString();
    if (chosen.isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo target(chosen);
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    download->accept();
}

} // namespace

QWebEngineProfile* sharedProfile()
{
    // Made once and parented to the application, so every later call returns the same profile
    // until the application object goes.
    static QPointer<QWebEngineProfile> profile;
    if (profile)
        return profile;
    // The scheme must be known before the engine's first object exists.
    LocalScheme::registerScheme();
    // Off the record: nothing of the pages visited stays on disk.
    profile = new QWebEngineProfile(QCoreApplication::instance());
    // The handler and the interceptor are children of the profile and live exactly as long as it
    // does.
    profile->installUrlSchemeHandler(kLocalScheme, new LocalScheme(profile));
    profile->setUrlRequestInterceptor(new LocalReadGuard(profile));
    QWebEngineSettings* s = profile->settings();
    s->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, true);
    // Pages of the Windows era that name no encoding were written in its ANSI code page.
    s->setDefaultTextEncoding(QStringLiteral("windows-1252"));
    // The profile is the connection's context, so the connection ends with it.
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, &downloadRequested);
    return profile;
}

EngineView::EngineView(QWidget* parent)
    : WebView(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWebEngineProfile* profile = sharedProfile();
    m_view = new QWebEngineView(this);
    m_page = new Page(profile, m_view, this);
    m_view->setPage(m_page);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    QObject::connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // True only while the status is LoadStarted; success, failure and stop all clear it.
        // navigated fires only on success.
        m_loading = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && m_host.navigated)
            m_host.navigated(info.url());
    });
    QObject::connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (m_host.loadFinished)
            m_host.loadFinished(ok);
    });
}

void EngineView::load(const QUrl& url)
{
    // Set at once so that isLoading is already true before the engine's first loadingChanged
    // arrives.
    m_loading = true;
    m_page->load(url);
}

QUrl EngineView::url() const
{
    return m_page->url();
}

void EngineView::back()
{
    m_page->triggerAction(QWebEnginePage::Back);
}

void EngineView::forward()
{
    m_page->triggerAction(QWebEnginePage::Forward);
}

void EngineView::toHtml(std::function<void(const QString&)> done)
{
    m_page->toHtml(std::move(done));
}

void EngineView::toPlainText(std::function<void(const QString&)> done)
{
    m_page->toPlainText(std::move(done));
}

void EngineView::findText(const QString& text, std::function<void(bool)> done)
{
    // The callback may run after this view and its page are destroyed; the QPointer makes the
    // follow-up findText a no-op in that case.
    QPointer<QWebEnginePage> page(m_page);
    m_page->findText(text, {}, [page, done = std::move(done)](const QWebEngineFindTextResult& result) {
        const bool found = result.numberOfMatches() > 0;
        // Ending the search turns its match into the page's selection, which Copy takes and the
        // next search starts after, as in the text view.
        if (found && page)
            page->findText(QString());
        if (done)
            done(found);
    });
}

void EngineView::copy()
{
    m_page->triggerAction(QWebEnginePage::Copy);
}

QString EngineView::selectedText() const
{
    return m_page->selectedText();
}

void EngineView::setZoomFactor(qreal factor)
{
    m_page->setZoomFactor(factor);
}

qreal EngineView::zoomFactor() const
{
    return m_page->zoomFactor();
}

void EngineView::runJavaScript(const QString& script, std::function<void(const QVariant&)> done)
{
    m_page->runJavaScript(script, std::move(done));
}

} // namespace media::web

// C linkage and default visibility keep the symbol's name unmangled and exported, so a lookup by
// kWebEntry finds it. The static_assert keeps this signature in step with CreateViewFn.
extern "C" __attribute__((visibility("default"))) media::web::WebView* lumora_web_create_view(QWidget* parent)
{
    static_assert(std::is_same_v<decltype(&lumora_web_create_view), media::web::CreateViewFn>);
    return new media::web::EngineView(parent);
}
