#pragma once

#include <QApplication>

namespace uikit {

// The hourglass for the length of a scope, also when the work in it throws.
class WaitCursor
{
public:
    explicit WaitCursor(bool on = true)
        : m_on(on)
    {
        if (m_on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_on;
};

} // namespace uikit
