/*
 * Lets the user print either the report of every album and play list or the pictures of one chosen
 * album. Printing runs on an OrganizerPrintJob thread, which gets an organizer snapshot, the album
 * name, a printer of its own and the current time. showPrint saves a modified organizer first, and
 * each showing reloads the colours and the album combo. At most one job exists at a time: m_job, a
 * QPointer, is set by OKBtn1Click and cleared in jobFinished. Cancel, reject and the destructor
 * all cancel a running job and wait for its thread.
 */
#include "organizer/ui/orprint.h"

#include "organizer/ui/printjob.h"
#include "uikit/colorroutine.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"
#include "uikit/printerchoice.h"
#include "uikit/prompter.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace organizer {

TORPrint1::TORPrint1(core::TGlobals& g, uikit::Prompter& prompter, OrganizerAccess access, QWidget* parent)
    : QDialog(parent)
    , m_g(g)
    , m_prompter(prompter)
    , m_access(std::move(access))
{
    setObjectName("ORPrint1");
    setWindowTitle("Print Photo Albums and Play Lists");
    auto* frame = uikit::addDialogFrame(this);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(14, 12, 14, 12);
    Label1 = new QLabel("Print Photo Album and Play Lists or Print Pictures in a Photo Album", frame);
    Label1->setObjectName("Label1");
    QFont heading = Label1->font();
    heading.setBold(true);
    Label1->setFont(heading);
    RDOPTION1 = new QRadioButton("Print Photo Album and Play List Report", frame);
    RDOPTION1->setObjectName("RDOPTION1");
    RDOPTION2 = new QRadioButton("Print Pictures in a Photo Album", frame);
    RDOPTION2->setObjectName("RDOPTION2");
    // Option 2 starts checked, so the combo starts enabled; LoadPhotoAlbums sets the enabled state
    // again from this button on every show.
    RDOPTION2->setChecked(true);
    Label3 = new QLabel("Select Photo Album to Print:", frame);
    Label3->setObjectName("Label3");
    CMBALBUMS = new QComboBox(frame);
    CMBALBUMS->setObjectName("CMBALBUMS");
    CMBALBUMS->setToolTip("Select Photo Album to Print");
    CMBALBUMS->setMinimumWidth(300);
    Label3->setBuddy(CMBALBUMS);
    LabelPage = new QLabel(frame);
    LabelPage->setObjectName("LabelPage");
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, RDOPTION1, RDOPTION2, Label3, CMBALBUMS, LabelPage})
        column->addWidget(w);
    column->addStretch();
    column->addLayout(
        uikit::addButtonRow(frame, {{&OKBtn1, "OKBtn1", "OK", "Print Photo Album or Play Lists"},
                                    {&CancelBtn, "CancelBtn", "Cancel", "Close Print Photo Album or Play List Window"},
                                    {&HelpBtn, "HelpBtn", "Help", "Help with Print Photo Album or Play List Window"}}));

    // The report covers every list and needs no album, so the combo is disabled while option 1 is
    // chosen.
    connect(RDOPTION1, &QRadioButton::clicked, this, [this] { CMBALBUMS->setEnabled(false); });
    connect(RDOPTION2, &QRadioButton::clicked, this, [this] { CMBALBUMS->setEnabled(true); });
    connect(OKBtn1, &QPushButton::clicked, this, &TORPrint1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &TORPrint1::CancelBtnClick);
    // showHelp is optional; while it is unset, Help does nothing.
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        if (showHelp)
            showHelp("printing photo albums and play lists.htm");
    });
}

TORPrint1::~TORPrint1()
{
    // The job is a child of this dialog, so the QDialog base would delete it later; stopping and
    // joining the thread here ends the printout while the dialog's widgets still exist.
    if (m_job) {
        m_job->cancel();
        m_job->wait();
    }
}

