#pragma once

#include "platform/api/scanner.h"

#include <QThread>
#include <memory>

namespace platform::sane {
class SaneSession;
struct CancelPoint;
} // namespace platform::sane

namespace platform {

// Scanners and cameras through SANE (libsane). All SANE calls run on one scanner thread of
// this object's own, started with the first request; only a cancel reaches SANE from the
// caller's thread. SANE itself starts on the first request and ends when this object goes.
// SANE is process-wide: make one at a time.
class SaneScanner : public Scanner
{
    Q_OBJECT
public:
    explicit SaneScanner(QObject* parent = nullptr);
    ~SaneScanner() override;

    void listDevices() override;
    void readOptions(const QString& device, const ScanSettings& settings) override;
    void scan(const QString& device, const ScanSettings& settings) override;
    void cancel() override;

private:
    sane::SaneSession* session();

    std::unique_ptr<sane::CancelPoint> m_cancel;
    QThread m_thread;
    sane::SaneSession* m_session = nullptr; // lives on m_thread; deleted there when it ends
};

} // namespace platform
