/*
 * Copies, renames and moves single files with POSIX calls so that a target is never left half
 * written and, for the no-replace operations, never overwritten. Every copy goes through
 * copyToTemporary, which writes a hidden file in the target's folder; copyFileReplacing then
 * renames it over the target, while moveFileNoReplace gives it the target's name through
 * renameNoReplace and removes the source only afterwards. Moves first try renameNoReplace on the
 * source itself and copy only when it reports another filesystem. Results are built by done or
 * failed.
 */
#include "core/fileops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace core {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

FileOpResult done()
{
    FileOpResult r;
    r.ok = true;
    return r;
}

// ok stays false, so every result built here is a failure.
FileOpResult failed(const QString& error)
{
    FileOpResult r;
    r.error = error;
    return r;
}

QString reason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// An open descriptor closed on every way out.
struct Fd
{
    // Code that closes the descriptor itself sets fd back to -1, so the destructor does not close
    // it a second time.
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

FileOpResult writeFailure(int err, const QString& target)
{
    // ENOSPC (device full) and EDQUOT (quota exceeded) both count as a full disk and set diskFull;
    // any other errno gives the system's own reason.
    FileOpResult r = failed(err == ENOSPC || err == EDQUOT
                                ? "The disk is full - " + shown(target) + " could not be written."
                                : "The file " + shown(target) + " could not be written: " + reason(err) + ".");
    r.diskFull = err == ENOSPC || err == EDQUOT;
    return r;
}

// Writes the contents of `source` into a new hidden file in the target's folder; its name goes to
// *tempPath. Everything written is removed again on failure or cancel.
FileOpResult copyToTemporary(const QString& source, const QString& target, const CopyProgress& progress, bool durable,
                             QByteArray* tempPath)
{
    Fd in;
    in.fd = ::open(native(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0)
        return failed("The file " + shown(source) + " cannot be read: " + reason(errno) + ".");
    struct stat st
    {
    };
    // Folders, pipes and devices are refused, and a failed fstat gives the same message.
    if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return failed("The file " + shown(source) + " is not a regular file.");

    // The temporary lives in the target's folder so the final rename never crosses a filesystem.
    // mkostemp replaces the six X in place, so afterwards `pattern` holds the real name that
    // discard unlinks and *tempPath receives.
    QByteArray pattern = native(QFileInfo(target).absolutePath() + "/.lumora-copy-XXXXXX");
    Fd out;
    out.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (out.fd < 0)
        return failed("The folder " + shown(QFileInfo(target).absolutePath()) + " cannot be written: " + reason(errno) +
                      ".");
    // Every failure after the temporary exists goes through here: it closes and unlinks the file
    // so nothing partial remains.
    auto discard = [&](FileOpResult r) {
        ::close(out.fd);
        out.fd = -1;
        ::unlink(pattern.constData());
        return r;
    };

    std::vector<char> buffer;
    qint64 written = 0;
    // The kernel copies without bringing the bytes up here where the filesystems allow it.
    bool inKernel = true;
    for (;;) {
        // Asked before every chunk, once with 0 before any byte moves, so even an empty copy can
        // be cancelled.
        if (progress && !progress(written)) {
            FileOpResult r = failed("Cancelled.");
            r.cancelled = true;
            return discard(r);
        }
        if (inKernel) {
            // Up to 8 MiB (8 << 20 bytes) per call; with null offsets both descriptors' own
            // positions advance.
            const ssize_t n = ::copy_file_range(in.fd, nullptr, out.fd, nullptr, 8 << 20, 0);
            // These errors mean the kernel route is unavailable here; they switch to read and
            // write only before any byte has moved. After that any error is a write failure.
            if (n < 0 && written == 0 &&
                (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EPERM)) {
                inKernel = false;
                continue;
            }
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return discard(writeFailure(errno, target));
            }
            if (n == 0)
                break;
            written += n;
            continue;
        }
        if (buffer.empty())
            buffer.resize(1 << 20);
        const ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return discard(failed("The file " + shown(source) + " cannot be read: " + reason(errno) + "."));
        }
        if (n == 0)
            break;
        // write may take fewer bytes than asked; the loop sends the rest and retries an
        // interrupted call.
        for (ssize_t off = 0; off < n;) {
            const ssize_t w = ::write(out.fd, buffer.data() + off, size_t(n - off));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return discard(writeFailure(errno, target));
            }
            off += w;
        }
        written += n;
    }
    ::fchmod(out.fd, st.st_mode & 07777);
    // mkostemp created the file for its owner only, so the source's permission bits (setuid,
    // setgid and sticky included) are applied after the data, then its access and modification
    // times.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.fd, times);
    // The data reaches the disk before the file can take the target's name; a failing fsync
    // discards the copy.
    if (durable && ::fsync(out.fd) != 0)
        return discard(writeFailure(errno, target));
    // close can report a write error delayed until now, so it is checked as well; fd is cleared
    // because the descriptor is gone either way, and errno is saved before unlink can change it.
    if (::close(out.fd) != 0) {
        out.fd = -1;
        const int err = errno;
        ::unlink(pattern.constData());
        return writeFailure(err, target);
    }
    out.fd = -1;
    *tempPath = pattern;
    return done();
}

