#pragma once

#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

namespace media::web {

// Local pages may show their own pictures, style sheets and scripts, but their scripts must not
// read other files. What gives both in Qt WebEngine 6.4:
// - the scheme is local (remote pages can neither link to it nor embed it) with local access
//   (without it, local pages could not even load their own pictures once
//   LocalContentCanAccessFileUrls is off);
// - LocalContentCanAccessFileUrls off: every local document is an origin of its own, so a page
//   cannot read the frames it holds (another file in a frame stays closed to it);
// - local access would still let XMLHttpRequest and fetch read any file, so LocalReadGuard
//   blocks script requests for local addresses.
class LocalReadGuard : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

// Serves local files under media::kLocalScheme: web pages of every kind as HTML, PDF for the
// viewer, foreign documents as a page of ours, and what pages refer to by its type.
class LocalScheme : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    // Before the engine starts.
    static void registerScheme();
    void requestStarted(QWebEngineUrlRequestJob* job) override;
};

} // namespace media::web
