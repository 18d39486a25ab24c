#pragma once

#include "core/globals.h"
#include "organizer/model/organizeraccess.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;

namespace uikit {
class Prompter;
}

namespace organizer {

class OrganizerPrintJob;

// "Print Photo Albums and Play Lists": the report of every album and play list, or the pictures
// of one photo album. OK starts the job on a worker thread and the window stays open and
// answering; OK waits while a job runs, Cancel stops it.
class TORPrint1 : public QDialog
{
    Q_OBJECT
public:
    TORPrint1(core::TGlobals& g, uikit::Prompter& prompter, OrganizerAccess access, QWidget* parent = nullptr);
    ~TORPrint1() override;

    // The printer "Printer Setup" set up; null or unset: the system's default printer.
    std::function<QPrinter*()> printerSource;
    // Where the pages go when no printer is installed: a PDF file the user names (empty: cancel).
    std::function<QString()> choosePdfFile;
    std::function<void(const QString& page)> showHelp;

    // The main menu's command: a modified organizer is saved first.
    void showPrint();

    void LoadPhotoAlbums();
    void OKBtn1Click();
    void CancelBtnClick();
    bool jobRunning() const;

    QLabel* Label1 = nullptr;
    QRadioButton* RDOPTION1 = nullptr;
    QRadioButton* RDOPTION2 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* CMBALBUMS = nullptr;
    QLabel* LabelPage = nullptr; // the page in progress
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

signals:
    // A job ended: every page printed, or stopped or failed.
    void jobEnded(bool completed);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void jobFinished(bool completed, const QString& error);

    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    OrganizerAccess m_access;
    QPointer<OrganizerPrintJob> m_job;
};

} // namespace organizer
