/*
 * Saves attachment bytes into one folder under a name derived from the sender's proposed name.
 * `save` reduces the name with `safeAttachmentName`, clips it with `clipFileName`, then makes it
 * distinct through `uniqueName`. It writes to a hidden temporary file and renames that file into
 * place. `m_used` records every name this writer has taken or found occupied, so later saves from
 * the same writer avoid them.
 */
#include "platform/vmime/attachmentwriter.h"

#include "platform/api/mail.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform::vmimemail {

QString clipFileName(const QString& name, int maxBytes)
{
    // A name that already fits comes back unchanged.
    if (name.toUtf8().size() <= maxBytes)
        return name;
    const qsizetype dot = name.lastIndexOf('.');
    // The suffix is kept only when the dot is not the first character and the suffix is at most 16
    // characters including the dot, so ".bashrc" is treated as a stem with no suffix.
    const QString suffix = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    QString stem = name.left(name.size() - suffix.size());
    // Trims the stem until the whole name fits; for example, "report.pdf" with maxBytes 8 becomes
    // "repo.pdf". A low surrogate at the end drops together with its high surrogate, so no
    // character is cut in half. If the stem runs out, the suffix alone is returned.
    while (!stem.isEmpty() && (stem + suffix).toUtf8().size() > maxBytes)
        stem.chop(stem.size() >= 2 && stem.at(stem.size() - 1).isLowSurrogate() ? 2 : 1);
    return stem + suffix;
}

AttachmentWriter::AttachmentWriter(QString folder)
    : m_folder(std::move(folder))
{}

QString AttachmentWriter::uniqueName(const QString& name) const
{
    if (!m_used.contains(name))
        return name;
    const qsizetype dot = name.lastIndexOf('.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    // For example, "a.pdf" already used gives "a (2).pdf", or "a (3).pdf" if that is taken too.
    for (int n = 2;; ++n) {
        const QString candidate = QString("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
        if (!m_used.contains(candidate))
            return candidate;
    }
}

QString AttachmentWriter::save(const QString& proposedName, const std::string& bytes, QString* error)
{
    const QString name = uniqueName(clipFileName(safeAttachmentName(proposedName)));
    const QByteArray folder = QFile::encodeName(m_folder);
    QByteArray temp;
    int fd = -1;
    // The process id and the attempt number keep temporary names apart. Only EEXIST moves on to
    // the next number; any other error stops at once.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = folder + "/.lumora-part-" + QByteArray::number(::getpid()) + "-" + QByteArray::number(attempt);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        *error = QString("The attachment %1 could not be saved in %2: %3").arg(name, m_folder, strerror(errno));
        return {};
    }
    size_t done = 0;
    // A partial write advances `done`, and EINTR retries the same range. Empty `bytes` skip the
    // loop and save an empty file.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is treated as failure, so the loop cannot spin forever.
        if (n <= 0) {
            *error = QString("The attachment %1 could not be saved in %2: %3").arg(name, m_folder, strerror(errno));
            ::close(fd);
            ::unlink(temp.constData());
            return {};
        }
        done += size_t(n);
    }
    ::close(fd);

    // rename() replaces a file or a link of that name without following it; a folder of
    // that name stays, and the attachment takes the next free name.
    QString final = name;
    for (int tries = 0; tries < 100; ++tries) {
        const QByteArray target = folder + "/" + QFile::encodeName(final);
        if (::rename(temp.constData(), target.constData()) == 0) {
            m_used.insert(final);
            return m_folder + "/" + final;
        }
        // An occupied name is put into `m_used`, so `uniqueName(name)` returns the next numbered
        // form: "a.pdf", then "a (2).pdf", then "a (3).pdf". Other errors stop the loop and remove
        // the temporary file.
        if (errno != EISDIR && errno != ENOTEMPTY && errno != EEXIST)
            break;
        m_used.insert(final);
        final = uniqueName(name);
    }
    *error = QString("The attachment %1 could not be saved in %2: %3").arg(name, m_folder, strerror(errno));
    ::unlink(temp.constData());
    return {};
}

} // namespace platform::vmimemail
