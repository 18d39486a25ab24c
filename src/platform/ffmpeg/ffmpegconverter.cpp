/*
 * Runs one conversion at a time through the FFmpeg module on a worker thread, and reports on the
 * object's own thread. StartConversion checks the request, loads the module, reserves a temporary
 * file beside the target and starts the worker. The worker converts into that file, then renames
 * it over the target or deletes it. Progress, completion and early errors reach the object as
 * queued calls tagged with m_generation, so calls from a stopped or superseded run are dropped. A
 * shared Run holds what both sides read, so it lives until the worker and the object have both let
 * go of it.
 */
#include "platform/ffmpeg/ffmpegconverter.h"

#include "base/programmodule.h"

#include "platform/ffmpeg/convertmodule.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

ffmpegconvert::ConvertFn loadModule(QString* why)
{
    // The exported symbol is a getter that returns the conversion function, so the symbol is cast
    // to the getter's type and called.
    const auto entry = reinterpret_cast<ffmpegconvert::ConvertFn (*)()>(
        base::resolveProgramModule(QStringLiteral("lumora_media_ffmpeg.so"), "lumora_media_converter", nullptr));
    if (!entry && why)
        *why = QStringLiteral("Saving videos needs the program's FFmpeg module (lumora_media_ffmpeg.so), which was "
                              "not found beside the program.");
    return entry ? entry() : nullptr;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The same file, also through another name or a hard link.
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    // Device and inode together identify a file, so a symlink or hard link to the source is
    // caught; if either path cannot be stat'ed (usually a new target), the answer is false.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// What a file made the ordinary way would get: the mode of the file it replaces, or 0666
// less the process's umask (read without changing it, as other threads may be making files).
mode_t modeFor(const QString& target)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(target).constData(), &st) == 0)
        return st.st_mode & 07777;
    // Used when /proc/self/status cannot be read or has no Umask line.
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                mask = mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    return 0666 & ~mask;
}

} // namespace

// Shared by the worker and the object; committed and result are final before the worker queues
// finished, and the object reads them only after joining the worker.
struct FfmpegConverter::Run
{
    std::atomic<bool> cancel{false};
    ffmpegconvert::Request request;
    ffmpegconvert::Result result;
    QString target;
    mode_t mode = 0644;
    bool committed = false;
};

FfmpegConverter::FfmpegConverter(QObject* parent)
    : MediaConverter(parent)
{}

FfmpegConverter::~FfmpegConverter()
{
    StopConversion();
}

void FfmpegConverter::abortSoon(int code, const QString& reason)
{
    // The error is queued, so it arrives after StartConversion has returned, just like a failure
    // from the worker; it is dropped if the generation has moved on by then.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, code, reason] {
            if (generation == m_generation)
                Q_EMIT ErrorAbort(code, reason);
        },
        Qt::QueuedConnection);
}