// Gives `from` the name `to` unless `to` exists, in one step.
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    // Returns 0 or the errno of the failing step. RENAME_NOREPLACE makes the kernel answer EEXIST
    // when `to` exists, with no gap between check and rename.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL (flag not supported by the filesystem) and ENOSYS (no renameat2) fall through to the
    // link route; any other error, EEXIST included, is returned as it is.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A filesystem without the no-replace rename: a hard link fails when the name is taken.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

} // namespace

// stat follows symbolic links, so a link and its target, or two spellings through "..", give the
// same device and inode.
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa
    {
    }, sb{};
    if (::stat(native(a).constData(), &sa) != 0 || ::stat(native(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool sameFilesystem(const QString& a, const QString& b)
{
    struct stat sa
    {
    }, sb{};
    if (::stat(native(a).constData(), &sa) != 0 || ::stat(native(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev;
}

FileOpResult copyFileReplacing(const QString& source, const QString& target, const CopyProgress& progress, bool durable)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (!from.isFile())
        return failed("The file " + shown(source) + " does not exist.");
    if (sameFile(source, target))
        return failed("A file cannot be copied onto itself.");
    if (to.isDir())
        return failed(shown(target) + " is a folder.");
    QByteArray temp;
    // On failure copyToTemporary has already removed its file, so the result is passed on
    // unchanged.
    FileOpResult r = copyToTemporary(source, target, progress, durable, &temp);
    if (!r.ok)
        return r;
    // A rename replaces the old target in one step: there is never a moment without it.
    if (::rename(temp.constData(), native(to.absoluteFilePath()).constData()) != 0) {
        // The temporary is removed so no hidden file is left; the old target is untouched.
        const int err = errno;
        ::unlink(temp.constData());
        return failed("The file " + shown(target) + " could not be written: " + reason(err) + ".");
    }
    return done();
}

FileOpResult renameFileNoReplace(const QString& source, const QString& target)
{
    const QFileInfo from(source);
    // exists follows links, so the isSymLink test lets a dangling symbolic link be renamed as the
    // link itself.
    if (!from.exists() && !from.isSymLink())
        return failed("The file " + shown(source) + " does not exist.");
    const int err = renameNoReplace(native(source), native(target));
    // Across filesystems renameNoReplace returns EXDEV, which here ends as a plain error; nothing
    // is copied.
    if (err == EEXIST)
        return failed("The file " + shown(target) + " already exists and was not replaced.");
    if (err != 0)
        return failed("The file " + shown(source) + " could not be renamed to " + shown(target) + ": " + reason(err) +
                      ".");
    return done();
}

FileOpResult moveFileNoReplace(const QString& source, const QString& target, const CopyProgress& progress)
{
    const QFileInfo from(source);
    if (!from.isFile())
        return failed("The file " + shown(source) + " does not exist.");
    const int err = renameNoReplace(native(source), native(target));
    if (err == 0)
        return done();
    if (err == EEXIST)
        return failed("The file " + shown(target) + " already exists and was not replaced.");
    // EXDEV, and only it, means another filesystem and leads to the copy below.
    if (err != EXDEV)
        return failed("The file " + shown(source) + " could not be moved to " + shown(target) + ": " + reason(err) +
                      ".");
    // Another filesystem: a whole, flushed copy under the target's name before the source goes.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return failed("The file " + shown(target) + " already exists and was not replaced.");
    // The early existence check only avoids a long copy that would be refused; a target made
    // meanwhile is still caught by renameNoReplace below.
    QByteArray temp;
    // durable is forced on: the copy must be on disk before the source is deleted.
    FileOpResult r = copyToTemporary(source, target, progress, true, &temp);
    if (!r.ok)
        return r;
    const int placed = renameNoReplace(temp, native(target));
    // The copy is dropped and the source kept when the name is taken or placing fails.
    if (placed != 0) {
        ::unlink(temp.constData());
        return failed(placed == EEXIST
                          ? "The file " + shown(target) + " already exists and was not replaced."
                          : "The file " + shown(target) + " could not be written: " + reason(placed) + ".");
    }
    // Only now is the source removed; if that fails, both files remain and the message says so.
    if (::unlink(native(source).constData()) != 0)
        return failed("The file was copied to " + shown(target) + " but " + shown(source) +
                      " could not be removed: " + reason(errno) + ".");
    return done();
}

} // namespace core
