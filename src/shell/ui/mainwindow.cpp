#include "shell/ui/mainwindow.h"

#include "core/colorscheme.h"
#include "core/desktopfiles.h"
#include "core/programfolder.h"
#include "shell/model/startup.h"
#include "shell/ui/about.h"
#include "shell/ui/browserpane.h"
#include "shell/ui/quiktips.h"
#include "shell/ui/setconf.h"
#include "shell/ui/setfolder.h"
#include "uikit/colorroutine.h"
#include "uikit/gradientpanel.h"
#include "uikit/prompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

namespace shell {

namespace {

// The page that takes over from a closed tab is not maximised by the area itself: it would
// float over the others. Looked at once the close is over, when the area has chosen it.
class ClosedTabWatcher : public QObject
{
public:
    explicit ClosedTabWatcher(QMdiArea* area)
        : QObject(area)
        , m_area(area)
    {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            QTimer::singleShot(0, m_area, [area = m_area] {
                QMdiSubWindow* current = area->currentSubWindow();
                if (!current || !current->isVisible()) {
                    for (QMdiSubWindow* sub : area->subWindowList())
                        if (sub->isVisible()) {
                            current = sub;
                            break;
                        }
                }
                if (current && current->isVisible() && !current->isMaximized()) {
                    current->showMaximized();
                    area->setActiveSubWindow(current);
                }
            });
        return QObject::eventFilter(watched, event);
    }

private:
    QMdiArea* m_area;
};

} // namespace

TLumora1::TLumora1(core::TGlobals& g, const CommandLine& commandLine, uikit::Prompter& prompter, QWidget* parent)
    : QMainWindow(parent)
    , m_g(g)
    , m_commandLine(commandLine)
    , m_prompter(prompter)
    , m_recorder(std::make_unique<core::RecordingTabPorts>())
{
    setObjectName("Lumora1");
    m_picturePort = m_recorder.get();
    m_mediaPort = m_recorder.get();
    m_documentPort = m_recorder.get();
    // FormCreate
    FirstActivation = true;
    m_g.LastFilterIndex = core::kLastFilterIndex;

    PageControl1 = new QMdiArea(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setViewMode(QMdiArea::TabbedView);
    PageControl1->setTabsClosable(true);
    PageControl1->setTabsMovable(false);
    PageControl1->setDocumentMode(true);
    connect(PageControl1, &QMdiArea::subWindowActivated, this, [this] {
        // Tabs switching while they are being created at start-up are no user's change.
        if (m_tabsReady && !m_closed)
            AdvOfficePager1Change();
    });

    CreateBrowserPane();
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName("Splitter1");
    Splitter1->addWidget(Pane);
    Splitter1->addWidget(PageControl1);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setCollapsible(0, false);
    Splitter1->setSizes({260, 450});
    setCentralWidget(Splitter1);

    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    CreateDialogs();
    CreateFileOperations();

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TLumora1::Timer1Timer);
}

TLumora1::~TLumora1()
{
    // Children are torn down after this body; their last signals must not reach a half-gone window.
    m_closed = true;
    PageControl1->disconnect(this);
}

void TLumora1::CreateDialogs()
{
    // Every dialog is made once, here, in this order, and lives until the program ends:
    // FindFile1, NewValue1, AddText1, AddShape1, SLSRun1, GetURL1, PrintImg1, MailAddr1,
    // Properties1, About1, ORPrint1, BkUpRest1, CopyImg1, SetConf1, SetFolder1, QuikTips1,
    // NewImage1, ReSize1, AddEffect1, AddFilter1, FindText1, EMail1.
    TSetConf1::Host host;
    host.applyColors = [this] {
        InitColors();
        if (m_hooks.applyTabColors)
            m_hooks.applyTabColors();
    };
    host.showHelp = [this](const QString& topic) { ShowHelpTopic(topic); };
    host.colorsFile = [this] { return programFile("Colors.Ini"); };
    host.editMailAccount = [this](const QString& address) -> std::optional<QString> {
        return m_hooks.editMailAccount ? m_hooks.editMailAccount(address) : std::nullopt;
    };
    SetConf1 = new TSetConf1(m_g, m_prompter, host, this);

    TSetFolder1::Host folderHost;
    folderHost.mainFilterIndex = [this] { return Pane->CMBFILTER->currentIndex(); };
    folderHost.mainFilterPattern = [this] { return Pane->PTxShList1->filter(); };
    folderHost.mainFolder = [this] { return currentFolder(); };
    folderHost.quickList = [this] { return m_quickFolders.lines(); };
    folderHost.folderListFile = [this] { return programFile("FldrList.Ini"); };
    folderHost.replaceQuickList = [this](const QStringList& lines) { m_quickFolders.setLines(lines); };
    folderHost.showHelp = [this](const QString& topic) { ShowHelpTopic(topic); };
    folderHost.applyColors = [this](QWidget* form) { uikit::applyDialogColors(form, m_g); };
    SetFolder1 = new TSetFolder1(m_prompter, folderHost, this);

    QuikTips1 = new TQuikTips1(m_g, m_prompter, this);
    QuikTips1->showHelp = [this](const QString& topic) { ShowHelpTopic(topic); };
    About1 = new TAbout1(m_g, this);
    About1->showHelp = [this](const QString& topic) { ShowHelpTopic(topic); };
    About1->openFile = [this](const QString& path) { return OpenFile(path); };
}

void TLumora1::CreateStatusBar()
{
    auto* bar = statusBar();
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(true);
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QString("StatusPanel%1").arg(i));
        bar->addWidget(panel, i == 3 ? 1 : 0);
        m_panels[size_t(i)] = panel;
    }
    setStatusPanelWidths({200, 100, 100, 200});
}

