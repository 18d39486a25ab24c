/*
 * Serves files of the local scheme and keeps scripts from reading local addresses. registerScheme
 * must run before the engine's first object, as sharedProfile arranges. Each request is mapped to
 * a path and answered, by its kind, with a generated page, the whole file, or a stream from the
 * file.
 */
#include "media/web/localscheme.h"

#include "media/model/webdocument.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace media::web {

void LocalScheme::registerScheme()
{
    QWebEngineUrlScheme scheme(kLocalScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void LocalReadGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    // Only the XHR resource type (XMLHttpRequest and fetch) is blocked, for both the local scheme
    // and file URLs. Pictures, style sheets and scripts a page refers to still load.
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeXhr &&
        (url.scheme() == QLatin1String(kLocalScheme) || url.isLocalFile()))
        info.block(true);
}

void LocalScheme::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QString path = localPathOf(job->requestUrl());
    const QFileInfo info(path);
    // An address that maps to no path, a missing file and a folder all answer UrlNotFound.
    if (path.isEmpty() || !info.isFile()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const WebKind kind = webKindOf(path);
    auto reply = [job](const QByteArray& type, const QByteArray& content) {
        // The buffer is parented to the job, so it is freed with the job.
        auto* buffer = new QBuffer(job);
        buffer->setData(content);
        buffer->open(QIODevice::ReadOnly);
        job->reply(type, buffer);
    };
    if (kind == WebKind::Foreign) {
        reply("text/html;charset=utf-8", foreignFilePage(path));
        return;
    }
    // Parented to the job, so the file stays open while the engine reads a stream from it and
    // closes with the job.
    auto* file = new QFile(path, job);
    if (!file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    if (kind == WebKind::Page) {
        // Pages are read whole, so their type is decided from all of their content.
        const QByteArray content = file->readAll();
        reply(servedContentType(path, content), content);
        return;
    }
    // Pictures, media and PDF documents can be large: streamed from the file.
    job->reply(servedContentType(path, file->peek(4096)), file);
}

} // namespace media::web