void FfmpegConverter::StartConversion()
{
    // Returns before the generation changes, so the running conversion still reports.
    if (m_worker)
        return abortSoon(-EBUSY, QStringLiteral("A video is being saved already."));
    // A new generation for each start: calls still queued from an earlier run are ignored from
    // here on.
    ++m_generation;
    m_lastPercent = -1;
    if (m_source.isEmpty() || m_target.isEmpty())
        return abortSoon(-EINVAL, QStringLiteral("There is no file to save, or no name to save it under."));
    if (!QFileInfo(m_source).isFile())
        return abortSoon(-ENOENT, QStringLiteral("The file \"%1\" does not exist.").arg(m_source));
    // With an end set, it must lie after the start, with a negative start counted as 0: start -1
    // and end 0 is empty, while start 2 and end 5 is not.
    if (m_end >= 0 && m_end <= std::max(0.0, m_start))
        return abortSoon(-EINVAL, QStringLiteral("The selection is empty."));
    if (sameFile(m_source, m_target))
        return abortSoon(-EINVAL, QStringLiteral("A video cannot be saved over itself; choose another name."));
    QString why;
    const ffmpegconvert::ConvertFn convert = loadModule(&why);
    if (!convert)
        return abortSoon(-ENOENT, why);

    // A hidden name beside the target, on the same file system, so the final rename is atomic.
    const QFileInfo target(m_target);
    // For /videos/clip.avi the pattern is /videos/.clip.avi.XXXXXX.part; mkstemps fills in the six
    // X's and keeps the 5-character ".part" suffix.
    QByteArray pattern = QFile::encodeName(target.absolutePath() + "/." + target.fileName() + ".XXXXXX.part");
    // mkstemps creates the file exclusively; only the descriptor is closed, so the name stays
    // taken.
    const int fd = ::mkstemps(pattern.data(), 5);
    if (fd < 0) {
        const int error = errno;
        return abortSoon(-error, systemError(error));
    }
    ::close(fd);

    auto run = std::make_shared<Run>();
    run->target = target.absoluteFilePath();
    // Read now, before the rename replaces the target and its mode.
    run->mode = modeFor(run->target);
    run->request.source = m_source;
    run->request.output = QFile::decodeName(pattern);
    run->request.targetName = m_target;
    run->request.start = m_start;
    run->request.end = m_end;
    run->request.cancel = &run->cancel;
    const quint64 generation = m_generation;
    // Called on the worker thread; it only queues a call to progressed on the object's thread.
    run->request.progress = [this, generation](int percent) {
        QMetaObject::invokeMethod(
            this, [this, generation, percent] { progressed(generation, percent); }, Qt::QueuedConnection);
    };
    m_run = run;
    // run is captured by value, so the worker keeps it alive after finished has moved m_run out.
    m_worker = std::make_unique<std::thread>([this, run, convert, generation] {
        convert(run->request, run->result);
        const QByteArray temp = QFile::encodeName(run->request.output);
        // A cancelled run is discarded even if the module finished. chmod replaces the 0600 that
        // mkstemps gives the file.
        if (run->result.code == 0 && !run->cancel.load()) {
            ::chmod(temp.constData(), run->mode);
            if (::rename(temp.constData(), QFile::encodeName(run->target).constData()) == 0) {
                run->committed = true;
            } else {
                const int error = errno;
                run->result.code = -error;
                run->result.reason = systemError(error);
            }
        }
        // After a failure, a cancel or a failed rename, the temporary file is removed.
        if (!run->committed)
            ::unlink(temp.constData());
        // Queued last, once committed and result can no longer change.
        QMetaObject::invokeMethod(
            this, [this, generation] { finished(generation); }, Qt::QueuedConnection);
    });
}

void FfmpegConverter::StopConversion()
{
    if (!m_worker)
        return;
    m_run->cancel = true;
    // Blocks until the module has seen the cancel flag and returned, and the worker has renamed or
    // removed the file.
    m_worker->join();
    m_worker.reset();
    // A conversion that was complete before the stop still reports; any other is silent.
    if (!m_run->committed)
        ++m_generation;
}

void FfmpegConverter::progressed(quint64 generation, int percent)
{
    // Only a higher percentage from the current generation passes, so a late or repeated value
    // never moves progress back.
    if (generation != m_generation || percent <= m_lastPercent)
        return;
    m_lastPercent = percent;
    Q_EMIT Progress(percent);
}

void FfmpegConverter::finished(quint64 generation)
{
    if (generation != m_generation)
        return;
    // After StopConversion the worker is already joined and reset; otherwise this call was the
    // worker's last act, so the join returns at once.
    if (m_worker) {
        m_worker->join();
        m_worker.reset();
    }
    // Moving m_run out makes a second finished for the same generation find nothing and return.
    const std::shared_ptr<Run> run = std::move(m_run);
    if (!run)
        return;
    const ffmpegconvert::Result& r = run->result;
    if (run->committed) {
        m_outcome = {r.videoCopied, r.audioCopied, r.videoCodec, r.audioCodec};
        // Whatever the module last reported, a committed run shows 100 once before Complete.
        if (m_lastPercent < 100) {
            m_lastPercent = 100;
            Q_EMIT Progress(100);
        }
        Q_EMIT Complete();
    } else {
        // A run that was not committed but whose result has code 0 is reported as -EIO.
        Q_EMIT ErrorAbort(r.code ? r.code : -EIO, r.reason);
    }
}

} // namespace platform
