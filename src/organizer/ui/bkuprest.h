#pragma once

#include "core/globals.h"
#include "organizer/model/organizeraccess.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QRadioButton;

namespace uikit {
class Prompter;
}

namespace organizer {

// "BackUp and Restore Organizer": copies the two organizer files to a named backup pair in
// "BackUpOrganizer" and copies such a pair back, keeping the pair it replaces.
class TBkUpRest1 : public QDialog
{
    Q_OBJECT
public:
    TBkUpRest1(core::TGlobals& g, uikit::Prompter& prompter, OrganizerAccess access, QWidget* parent = nullptr);

    std::function<void(const QString& page)> showHelp;

    void OKBtn1Click();
    // Both return true when the pair was written.
    bool BackupOrganizer();
    bool RestoreOrganizer();

    QRadioButton* RDOPTION1 = nullptr;
    QRadioButton* RDOPTION2 = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    static const QString kFilter;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString backupFolder() const;

    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    OrganizerAccess m_access;
};

} // namespace organizer
