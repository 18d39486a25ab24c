#include "platform/sane/sanescanner.h"

#include "platform/sane/sanesession.h"

#include <QTimer>

namespace platform {

SaneScanner::SaneScanner(QObject* parent)
    : Scanner(parent)
    , m_cancel(std::make_unique<sane::CancelPoint>())
{
    m_thread.setObjectName("Scanner");
}

SaneScanner::~SaneScanner()
{
    if (!m_session)
        return;
    // A read in progress ends at the cancel; the session closes the device and ends SANE on
    // its own thread as the thread finishes.
    cancel();
    m_thread.quit();
    m_thread.wait();
}

sane::SaneSession* SaneScanner::session()
{
    if (m_session)
        return m_session;
    m_session = new sane::SaneSession(*m_cancel);
    m_session->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_session, &QObject::deleteLater);
    // Across threads: the signals arrive queued on this object's thread.
    connect(m_session, &sane::SaneSession::devicesListed, this, &Scanner::devicesListed);
    connect(m_session, &sane::SaneSession::optionsRead, this, &Scanner::optionsRead);
    connect(m_session, &sane::SaneSession::pageStarted, this, &Scanner::pageStarted);
    connect(m_session, &sane::SaneSession::pageProgress, this, &Scanner::pageProgress);
    connect(m_session, &sane::SaneSession::pageScanned, this, &Scanner::pageScanned);
    connect(m_session, &sane::SaneSession::scanFinished, this, &Scanner::scanFinished);
    m_thread.start();
    return m_session;
}

void SaneScanner::listDevices()
{
    sane::SaneSession* s = session();
    QMetaObject::invokeMethod(
        s, [s] { s->listDevices(); }, Qt::QueuedConnection);
}

void SaneScanner::readOptions(const QString& device, const ScanSettings& settings)
{
    sane::SaneSession* s = session();
    QMetaObject::invokeMethod(
        s, [s, device, settings] { s->readOptions(device, settings); }, Qt::QueuedConnection);
}

void SaneScanner::scan(const QString& device, const ScanSettings& settings)
{
    sane::SaneSession* s = session();
    // A cancel from now on is meant for this scan.
    m_cancel->requested = false;
    QMetaObject::invokeMethod(
        s, [s, device, settings] { s->scan(device, settings); }, Qt::QueuedConnection);
}

void SaneScanner::cancel()
{
    if (m_cancel->cancel())
        return;
    // The device's reader was still starting: tell the device once it has settled, unless the
    // scanner thread has acted on the request by then.
    QTimer::singleShot(sane::CancelPoint::kSettle, this, [this] {
        if (m_cancel->requested)
            m_cancel->cancel();
    });
}

} // namespace platform
