/*
 * Wires the main window's two scanning actions to two dialogs that are built on first use and
 * share one scanner object, which the factory makes the first time either command needs it. Select
 * Source lists devices and keeps a choice; Acquire starts a run with the kept choice, hands each
 * delivered page to acquirePage to be named, saved and possibly opened, and reports the end to
 * finishRun, which shows the Pictures folder and emits runFinished. The destructor deletes both
 * dialogs before the scanner member is destroyed.
 */
#include "shell/ui/scancommands.h"

#include "shell/model/scanchoices.h"
#include "shell/ui/acquire.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/selectsource.h"
#include "uikit/prompter.h"

#include <QAction>
#include <QDir>

namespace shell {

ScanCommands::ScanCommands(TLumora1& window, core::TGlobals& g, uikit::Prompter& prompter, ScannerFactory factory,
                           Host host)
    : QObject(&window)
    , m_w(window)
    , m_g(g)
    , m_prompter(prompter)
    , m_factory(std::move(factory))
    , m_host(std::move(host))
{
    setObjectName("ScanCommands1");
    // Each action is looked up by object name; one the window does not have is skipped, and one
    // that is found is enabled, has its hints cleared and is connected to its handler.
    const std::pair<const char*, void (ScanCommands::*)()> items[] = {
        {"mnuTwainAcquireFilesfromCameraorScanner", &ScanCommands::TwainAcquireFiles1Click},
        {"mnuTwainSelectSource", &ScanCommands::TwainSelectSource1Click},
    };
    for (const auto& [name, handler] : items)
        if (QAction* item = m_w.action(name)) {
            item->setEnabled(true);
            item->setToolTip(QString());
            item->setStatusTip(QString());
            // The member-function pointer is copied into the lambda, because the loop's binding
            // ends with the constructor while the connection lasts.
            connect(item, &QAction::triggered, this, [this, h = handler] { (this->*h)(); });
        }
}

ScanCommands::~ScanCommands()
{
    // The dialogs listen to the scanner: they go first, then the scanner ends SANE.
    delete m_acquire;
    delete m_selectSource;
}

TSelectSource1* ScanCommands::SelectSource1() const
{
    return m_selectSource;
}

TAcquire1* ScanCommands::Acquire1() const
{
    return m_acquire;
}

platform::Scanner& ScanCommands::scanner()
{
    // Starts the backend on the first call from either command; scannerStarted reports whether
    // that has happened.
    if (!m_scanner)
        m_scanner = m_factory();
    return *m_scanner;
}

QString ScanCommands::picturesFolder() const
{
    return QDir(m_g.ProgramFolder).filePath("Pictures");
}

void ScanCommands::noDevice(const QString& error)
{
    QString text = noScannerMessage();
    // With an error "x" the message becomes the no-scanner text followed by a blank line and
    // "Error: x"; an empty error adds nothing.
    if (!error.isEmpty())
        text += "\n\nError: " + error;
    m_prompter.inform(&m_w, uikit::kAppTitle, text);
}

void ScanCommands::TwainSelectSource1Click()
{
    // While a scan runs, Select Source does nothing, so the device cannot change in the middle of
    // a run.
    if (m_acquire && m_acquire->scanning())
        return;
    // Built once and reused; the QPointer turns null if the window is destroyed, and a later click
    // builds a new one.
    if (!m_selectSource) {
        m_selectSource = new TSelectSource1(m_g, scanner(), &m_w);
        m_selectSource->onNoDevice = [this](const QString& error) { noDevice(error); };
        m_selectSource->onNotKept = [this](const QString& path) {
            m_prompter.warn(&m_w, "Error", "The choice could not be kept in " + QDir::toNativeSeparators(path) + ".");
        };
    }
    m_selectSource->start();
}

void ScanCommands::TwainAcquireFiles1Click()
{
    if (!m_acquire) {
        m_acquire = new TAcquire1(m_g, scanner(), &m_w);
        m_acquire->onPage = [this](const platform::ScannedPage& page) { return acquirePage(page); };
        m_acquire->onFinished = [this](const platform::ScanOutcome& o, bool scanned) { finishRun(o, scanned); };
        m_acquire->onNoDevice = [this](const QString& error) { noDevice(error); };
    }
    // A second Acquire while its window is on show is ignored rather than restarting the run.
    if (m_acquire->isVisible())
        return;
    // The kept device is read at every start, so a choice made in Select Source after this window
    // was built is still used.
    m_acquire->start(readScannerChoice(m_g.ProgramFolder));
}

// The result goes back to the Acquire window through onPage: true after a save or a declined
// replace, false after a failed save.
bool ScanCommands::acquirePage(const platform::ScannedPage& page)
{
    const AcquiredPages::Page next = m_pages.next(picturesFolder());
    m_w.setWindowTitle(next.caption);
    // Prompts are parented to the Acquire window when it exists, so they appear over it rather
    // than behind it.
    QWidget* parent = m_acquire ? static_cast<QWidget*>(m_acquire.data()) : &m_w;
    const auto result = AcquiredPages::save(page.image, next.path, m_g.JpegQuality, [this, parent](const QString& p) {
        return m_prompter.askYesNo(parent, "Error", replaceQuestion(p));
    });
    switch (result.saved) {
    case AcquiredPages::Saved::Declined:
        return true; // that page is skipped; the rest still come
    case AcquiredPages::Saved::Failed:
        // The page is not lost: it stays on show, to be saved elsewhere.
        m_prompter.warn(parent, "Error", pageNotSavedMessage(next.path, result.error));
        if (m_host.showUnsaved)
            m_host.showUnsaved(page.image, next.path);
        return false;
    case AcquiredPages::Saved::Yes:
        break;
    }
    // The globals change only after a successful save, so a failed or declined page leaves
    // PictureFileName and the open file as they were.
    m_g.PictureFileName = next.path;
    m_g.FolderChanged = true;
    if (m_g.OpenAcquiredImages) {
        m_g.CurrentFile = next.path;
        m_w.OpenFile(next.path);
    }
    return true;
}

void ScanCommands::finishRun(const platform::ScanOutcome& outcome, bool scanned)
{
    // Only a failed run that scanned reports an error; other endings show the folder silently.
    if (scanned && outcome.end == platform::ScanOutcome::Failed)
        m_prompter.warn(&m_w, "Error", scanErrorMessage(outcome.error));
    // Done, stopped or cancelled: the new pages are in view, under a filter that shows them.
    m_w.showFolder(picturesFolder());
    m_w.SelectFilter(0);
    Q_EMIT runFinished(outcome);
}

} // namespace shell
