/*
 * Drives a scanner through a dialog entirely by signals: start lists devices, the list fills the
 * device combo, and each combo change asks for that device's options, which refill the source,
 * mode and resolution combos. Scan starts a run whose page, progress and finish signals move the
 * bar and reach the onPage and onFinished callbacks. Shared flags gate stale signals: m_listing
 * accepts only a listing this window asked for, m_filling silences combo handlers while the code
 * refills them, m_pendingOptions keeps only the newest options answer, and m_scanning and
 * m_refused drop page signals outside a run or after a refused page.
 */
#include "shell/ui/acquire.h"

#include "shell/model/scanchoices.h"
#include "uikit/colorroutine.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// Selects `current`, falling back to the first row when it is absent (indexOf gives -1). With one
// value or none the combo is disabled, as there is nothing to choose.
void fill(QComboBox* combo, const QStringList& values, const QString& current)
{
    combo->clear();
    combo->addItems(values);
    combo->setCurrentIndex(std::max(0, int(values.indexOf(current))));
    combo->setEnabled(values.size() > 1);
}

} // namespace

TAcquire1::TAcquire1(core::TGlobals& g, platform::Scanner& scanner, QWidget* parent)
    : QDialog(parent)
    , m_g(g)
    , m_scanner(scanner)
{
    setObjectName("Acquire1");
    setWindowTitle("Acquire Files from Camera or Scanner");
    auto* frame = uikit::addDialogFrame(this);
    auto* layout = new QVBoxLayout(frame);
    StatusLabel = new QLabel(frame);
    StatusLabel->setObjectName("StatusLabel");
    layout->addWidget(StatusLabel);
    auto* form = new QFormLayout;
    auto combo = [frame](const char* name) {
        auto* c = new QComboBox(frame);
        c->setObjectName(name);
        c->setMinimumWidth(260);
        return c;
    };
    CMBDEVICE = combo("CMBDEVICE");
    CMBSOURCE = combo("CMBSOURCE");
    CMBMODE = combo("CMBMODE");
    CMBRESOLUTION = combo("CMBRESOLUTION");
    form->addRow("Scanner or Camera:", CMBDEVICE);
    form->addRow("Source:", CMBSOURCE);
    form->addRow("Mode:", CMBMODE);
    form->addRow("Resolution (DPI):", CMBRESOLUTION);
    layout->addLayout(form);
    ProgressBar1 = new QProgressBar(frame);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    layout->addWidget(ProgressBar1);
    layout->addLayout(uikit::addButtonRow(frame, {{&ScanBtn, "ScanBtn", "Scan", "Scan with these Settings"},
                                                  {&StopBtn, "StopBtn", "Stop", "Stop Scanning"},
                                                  {&CancelBtn, "CancelBtn", "Cancel", "Close without Scanning"}}));

    connect(&m_scanner, &platform::Scanner::devicesListed, this, &TAcquire1::devicesListed);
    connect(&m_scanner, &platform::Scanner::optionsRead, this, &TAcquire1::optionsRead);
    // Page signals are dropped outside a run; the zero-based index means the first page reads
    // "Scanning page 1...".
    connect(&m_scanner, &platform::Scanner::pageStarted, this, [this](int index) {
        if (!m_scanning)
            return;
        StatusLabel->setText(QString("Scanning page %1...").arg(index + 1));
        ProgressBar1->setValue(0);
    });
    connect(&m_scanner, &platform::Scanner::pageProgress, this, [this](int, int percent) {
        if (m_scanning)
            ProgressBar1->setValue(percent);
    });
    connect(&m_scanner, &platform::Scanner::pageScanned, this, [this](const platform::ScannedPage& page) {
        // After a page that could not be kept, pages the scanner had already read would meet
        // the same fault: the run ends with the one page on show.
        if (!m_scanning || m_refused)
            return;
        ProgressBar1->setValue(100);
        // With no onPage every page is accepted; a false result cancels the scanner, and later
        // pages of the run are ignored.
        if (onPage && !onPage(page)) {
            m_refused = true;
            m_scanner.cancel();
        }
    });
    connect(&m_scanner, &platform::Scanner::scanFinished, this, &TAcquire1::scanFinished);
    // m_filling keeps the code's own refills from starting a new options read.
    connect(CMBDEVICE, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            askOptions();
    });
    // A new source or mode may change what the device allows for the others.
    for (QComboBox* c : {CMBSOURCE, CMBMODE})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filling)
                askOptions();
        });
    connect(ScanBtn, &QPushButton::clicked, this, &TAcquire1::ScanBtnClick);
    connect(StopBtn, &QPushButton::clicked, this, &TAcquire1::StopBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TAcquire1::reject);
}

void TAcquire1::showEvent(QShowEvent* event)
{
    uikit::applyDialogColors(this, m_g);
    QDialog::showEvent(event);
}

void TAcquire1::start(const QString& device)
{
    m_preferred = device;
    // Clearing fires currentIndexChanged; m_filling keeps those changes from asking options of an
    // empty device.
    m_filling = true;
    for (QComboBox* c : {CMBDEVICE, CMBSOURCE, CMBMODE, CMBRESOLUTION})
        c->clear();
    m_filling = false;
    ProgressBar1->setValue(0);
    StatusLabel->setText("Looking for Scanners...");
    setBusy(false);
    // setBusy(false) enables Scan, so it is switched off again until an options answer arrives.
    ScanBtn->setEnabled(false);
    m_listing = true;
    // open() shows the dialog window-modal without blocking; the listing's answer arrives later
    // through devicesListed.
    open();
    m_scanner.listDevices();
}

