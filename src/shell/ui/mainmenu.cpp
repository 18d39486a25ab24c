// The main menu and the toolbar. Items whose feature has not been built yet are present but
// disabled, their hint saying what they come with.
#include "shell/ui/about.h"
#include "shell/ui/browserpane.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/quiktips.h"
#include "uikit/toolbuttons.h"

#include <QAction>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace shell {

namespace {

// Builds an item's object name by putting "mnu" before the caption's letters and digits only, so
// "&Find Next" becomes "mnuFindNext" and "Copy " becomes "mnuCopy". The lookups in the `on` calls
// below depend on this exact result.
QString itemName(const QString& caption)
{
    QString name = "mnu";
    for (const QChar c : caption)
        if (c.isLetterOrNumber())
            name += c;
    return name;
}

// Describes one row of the menu table: a command, or a separator when the caption is null.
struct Item
{
    const char* caption;           // nullptr: a separator
    const char* shortcut;          // "" for none
    // Every item that has a group, separators included, is collected under that key in
    // m_tabMenuGroups.
    const char* group;             // "picture", "media", "document": shown only on that tab
    // This text becomes both the tooltip and the status tip, and the action is disabled.
    const char* comesWith;         // disabled until this is built
    // Rows built from four values leave this null. All rows that name the same submenu in one menu
    // share one submenu, made at the position of the first of them.
    const char* submenu = nullptr; // the item belongs to this submenu of the menu
};

// Each hint is shared by all the items it applies to. Several are also passed to the toolbar
// buttons through their ToolButtonSpec.
constexpr const char* kEditor = "Comes with the picture editor.";
constexpr const char* kEditing = "Comes with the picture editing commands.";
constexpr const char* kDrawing = "Comes with drawing, text and shapes.";
constexpr const char* kFileOps = "Comes with the file operations.";
constexpr const char* kFind = "Comes with finding files.";
constexpr const char* kMedia = "Comes with the multimedia tab.";
constexpr const char* kDocument = "Comes with the document tab.";
constexpr const char* kPrinting = "Comes with picture printing.";
constexpr const char* kInternet = "Comes with pictures from the internet.";
constexpr const char* kScanning = "Comes with scanning.";
constexpr const char* kOrganizer = "Comes with the organizer.";
constexpr const char* kMail = "Comes with e-mail.";
constexpr const char* kSlideShow = "Comes with the slide show runner.";
constexpr const char* kHelp = "Comes with the help viewer.";

} // namespace

// findChild searches recursively through every descendant of the window and returns the first
// match, or null. A caption renamed in the table therefore leaves its `on` call connecting
// nothing, with no error.
QAction* TLumora1::action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

QToolButton* TLumora1::toolButton(const QString& objectName) const
{
    // Yields null while AdvToolBar1 is null, instead of searching a toolbar that does not exist.
    return AdvToolBar1 ? AdvToolBar1->findChild<QToolButton*>(objectName) : nullptr;
}

