#pragma once

#include <QDateTime>
#include <QLocale>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace distribution {

// "EMail.Log" in the program folder: what was sent to whom, one line per attachment and
// recipient the server accepted, CR LF:
//   attachment entry + " - " + recipient + " - " + date + " " + time
// with the locale's short date and its long time without the time zone ("3/7/26 9:05:03 AM").
inline const QString kEMailLogFile = QStringLiteral("EMail.Log");

// The locale's long time format with the time zone left out.
QString logTimeFormat(const QLocale& locale);

QString emailLogLine(const QString& attachment, const QString& recipient, const QDateTime& at, const QLocale& locale);

// The lines of one send: attachment by attachment, each followed by every recipient in turn.
QStringList emailLogLines(const QStringList& attachments, const QStringList& recipients, const QDateTime& at,
                          const QLocale& locale);

// The log file. Lines are appended the moment they are made, so nothing is lost when the
// program ends; the file is rewritten only to delete a line, and only when it could be read
// whole just before. Safe to use from a worker and the UI thread at once.
class EMailLog
{
public:
    EMailLog() = default;
    explicit EMailLog(QString path)
        : m_path(std::move(path))
    {}
    // The program folder is known only once the program has started.
    void setPath(const QString& path)
    {
        QMutexLocker lock(&m_mutex);
        m_path = path;
    }
    QString path() const
    {
        QMutexLocker lock(&m_mutex);
        return m_path;
    }

    struct Contents
    {
        QStringList lines;
        QString error; // why the file could not be read; empty when it could (or is not there)
    };
    Contents read() const;

    // Adds `lines` at the end of the file; false with a reason when they could not be written.
    bool append(const QStringList& lines, QString* error = nullptr);

    // Deletes `line`, the `index`th line when that is the one, else its first occurrence. The
    // file is read again first and rewritten only when that read was whole.
    bool remove(int index, const QString& line, QString* error = nullptr);

private:
    QString m_path;
    mutable QMutex m_mutex;
};

} // namespace distribution