void TLumora1::setStatusPanelWidths(const QList<int>& widths)
{
    for (int i = 0; i < widths.size() && i < 5; ++i) {
        QLabel* panel = m_panels[size_t(i)];
        if (i == 3) {
            fitDrawingPanel(widths[i]);
            panel->setVisible(widths[i] > 0);
        } else {
            panel->setFixedWidth(widths[i]);
            panel->setVisible(widths[i] > 0);
        }
    }
}

void TLumora1::fitDrawingPanel(int width)
{
    QLabel* panel = m_panels[3];
    panel->setMaximumWidth(width);
    // While drawing, the mouse position asks for the room its text needs (the clock's leading
    // blanks give way to it). Otherwise the panel gives way first when the window is narrow;
    // its minimum is an explicit 1, since with none its text's width would be its minimum.
    const int textWidth = panel->fontMetrics().horizontalAdvance(panel->text()) + 12;
    panel->setMinimumWidth(DrawEnabled ? std::min(width, textWidth) : 1);
}

void TLumora1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_started) {
        m_started = true;
        FormShow();
    }
}

void TLumora1::chooseProgramFolder()
{
    QString folder = shell::chooseProgramFolder(m_commandLine, qEnvironmentVariable("LUMORA_PROGRAM_FOLDER"),
                                                QCoreApplication::applicationDirPath());
    QString reason;
    // An installed program folder belongs to the system: it is never written, not even by root.
    const bool installed = QFileInfo::exists(QDir(folder).filePath(core::kInstalledMarker));
    if (installed || !core::ensureProgramFolder(folder, &reason)) {
        const QString fallback = core::fallbackProgramFolder();
        // Said once, when the folder is first made: from then on it is simply where Lumora lives.
        if (!QFileInfo::exists(fallback)) {
            const QString where = "Lumora keeps its settings and temporary files in " +
                                  QDir::toNativeSeparators(fallback) + (installed ? "." : " instead.");
            m_folderNotice = installed ? where : reason + "\n\n" + where;
        }
        QDir().mkpath(fallback);
        core::seedProgramFolder(folder, fallback);
        if (!core::ensureProgramFolder(fallback, &reason))
            m_prompter.warn(this, uikit::kAppTitle, reason);
        folder = fallback;
    }
    m_g.ProgramFolder = QDir::toNativeSeparators(folder);
}

