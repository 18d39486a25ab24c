/*
 * Builds the lines of the e-mail log and keeps its file. emailLogLines pairs each attachment with
 * each recipient and stamps every line with the locale's short date and a time formatted by
 * logTimeFormat. EMailLog's read, append and remove each lock the same mutex before touching the
 * file, so the three never interleave. Append only adds bytes at the end, while remove reads the
 * whole file again and rewrites it only when that read succeeded.
 */
#include "distribution/model/emaillog.h"

#include "core/textfile.h"
#include "platform/api/mail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace distribution {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString logTimeFormat(const QLocale& locale)
{
    // Drop every run of 't' (the zone) outside quoted text, with the blank before it.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // The quote is still copied, so quoted literal text comes through whole and any 't' inside
        // it stays.
        if (c == '\'')
            quoted = !quoted;
        // For "h:mm:ss AP t" the 't' is skipped and the blank before it chopped, giving "h:mm:ss
        // AP"; a run such as "tttt" is skipped as one.
        if (!quoted && c == 't') {
            while (i + 1 < format.size() && format[i + 1] == 't')
                ++i;
            while (out.endsWith(' '))
                out.chop(1);
            continue;
        }
        out += c;
    }
    // A zone at the very start ("t HH:mm") leaves a leading blank (" HH:mm"), which trimming
    // removes.
    return out.trimmed();
}

QString emailLogLine(const QString& attachment, const QString& recipient, const QDateTime& at, const QLocale& locale)
{
    // A line break in a file name would split the entry in two.
    return platform::oneLine(attachment) + " - " + platform::oneLine(recipient) + " - " +
           locale.toString(at.date(), QLocale::ShortFormat) + " " + locale.toString(at.time(), logTimeFormat(locale));
}

QStringList emailLogLines(const QStringList& attachments, const QStringList& recipients, const QDateTime& at,
                          const QLocale& locale)
{
    QStringList lines;
    for (const QString& attachment : attachments)
        for (const QString& recipient : recipients)
            lines << emailLogLine(attachment, recipient, at, locale);
    return lines;
}

EMailLog::Contents EMailLog::read() const
{
    QMutexLocker lock(&m_mutex);
    // A log that does not exist yet reads as empty, with no error.
    if (!QFileInfo::exists(m_path))
        return {};
    const auto lines = core::readTextLines(m_path);
    if (!lines)
        return {{}, "The e-mail log " + shown(m_path) + " cannot be read."};
    return {*lines, {}};
}

bool EMailLog::append(const QStringList& lines, QString* error)
{
    // Nothing to write: returns before locking, so no file is created.
    if (lines.isEmpty())
        return true;
    QMutexLocker lock(&m_mutex);
    QByteArray bytes;
    // A last line without its line end (an editor, a crash) must not swallow the first new one.
    {
        QFile existing(m_path);
        // Only the last byte is read; an empty or absent file gets no separator.
        if (existing.size() > 0 && existing.open(QIODevice::ReadOnly) && existing.seek(existing.size() - 1) &&
            existing.read(1) != "\n")
            bytes += "\r\n";
    }
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    QFile f(m_path);
    // A short write or a failed flush counts as failure, as does a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(bytes) != bytes.size() || !f.flush()) {
        if (error)
            *error = "The e-mail log " + shown(m_path) + " could not be written: " + f.errorString() + ".";
        return false;
    }
    return true;
}

bool EMailLog::remove(int index, const QString& line, QString* error)
{
    QMutexLocker lock(&m_mutex);
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QFileInfo::exists(m_path))
        return fail("The e-mail log " + shown(m_path) + " is not there any more.");
    std::optional<QStringList> lines = core::readTextLines(m_path);
    if (!lines)
        return fail("The e-mail log " + shown(m_path) + " cannot be read, so it was not changed.");
    // The index is trusted only when it is in range and still holds `line`. With ["a","b","a"],
    // remove(2,"a") deletes the third line and remove(5,"a") the first.
    qsizetype at = index >= 0 && index < lines->size() && (*lines)[index] == line ? index : lines->indexOf(line);
    if (at < 0)
        return true; // gone already
    lines->removeAt(at);
    if (!core::writeTextLines(m_path, *lines))
        return fail("The e-mail log " + shown(m_path) + " could not be written.");
    return true;
}

} // namespace distribution