// Builds the whole menu bar from one table. Actions get object names through itemName, and the
// handlers are then found by those names. This must run before anything calls action() or reads
// m_tabMenuGroups.
void TLumora1::CreateMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName("AdvMainMenu1");

    struct Menu
    {
        const char* title;
        std::vector<Item> items;
    };
    // The menus appear on the bar in table order, and their items in row order. A separator
    // carrying a group is shown or hidden with that tab's items.
    const Menu menus[] = {
        {"&File",
         {{"&Open", "Ctrl+O", nullptr, nullptr},
          {"&Close", "Ctrl+Z", nullptr, nullptr},
          {"Get Pictures and Media on the Internet", "Ctrl+I", nullptr, kInternet},
          {"Create New Image Background", "Ctrl+N", nullptr, kDrawing},
          {nullptr, "", nullptr, nullptr},
          {"&Find", "F3", nullptr, kFind},
          {"&Find Next", "F4", nullptr, kFind},
          {"Save File As", "Ctrl+S", nullptr, nullptr},
          {nullptr, "", nullptr, nullptr},
          {"Twain Acquire Files from Camera or Scanner", "Ctrl+T", nullptr, kScanning},
          {"Twain Select Source", "", nullptr, kScanning},
          {nullptr, "", nullptr, nullptr},
          {"Create New Folder", "", nullptr, kFileOps},
          {"Copy File", "", nullptr, kFileOps},
          {"Rename File", "", nullptr, kFileOps},
          {"Delete File", "", nullptr, kFileOps},
          {"Convert File", "", nullptr, kFileOps},
          {"File Properties", "", nullptr, kFileOps},
          {nullptr, "", nullptr, nullptr},
          {"Printer Setup", "", nullptr, nullptr},
          {"Print File", "Ctrl+P", nullptr, kPrinting},
          {nullptr, "", nullptr, nullptr},
          {"Exit Program", "F12", nullptr, nullptr}}},
        {"&Edit",
         {{"Copy ", "Ctrl+C", nullptr, kEditor},
          {"Cut", "Ctrl+X", nullptr, kEditor},
          {"&Paste", "Ctrl+V", nullptr, kEditor},
          {nullptr, "", "picture", nullptr},
          {"Undo Image Edit", "Ctrl+U", "picture", kEditor},
          {"Redo Edit", "Ctrl+Y", "picture", kEditor},
          {nullptr, "", "picture", nullptr},
          {"Select Rectangular Area", "", nullptr, kEditor, "Select Image Area"},
          {"Select Rounded Rectangular Area", "", nullptr, kEditor, "Select Image Area"},
          {"Select Circular or Elliptical Area", "", nullptr, kEditor, "Select Image Area"},
          {"Select Free Hand Area", "", nullptr, kEditor, "Select Image Area"},
          {"Cancel Selected Area", "", nullptr, kEditor, "Select Image Area"},
          {"Crop Image", "", "picture", kEditor}}},
        {"&View",
         {{"Normal", "", "picture", kEditor},
          {"Stretched", "", "picture", kEditor},
          {"Zoom Image", "", "picture", kEditor},
          {"Fit Image to Window", "", "picture", kEditor},
          {"Snap Image to Window", "", "picture", kEditor},
          {"Magnifying Glass", "", "picture", kEditor},
          {"Pan Window", "", "picture", kEditor},
          {nullptr, "", "media", nullptr},
          {"Mazimum Player Size", "", "media", kMedia},
          {"Reduce Player Size", "", "media", kMedia},
          {nullptr, "", "media", nullptr},
          {"Continous Play", "", "media", kMedia},
          {nullptr, "", "media", nullptr},
          {"Pause", "", "media", kMedia},
          {"Stop", "", "media", kMedia},
          {"Capture Current Frame as Picture", "", "media", kMedia},
          {nullptr, "", "document", nullptr},
          {"Toggle between Document and Text", "", "document", kDocument},
          {"Previous Web Page", "", "document", kDocument},
          {"Next Web Page", "", "document", kDocument},
          {"Home Web Page", "", "document", kDocument},
          {"Web Page Search", "", "document", kDocument},
          {nullptr, "", "document", nullptr},
          {"Text File Find First", "Shift+F3", "document", kDocument},
          {"Text File Find Next", "Shift+F4", "document", kDocument}}},
        {"&Image",
         {{"Flip Image", "", nullptr, kEditing},
          {"Reverse Image", "", nullptr, kEditing},
          {"Rotate Image ", "", nullptr, kEditing},
          {"Shear Image", "", nullptr, kEditing},
          {"Resize Image", "", nullptr, kEditing},
          {"Posterize", "", nullptr, kEditing, "Image Processing"},
          {"Mosiac", "", nullptr, kEditing, "Image Processing"},
          {"Average", "", nullptr, kEditing, "Image Processing"},
          {"Median", "", nullptr, kEditing, "Image Processing"},
          {"Sharpen", "", nullptr, kEditing, "Image Processing"},
          {"Add Noise", "", nullptr, kEditing, "Image Processing"},
          {"Oilify", "", nullptr, kEditing, "Image Processing"},
          {"Intensity Detect", "", nullptr, kEditing},
          {"Invert Color", "", nullptr, kEditing},
          {"Brightness", "", nullptr, kEditing},
          {"Contrast", "", nullptr, kEditing},
          {"Hue", "", nullptr, kEditing},
          {"Resolution", "", nullptr, kEditing},
          {"Saturation", "", nullptr, kEditing},
          {"Stretch Intensity", "", nullptr, kEditing},
          {"Gamma Correct", "", nullptr, kEditing},
          {"Fill Area with Selected Color", "", nullptr, kEditing},
          {"Count Number of Unique Colors", "", nullptr, kEditing},
          {"Remove Red Eye", "", nullptr, kEditing},
          {"Emboss", "", nullptr, kEditing, "Image Filters"},
          {"Gradient", "", nullptr, kEditing, "Image Filters"},
          {"Laplacian", "", nullptr, kEditing, "Image Filters"},
          {"Sobel", "", nullptr, kEditing, "Image Filters"},
          {"Prewitt", "", nullptr, kEditing, "Image Filters"},
          {"Shift and Difference", "", nullptr, kEditing, "Image Filters"},
          {"Line Segment", "", nullptr, kEditing, "Image Filters"}}},
        {"&Draw",
         {{"Set Object to Line", "", nullptr, kDrawing, "Set Object to Draw"},
          {"Set Object to Ellipse", "", nullptr, kDrawing, "Set Object to Draw"},
          {"Set Object to Rectangle", "", nullptr, kDrawing, "Set Object to Draw"},
          {"Set Object to Draw Color", "", nullptr, kDrawing},
          {"Set Object to Draw Thickness", "", nullptr, kDrawing},
          {"Enable Draw", "", nullptr, kDrawing},
          {"Disable Draw", "", nullptr, kDrawing},
          {"Add Text to Picture", "", nullptr, kDrawing},
          {"Add Shapes to Picture", "", nullptr, kDrawing}}},
        {"&Organize",
         {{"View Photo Albums and Play Lists", "Ctrl+J", nullptr, nullptr},
          {"Create Photo Album, Video or Music Play List", "", nullptr, nullptr},
          {"Print Photo Albums or Play Lists", "Ctrl+K", nullptr, kOrganizer},
          {"Save and Restore Photo Albums and Play Lists", "", nullptr, kOrganizer}}},
        {"E&Mail",
         {{"Send Pictures, etc.", "Ctrl+M", nullptr, kMail},
          {"Receive EMail", "Ctrl+R", nullptr, kMail},
          {"EMail Address Book", "Ctrl+B", nullptr, kMail}}},
        {"&Slide Show",
         {{"Run Slide Show", "Ctrl+A", nullptr, kSlideShow},
          {"Create Slide Show", "Ctrl+L", nullptr, nullptr},
          {"Run Slide Show on Current Folder", "", nullptr, kSlideShow}}},
        {"&Utility",
         {{"Set Application Colors", "", nullptr, nullptr},
          {"Set Application Options", "Ctrl+W", nullptr, nullptr},
          {"Set Up Folder List", "", nullptr, nullptr}}},
        {"&Help",
         {{"Help Contents", "F1", nullptr, nullptr},
          {"Search for Help Topic", "", nullptr, kHelp},
          {"Quick Tips", "", nullptr, nullptr},
          {"About Lumora", "", nullptr, nullptr}}},
    };

    for (const Menu& m : menus) {
        QMenu* menu = bar->addMenu(m.title);
        // A menu's object name comes from its title, so "&File" becomes "mnuFile".
        menu->setObjectName(itemName(m.title));
        // Qt menus do not show action tooltips by default. Without this, the hints on disabled
        // items would appear only as status tips.
        menu->setToolTipsVisible(true);
        // The map is per menu, so a submenu name used in two menus would give two separate
        // submenus.
        QMap<QString, QMenu*> submenus;
        for (const Item& it : m.items) {
            QMenu* target = menu;
            if (it.submenu) {
                // operator[] inserts a null pointer the first time a name is seen. The `!sub` test
                // relies on that to create each submenu exactly once.
                QMenu*& sub = submenus[it.submenu];
                if (!sub) {
                    sub = menu->addMenu(it.submenu);
                    sub->setObjectName(itemName(it.submenu));
                    sub->setToolTipsVisible(true);
                    sub->menuAction()->setObjectName(itemName(it.submenu));
                    // Only this submenu is tied to a tab. Its rows have no group, so the whole
                    // submenu is grouped through its entry action in the parent menu.
                    if (QString(it.submenu) == "Select Image Area")
                        m_tabMenuGroups["picture"] << sub->menuAction();
                }
                target = sub;
            }
            // addSeparator also returns a QAction, so `a` is set in both cases and separators can
            // join a group.
            QAction* a = it.caption ? target->addAction(it.caption) : target->addSeparator();
            if (it.caption) {
                a->setObjectName(itemName(it.caption));
                // The table uses "" for "no shortcut"; a first character of nul means the string
                // is empty.
                if (*it.shortcut)
                    a->setShortcut(QKeySequence(it.shortcut));
                // A disabled action emits no triggered signal. Every item connected below has no
                // comesWith, so it stays enabled.
                if (it.comesWith) {
                    a->setEnabled(false);
                    a->setToolTip(it.comesWith);
                    a->setStatusTip(it.comesWith);
                }
            }
            if (it.group)
                m_tabMenuGroups[it.group] << a;
        }
    }

    // Connects a handler only if an action with that name exists. The handler type is generic, so
    // each lambda keeps its own type.
    auto on = [this](const char* name, auto handler) {
        if (QAction* a = action(name))
            connect(a, &QAction::triggered, this, handler);
    };
    on("mnuOpen", [this] { Open1Click(); });
    on("mnuClose", [this] { TCloseBtn2Click(); });
    on("mnuSaveFileAs", [this] { SaveFileAs(); });
    // The printer is made on first use at high resolution and kept in m_printer. The modal
    // page-setup dialog edits that same object, so the choices persist for later printing.
    on("mnuPrinterSetup", [this] {
        if (!m_printer)
            m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPageSetupDialog(m_printer.get(), this).exec();
    });
    on("mnuExitProgram", [this] { ExitProgram1Click(); });
    // Both organizer items only switch to the Organize tab.
    on("mnuViewPhotoAlbumsandPlayLists", [this] { selectTab(TabOrganize); });
    on("mnuCreatePhotoAlbumVideoorMusicPlayList", [this] { selectTab(TabOrganize); });
    // Building a slide show happens on the slide show tab.
    on("mnuCreateSlideShow", [this] { selectTab(TabSlideShow); });
    // "C" and "O" choose the settings page. ShowSettings stores the code in m_g.SettingsPage and
    // then runs SetConf1.
    on("mnuSetApplicationColors", [this] { ShowSettings("C"); });
    on("mnuSetApplicationOptions", [this] { ShowSettings("O"); });
    on("mnuSetUpFolderList", [this] { SetStartUpFolders1Click(); });
    // ShowHelpTopic resolves this to Help/Index.htm under the program folder.
    on("mnuHelpContents", [this] { ShowHelpTopic("Index.htm"); });
    // QuikTips1 and About1 are made by CreateDialogs, which the constructor calls after
    // CreateMenus. The lambdas dereference them only when triggered, so the order is harmless.
    on("mnuQuickTips", [this] { QuikTips1->mnuQuickTipsClick(); });
    on("mnuAboutLumora", [this] { About1->mnuAboutLumoraClick(); });
}

