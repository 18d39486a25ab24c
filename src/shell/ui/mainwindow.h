#pragma once

#include "core/filekinds.h"
#include "core/globals.h"
#include "core/settingsfiles.h"
#include "core/tabports.h"
#include "shell/model/autoadd.h"
#include "shell/model/commandline.h"
#include "shell/model/folderlists.h"
#include "shell/ui/tabforms.h"

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;

namespace uikit {
class Prompter;
}

namespace shell {

class BrowserPane;
class TAbout1;
class TQuikTips1;
class TSetConf1;
class TSetFolder1;

// The main window: the frame that owns the browser pane, the tab forms, the dialogs, the
// menus, the toolbar and the status bar; runs the start-up once it is first shown and the
// close sequence when it closes; routes every file to its tab.
class TLumora1 : public QMainWindow, public core::PictureTabHost
{
    Q_OBJECT
public:
    TLumora1(core::TGlobals& g, const CommandLine& commandLine, uikit::Prompter& prompter, QWidget* parent = nullptr);
    ~TLumora1() override;

    // The splash window to close when start-up ends.
    void setSplash(QWidget* splash) { m_splash = splash; }

    // --- Opening files and the main window's commands
    // The one way a file reaches a tab.
    // True when the file reached its tab (a picture that could be read, ...).
    bool OpenFile(const QString& path);
    // "Do You want to Save the Picture - ...?"; Yes saves the picture tab's picture.
    void AskSavePicture();
    // The picture save dialog for the picture tab's picture, whichever tab is showing.
    bool SavePicture();
    // Saves or copies the file of the active tab; true when a picture was saved.
    bool SaveFileAs();
    // The open dialog ("Open A File").
    // The open dialog ("Open A File"): the file chosen (empty when cancelled) and whether it
    // was opened.
    struct OpenChoice
    {
        QString path;
        bool opened = false;
    };
    OpenChoice Open1Click();
    // The picture Close.
    void TCloseBtn2Click();
    // Back and Forward through the picture history.
    void TBackBtnClick();
    void TFwdBtnClick();
    // The picture tab reports every picture it loaded: picture history, start file, status.
    void pictureLoaded(const QString& path) override;
    void pictureChanged() override;
    void setStatusPanel(int index, const QString& text, int width = -1) override;
    bool InPictureHistory(const QString& upperPath) const;
    // Shows a page of the program's help.
    void ShowHelpTopic(const QString& topic);
    // The colour routine of the main window.
    void InitColors();
    // Shows the colours and options dialog on page "C" or "O".
    void ShowSettings(const QString& page);
    void SetStartUpFolders1Click();
    void ExitProgram1Click();

    // --- Status bar
    void SetStatusBarImage();
    void SetStatusBarText();
    void SetStatusBarMedia();
    QLabel* statusPanel(int index) const { return m_panels[size_t(index)]; }
    // Widths of panels 0 to 4 (0 hides a panel); the clock panel always fits its text.
    void setStatusPanelWidths(const QList<int>& widths);
    // Panel 3 (the mouse position while drawing) up to `width`.
    void fitDrawingPanel(int width);

    // --- Tabs by their fixed index
    QWidget* tabForm(int index) const;
    // The form for a tab, made when the tabs are created at start-up.
    void setTabFormFactory(int index, TabFormFactory factory);
    void selectTab(int index);
    int activeTab() const override;
    void pictureResized() override { PictureResized = true; }
    void showHelpTopic(const QString& page) override { ShowHelpTopic(page); }
    void drawModeChanged(bool on) override;
    void AdvOfficePager1Change();

    // --- Browser pane
    void SelectFilter(int row);
    void CMBFILTERClick(int row);
    void CMBFILTERKeyDown(const QString& typed);
    void PTxShList1SelectItem(const QString& path);
    void PTxShList1Change(const QString& path);
    void PTxShList1DblClick(const QString& path);
    void PTxShList1FolderChanged(const QString& folder);
    void Back1Click();
    void Forward1Click();
    void ScrollBtnClick();
    void FldrBtnClick();
    void ThumbBtnClick();
    void TUpFolderBtn2Click();
    bool LoadFolderList();
    void showFolder(const QString& folder);
    QString currentFolder() const;

    // Ports to the tab forms; a tab form installs its own when it is created.
    void setPictureTab(core::PictureTabPort* port) { m_picturePort = port ? port : m_recorder.get(); }
    void setMediaTab(core::MediaTabPort* port) { m_mediaPort = port ? port : m_recorder.get(); }
    void setDocumentTab(core::DocumentTabPort* port) { m_documentPort = port ? port : m_recorder.get(); }
    core::RecordingTabPorts& recorder() { return *m_recorder; }

