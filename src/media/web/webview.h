#pragma once

#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>

namespace media::web {

// A browser view over Qt WebEngine, for the document tab and the help viewer. The engine lives
// in the module lumora_web, loaded by the first createWebView: its libraries cost the program's
// start-up nothing. Local files are read through media::kLocalScheme (see webdocument.h).
//
// Callbacks of the asynchronous calls may come after the caller is gone: guard them.
class WebView : public QWidget
{
public:
    // What the view reports to the window around it.
    struct Host
    {
        std::function<void(const QUrl&)> navigated; // a navigation of the main frame completed
        std::function<void(bool ok)> loadFinished;
        // Where a download goes: the path chosen for the suggested one, empty to cancel.
        std::function<QString(const QString& suggestedPath)> downloadPath;
        // The page of a foreign file asked to open it in the desktop's program.
        std::function<void(const QString& path)> openInDesktop;
    };

    using QWidget::QWidget;
    ~WebView() override = default;

    virtual void setHost(Host host) = 0;
    virtual void load(const QUrl& url) = 0;
    virtual QUrl url() const = 0;
    virtual bool isLoading() const = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void toHtml(std::function<void(const QString&)> done) = 0;
    virtual void toPlainText(std::function<void(const QString&)> done) = 0;
    // Finds the next occurrence of `text` (without regard to case) and selects it.
    virtual void findText(const QString& text, std::function<void(bool found)> done) = 0;
    // Copies the page's selection to the clipboard.
    virtual void copy() = 0;
    virtual QString selectedText() const = 0;
    virtual void setZoomFactor(qreal factor) = 0;
    virtual qreal zoomFactor() const = 0;
    virtual void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
};

// Before the application object: what the engine needs set that early (shared OpenGL
// contexts) and, as root, the switch without which Chromium refuses to start.
void prepareWebEngine();

// A new view, or null with `error` when the engine's module cannot be loaded.
WebView* createWebView(QWidget* parent, QString* error);

} // namespace media::web
