/*
 * Paints one printout, either the report or one album, on its own thread. The source is a snapshot
 * taken on the UI thread, and the target is a printer the job owns. The constructor stores
 * everything run() needs. run() opens a painter, gives the layout routines the address of the
 * atomic cancel flag and a page callback, and then emits finishedPrinting once on every path out.
 * cancel() only sets that flag.
 */
#include "organizer/ui/printjob.h"

#include "organizer/model/orprintjobs.h"
#include "organizer/model/orprintlayout.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>

namespace organizer {

OrganizerPrintJob::OrganizerPrintJob(Kind kind, PrintSnapshot snapshot, QString album,
                                     std::unique_ptr<QPrinter> printer, QDateTime now, QObject* parent)
    : QThread(parent)
    , m_kind(kind)
    , m_snapshot(std::move(snapshot))
    , m_album(std::move(album))
    , m_printer(std::move(printer))
    , m_now(std::move(now))
{
    setObjectName(kind == Kind::Report ? "OrgnPrnt1" : "OrgnPrntAlb");
}

OrganizerPrintJob::~OrganizerPrintJob()
{
    cancel();
    wait();
}

QString OrganizerPrintJob::title() const
{
    return m_kind == Kind::Report ? orprint::reportTitle() : orprint::albumTitle(m_album);
}

void OrganizerPrintJob::run()
{
    m_printer->setDocName(title());
    QPainter painter;
    // This is the only case that reports an error text; no page has been painted yet.
    if (!painter.begin(m_printer.get())) {
        emit finishedPrinting(false, QStringLiteral("The printer could not be started."));
        return;
    }
    PrintControl control;
    control.cancel = &m_cancel;
    control.pageStarted = [this](int page) { emit pageStarted(page); };
    const bool completed = m_kind == Kind::Report
                               ? paintReport(painter, *m_printer, m_snapshot, m_now, control)
                               : paintAlbum(painter, *m_printer, m_snapshot, m_album, m_now, control);
    // An incomplete run aborts the printer's job before the painter ends.
    if (!completed)
        m_printer->abort();
    painter.end();
    // A PDF writer cannot abort: the part written goes.
    if (!completed && m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty())
        QFile::remove(m_printer->outputFileName());
    emit finishedPrinting(completed, QString());
}

} // namespace organizer
