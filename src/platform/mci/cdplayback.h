#pragma once

#include <QElapsedTimer>
#include <QIODevice>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class QAudioSink;

namespace platform::mci {

class CdDisc;

// Plays sectors [from, to) of an audio CD. A reader thread keeps a couple of seconds read
// ahead (a drive may take a moment to spin up), and the sound goes to the system's audio output.
// A computer without one still runs the CD's clock, so the position moves as it would.
class CdPlayback : public QObject
{
    Q_OBJECT

public:
    CdPlayback(std::shared_ptr<CdDisc> disc, int from, int to, QObject* parent = nullptr);
    ~CdPlayback() override;

    void pause();
    void resume();
    bool paused() const { return m_paused; }
    // The sector being heard.
    int position() const;

Q_SIGNALS:
    // Reached `to`, or the disc could not be read (`error` then says so).
    void finished(const QString& error);

private:
    class Feed;
    qint64 take(char* data, qint64 max);
    void readAhead();
    void tick();
    void checkEnd();

    std::shared_ptr<CdDisc> m_disc;
    const int m_from;
    const int m_to;

    // Shared with the reader thread.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<char> m_buffer;
    bool m_readerDone = false;
    bool m_readFailed = false;
    std::atomic<bool> m_cancel{false};
    std::thread m_reader;

    Feed* m_feed = nullptr;
    QAudioSink* m_sink = nullptr;
    QTimer m_clock; // without an audio output
    QElapsedTimer m_sinceTick;
    std::atomic<qint64> m_consumed{0}; // bytes handed on
    bool m_paused = false;
    bool m_finished = false;
};

} // namespace platform::mci
