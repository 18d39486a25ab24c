#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace media::web {

// Serves local files under media::kLocalScheme: web pages of every kind as HTML, PDF for the
// viewer, foreign documents as a page of ours, and what pages refer to by its type. The scheme
// is registered as local (remote pages can neither link to it nor embed it) and without CORS,
// so a page's scripts cannot read other files through it, while its pictures, style sheets and
// scripts load.
class LocalScheme : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    // Before the engine starts.
    static void registerScheme();
    void requestStarted(QWebEngineUrlRequestJob* job) override;
};

} // namespace media::web
