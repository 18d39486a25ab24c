#pragma once

#include "platform/api/scanner.h"
#include "shell/model/acquiredpages.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace core {
struct TGlobals;
}
namespace uikit {
class Prompter;
}

namespace shell {

class TAcquire1;
class TLumora1;
class TSelectSource1;

// The File menu's scanning: "Twain Select Source" and "Twain Acquire Files from Camera or
// Scanner" (Ctrl+T), on behalf of the main window. The app gives the scanner backend as a
// factory: nothing of it starts before the first use of either command. Each page arrives on
// the interface thread and is saved into the program's "Pictures" folder and opened.
class ScanCommands : public QObject
{
    Q_OBJECT
public:
    using ScannerFactory = std::function<std::unique_ptr<platform::Scanner>()>;

    struct Host
    {
        // Shows a page that could not be saved in the picture tab as an unsaved picture.
        std::function<void(const QImage& page, const QString& name)> showUnsaved;
    };

    ScanCommands(TLumora1& window, core::TGlobals& g, uikit::Prompter& prompter, ScannerFactory factory, Host host);
    ~ScanCommands() override;

    void TwainSelectSource1Click();
    void TwainAcquireFiles1Click();

    // Names and counter of the acquired pages (tests set its clock).
    AcquiredPages& pages() { return m_pages; }
    QString picturesFolder() const;
    // Made on first use; null before.
    TSelectSource1* SelectSource1() const;
    TAcquire1* Acquire1() const;
    bool scannerStarted() const { return m_scanner != nullptr; }

Q_SIGNALS:
    // An acquisition ended and the file list shows the Pictures folder.
    void runFinished(const platform::ScanOutcome& outcome);

private:
    platform::Scanner& scanner();
    bool acquirePage(const platform::ScannedPage& page);
    void finishRun(const platform::ScanOutcome& outcome, bool scanned);
    void noDevice(const QString& error);

    TLumora1& m_w;
    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    ScannerFactory m_factory;
    Host m_host;
    AcquiredPages m_pages;
    std::unique_ptr<platform::Scanner> m_scanner;
    QPointer<TSelectSource1> m_selectSource;
    QPointer<TAcquire1> m_acquire;
};

} // namespace shell
