#pragma once

#include "media/web/webview.h"

class QWebEngineProfile;
class QWebEngineView;
class QWebEnginePage;

namespace media::web {

// The module's WebView: a QWebEngineView filling the widget, on the one profile of the process.
class EngineView final : public WebView
{
public:
    explicit EngineView(QWidget* parent);

    void setHost(Host host) override { m_host = std::move(host); }
    void load(const QUrl& url) override;
    QUrl url() const override;
    bool isLoading() const override { return m_loading; }
    void back() override;
    void forward() override;
    void toHtml(std::function<void(const QString&)> done) override;
    void toPlainText(std::function<void(const QString&)> done) override;
    void findText(const QString& text, std::function<void(bool found)> done) override;
    void copy() override;
    QString selectedText() const override;
    void setZoomFactor(qreal factor) override;
    qreal zoomFactor() const override;
    void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) override;

    const Host& host() const { return m_host; }

private:
    QWebEngineView* m_view = nullptr;
    QWebEnginePage* m_page = nullptr;
    Host m_host;
    bool m_loading = false;
};

// The process's profile: in memory only, with the settings every view shares.
QWebEngineProfile* sharedProfile();

} // namespace media::web
