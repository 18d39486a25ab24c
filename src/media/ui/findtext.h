#pragma once

#include "core/globals.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace media {

// "Find Text": the small modeless window of the document tab's text search. OK keeps the text
// in FindTextString and searches; Cancel forgets it.
class TFindText1 : public QDialog
{
    Q_OBJECT
public:
    explicit TFindText1(core::TGlobals& g, QWidget* parent = nullptr);

    std::function<void(const QString& page)> showHelp;

    // Shows the window (modeless) with the text last searched for.
    void showFind();
    void OKBtn1Click();
    void CancelBtnClick();
    void InitColors();

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

Q_SIGNALS:
    // OK: search for FindTextString from the tab's search position.
    void findRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    core::TGlobals& m_g;
};

} // namespace media
