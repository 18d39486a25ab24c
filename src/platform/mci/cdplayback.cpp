/*
 * Plays a sector range of a CD. A reader thread fills a byte queue from the disc, and on the main
 * thread either a QAudioSink pulls from that queue through Feed, or a 40 ms timer drains it at the
 * disc's rate. The queue, the done and failed flags and the condition variable are shared under
 * m_mutex. take wakes the reader whenever room appears, and checkEnd emits finished once after the
 * reader is done and the queue is empty.
 */
#include "platform/mci/cdplayback.h"

#include "platform/mci/cddisc.h"
#include "platform/qtmultimedia/multimediasetup.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <vector>

namespace platform::mci {

namespace {

constexpr int kChunkSectors = 15;                        // a fifth of a second a read
// 2 × 75 × 2352 = 352,800 bytes. The reader waits while the queue holds this much, so the queue
// stays below it plus one chunk.
constexpr size_t kAhead = 2 * 75 * size_t(kSectorBytes); // two seconds read ahead
// 75 × 2352 = 176,400 bytes of audio each second.
constexpr int kBytesPerSecond = 75 * kSectorBytes;

} // namespace

// What the audio output pulls from: the bytes the reader has put by.
class CdPlayback::Feed : public QIODevice
{
public:
    explicit Feed(CdPlayback* owner)
        : m_owner(owner)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        std::lock_guard lock(m_owner->m_mutex);
        // Adds whatever QIODevice itself has buffered on top of the queue, so the sink sees every
        // byte it can still read.
        return qint64(m_owner->m_buffer.size()) + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 max) override { return m_owner->take(data, max); }
    // The device was opened read-only, so writes are refused.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    CdPlayback* m_owner;
};

CdPlayback::CdPlayback(std::shared_ptr<CdDisc> disc, int from, int to, QObject* parent)
    : QObject(parent)
    , m_disc(std::move(disc))
    , m_from(from)
    , m_to(to)
{
    // Made before the reader starts, because readAhead posts readyRead on m_feed.
    m_feed = new Feed(this);
    m_feed->setParent(this);
    m_reader = std::thread([this] { readAhead(); });
    qtmm::prepareQtMultimedia();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    // If there is no output device, the format is not supported or start reports an error, the
    // sink is dropped and the timer below takes its place.
    if (!device.isNull() && device.isFormatSupported(format)) {
        m_sink = new QAudioSink(device, format, this);
        connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            // The sink goes idle when the queue runs dry, so this is where the end of playback is
            // noticed.
            if (state == QAudio::IdleState)
                checkEnd();
        });
        m_sink->start(m_feed);
        if (m_sink->error() == QAudio::NoError)
            return;
        delete m_sink;
        m_sink = nullptr;
    }
    m_clock.setInterval(40);
    connect(&m_clock, &QTimer::timeout, this, &CdPlayback::tick);
    m_sinceTick.start();
    m_clock.start();
}

CdPlayback::~CdPlayback()
{
    // Setting the flag and then notifying wakes a reader blocked on a full queue, so join cannot
    // wait forever. The reader stops at its next loop check.
    m_cancel = true;
    m_wake.notify_all();
    if (m_sink)
        m_sink->stop();
    m_reader.join();
}

qint64 CdPlayback::take(char* data, qint64 max)
{
    std::lock_guard lock(m_mutex);
    const qint64 n = std::min<qint64>(max, qint64(m_buffer.size()));
    std::copy_n(m_buffer.begin(), n, data);
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + n);
    // The count of bytes handed on is what position() converts into sectors.
    m_consumed += n;
    // Freed room may release a reader that is waiting for the queue to drop below kAhead.
    m_wake.notify_all();
    return n;
}

void CdPlayback::readAhead()
{
    std::vector<char> chunk(size_t(kChunkSectors) * kSectorBytes);
    for (int sector = m_from; sector < m_to && !m_cancel;) {
        // The last chunk may be shorter. For example, sectors 0 to 20 are read as 15 and then 5.
        const int count = std::min(kChunkSectors, m_to - sector);
        if (!m_disc->readSectors(sector, count, chunk.data())) {
            std::lock_guard lock(m_mutex);
            // The loop ends on a failure, but m_readerDone is still set below, so checkEnd reports
            // the error once the queued audio has played out.
            m_readFailed = true;
            break;
        }
        sector += count;
        {
            std::unique_lock lock(m_mutex);
            // The sector is read before this wait, so up to one chunk stays in hand while the
            // queue is full.
            m_wake.wait(lock, [this] { return m_cancel || m_buffer.size() < kAhead; });
            m_buffer.insert(m_buffer.end(), chunk.begin(), chunk.begin() + size_t(count) * kSectorBytes);
        }
        // An audio output that ran dry (a slow drive) starts pulling again.
        QMetaObject::invokeMethod(
            m_feed, [feed = m_feed] { Q_EMIT feed->readyRead(); }, Qt::QueuedConnection);
    }
    std::lock_guard lock(m_mutex);
    m_readerDone = true;
}

void CdPlayback::tick()
{
    // Without an audio output the sound is let go at the pace a drive plays it.
    const qint64 ms = m_sinceTick.restart();
    // Masking off the low two bits keeps whole 4-byte stereo frames. 40 ms gives 40 × 176,400 /
    // 1000 = 7,056 bytes.
    std::vector<char> scratch(size_t(ms * kBytesPerSecond / 1000) & ~size_t(3));
    take(scratch.data(), qint64(scratch.size()));
    checkEnd();
}

void CdPlayback::checkEnd()
{
    bool end = false;
    bool failed = false;
    {
        std::lock_guard lock(m_mutex);
        end = m_readerDone && m_buffer.empty();
        failed = m_readFailed;
    }
    // m_finished makes finished fire at most once, whether the call comes from the sink idling or
    // from the timer.
    if (!end || m_finished)
        return;
    m_finished = true;
    m_clock.stop();
    Q_EMIT finished(failed ? QStringLiteral("The CD could not be read.") : QString());
}

void CdPlayback::pause()
{
    m_paused = true;
    if (m_sink)
        m_sink->suspend();
    // In timer mode, stopping the clock stops consumption, so the position holds still.
    m_clock.stop();
}

void CdPlayback::resume()
{
    m_paused = false;
    if (m_sink) {
        m_sink->resume();
    } else if (!m_finished) {
        // Restarting the elapsed timer keeps the first tick after the pause from throwing away the
        // paused time as if it had played.
        m_sinceTick.restart();
        m_clock.start();
    }
}

int CdPlayback::position() const
{
    // Sectors from the bytes taken so far, capped at m_to. For example, 23,520 bytes from sector
    // 100 gives 110.
    return std::min(m_to, m_from + int(m_consumed / kSectorBytes));
}

} // namespace platform::mci