void TLumora1::FormShow()
{
    CommandLineFile = m_commandLine.CommandLineFile();
    SearchCaption = " Lumora 4 ";
    m_g.FindPattern = "*.JPG";
    m_settings = core::MainFormSettings{};
    OpenDialogFilterIndex = 0;
    MainCaption = "Lumora 4";

    chooseProgramFolder();
    m_settings.CurrentFolder = m_g.ProgramFolder;
    m_g.CurrentFile.clear();

    core::SetDefaultColors(m_g);
    core::SetDefaultOptions(m_g);
    const QString readPath = core::GetPath(optionsPath(), m_g, m_settings);

    m_g.CurrentFile = CommandLineFile.isEmpty() ? m_settings.StartFile : CommandLineFile;
    m_g.PrintFileName = m_g.CurrentFile;

    const QRect bounds = startupBounds(m_settings);
    m_settings.SavedLeft = bounds.left();
    m_settings.SavedTop = bounds.top();
    move(bounds.topLeft());
    resize(bounds.size());
    setWindowTitle(MainCaption);

    core::LoadColors(core::programPath(m_g.ProgramFolder, "Colors.Ini"), m_g);

    if (!readPath.isEmpty())
        OptionsFolder = QFileInfo(readPath).absolutePath();
    else
        core::MakePath(optionsPath(), m_g, m_settings);
    OptionsFolder = QDir::toNativeSeparators(OptionsFolder.isEmpty() ? m_g.ProgramFolder : OptionsFolder);

    core::ensureProgramFolder(m_g.ProgramFolder);
    m_g.TempFolder = core::programPath(m_g.ProgramFolder, "Temp/");

    LoadFolderList();
    InitVariables();
    CreateTabForms();
    selectTab(TabPicture);
    m_tabsReady = true;
    AdvOfficePager1Change(); // the menus of the first tab

    m_settings.StartFile = resolveStartFile(m_settings.StartFile, CommandLineFile, m_g.ProgramFolder);
    AdvToolBar1->setFixedHeight(32 + 8);
    if (!m_settings.StartFile.isEmpty() && QFileInfo::exists(m_settings.StartFile))
        OpenFile(m_settings.StartFile);

    m_folderLists.endNavigation();
    m_g.SlideShowOnFolder = false;
    if (m_splash) {
        m_splash->close();
        m_splash->deleteLater();
        m_splash = nullptr;
    }
    QApplication::restoreOverrideCursor();
    Timer1Timer();
    Timer1->start();
    Q_EMIT startUpFinished();
    // Told once the window is up: a box during start-up would hold the window back behind it.
    if (!m_folderNotice.isEmpty())
        QTimer::singleShot(0, this, [this] {
            m_prompter.inform(this, uikit::kAppTitle, m_folderNotice);
            m_folderNotice.clear();
        });
}

void TLumora1::InitVariables()
{
    const int row = m_settings.FilterIndex;
    const bool known = row >= 0 && row <= core::kLastFilterIndex;
    FilterPattern = known ? core::FilterPatterns()[size_t(row)] : QString();
    Pane->CMBFILTER->setCurrentIndex(known ? row : -1);
    if (!known)
        Pane->CMBFILTER->setEditText(QString());
    Pane->PTxShList1->setFilter(FilterPattern);
    showFolder(m_settings.CurrentFolder);
    if (currentFolder().isEmpty())
        showFolder(m_g.ProgramFolder);
    InitColors();
    core::InitSharedFlags(m_g);
}

void TLumora1::CreateTabForms()
{
    const QStyle::StandardPixmap icons[TabCount] = {QStyle::SP_FileDialogContentsView,
                                                    QStyle::SP_FileDialogListView,
                                                    QStyle::SP_MediaPlay,
                                                    QStyle::SP_MediaSeekForward,
                                                    QStyle::SP_DirHomeIcon,
                                                    QStyle::SP_FileIcon,
                                                    QStyle::SP_DriveNetIcon};
    auto* closedTabWatcher = new ClosedTabWatcher(PageControl1);
    for (int i = 0; i < TabCount; ++i) {
        QWidget* form = createTabForm(i, m_tabFactories[size_t(i)], nullptr);
        auto* sub = PageControl1->addSubWindow(form);
        sub->setObjectName(QString("Tab%1").arg(i));
        sub->setWindowTitle(tabFormSpec(i).caption);
        sub->setWindowIcon(style()->standardIcon(icons[i]));
        // A closed tab is hidden, not destroyed: the program addresses the forms for its
        // whole run, and selecting the tab again brings it back.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->installEventFilter(closedTabWatcher);
        // The sub-window's own menu would take Ctrl+W (close) from "Set Application Options":
        // two owners of one key and neither runs. Tabs close with their button.
        if (QMenu* own = sub->systemMenu())
            for (QAction* a : own->actions())
                a->setShortcuts({});
        sub->showMaximized();
        m_tabs[size_t(i)] = sub;
        // A tab form that is built takes its place behind the main window's entry points.
        if (auto* port = dynamic_cast<core::PictureTabPort*>(form))
            setPictureTab(port);
        if (auto* port = dynamic_cast<core::MediaTabPort*>(form))
            setMediaTab(port);
        if (auto* port = dynamic_cast<core::DocumentTabPort*>(form))
            setDocumentTab(port);
        if (auto* provider = dynamic_cast<core::CommandProvider*>(form))
            provider->attachCommands(this);
    }
}

void TLumora1::setTabFormFactory(int index, TabFormFactory factory)
{
    if (index >= 0 && index < TabCount)
        m_tabFactories[size_t(index)] = std::move(factory);
}

QWidget* TLumora1::tabForm(int index) const
{
    if (index < 0 || index >= TabCount || !m_tabs[size_t(index)])
        return nullptr;
    return m_tabs[size_t(index)]->widget();
}

void TLumora1::selectTab(int index)
{
    if (index < 0 || index >= TabCount || !m_tabs[size_t(index)])
        return;
    QMdiSubWindow* sub = m_tabs[size_t(index)];
    if (!sub->isVisible()) {
        // Closing the tab closed its form too (the sub-window closes its widget first): bring
        // both back, or the tab shows an empty page.
        if (QWidget* form = sub->widget())
            form->show();
        sub->showMaximized();
    }
    PageControl1->setActiveSubWindow(sub);
}

