#pragma once

#include "organizer/model/orprintsnapshot.h"

#include <QDateTime>
#include <QThread>
#include <atomic>
#include <memory>

class QPrinter;

namespace organizer {

// One organizer printout on a thread of its own, on a printer of its own: it touches no widget,
// no tree and no process state; the page in progress and the end come as queued signals.
class OrganizerPrintJob : public QThread
{
    Q_OBJECT
public:
    enum class Kind { Report, Album };

    OrganizerPrintJob(Kind kind, PrintSnapshot snapshot, QString album, std::unique_ptr<QPrinter> printer,
                      QDateTime now, QObject* parent = nullptr);
    // Stops a running job and waits for its thread.
    ~OrganizerPrintJob() override;

    // The document name the printer shows.
    QString title() const;
    // Asks the job to stop before its next row; the printer's job is aborted and a PDF file
    // being written is removed.
    void cancel() { m_cancel = true; }

signals:
    void pageStarted(int page);
    // `completed`: every page printed; `error`: why the printer could not start, else empty.
    void finishedPrinting(bool completed, const QString& error);

protected:
    void run() override;

private:
    Kind m_kind;
    PrintSnapshot m_snapshot;
    QString m_album;
    std::unique_ptr<QPrinter> m_printer;
    QDateTime m_now;
    std::atomic<bool> m_cancel{false};
};

} // namespace organizer
