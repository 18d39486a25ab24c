/*
 * Owns one child process spawned from a program path and talks to it through two non-blocking
 * pipes: its standard input for request lines and its standard output for reply lines. Every wait
 * polls the pipe together with an eventfd, so cancel() ends a current or later wait at once until
 * resetCancel() clears it. reap() waits for the child, records how it ended, closes both pipes and
 * drops buffered output. After that, ensureStarted() spawns a fresh child on next use.
 */
#include "platform/mailprocess/mailprocess.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

// The child is spawned with this process's environment.
extern char** environ;

namespace platform {

// EFD_NONBLOCK lets resetCancel's read return at once when no cancel is pending.
MailProcess::MailProcess(QString program)
    : m_program(std::move(program))
    , m_cancel(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{}

MailProcess::~MailProcess()
{
    if (m_pid > 0) {
        // Closing its input asks it to finish; a child that does not go at once is killed.
        ::close(m_in);
        m_in = -1;
        int status = 0;
        // Up to 50 checks 10 ms apart, about half a second, before the child is killed.
        for (int i = 0; i < 50 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            ::usleep(10000);
        if (::waitpid(m_pid, &status, WNOHANG) == 0)
            kill();
        else
            m_pid = -1;
    }
    if (m_in >= 0)
        ::close(m_in);
    if (m_out >= 0)
        ::close(m_out);
    if (m_cancel >= 0)
        ::close(m_cancel);
}

bool MailProcess::ensureStarted(QString* error)
{
    if (m_pid > 0)
        return true;
    int in[2], out[2];
    // O_CLOEXEC keeps the pipe ends out of the child except for the two dup2'd onto its standard
    // input and output.
    if (::pipe2(in, O_CLOEXEC) != 0)
        return *error = QString("The mail process could not be started: %1").arg(strerror(errno)), false;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return *error = QString("The mail process could not be started: %1").arg(strerror(errno)), false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const QByteArray path = QFile::encodeName(m_program);
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};
    pid_t pid = -1;
    // posix_spawn does not search PATH, so m_program must be a path to the program.
    const int rc = ::posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        *error = QString("The mail program %1 could not be started: %2").arg(m_program, strerror(rc));
        return false;
    }
    m_pid = pid;
    m_in = in[1];
    m_out = out[0];
    ::fcntl(m_in, F_SETFL, O_NONBLOCK);
    ::fcntl(m_out, F_SETFL, O_NONBLOCK);
    // Drops output and the end description left by an earlier child.
    m_buffer.clear();
    m_ended.clear();
    return true;
}

MailProcess::Outcome MailProcess::waitFor(short events, int fd, int timeoutMs)
{
    pollfd fds[2] = {{fd, events, 0}, {m_cancel, POLLIN, 0}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The time left is worked out again on each pass, so a poll interrupted by a signal does
        // not restart the full timeout.
        if (left.count() <= 0)
            return Outcome::TimedOut;
        const int n = ::poll(fds, 2, int(left.count()));
        if (n < 0 && errno == EINTR)
            continue;
        // The eventfd is not read here, so a cancel wins over readiness and keeps ending every
        // wait until resetCancel.
        if (fds[1].revents & POLLIN)
            return Outcome::Cancelled;
        // A poll that returns 0 loops back, and the deadline check then reports the timeout.
        if (n > 0)
            return Outcome::Line; // ready (the caller reads or writes and sees what happened)
    }
}

MailProcess::Outcome MailProcess::writeLine(const QByteArray& line, int timeoutMs)
{
    if (m_pid <= 0)
        return Outcome::NotStarted;
    const QByteArray bytes = line + '\n';
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_in, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            const Outcome o = waitFor(POLLOUT, m_in, timeoutMs);
            if (o != Outcome::Line)
                return o;
            continue;
        }
        // Any other write failure is taken to mean the child has gone; it is reaped without a
        // signal.
        reap(false);
        return Outcome::Ended; // EPIPE: it is gone
    }
    return Outcome::Line;
}

MailProcess::Outcome MailProcess::readLine(QByteArray* line, int timeoutMs)
{
    if (m_pid <= 0)
        return Outcome::NotStarted;
    // One deadline covers the whole call, however many partial reads it takes to complete a line.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n');
        // A single read may bring several lines, so buffered lines are handed out before reading
        // again.
        if (end >= 0) {
            *line = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            return Outcome::Line;
        }
        char chunk[65536];
        const ssize_t n = ::read(m_out, chunk, sizeof chunk);
        if (n > 0) {
            m_buffer.append(chunk, n);
            continue;
        }
        if (n == 0) {
            reap(false);
            return Outcome::Ended;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN) {
            reap(true);
            return Outcome::Ended;
        }
        const int left = int(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        // A deadline already passed gives 0, and waitFor then reports TimedOut at once.
        const Outcome o = waitFor(POLLIN, m_out, std::max(0, left));
        if (o != Outcome::Line)
            return o;
    }
}

void MailProcess::kill()
{
    reap(true);
}

void MailProcess::reap(bool force)
{
    if (m_pid <= 0)
        return;
    if (force)
        ::kill(m_pid, SIGKILL);
    int status = 0;
    // Blocks until the child ends, retrying when a signal interrupts the wait.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        m_ended = force ? QString("was stopped") : QString("crashed (signal %1)").arg(WTERMSIG(status));
    else
        m_ended = QString("exited with code %1").arg(WEXITSTATUS(status));
    m_pid = -1;
    ::close(m_in);
    ::close(m_out);
    m_in = m_out = -1;
    m_buffer.clear();
}

void MailProcess::cancel()
{
    const uint64_t one = 1;
    // Adds 1 to the eventfd counter, which keeps it readable until resetCancel reads it.
    [[maybe_unused]] const ssize_t n = ::write(m_cancel, &one, sizeof one);
}

void MailProcess::resetCancel()
{
    uint64_t value = 0;
    // Reading sets the counter back to zero; with nothing pending, the read simply fails with
    // EAGAIN.
    [[maybe_unused]] const ssize_t n = ::read(m_cancel, &value, sizeof value);
}

} // namespace platform
