#pragma once

#include "core/globals.h"

#include <QDialog>
#include <functional>

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace uikit {
class GradientPanel;
}

namespace shell {

// Where the notice label of the about window leads, relative to the program folder: the
// program's own welcome page, shown in the document tab.
inline constexpr char kProductPage[] = "Help/Welcome.htm";

// "About Lumora": the notice, the description, a calendar; stays on top.
class TAbout1 : public QDialog
{
    Q_OBJECT
public:
    explicit TAbout1(core::TGlobals& g, QWidget* parent = nullptr);

    std::function<void(const QString& page)> showHelp;
    // The main window's OpenFile.
    std::function<bool(const QString& path)> openFile;

    void mnuAboutLumoraClick();
    // The notice label: the product page in the document tab.
    void Label2Click();
    void InitColors();
    // "Lumora 4", the version and the years.
    static QString noticeText();

    uikit::GradientPanel* Frame1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;
    QCalendarWidget* MonthCalendar1 = nullptr;
    QLabel* TodayLabel = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    core::TGlobals& m_g;
};

} // namespace shell
