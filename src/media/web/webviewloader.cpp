#include "base/programmodule.h"
#include "media/web/webmodule.h"
#include "media/web/webview.h"

#include <QCoreApplication>
#include <unistd.h>

namespace media::web {

namespace {

void allowRootSandbox()
{
    // Chromium's sandbox refuses to run as root; the tab would stay blank.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace

void prepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    allowRootSandbox();
}

WebView* createWebView(QWidget* parent, QString* error)
{
    // Without the shared contexts, set before the application object, the engine crashes the
    // process on its first view; a window asking for one gets a message instead.
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
        if (error)
            *error = QStringLiteral("the web engine was not prepared when the program started.");
        return nullptr;
    }
    allowRootSandbox();
    const auto create =
        reinterpret_cast<CreateViewFn>(base::resolveProgramModule(QString::fromLatin1(kWebModule), kWebEntry, error));
    return create ? create(parent) : nullptr;
}

} // namespace media::web
