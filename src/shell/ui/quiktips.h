#pragma once

#include "core/globals.h"
#include "shell/model/quicktips.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace uikit {
class GradientPanel;
class Prompter;
} // namespace uikit

namespace shell {

// "Getting Started with Lumora": the modeless window that pages through the quick tips of
// "StartTip.Txt", all of them or one topic's.
class TQuikTips1 : public QDialog
{
    Q_OBJECT
public:
    TQuikTips1(core::TGlobals& g, uikit::Prompter& prompter, QWidget* parent = nullptr);

    std::function<void(const QString& page)> showHelp;

    // The Help menu's "Quick Tips": reads the tips and shows the first; a file that cannot be
    // read is reported and no window opens.
    void mnuQuickTipsClick();
    // "  Next".
    void OKBtn1Click();
    void InitColors();
    QString tipsPath() const;

    uikit::GradientPanel* Frame1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* CMBTOPIC = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* CHKSTART = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

private:
    void SetTips();
    void startTopic(int topic);

    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    QuickTips m_tips;
};

} // namespace shell