int TLumora1::activeTab() const
{
    // The current page, also while another program has the focus (the active sub-window is
    // null then, and the status routines would think no tab is showing).
    const QMdiSubWindow* active = PageControl1->currentSubWindow();
    for (int i = 0; i < TabCount; ++i)
        if (m_tabs[size_t(i)] == active)
            return i;
    return -1;
}

void TLumora1::InitColors()
{
    setStyleSheet(core::mainWindowStyleSheet(m_g, QApplication::palette()));
    const QPalette pal = QApplication::palette();
    QLinearGradient back(0, 0, 0, 1);
    back.setCoordinateMode(QGradient::ObjectMode);
    back.setColorAt(0, core::resolveColor(m_g.MainWindowColorStart, pal));
    back.setColorAt(1, core::resolveColor(m_g.MainWindowColorEnd, pal));
    PageControl1->setBackground(back);
    const QColor paneStart = core::resolveColor(m_g.MainWindowColorStart, pal);
    const QColor paneEnd = core::resolveColor(m_g.MainWindowColorEnd, pal);
    Pane->Frame1->setColors(paneStart, paneEnd, paneEnd, paneStart);
    Pane->PTxShList1->setGridLines(m_g.UseGridLines);
}

QString TLumora1::optionsPath() const
{
    return programFile("Options.INI");
}

QString TLumora1::programFile(const QString& name) const
{
    return core::programPath(m_g.ProgramFolder, name);
}

void TLumora1::ShowHelpTopic(const QString& topic)
{
    m_g.HelpTopicFile = programFile("Help/" + topic);
    if (m_hooks.showHelp)
        m_hooks.showHelp();
    else if (QFileInfo::exists(m_g.HelpTopicFile))
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_g.HelpTopicFile));
    else
        m_prompter.inform(this, uikit::kAppTitle, "The help page " + m_g.HelpTopicFile + " is not available.");
}

void TLumora1::ShowSettings(const QString& page)
{
    m_g.SettingsPage = page;
    SetConf1->exec();
}

void TLumora1::Timer1Timer()
{
    QLabel* clock = m_panels[4];
    clock->setText(clockText(QDateTime::currentDateTime()));
    // The leading blanks only push the time to the right: when the bar is short of room they
    // are what gives way, never the date or the time.
    clock->setMinimumWidth(clock->fontMetrics().horizontalAdvance(clock->text().trimmed()) + 12);
}

void TLumora1::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (!FirstActivation) {
        m_settings.SavedLeft = x();
        m_settings.SavedTop = y();
    }
}

bool TLumora1::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(event);
}

void TLumora1::FormActivate()
{
    if (FirstActivation) {
        FirstActivation = false;
        InitColors();
    }
}

void TLumora1::ExitProgram1Click()
{
    close();
}

void TLumora1::closeEvent(QCloseEvent* event)
{
    if (!m_closed) {
        FormCloseQuery();
        FormClose();
    }
    // The close is never refused.
    event->accept();
}

void TLumora1::FormCloseQuery()
{
    if (m_g.PictureModified)
        AskSavePicture();
    m_g.SlideShowAutoAdd = false;
    m_g.OrganizerAutoAdd = false;
    m_g.DistributeAutoAdd = false;
    m_closed = true;
    for (QMdiSubWindow* sub : PageControl1->subWindowList())
        sub->close();
    core::DeleteTempFiles(m_g.ProgramFolder);
}

void TLumora1::FormClose()
{
    if (m_g.OrganizerModified && m_hooks.saveOrganizer)
        m_hooks.saveOrganizer();
    if (m_g.InternetFormOpen && m_hooks.saveInternetList)
        m_hooks.saveInternetList();
    if (!currentFolder().isEmpty())
        m_settings.CurrentFolder = currentFolder();
    const QRect frame = isMaximized() || isMinimized() ? normalGeometry() : QRect(pos(), size());
    m_settings.SavedLeft = frame.left();
    m_settings.SavedTop = frame.top();
    m_settings.SavedHeight = frame.height();
    m_settings.SavedWidth = frame.width();
    Timer1->stop();
    // The help window's bounds are part of the options.
    if (m_hooks.closeHelp)
        m_hooks.closeHelp();
    if (!core::MakePath(optionsPath(), m_g, m_settings))
        m_prompter.warn(this, uikit::kAppTitle, "The settings could not be saved to " + optionsPath() + ".");
    core::DeleteTempFiles(m_g.ProgramFolder);
}

} // namespace shell
