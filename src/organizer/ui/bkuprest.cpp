/*
 * Runs the organizer's backup and restore dialog: the radio buttons pick the action, and OK calls
 * BackupOrganizer or RestoreOrganizer. Each one asks for a file through the Prompter, confirms an
 * overwrite or the loss of changes, and leaves the copying to the backup functions.
 * OrganizerAccess supplies optional hooks for the program folder, the modified check, saving and
 * reloading; each is called only when set, and the globals' ProgramFolder stands in for the folder
 * hook. Cancel only hides the dialog, so its choices stay as they were the next time it is shown.
 */
#include "organizer/ui/bkuprest.h"

#include "organizer/model/bkuprestfiles.h"
#include "uikit/colorroutine.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"
#include "uikit/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace organizer {

// The filter lists three spellings of the extension so that files of any of those cases show up.
const QString TBkUpRest1::kFilter = QStringLiteral("Lumora Organizer File (*.Luz *.luz *.LUZ)");

TBkUpRest1::TBkUpRest1(core::TGlobals& g, uikit::Prompter& prompter, OrganizerAccess access, QWidget* parent)
    : QDialog(parent)
    , m_g(g)
    , m_prompter(prompter)
    , m_access(std::move(access))
{
    setObjectName("BkUpRest1");
    setWindowTitle("BackUp and Restore Organizer");
    setModal(true);
    auto* frame = uikit::addDialogFrame(this);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(14, 12, 14, 12);
    RDOPTION1 = new QRadioButton("Backup Database Information", frame);
    RDOPTION1->setObjectName("RDOPTION1");
    // Backup is the choice when the dialog first opens.
    RDOPTION1->setChecked(true);
    RDOPTION2 = new QRadioButton("Restore Database Information", frame);
    RDOPTION2->setObjectName("RDOPTION2");
    column->addWidget(RDOPTION1);
    column->addWidget(RDOPTION2);
    column->addStretch();
    column->addLayout(uikit::addButtonRow(
        frame, {{&OKBtn1, "OKBtn1", "OK", "Backup or Restore Multimedia Organizer"},
                {&CancelBtn, "CancelBtn", "Cancel", "Close Backup or Restore Multimedia Organizer Window"},
                {&HelpBtn, "HelpBtn", "Help", "Help with Backup or Restore Multimedia Organizer Window"}}));
    setMinimumWidth(360);
    connect(OKBtn1, &QPushButton::clicked, this, &TBkUpRest1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::hide);
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        // Help does nothing unless the owner has set showHelp.
        if (showHelp)
            showHelp("backup and restore organizer.htm");
    });
}

void TBkUpRest1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Colors are applied on every show, after the base handler, so a change to the globals takes
    // effect the next time the dialog opens.
    uikit::applyDialogColors(this, m_g);
}

void TBkUpRest1::OKBtn1Click()
{
    if (RDOPTION1->isChecked())
        BackupOrganizer();
    else if (RDOPTION2->isChecked())
        RestoreOrganizer();
}

QString TBkUpRest1::backupFolder() const
{
    const QString program = m_access.programFolder ? m_access.programFolder() : m_g.ProgramFolder;
    const QString folder = QDir(program).filePath(backup::kFolder);
    // The folder is created before it is returned, so both file dialogs open in a folder that
    // exists.
    QDir().mkpath(folder);
    return folder;
}

bool TBkUpRest1::BackupOrganizer()
{
    // The backup holds what the user sees, not an older state of the files.
    if (m_access.isModified && m_access.isModified() && m_access.save && !m_access.save()) {
        m_prompter.warn(this, uikit::kAppTitle, "Could not Save the Organizer, so it was not Backed Up.");
        return false;
    }
    const QString program = m_access.programFolder ? m_access.programFolder() : m_g.ProgramFolder;
    const auto choice = m_prompter.saveFileName(this, "Save Organizer File - Enter Name", backupFolder(), {kFilter}, 0,
                                                {QStringLiteral("Luz"), false});
    if (!choice)
        return false;
    // The chosen path becomes a pair: pair.first and pair.companion are written together.
    const backup::Pair pair = backup::backupPair(choice->path);
    const QString name = QFileInfo(pair.first).fileName();
    // The user is asked only when a file of the pair already exists; answering no leaves both
    // files untouched.
    if (!backup::existingFiles(pair).isEmpty() &&
        !m_prompter.askYesNo(this, uikit::kAppTitle,
                             "Do You want to Replace the Backup - " + name + " and " +
                                 QFileInfo(pair.companion).fileName() + "?"))
        return false;
    // The backup is taken from the program folder, the same one the hook or the globals gave.
    const backup::Outcome outcome = backup::backupOrganizer(program, pair);
    if (!outcome.ok) {
        m_prompter.warn(this, uikit::kAppTitle,
                        "Could not BackUp the Organizer - " + outcome.file + "\n" + outcome.reason);
        return false;
    }
    m_prompter.inform(this, uikit::kAppTitle,
                      "The Organizer was Backed Up to " + name + " and " + QFileInfo(pair.companion).fileName() + ".");
    return true;
}

bool TBkUpRest1::RestoreOrganizer()
{
    const QString program = m_access.programFolder ? m_access.programFolder() : m_g.ProgramFolder;
    const auto choice =
        m_prompter.openFileName(this, "Open Lumora Organizer File to Restore", backupFolder(), {kFilter}, 0);
    if (!choice)
        return false;
    const QString name = QFileInfo(choice->path).fileName();
    // Restore asks before throwing away unsaved changes; it does not save them the way backup
    // does.
    if (m_access.isModified && m_access.isModified() &&
        !m_prompter.askYesNo(this, uikit::kAppTitle,
                             "Do You want to Discard the Changes to the Organizer and Restore - " + name + "?"))
        return false;
    const backup::Outcome outcome = backup::restoreOrganizer(program, choice->path);
    if (!outcome.ok) {
        m_prompter.warn(this, uikit::kAppTitle,
                        "Could not Restore the Organizer - " + outcome.file + "\n" + outcome.reason);
        return false;
    }
    // Reload runs only after a successful restore, and only when a reload hook is set.
    if (m_access.reload)
        m_access.reload();
    m_prompter.inform(this, uikit::kAppTitle,
                      "The Organizer was Restored from " + name + ". The lists it replaced are kept as \"" +
                          backup::kBeforeRestore + ".Luz\" in \"" + backup::kFolder + "\".");
    return true;
}

} // namespace organizer
