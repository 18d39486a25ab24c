/*
 * Shows the device list: start clears the list, disables OK, opens the window without blocking and
 * asks the shared scanner to list devices. The reply arrives through the devicesListed signal,
 * which fills the list and preselects the kept device, or closes the window and calls onNoDevice
 * when nothing is found. OK writes the selected device name with writeScannerChoice and accepts.
 */
#include "shell/ui/selectsource.h"

#include "shell/model/acquiredpages.h"
#include "uikit/colorroutine.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace shell {

TSelectSource1::TSelectSource1(core::TGlobals& g, platform::Scanner& scanner, QWidget* parent)
    : QDialog(parent)
    , m_g(g)
    , m_scanner(scanner)
{
    setObjectName("SelectSource1");
    setWindowTitle("Select Source");
    auto* frame = uikit::addDialogFrame(this);
    auto* layout = new QVBoxLayout(frame);
    StatusLabel = new QLabel(frame);
    StatusLabel->setObjectName("StatusLabel");
    layout->addWidget(StatusLabel);
    ListBox1 = new QListWidget(frame);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setMinimumSize(360, 160);
    layout->addWidget(ListBox1);
    layout->addLayout(uikit::addButtonRow(frame, {{&OKBtn1, "OKBtn1", "OK", "Use the Selected Scanner or Camera"},
                                                  {&CancelBtn1, "CancelBtn1", "Cancel", "Keep the Earlier Choice"}}));
    // The scanner is shared with the Acquire window, so this slot can also receive replies to that
    // window's requests; m_listing filters them.
    connect(&m_scanner, &platform::Scanner::devicesListed, this, &TSelectSource1::devicesListed);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TSelectSource1::OKBtn1Click);
    connect(OKBtn1, &QPushButton::clicked, this, &TSelectSource1::OKBtn1Click);
    connect(CancelBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TSelectSource1::showEvent(QShowEvent* event)
{
    // Colours are applied at every show, so changes made in the settings dialog appear the next
    // time this window opens.
    uikit::applyDialogColors(this, m_g);
    QDialog::showEvent(event);
}

void TSelectSource1::start()
{
    ListBox1->clear();
    // OK stays disabled until the list arrives, so nothing can be chosen from an empty list.
    OKBtn1->setEnabled(false);
    StatusLabel->setText("Looking for Scanners...");
    // Set before the request, so that only a reply to this window's own request is taken.
    m_listing = true;
    open();
    m_scanner.listDevices();
}

void TSelectSource1::devicesListed(const QList<platform::ScannerDevice>& devices, const QString& error)
{
    if (!m_listing)
        return; // the Acquire window asked
    m_listing = false;
    // The window closes before the callback runs; error may be empty when listing simply found
    // nothing.
    if (devices.isEmpty()) {
        reject();
        if (onNoDevice)
            onNoDevice(error);
        return;
    }
    const QString kept = readScannerChoice(m_g.ProgramFolder);
    for (const platform::ScannerDevice& d : devices) {
        auto* item = new QListWidgetItem(d.vendor + " " + d.model + "\n    " + d.name, ListBox1);
        // The device name is kept apart from the visible text, which also carries vendor and
        // model.
        item->setData(Qt::UserRole, d.name);
        // The first item is selected as soon as it is added, and an item whose name matches the
        // kept one takes over: with A, B, C and B kept, B ends selected; with nothing matching, A
        // stays.
        if (d.name == kept || ListBox1->count() == 1)
            ListBox1->setCurrentItem(item);
    }
    StatusLabel->setText("Select the Scanner or Camera to use:");
    OKBtn1->setEnabled(true);
}

QString TSelectSource1::chosenDevice() const
{
    const QListWidgetItem* item = ListBox1->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TSelectSource1::OKBtn1Click()
{
    const QString device = chosenDevice();
    // With no current item, OK does nothing and the window stays open.
    if (device.isEmpty())
        return;
    // A failed write is reported, yet the window still accepts, and the choice is lost once the
    // window closes.
    if (!writeScannerChoice(m_g.ProgramFolder, device) && onNotKept)
        onNotKept(scannerIniPath(m_g.ProgramFolder));
    accept();
}

} // namespace shell
