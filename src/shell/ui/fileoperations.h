#pragma once

#include "platform/api/archive.h"
#include "shell/model/filefinder.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QAction;

namespace core {
struct TGlobals;
}
namespace uikit {
class Prompter;
}

namespace shell {

class TFindFile1;
class TLumora1;
class TProperties1;

// The File menu's operations on the browser pane's files and the file search, on behalf of
// the main window (which makes one, "FileOperations1", when it is built).
class FileOperations : public QObject
{
    Q_OBJECT
public:
    FileOperations(TLumora1& window, core::TGlobals& g, uikit::Prompter& prompter);
    ~FileOperations() override;

    void CreateNewFolder1Click();
    // 'C' copies (replacing the target), 'R' renames (never replacing).
    void CopyRenameFile(char mode);
    void DeleteFile1Click();
    void ConvertFile1Click();
    void FileProperties1Click();
    void UnZipFile(const QString& zipPath);
    // The archive backend; the program composes it (app::compose), tests give their own.
    void setArchive(std::shared_ptr<platform::Archive> archive) { m_archive = std::move(archive); }

    // Find: the dialog, then a search on a worker thread that stops at the next folder holding
    // a match; Find Next goes on from there. A press while a search runs stops it.
    void TFindBtn2Click();
    void TFindNextBtn2Click();
    void FindFile(const QString& pattern);
    void requestStop();
    bool searching() const { return m_running; }

    // Moves a file or folder to the desktop trash; false when there is none for it.
    std::function<bool(const QString&)> moveToTrash = &FileOperations::moveToDesktopTrash;
    static bool moveToDesktopTrash(const QString& path);

    QString FindFileName = "*.JPG";
    int FindRow = 0;
    TFindFile1* FindFile1 = nullptr;
    TProperties1* Properties1 = nullptr;

Q_SIGNALS:
    // A search ended: with a folder shown, or without (nothing more found, or stopped).
    void searchFinished(bool found);

private:
    void searchEnded(int outcome, const QString& folder, const QString& firstMatch);
    void setFindGlyph(bool searching);
    QAction* findAction(const char* name) const;

    TLumora1& m_w;
    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    std::shared_ptr<platform::Archive> m_archive;

    // The finder belongs to the worker while a search runs, to the interface thread otherwise.
    FileFinder m_finder;
    QString m_lastPattern;
    std::atomic<bool> m_cancel{false};
    std::thread m_worker;
    bool m_running = false;
    bool m_stopRequested = false;
    QMetaObject::Connection m_selectOnLoad;
};

} // namespace shell
