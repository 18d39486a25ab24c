#pragma once

#include "platform/api/scanner.h"

#include <QHash>
#include <QObject>
#include <atomic>
#include <mutex>
#include <sane/sane.h>

namespace platform::sane {

// What the scanner thread and the threads that may cancel share. The handle being read from
// is only ever cancelled under the lock, so a cancel never reaches a closed handle.
struct CancelPoint
{
    std::atomic<bool> requested{false};
    std::mutex lock;
    SANE_Handle active = nullptr; // guarded by lock

    void cancel();
};

// Everything that talks to SANE, living on the scanner thread: sane_init on the first
// request, sane_exit when it is destroyed (which happens on that thread too). Keeps one
// device open between requests.
class SaneSession : public QObject
{
    Q_OBJECT
public:
    explicit SaneSession(CancelPoint& cancel);
    ~SaneSession() override;

    void listDevices();
    void readOptions(const QString& device, const platform::ScanSettings& settings);
    void scan(const QString& device, const platform::ScanSettings& settings);

Q_SIGNALS:
    void devicesListed(const QList<platform::ScannerDevice>& devices, const QString& error);
    void optionsRead(const QString& device, const platform::ScannerOptions& options, const QString& error);
    void pageStarted(int index);
    void pageProgress(int index, int percent);
    void pageScanned(const platform::ScannedPage& page);
    void scanFinished(const platform::ScanOutcome& outcome);

private:
    SANE_Status init();
    SANE_Status open(const QString& device);
    void close();
    // The option's number, 0 when the device has no such option.
    int optionIndex(const QString& name);
    // Sets an option from a bool, number or text. Inactive or missing options are left alone
    // (false, with the reason) so that a device without them still scans.
    bool setOption(const QString& name, const QVariant& value, QString* error);
    bool applySettings(const platform::ScanSettings& settings, QString* error);
    platform::ScannerOptions describe();
    QString stringValue(int index);
    int resolutionValue();
    bool feederSelected();
    // Reads one page (all its frames). Returns the SANE status that ended it; GOOD with a
    // page, or an error text for a page refused for its size or form.
    SANE_Status readPage(int index, platform::ScannedPage& page, QString* error);

    CancelPoint& m_cancel;
    bool m_initialized = false;
    SANE_Handle m_handle = nullptr;
    QString m_device;
    QHash<QString, int> m_options;
    bool m_optionsStale = true;
};

} // namespace platform::sane
