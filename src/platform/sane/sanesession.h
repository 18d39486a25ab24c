#pragma once

#include "platform/api/scanner.h"

#include <QHash>
#include <QObject>
#include <atomic>
#include <chrono>
#include <mutex>
#include <sane/sane.h>

namespace platform::sane {

// What the scanner thread and the threads that may cancel share. The handle being read from
// is only ever cancelled under the lock, so a cancel never reaches a closed handle.
//
// Backends built on SANE's reader threads (the test backend among them) end the reader with an
// asynchronous thread cancel. One that lands while the reader allocates leaves the allocator
// locked and hangs the process; the reader allocates as it starts and as it finishes. So a cancel
// waits until the reader of the current pass has had `kSettle` to start, and the last bytes of a
// pass are read only once the reader has had a moment to finish.
struct CancelPoint
{
    static constexpr std::chrono::milliseconds kSettle{50};

    std::atomic<bool> requested{false};
    std::mutex lock;
    SANE_Handle active = nullptr;                    // guarded by lock
    std::chrono::steady_clock::time_point startedAt; // guarded by lock: the latest sane_start

    // Asks the running scan to stop. True when the device was told (or nothing runs); false
    // when its reader is still starting: the scanner thread acts on the request at its next
    // read, or a later call tells the device.
    bool cancel();
    // The scanner thread: a pass started on `handle`; the pass ended.
    void begin(SANE_Handle handle);
    void end();
    // The scanner thread: waits until the latest reader had time to start.
    void settle();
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
