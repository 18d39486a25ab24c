#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace platform {

// The mail process as seen from the program: started on demand, fed lines on its standard
// input, read line by line from its standard output. Every wait watches a cancel handle and a
// deadline, so neither a stalled child nor a user's Stop is ever waited out. Used by one
// thread at a time; only cancel() may come from another.
class MailProcess
{
public:
    explicit MailProcess(QString program);
    ~MailProcess();
    MailProcess(const MailProcess&) = delete;
    MailProcess& operator=(const MailProcess&) = delete;

    enum class Outcome {
        Line,      // a whole line arrived
        Ended,     // the process closed its output: it crashed or exited
        TimedOut,  // nothing arrived in time
        Cancelled, // cancel() was called
        NotStarted // the program could not be started
    };

    // Starts the process unless it is running.
    bool ensureStarted(QString* error);
    // Writes one line (a '\n' is added).
    Outcome writeLine(const QByteArray& line, int timeoutMs);
    // The next line, without its '\n'.
    Outcome readLine(QByteArray* line, int timeoutMs);
    // Ends the process at once (SIGKILL) and reaps it.
    void kill();
    // How the last process ended: "crashed (signal 11)", "exited with code 1", ...
    QString endDescription() const { return m_ended; }

    // From any thread: the wait running now (or the next one) returns Cancelled.
    void cancel();
    // Forgets a cancel that came while nothing was running.
    void resetCancel();

private:
    Outcome waitFor(short events, int fd, int timeoutMs);
    void reap(bool force);

    QString m_program;
    pid_t m_pid = -1;
    int m_in = -1;  // our end of its standard input
    int m_out = -1; // our end of its standard output
    int m_cancel = -1;
    QByteArray m_buffer;
    QString m_ended;
};

} // namespace platform
