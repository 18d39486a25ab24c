#pragma once

#include "core/globals.h"

#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QWidget;

namespace uikit {
class Prompter;
}

namespace shell {

// A field that shows a colour as its background; double-clicking it opens the colour picker.
class ColorBox : public QLineEdit
{
    Q_OBJECT
public:
    ColorBox(uikit::Prompter& prompter, QWidget* parent);
    core::TColor color() const { return m_color; }
    void setColor(core::TColor color);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    uikit::Prompter& m_prompter;
    core::TColor m_color = 0;
};

// "Set Lumora Program Colors and Options": the colour scheme on one page, the thumbnail,
// JPEG and e-mail options on the other.
class TSetConf1 : public QDialog
{
    Q_OBJECT
public:
    struct Host
    {
        std::function<QString()> colorsFile;          // where OK writes the colours
        std::function<void()> applyColors;            // the main window's and the tabs' colour routines
        std::function<void(const QString&)> showHelp; // help page by file name
        // The e-mail account dialog; the address it accepted, nullopt on Cancel.
        std::function<std::optional<QString>(const QString& address)> editMailAccount;
    };

    TSetConf1(core::TGlobals& g, uikit::Prompter& prompter, Host host, QWidget* parent = nullptr);

    // Shows the page named by SettingsPage ("C" colours, "O" options) with the current values.
    void FormShow();

    void OKBtn1Click();
    void HelpBtnClick();
    void MailAcctBtnClick();

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QLineEdit* THeight1 = nullptr;
    QLineEdit* TWidth1 = nullptr;
    QComboBox* CMBTRESL = nullptr;
    QScrollBar* SCJPGQLTY = nullptr;
    QLabel* Label21 = nullptr;
    QLineEdit* FREMail1 = nullptr;
    QPushButton* MailAcctBtn = nullptr;
    QLineEdit* TOEMail1 = nullptr;
    QLineEdit* TOEMail2 = nullptr;
    QLineEdit* TOEMail3 = nullptr;
    QCheckBox* CHKBOLD = nullptr;
    QCheckBox* CHKGRID = nullptr;
    QCheckBox* CHKHTML = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    ColorBox* colorBox(const QString& name) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildColorsPage();
    void buildOptionsPage();
    void GetTextColors();
    void SetTextColors();
    void GetOptions();

    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    Host m_host;
    struct Binding
    {
        ColorBox* box;
        core::TColor core::TGlobals::*field;
    };
    QList<Binding> m_boxes;
};

} // namespace shell