void TLumora1::CreateToolBar()
{
    // Until this assignment runs, toolButton() returns null. FormShow later fixes the toolbar's
    // height at 40.
    AdvToolBar1 = new QToolBar("Toolbar", this);
    AdvToolBar1->setObjectName("AdvToolBar1");
    AdvToolBar1->setMovable(false);
    AdvToolBar1->setIconSize(QSize(20, 20));
    // Text under the icon makes each button's short label visible, for example "Up" under the
    // parent-folder icon.
    AdvToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, AdvToolBar1);

    // One toolbar entry, given as its button spec plus whether a separator goes in front of it.
    struct Button
    {
        uikit::ToolButtonSpec spec;
        // The separators split the buttons into five groups: Find–Next, Open–Thumbs, Back–Forward,
        // Colors–Help, and Save–Close.
        bool separatorBefore;
    };
    const Button buttons[] = {
        {{"TFindBtn", "Find", "Find Files", QStyle::SP_FileDialogContentsView, kFind}, false},
        {{"TFindNextBtn", "Next", "Find Next Location of File Type being Searched", QStyle::SP_ArrowForward, kFind},
         false},
        {{"TOpenBtn", "Open", "Open Picture, Multiimedia or Text File", QStyle::SP_DialogOpenButton, nullptr}, true},
        {{"TUpFolderBtn", "Up", "Move Up one Folder Level", QStyle::SP_FileDialogToParent, nullptr}, false},
        {{"TLargeIconBtn", "Large", "Display Icons in Large Icon Format", QStyle::SP_FileDialogInfoView, nullptr},
         false},
        {{"TSmallIconBtn", "Small", "Display Icons in Small Icon Format", QStyle::SP_FileDialogListView, nullptr},
         false},
        {{"TListIconBtn", "List", "Display Icons in List Format", QStyle::SP_FileDialogListView, nullptr}, false},
        {{"TDetaiIIconBtn", "Details", "Display Icons in Detail Format", QStyle::SP_FileDialogDetailedView, nullptr},
         false},
        {{"ThumbBtn", "Thumbs", "Display ThumbNails for current Folder", QStyle::SP_FileDialogContentsView, nullptr},
         false},
        {{"TBackBtn", "Back", "Go Back One Picture", QStyle::SP_MediaSeekBackward, nullptr}, true},
        {{"TFwdBtn", "Forward", "Go to Next Picture", QStyle::SP_MediaSeekForward, nullptr}, false},
        {{"TClrBtn", "Colors", "Set Program Colors and Options", QStyle::SP_DesktopIcon, nullptr}, true},
        {{"TOptnBtn", "Options", "Set Program Colors and Options", QStyle::SP_ComputerIcon, nullptr}, false},
        {{"THelpBtn", "Help", "Help with Lumora", QStyle::SP_DialogHelpButton, nullptr}, false},
        {{"TSaveBtn", "Save", "Save Current File to Disk", QStyle::SP_DialogSaveButton, nullptr}, true},
        {{"TPrintBtn", "Print", "Print Current Picture", QStyle::SP_FileIcon, kPrinting}, false},
        {{"TEMailBtn", "E Mail", "Send and Receive EMail", QStyle::SP_DriveNetIcon, kMail}, false},
        {{"TCloseBtn", "Close", "Close a Picture or File being Viewed", QStyle::SP_DialogCloseButton, nullptr}, false},
    };
    for (const Button& b : buttons) {
        if (b.separatorBefore)
            AdvToolBar1->addSeparator();
        // The spec's hint, for example kFind or kPrinting, is handed to addToolButton together
        // with the name, label, tooltip and icon.
        uikit::addToolButton(AdvToolBar1, b.spec);
    }
    // Looks up a QAction under the toolbar by the spec's name. If none is found, the button gets
    // no handler and no error is raised.
    auto on = [this](const char* name, auto handler) {
        if (QAction* a = AdvToolBar1->findChild<QAction*>(name))
            connect(a, &QAction::triggered, this, handler);
    };
    // The save question comes from the open routine once a picture was chosen.
    on("TOpenBtn", [this] { Open1Click(); });
    on("TUpFolderBtn", [this] { TUpFolderBtn2Click(); });
    // The four view buttons change the file list's view style directly. Pane exists already,
    // because the constructor calls CreateBrowserPane before CreateToolBar.
    on("TLargeIconBtn", [this] { Pane->PTxShList1->setViewStyle(ShellFileList::ViewStyle::LargeIcons); });
    on("TSmallIconBtn", [this] { Pane->PTxShList1->setViewStyle(ShellFileList::ViewStyle::SmallIcons); });
    on("TListIconBtn", [this] { Pane->PTxShList1->setViewStyle(ShellFileList::ViewStyle::List); });
    on("TDetaiIIconBtn", [this] { Pane->PTxShList1->setViewStyle(ShellFileList::ViewStyle::Details); });
    on("ThumbBtn", [this] { ThumbBtnClick(); });
    on("TBackBtn", [this] { TBackBtnClick(); });
    on("TFwdBtn", [this] { TFwdBtnClick(); });
    // The Colors and Options buttons open the same settings pages, "C" and "O", as their menu
    // counterparts.
    on("TClrBtn", [this] { ShowSettings("C"); });
    on("TOptnBtn", [this] { ShowSettings("O"); });
    on("THelpBtn", [this] { ShowHelpTopic("Index.htm"); });
    // Save and Close call the same routines as "Save File As" and "Close" in the File menu.
    on("TSaveBtn", [this] { SaveFileAs(); });
    on("TCloseBtn", [this] { TCloseBtn2Click(); });
}

} // namespace shell