void TORPrint1::showPrint()
{
    // Each callback is checked before it is called, so an access without isModified or save skips
    // saving. Only a failed save warns, and the dialog opens anyway.
    if (m_access.isModified && m_access.isModified() && m_access.save && !m_access.save())
        m_prompter.warn(this, uikit::kAppTitle,
                        "Could not Save the Organizer; the printout shows the lists as they "
                        "are on screen.");
    show();
    raise();
    activateWindow();
}

void TORPrint1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    uikit::applyDialogColors(this, m_g);
    // The album list is read again on every show, so albums made or renamed since the last one
    // appear, and the first album is selected again.
    LoadPhotoAlbums();
}

void TORPrint1::LoadPhotoAlbums()
{
    CMBALBUMS->clear();
    QStringList names;
    // When albumNames is set it is used; otherwise the names come from a full snapshot, and with
    // neither callback the combo stays empty.
    if (m_access.albumNames)
        names = m_access.albumNames();
    else if (m_access.snapshot)
        names = photoAlbumNames(m_access.snapshot());
    CMBALBUMS->addItems(names);
    if (CMBALBUMS->count() > 0)
        CMBALBUMS->setCurrentIndex(0);
    CMBALBUMS->setEnabled(RDOPTION2->isChecked());
}

bool TORPrint1::jobRunning() const
{
    return m_job && m_job->isRunning();
}

void TORPrint1::OKBtn1Click()
{
    // A second OK while a job exists is ignored; without a snapshot callback there is nothing to
    // print.
    if (m_job || !m_access.snapshot)
        return;
    // The job gets a printer it owns, made from the configured one, or from null when
    // printerSource is unset.
    std::unique_ptr<QPrinter> printer = uikit::printerLike(printerSource ? printerSource() : nullptr);
    // For PDF output without a file name, the user names the file; an empty answer, or no
    // choosePdfFile, returns before any job is made.
    if (uikit::printsToUnnamedPdf(*printer)) {
        const QString file = choosePdfFile ? choosePdfFile() : QString();
        if (file.isEmpty())
            return;
        printer->setOutputFileName(file);
    }
    const auto kind = RDOPTION1->isChecked() ? OrganizerPrintJob::Kind::Report : OrganizerPrintJob::Kind::Album;
    // The snapshot and the time are taken here on the UI thread, so edits made while the job runs
    // do not reach the printout.
    m_job = new OrganizerPrintJob(kind, m_access.snapshot(), CMBALBUMS->currentText(), std::move(printer),
                                  QDateTime::currentDateTime(), this);
    // pageStarted is emitted from the worker thread, so this connection is queued and the label
    // changes on the UI thread.
    connect(m_job, &OrganizerPrintJob::pageStarted, this,
            [this](int page) { LabelPage->setText(QString("Printing Page %1").arg(page)); });
    connect(m_job, &OrganizerPrintJob::finishedPrinting, this, &TORPrint1::jobFinished);
    // OK stays disabled until jobFinished, matching the m_job guard at the top.
    OKBtn1->setEnabled(false);
    LabelPage->setText("Printing . . .");
    m_job->start();
}

void TORPrint1::jobFinished(bool completed, const QString& error)
{
    if (m_job) {
        // finishedPrinting is queued, so run() may still be returning; wait() joins the thread
        // before deleteLater schedules the deletion.
        m_job->wait();
        m_job->deleteLater();
        m_job = nullptr;
    }
    OKBtn1->setEnabled(true);
    LabelPage->clear();
    // error is non-empty only when the printer could not be started; a cancelled job ends with
    // completed false and no message.
    if (!error.isEmpty())
        m_prompter.warn(this, uikit::kAppTitle, error);
    emit jobEnded(completed);
}

void TORPrint1::CancelBtnClick()
{
    if (m_job) {
        // The job stops before its next row; its end arrives as usual and frees it.
        m_job->cancel();
        m_job->wait();
    }
    // The dialog is only hidden, not destroyed, so showPrint can show it again.
    hide();
}

void TORPrint1::reject()
{
    // Escape and the window's close button come here, so they stop a job as Cancel does and hide
    // the dialog.
    CancelBtnClick();
}

} // namespace organizer
