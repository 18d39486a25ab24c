#pragma once

#include <QWidget>

namespace shell {

// The splash window shown while the program starts: borderless, on top, centred.
class TLoadForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TLoadForm1(QWidget* parent = nullptr);
    void showCentred();
};

} // namespace shell