    // Hooks that later areas fill.
    struct Hooks
    {
        std::function<bool()> savePicture;                  // the picture save dialog; true when saved
        std::function<void()> saveOrganizer;                // write the organizer files
        std::function<void()> saveInternetList;             // write the internet address list
        std::function<void()> applyTabColors;               // the tabs' colour routines
        std::function<void(const QString&)> unzipFile;      // unpack a zip archive beside itself
        std::function<void(const QString&)> fillThumbnails; // fill the thumbnail tab for a folder
        std::function<void()> stopThumbnails;               // ask a running thumbnail fill to stop
        std::function<void()> clearSlideShowPreviewSuppression;
        // The e-mail account dialog for `address`; the address it accepted, nullopt on Cancel.
        std::function<std::optional<QString>(const QString& address)> editMailAccount;
        std::function<void()> showHelp;  // the help window shows HelpTopicFile
        std::function<void()> closeHelp; // close the help window (its bounds go to TGlobals)
    };
    Hooks& hooks() { return m_hooks; }
    AutoAddTargets& autoAddTargets() { return m_autoAdd; }

    core::MainFormSettings& settings() { return m_settings; }
    const core::MainFormSettings& settings() const { return m_settings; }
    core::TGlobals& globals() { return m_g; }
    FolderLists& folderLists() { return m_folderLists; }
    QuickFolderList& quickFolders() { return m_quickFolders; }
    QPrinter* printer() const { return m_printer.get(); } // set up by "Printer Setup"; null before
    QAction* action(const QString& objectName) const;
    QToolButton* toolButton(const QString& objectName) const;

    // Main form state.
    QString CommandLineFile;
    QString OptionsFolder;
    QString MainCaption;
    QString SearchCaption;
    bool FirstActivation = true;
    qint32 OpenDialogFilterIndex = 0;
    QString FilterPattern;
    core::FileClass FileKind; // IsPicture, IsMedia, ... of the last classified file
    QString MediaFileName;
    QString DocumentFileName;
    qint32 OpenedFileSize = 0;
    qint32 HistoryIndex = 0;
    QStringList PictureHistory; // ListBox1
    bool PictureResized = false;
    qint32 SaveFilterIndex = 7;
    qint32 SaveQuality = 0;
    qint32 PreviousTab = 1;
    bool ThumbnailsLoading = false;
    bool ThumbnailsStopRequest = false;
    bool DrawEnabled = false;

    QSplitter* Splitter1 = nullptr;
    BrowserPane* Pane = nullptr;
    QMdiArea* PageControl1 = nullptr;
    QToolBar* AdvToolBar1 = nullptr;
    TSetConf1* SetConf1 = nullptr;
    TSetFolder1* SetFolder1 = nullptr;
    TQuikTips1* QuikTips1 = nullptr;
    TAbout1* About1 = nullptr;
    QTimer* Timer1 = nullptr;

Q_SIGNALS:
    // The start-up has run to its end (tabs created, start file opened, splash gone).
    void startUpFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FormShow();
    void FormActivate();
    void FormCloseQuery();
    void FormClose();
    void Timer1Timer();
    void chooseProgramFolder();
    void InitVariables();
    void CreateDialogs();
    void CreateFileOperations();
    void CreateTabForms();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateBrowserPane();
    void setMenuGroupVisible(const QStringList& names, bool visible);
    void showPictureFromHistory();
    QString m_folderNotice; // where the settings went instead of the program folder, told once
    bool openFailed(const QString& reason = {}); // "Could not Load File" and the reason; false
    // Sets a status panel's text and widens the panel when the text needs more room.
    void setPanelText(int index, const QString& text);
    QString optionsPath() const;
    QString programFile(const QString& name) const;

    core::TGlobals& m_g;
    CommandLine m_commandLine;
    uikit::Prompter& m_prompter;
    core::MainFormSettings m_settings;
    Hooks m_hooks;
    AutoAddTargets m_autoAdd;
    FolderLists m_folderLists;
    QuickFolderList m_quickFolders;
    std::unique_ptr<core::RecordingTabPorts> m_recorder;
    core::PictureTabPort* m_picturePort = nullptr;
    core::MediaTabPort* m_mediaPort = nullptr;
    core::DocumentTabPort* m_documentPort = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QWidget* m_splash = nullptr;
    std::array<TabFormFactory, TabCount> m_tabFactories{};
    std::array<QMdiSubWindow*, TabCount> m_tabs{};
    std::array<QLabel*, 5> m_panels{};
    QMap<QString, QList<QAction*>> m_tabMenuGroups; // "picture", "media", "document"
    bool m_started = false;
    bool m_tabsReady = false;
    bool m_closed = false;
};

} // namespace shell
