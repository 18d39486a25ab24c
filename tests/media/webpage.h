#pragma once

#include "media/web/webview.h"
#include "support/signalwait.h"

#include <QTest>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>

// Helpers for tests that drive a page in the real browser engine.

// The result of `script` on the page shown in `view`.
inline QVariant js(media::web::WebView* view, const QString& script)
{
    QVariant result;
    bool done = false;
    view->runJavaScript(script, [&](const QVariant& r) {
        result = r;
        done = true;
    });
    EXPECT_TRUE(testsupport::waitUntil([&] { return done; }, 20000)) << script.toStdString();
    return result;
}

// A person's click on the element `id`: Chromium lets Back skip pages that were left without
// a user's gesture, and opens new windows only on one, so a script's click() would not do.
inline void clickElement(media::web::WebView* view, const QString& id)
{
    const QVariantList box =
        js(view, QString("(function() { var r = document.getElementById('%1').getBoundingClientRect();"
                         " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                     .arg(id))
            .toList();
    ASSERT_EQ(box.size(), 2) << id.toStdString();
    const qreal zoom = view->zoomFactor();
    QWidget* target = view->focusProxy();
    while (target && target->focusProxy())
        target = target->focusProxy();
    ASSERT_TRUE(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(int(box[0].toDouble() * zoom), int(box[1].toDouble() * zoom)));
}

// Clicks `id` until `arrived()`: the engine drops input that comes before it has drawn the page it
// has just loaded, as a person clicking too early finds, and the person clicks again. No second
// click once the element is gone (its page was left after all).
inline bool clickUntil(media::web::WebView* view, const QString& id, const std::function<bool()>& arrived)
{
    for (int attempt = 0; attempt < 6; ++attempt) {
        if (attempt > 0 && !js(view, QString("!!document.getElementById('%1')").arg(id)).toBool())
            return testsupport::waitUntil(arrived, 30000);
        clickElement(view, id);
        if (testsupport::waitUntil(arrived, 5000))
            return true;
    }
    return false;
}
