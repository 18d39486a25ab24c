#pragma once

#include "platform/api/scanner.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace core {
struct TGlobals;
}

namespace shell {

// "Twain Acquire Files from Camera or Scanner": SANE devices bring no dialog of their own, so
// this is it: device, source, mode and resolution as the device allows them, Scan and Cancel, a
// progress bar per page and Stop while scanning. Everything the scanner does arrives by signal;
// the window never waits on it.
class TAcquire1 : public QDialog
{
    Q_OBJECT
public:
    TAcquire1(core::TGlobals& g, platform::Scanner& scanner, QWidget* parent = nullptr);

    // Shows the window (not blocking), lists the devices and preselects `device` when listed.
    void start(const QString& device);
    bool scanning() const { return m_scanning; }
    platform::ScanSettings settings() const;

    // Each page as it arrives; false stops the run.
    std::function<bool(const platform::ScannedPage& page)> onPage;
    // The run ended (done, stopped, failed) or the window was closed without scanning
    // (`scanned` false); the window is hidden by then.
    std::function<void(const platform::ScanOutcome& outcome, bool scanned)> onFinished;
    // Listing found nothing (`error`: SANE's text when listing failed); the window closes.
    std::function<void(const QString& error)> onNoDevice;

    QLabel* StatusLabel = nullptr;
    QComboBox* CMBDEVICE = nullptr;
    QComboBox* CMBSOURCE = nullptr;
    QComboBox* CMBMODE = nullptr;
    QComboBox* CMBRESOLUTION = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* ScanBtn = nullptr;
    QPushButton* StopBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

Q_SIGNALS:
    // The device's options are on show and Scan can be pressed.
    void ready();

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void devicesListed(const QList<platform::ScannerDevice>& devices, const QString& error);
    void optionsRead(const QString& device, const platform::ScannerOptions& options, const QString& error);
    void askOptions();
    void ScanBtnClick();
    void StopBtnClick();
    void scanFinished(const platform::ScanOutcome& outcome);
    void setBusy(bool busy);
    QString device() const;

    core::TGlobals& m_g;
    platform::Scanner& m_scanner;
    QString m_preferred;
    bool m_listing = false;
    bool m_filling = false;
    bool m_scanning = false;
    bool m_refused = false; // a page of this run could not be kept
    int m_pendingOptions = 0;
};

} // namespace shell
