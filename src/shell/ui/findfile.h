#pragma once

#include "shell/model/findoptions.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace shell {

// "Find Files or File Types": picks what to look for (an option of the table or a typed
// name) and where the search starts. The search itself belongs to the main window.
class TFindFile1 : public QDialog
{
    Q_OBJECT
public:
    struct Host
    {
        std::function<void(QWidget*)> applyColors;
        std::function<void(const QString&)> showHelp;
        // The folder browse dialog; empty when cancelled.
        std::function<QString(QWidget*, const QString&)> browseFolder;
        // The root of the file system that holds the file list's folder.
        std::function<QString()> topFolder;
    };

    explicit TFindFile1(Host host, QWidget* parent = nullptr);

    // The dialog's answer once it was confirmed.
    QString FindDialogPattern = "*.JPG";
    int FindRow = 0;
    // Where the search starts; set by the check box or the start-folder button.
    QString startFolder() const { return m_startFolder; }
    void setStartFolder(const QString& folder);
    // True once the start was chosen again (check box or button) since the last take.
    bool takeStartChanged();
    bool cancelled() const { return m_cancelled; }

    // Cancel, Esc and the close box: the dialog answers "cancelled".
    void reject() override;
    void OKBtn1Click();
    void CancelBtnClick();
    void StrtSrchBtnClick();
    void CHKBEGINFOLDERClick();
    int checkedOption() const;

    std::array<QRadioButton*, kFindOptionCount> RDFIND{};
    QLineEdit* Text1 = nullptr;
    QCheckBox* CHKBEGINFOLDER = nullptr;
    QToolButton* StrtSrchBtn = nullptr;
    QLabel* StartLabel = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Host m_host;
    QString m_startFolder;
    bool m_startChanged = false;
    bool m_cancelled = false;
};

} // namespace shell
