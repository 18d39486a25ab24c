#pragma once

#include "support/signalwait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// Runs `script` on the modal dialog that the next call opens, from inside its event loop. A
// script that returns with the dialog still open (a failed assertion) gets it rejected, so a
// broken test fails instead of hanging.
inline void whenModal(std::function<void(QWidget*)> script)
{
    QTimer::singleShot(0, [script = std::move(script)] {
        QWidget* modal = nullptr;
        const bool shown = waitUntil([&] { return (modal = QApplication::activeModalWidget()) != nullptr; });
        if (!shown) {
            ADD_FAILURE() << "no modal dialog appeared";
            return;
        }
        QPointer<QWidget> guard = modal;
        script(modal);
        if (guard && guard->isVisible()) {
            ADD_FAILURE() << "the script left " << guard->objectName().toStdString() << " open";
            if (auto* dialog = qobject_cast<QDialog*>(guard.data()))
                dialog->reject();
        }
    });
}

// Clicks the button called `name` in `dialog`; false when there is none.
inline bool clickButton(QWidget* dialog, const char* name)
{
    auto* button = dialog->findChild<QAbstractButton*>(name);
    if (!button)
        return false;
    button->click();
    return true;
}

// The child control called `name`, failing the test when there is none.
template <typename T> T* child(QWidget* dialog, const char* name)
{
    T* found = dialog ? dialog->findChild<T*>(name) : nullptr;
    EXPECT_NE(found, nullptr) << name;
    return found;
}

} // namespace testsupport
