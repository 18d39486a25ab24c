#pragma once

#include "core/filekinds.h"
#include "core/globals.h"
#include "core/settingsfiles.h"
#include "shell/model/commandline.h"
#include "shell/ui/tabforms.h"

#include <QList>
#include <QMainWindow>
#include <array>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;

namespace uikit {
class Prompter;
}

namespace shell {

class TSetConf1;

// The main window: the frame that owns the tab forms, the dialogs, the menus and the status
// bar, runs the start-up once it is first shown and the close sequence when it closes.
class TLumora1 : public QMainWindow
{
    Q_OBJECT
public:
    TLumora1(core::TGlobals& g, const CommandLine& commandLine, uikit::Prompter& prompter, QWidget* parent = nullptr);
    ~TLumora1() override;

    // The splash window to close when start-up ends.
    void setSplash(QWidget* splash) { m_splash = splash; }

    // The one way a file reaches a tab.
    void OpenFile(const QString& path);
    // "Do You want to Save the Picture - ...?"; Yes saves through the picture tab.
    void AskSavePicture();
    // Shows a page of the program's help.
    void ShowHelpTopic(const QString& topic);
    // The colour routine of the main window.
    void InitColors();
    // Shows the colours and options dialog on page "C" or "O".
    void ShowSettings(const QString& page);
    void ExitProgram1Click();

    // Tabs by their fixed index.
    QWidget* tabForm(int index) const;
    void selectTab(int index);
    int activeTab() const;

    QLabel* statusPanel(int index) const { return m_panels[size_t(index)]; }
    // Widths of panels 0 to 4 (0 hides a panel); the clock panel always fits its text.
    void setStatusPanelWidths(const QList<int>& widths);

    // Hooks that the tab forms fill as they are built.
    struct Hooks
    {
        std::function<bool()> savePicture;      // save the edited picture; true when saved
        std::function<void()> saveOrganizer;    // write the organizer files
        std::function<void()> saveInternetList; // write the internet address list
        std::function<void()> applyTabColors;   // the tabs' colour routines
    };
    Hooks& hooks() { return m_hooks; }

    core::MainFormSettings& settings() { return m_settings; }
    const core::MainFormSettings& settings() const { return m_settings; }
    core::TGlobals& globals() { return m_g; }

    // Main form state.
    QString CommandLineFile;
    QString OptionsFolder;
    QString MainCaption;
    QString SearchCaption;
    bool FirstActivation = true;
    qint32 OpenDialogFilterIndex = 0;
    QString FilterPattern;
    core::FileClass FileKind; // IsPicture, IsMedia, ... of the last classified file

    QMdiArea* PageControl1 = nullptr;
    TSetConf1* SetConf1 = nullptr;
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
    void CreateTabForms();
    void CreateMenus();
    void CreateStatusBar();
    QString optionsPath() const;

    core::TGlobals& m_g;
    CommandLine m_commandLine;
    uikit::Prompter& m_prompter;
    core::MainFormSettings m_settings;
    Hooks m_hooks;
    QWidget* m_splash = nullptr;
    std::array<QMdiSubWindow*, TabCount> m_tabs{};
    std::array<QLabel*, 5> m_panels{};
    bool m_started = false;
    bool m_closed = false;
};

} // namespace shell