QString TAcquire1::device() const
{
    // The item data holds the device name; the visible text also carries vendor and model.
    return CMBDEVICE->currentData().toString();
}

void TAcquire1::devicesListed(const QList<platform::ScannerDevice>& devices, const QString& error)
{
    if (!m_listing)
        return; // Select Source asked
    // Cleared before use, so a second listing signal is ignored.
    m_listing = false;
    // The dialog is closed first, then onNoDevice receives the scanner's error text, which may be
    // empty.
    if (devices.isEmpty()) {
        done(QDialog::Rejected);
        if (onNoDevice)
            onNoDevice(error);
        return;
    }
    m_filling = true;
    for (const platform::ScannerDevice& d : devices)
        CMBDEVICE->addItem(d.vendor + " " + d.model + " (" + d.name + ")", d.name);
    // findData gives -1 when the preferred device is not listed, so the first device is chosen.
    CMBDEVICE->setCurrentIndex(std::max(0, CMBDEVICE->findData(m_preferred)));
    m_filling = false;
    askOptions();
}

platform::ScanSettings TAcquire1::settings() const
{
    platform::ScanSettings s;
    s.source = CMBSOURCE->currentText();
    s.mode = CMBMODE->currentText();
    s.resolution = CMBRESOLUTION->currentData().toInt();
    return s;
}

void TAcquire1::askOptions()
{
    // Each request is counted so optionsRead can tell the newest answer from earlier ones.
    ++m_pendingOptions;
    ScanBtn->setEnabled(false);
    StatusLabel->setText("Reading the settings of " + CMBDEVICE->currentText() + "...");
    m_scanner.readOptions(device(), settings());
}

// Example: two reads in flight leave the count at 2; the first answer drops it to 1 and is
// ignored, the second drops it to 0 and is used. An answer for a device no longer selected is
// ignored, and one arriving after reject reset the count finds 0 and is dropped.
void TAcquire1::optionsRead(const QString& device, const platform::ScannerOptions& o, const QString& error)
{
    if (m_pendingOptions == 0)
        return;
    // Only the answer to the latest question counts.
    if (--m_pendingOptions > 0 || device != this->device())
        return;
    m_filling = true;
    fill(CMBSOURCE, o.sources, o.source);
    fill(CMBMODE, o.modes, o.mode);
    CMBRESOLUTION->clear();
    for (const int dpi : resolutionChoices(o))
        CMBRESOLUTION->addItem(QString::number(dpi), dpi);
    CMBRESOLUTION->setCurrentIndex(std::max(0, CMBRESOLUTION->findData(o.resolution)));
    CMBRESOLUTION->setEnabled(CMBRESOLUTION->count() > 1);
    m_filling = false;
    // Scan is enabled even after an error, with the message in the status line.
    StatusLabel->setText(error.isEmpty() ? QStringLiteral("Ready to scan.") : "Error: " + error);
    ScanBtn->setEnabled(true);
    Q_EMIT ready();
}

// Stop is hidden as well as disabled outside a run, so only Cancel shows then.
void TAcquire1::setBusy(bool busy)
{
    m_scanning = busy;
    for (QWidget* w :
         {static_cast<QWidget*>(CMBDEVICE), static_cast<QWidget*>(CMBSOURCE), static_cast<QWidget*>(CMBMODE),
          static_cast<QWidget*>(CMBRESOLUTION), static_cast<QWidget*>(ScanBtn)})
        w->setEnabled(!busy);
    StopBtn->setEnabled(busy);
    StopBtn->setVisible(busy);
}

void TAcquire1::ScanBtnClick()
{
    // Guards against a second run and against scanning with an empty device list.
    if (m_scanning || device().isEmpty())
        return;
    setBusy(true);
    m_refused = false;
    ProgressBar1->setValue(0);
    StatusLabel->setText("Starting the scanner...");
    m_scanner.scan(device(), settings());
}

void TAcquire1::StopBtnClick()
{
    if (!m_scanning)
        return;
    StatusLabel->setText("Stopping...");
    StopBtn->setEnabled(false);
    // Stop does not end the run here; the dialog waits for the scanner's scanFinished.
    m_scanner.cancel();
}

// Escape and the Cancel button both come here. Outside a run, pending listing and options answers
// are invalidated before closing, and onFinished reports a Stopped outcome with scanned false.
void TAcquire1::reject()
{
    if (m_scanning) {
        // The run ends as soon as the scanner stops; pages already saved stay.
        StopBtnClick();
        return;
    }
    m_listing = false;
    m_pendingOptions = 0;
    QDialog::reject();
    if (onFinished)
        onFinished({platform::ScanOutcome::Stopped, 0, {}}, false);
}

// A failed run closes the dialog as rejected, any other end as accepted; onFinished then runs with
// the dialog already closed.
void TAcquire1::scanFinished(const platform::ScanOutcome& outcome)
{
    if (!m_scanning)
        return;
    setBusy(false);
    done(outcome.end == platform::ScanOutcome::Failed ? QDialog::Rejected : QDialog::Accepted);
    if (onFinished)
        onFinished(outcome, true);
}

} // namespace shell
