/*
 * Hosts one picture tab: a PictureView beside a vertical toolbar of editing commands, together
 * with the load, save, undo and redo flow around a picture document. OpenPicture reads a file
 * (every frame for animations) into both the view and m_doc, restarts the version history and
 * records the first snapshot. After an edit, pictureEdited repaints the view, takes a snapshot and
 * marks the picture modified, while undo and redo fetch stored versions from VersionHistory and
 * put them back into the document and the view. The main window's menu actions are bound in
 * attachCommands, and the shared globals in m_g carry file names, colours and drawing settings
 * between this tab and the rest of the program.
 */
#include "pictures/ui/tabpicture.h"

#include "core/colorvalue.h"
#include "core/filekinds.h"
#include "imaging/codecs/codecs.h"
#include "pictures/ui/copyimage.h"
#include "pictures/ui/pictureview.h"
#include "uikit/prompter.h"
#include "uikit/toolbuttons.h"
#include "uikit/waitcursor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace pictures {

namespace {
const QString kLoadError = QStringLiteral("An error occured in application.\nCaused by:");
} // namespace

TTabPicture1::TTabPicture1(core::TGlobals& g, core::PictureTabHost& host, uikit::Prompter& prompter, QWidget* parent)
    : QWidget(parent)
    , m_g(g)
    , m_host(host)
    , m_prompter(prompter)
    , m_versions(std::make_unique<VersionHistory>())
{
    setObjectName("TabPicture1");
    Image1 = new PictureView(this);
    // The label is a child of the view, so it lies over the picture area; it starts hidden, and
    // OpenPicture hides it again once a picture has loaded.
    ImgLabel1 = new QLabel("Loading Picture or Photograph from the Internet - Please Wait.", Image1);
    ImgLabel1->setObjectName("ImgLabel1");
    ImgLabel1->setAlignment(Qt::AlignCenter);
    ImgLabel1->setWordWrap(true);
    QFont f("Tahoma");
    f.setPixelSize(17);
    ImgLabel1->setFont(f);
    ImgLabel1->hide();

    // Creates AdvToolBar1, so it must run before the layout adds the toolbar.
    buildToolBar();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Image1, 1);
    layout->addWidget(AdvToolBar1);

    CopyImg1 = new TCopyImg1(this);
    buildEditing();
    buildDrawing();

    connect(Image1, &PictureView::doubleClicked, this, &TTabPicture1::Image1DblClick);
    connect(Image1, &PictureView::zoomKey, this, &TTabPicture1::zoomKey);
    connect(Image1, &PictureView::mousePressed, this, &TTabPicture1::onPress);
    connect(Image1, &PictureView::mouseMoved, this, &TTabPicture1::onMove);
    connect(Image1, &PictureView::mouseReleased, this, &TTabPicture1::onRelease);
    connect(Image1, &PictureView::rubberBandFinished, this, &TTabPicture1::onRubberBand);
    // VersionHistory writes versions in the background (closeEvent waits for them), so failures
    // arrive later as signals and are shown as warnings through the prompter.
    connect(m_versions.get(), &VersionHistory::writeFailed, this,
            [this](const QString& message) { showError("Error", kApplicationError + message); });
    connect(m_versions.get(), &VersionHistory::recordingStopped, this,
            [this](const QString& message) { showError(uikit::kAppTitle, message); });

    // savePictureAs calls saveChooser with a preset and receives nullopt on cancel, so the modal
    // dialog can be replaced without changing the save flow.
    saveChooser = [this](const SaveRequest& preset) -> std::optional<SaveRequest> {
        SavePictureDialog dialog(this);
        dialog.preset(preset);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.request();
    };
    // InitState resets the shared globals and InitColors styles the view, label and toolbar;
    // showEvent repeats InitColors, so colour changes made while the tab was hidden take effect.
    InitState();
    InitColors();
}

TTabPicture1::~TTabPicture1()
{
    // A fetch still running is cancelled before the tab's members are destroyed.
    if (m_fetch)
        m_fetch->cancel();
}

void TTabPicture1::buildToolBar()
{
    AdvToolBar1 = new QToolBar(this);
    AdvToolBar1->setObjectName("AdvToolBar1");
    AdvToolBar1->setOrientation(Qt::Vertical);
    // Captions beside the icons keep the editing and drawing buttons within a window of the
    // default height (561): with captions under the icons, half of them fell behind the
    // toolbar's overflow arrow.
    AdvToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    AdvToolBar1->setIconSize(QSize(16, 16));
    struct Button
    {
        uikit::ToolButtonSpec spec;
        bool separatorAfter;
    };
    // The connects at the end of this method find buttons with findChild by these object names, so
    // renaming a name here breaks that button's wiring.
    const Button buttons[] = {
        {{"TStretchViewBtn", "Stretch", "Stretch Picture or return to Normal", QStyle::SP_TitleBarMaxButton, nullptr},
         false},
        {{"TMagnifyBtn", "Magnify", "Magnify Picture", QStyle::SP_FileDialogContentsView, nullptr}, true},
        {{"TResizeBtn", "Resize", "Resize Picture", QStyle::SP_TitleBarNormalButton, nullptr}, false},
        {{"TBrightBtn", "Brightness", "Adjust Picture Brightness", QStyle::SP_DialogYesButton, nullptr}, false},
        {{"TContrastBtn", "Contrast", "Adjust Picture Contrast", QStyle::SP_DialogNoButton, nullptr}, true},
        {{"TRotateBtn", "Rotate", "Rotate Picture", QStyle::SP_BrowserReload, nullptr}, false},
        {{"FlipBtn", "Flip", "Flip Picture", QStyle::SP_ArrowDown, nullptr}, true},
        {{"InvertBtn", "Invert", "Invert Picture Colors", QStyle::SP_DialogResetButton, nullptr}, false},
        {{"GammaBtn", "Gamma", "Gamma Correct Picture Color", QStyle::SP_DialogApplyButton, nullptr}, false},
        {{"ReslBtn", "Resolution", "Increase or Decrease Picture Resolution", QStyle::SP_ComputerIcon, nullptr}, false},
        {{"TRemoveRedEyeBtn", "Red Eye", "Remove Red-Eye", QStyle::SP_MessageBoxWarning, nullptr}, true},
        {{"TEffects", "Effects", "Add Special Effects to Image", QStyle::SP_DesktopIcon, nullptr}, true},
        {{"TDrawBtn", "Draw", "Switch to Draw Mode", QStyle::SP_FileDialogNewFolder, nullptr}, true},
        {{"TAddText", "Add Text", "Add Text to Picture", QStyle::SP_FileDialogDetailedView, nullptr}, false},
        {{"TAddShape1", "Add Shape", "Add Shapes to Picture", QStyle::SP_DirIcon, nullptr}, true},
        {{"TUndoBtn", "Undo Edit", "Undo Edit Change", QStyle::SP_ArrowBack, nullptr}, false},
    };
    for (const Button& b : buttons) {
        uikit::addToolButton(AdvToolBar1, b.spec);
        if (b.separatorAfter)
            AdvToolBar1->addSeparator();
    }
    // The "Effects" button's drop-down lists the effect commands.
    auto* effects = new QMenu(this);
    effects->setObjectName("PopupMenu1");
    const struct
    {
        const char* caption;
        const char* menu;
    } items[] = {{"Posterize", "mnuPosterize"}, {"Mosaic", "mnuMosiac"},   {"Average", "mnuAverage"},
                 {"Median", "mnuMedian"},       {"Sharpen", "mnuSharpen"}, {"Add Noise", "mnuAddNoise"},
                 {"Oilify", "mnuOilify"}};
    // An effect whose menu name has no edit command is left out, so the drop-down only holds
    // commands that editCommand knows.
    for (const auto& item : items)
        if (const EditCommand* command = editCommand(item.menu))
            connect(effects->addAction(item.caption), &QAction::triggered, this,
                    [this, command] { runCommand(*command); });
    // InstantPopup opens the menu on any click of the Effects button, not only on its arrow.
    if (auto* button =
            qobject_cast<QToolButton*>(AdvToolBar1->widgetForAction(AdvToolBar1->findChild<QAction*>("TEffects")))) {
        button->setMenu(effects);
        button->setPopupMode(QToolButton::InstantPopup);
        uikit::dimWhenMenuCloses(button, effects);
    }
    // Stretch and Magnify both toggle through the same handler as a double click on the picture.
    connect(AdvToolBar1->findChild<QAction*>("TStretchViewBtn"), &QAction::triggered, this,
            &TTabPicture1::Image1DblClick);
    connect(AdvToolBar1->findChild<QAction*>("TMagnifyBtn"), &QAction::triggered, this, &TTabPicture1::Image1DblClick);
    connect(AdvToolBar1->findChild<QAction*>("TUndoBtn"), &QAction::triggered, this,
            &TTabPicture1::UndoImageEdit1Click);
}

void TTabPicture1::attachCommands(QObject* mainWindow)
{
    m_main = mainWindow;
    // Each action that is found is enabled, stripped of its tips, made checkable as asked and
    // connected to the handler; a name the main window lacks is skipped without a message. The
    // lambda captures by reference, so it is valid only during this call, as are the attach calls
    // that use it.
    auto on = [&](const char* name, auto handler, bool checkable = false) {
        auto* a = mainWindow->findChild<QAction*>(name);
        if (!a)
            return;
        a->setEnabled(true);
        a->setToolTip(QString());
        a->setStatusTip(QString());
        a->setCheckable(checkable);
        connect(a, &QAction::triggered, this, handler);
    };
    on("mnuUndoImageEdit", [this] { UndoImageEdit1Click(); });
    on("mnuRedoEdit", [this] { RedoImageEdit1Click(); });
    // setShortcuts replaces any shortcut the redo action had with these two.
    if (auto* redo = mainWindow->findChild<QAction*>("mnuRedoEdit"))
        redo->setShortcuts({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
    // The view-mode and selection actions are checkable so that updateViewChecks can mark the
    // active one.
    on(
        "mnuSelectRectangularArea", [this] { selectArea(PictureDocument::MarkMode::Rectangle); }, true);
    on(
        "mnuSelectRoundedRectangularArea", [this] { selectArea(PictureDocument::MarkMode::RoundedRectangle); }, true);
    on(
        "mnuSelectCircularorEllipticalArea", [this] { selectArea(PictureDocument::MarkMode::Ellipse); }, true);
    on(
        "mnuSelectFreeHandArea", [this] { selectArea(PictureDocument::MarkMode::FreeHand); }, true);
    on("mnuCancelSelectedArea", [this] { CancelSelectedArea1Click(); });
    on("mnuCropImage", [this] { CropImage1Click(); });
    // Copy, Cut and Paste are shared with the document tab; they act here only on this tab.
    on("mnuCopy", [this] {
        if (isActiveTab())
            CopyPicture();
    });
    on("mnuCut", [this] {
        if (isActiveTab())
            CopyPicture();
    });
    on("mnuPaste", [this] {
        if (isActiveTab())
            PastePicture();
    });
    on(
        "mnuNormal", [this] { TNormViewBtnClick(); }, true);
    on(
        "mnuStretched", [this] { Image1DblClick(); }, true);
    on("mnuZoomImage", [this] { ZoomImage1Click(); });
    on(
        "mnuFitImagetoWindow", [this] { FitImagetoWindow1Click(); }, true);
    on(
        "mnuSnapImagetoWindow", [this] { SnapImagetoWindow1Click(); }, true);
    on(
        "mnuMagnifyingGlass", [this] { MagnifyingGlass1Click(); }, true);
    on(
        "mnuPanWindow", [this] { PanWindow1Click(); }, true);
    // attachEditing and attachDrawing register their own menu names through the same `on`, so
    // their actions receive the same treatment.
    attachEditing([&](const char* name, std::function<void()> handler) { on(name, handler); });
    attachDrawing([&](const char* name, std::function<void()> handler) { on(name, handler); });
    // Checks are synced only after every action is connected.
    updateViewChecks();
}

bool TTabPicture1::isActiveTab() const
{
    return m_host.activeTab() == 0;
}

void TTabPicture1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    InitColors();
}

void TTabPicture1::closeEvent(QCloseEvent* event)
{
    // The program empties the temporary folder right after the tabs close: no version may
    // still be on its way there.
    m_versions->waitForWrites();
    QWidget::closeEvent(event);
}

void TTabPicture1::InitColors()
{
    const QPalette pal = QApplication::palette();
    // Each stored colour is resolved against the application palette before it is used.
    Image1->setBackgroundColor(core::resolveColor(m_g.PictureBackgroundColor, pal));
    ImgLabel1->setStyleSheet(
        QString("QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);"
                " color: %3; }")
            .arg(core::resolveColor(m_g.MainWindowColorStart, pal).name(),
                 core::resolveColor(m_g.MainWindowColorEnd, pal).name(),
                 core::resolveColor(m_g.MainWindowTextColor, pal).name()));
    // css resolves a stored colour the same way and returns its name for the style-sheet
    // arguments; %7 takes the bold setting.
    auto css = [&](core::TColor c) { return core::resolveColor(c, pal).name(); };
    AdvToolBar1->setStyleSheet(
        // Tight rows and thin separators keep every button above the overflow arrow in a window
        // of the default size.
        QString("QToolBar { background: %1; border: none; spacing: 1px; }"
                "QToolBar::separator { height: 5px; }"
                "QToolButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3);"
                " color: %4; border: 1px solid %3; border-radius: 3px; margin: 0px 1px; padding: 1px;"
                " font-weight: %7; }"
                "QToolButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %5, stop:1 %6); }"
                "QToolButton:disabled { color: #707070; }")
            .arg(css(m_g.ToolbarColorStart), css(m_g.ButtonColorStart), css(m_g.ButtonColorEnd),
                 css(m_g.ButtonTextColor), css(m_g.ButtonHotColorStart), css(m_g.ButtonHotColorEnd),
                 m_g.UseBoldText ? "bold" : "normal"));
}

void TTabPicture1::InitState()
{
    // Resets the zoom, the cancel flags, the text to draw and the shape defaults (20 by 20,
    // purple).
    ZoomPercent = 100;
    m_g.CancelRequested = false;
    m_g.ValueDialogCancelled = false;
    m_g.TextToDraw.clear();
    m_g.ShapeKind = 8012;
    m_g.ShapeWidth = 20;
    m_g.ShapeHeight = 20;
    m_g.ShapeColor = core::colors::fromRgb(128, 0, 128);
    m_g.TextStyleIndex = 0;
}

void TTabPicture1::showError(const QString& caption, const QString& text)
{
    m_prompter.warn(this, caption, text);
}

bool TTabPicture1::OpenPicture(const QString& path, QString* errorOut)
{
    const QString ext = core::upperExtension(path);
    // Extensions are compared with a leading dot, as ".ANI". A blank extension fails at once with
    // a message in errorOut and no warning box.
    if (ext.trimmed().isEmpty()) {
        if (errorOut)
            *errorOut = "The file name has no extension.";
        return false;
    }
    QString error;
    QImage picture;
    QList<imaging::AnimationFrame> frames;
    bool animated = false;
    {
        // This wait cursor covers only the read and ends with the block, before any error box
        // appears.
        uikit::WaitCursor wait;
        imaging::FileInfo info;
        if (imaging::getFileInfo(path, info, &error)) {
            // ANI and FLC files are always played as animations, even with one frame; other files
            // are animated only when flagged and more than one frame loads. Example: a flagged
            // file that yields one frame gets animated false, but its single frame still goes to
            // setFrames.
            if (ext == ".ANI" || ext == ".FLC" || info.animated) {
                frames = imaging::loadAllFrames(path, 0, &error);
                if (!frames.isEmpty()) {
                    animated = frames.size() > 1 || ext == ".ANI" || ext == ".FLC";
                    // The first frame is the still picture that the document edits.
                    picture = frames.first().image;
                }
            } else {
                picture = imaging::loadImage(path, {}, &error);
            }
        }
    }
    if (picture.isNull()) {
        // The tab keeps the picture it had, with its versions: nothing of it may be lost or
        // edited unseen because another file could not be read.
        showError("Error! ", kLoadError + error);
        if (errorOut)
            *errorOut = error;
        return false;
    }
    // A second wait cursor covers updating the tab, after the read's cursor has ended.
    uikit::WaitCursor wait;
    ShortFileName = QFileInfo(path).fileName();
    ImgLabel1->hide();
    IsAnimated = animated;
    // setFrames runs first, so an empty list stops any earlier animation; a still picture is
    // passed to the view only when there are no frames.
    Image1->setFrames(frames);
    if (frames.isEmpty())
        Image1->setPicture(picture);
    m_doc.setPicture(picture);
    CopyImg1->hide();
    // The history restarts for the new file, and the snapshot below makes the loaded picture its
    // first version.
    m_versions->reset(m_g.TempFolder, ShortFileName, IsAnimated);
    ZoomPercent = 100;
    Image1->setZoomFactor(100);
    SaveSnapshot();
    // Snapshotting comes before the modified flag is cleared; the print and picture file names
    // both take the full path.
    m_g.PictureModified = false;
    m_g.PrintFileName = path;
    m_g.PictureFileName = path;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->setWindowTitle(ShortFileName);
        sub->setToolTip(path);
    }
    m_host.pictureLoaded(path);
    Image1->show();
    refreshSelection();
    updateViewChecks();
    if (m_host.activeTab() == 1)
        Image1->setFocus();
    return true;
}

QImage TTabPicture1::currentPicture() const
{
    return m_doc.picture();
}

void TTabPicture1::closePicture()
{
    m_doc.setPicture(QImage());
    Image1->setFrames({});
    Image1->setPicture(QImage());
    IsAnimated = false;
    refreshSelection();
}

// filterIndex and quality are optional in/out values. On entry they seed the dialog; filterIndex
// receives the chosen row once the target is confirmed, and quality receives the chosen value
// after a successful write.
bool TTabPicture1::savePictureAs(int* filterIndex, int* quality)
{
    if (!m_doc.hasPicture() || !saveChooser)
        return false;
    SaveRequest preset;
    preset.path = m_g.PictureFileName;
    // mid(1) drops the dot. The row comes from the current file's extension when that format can
    // be written, else from filterIndex clamped into the list, else row 0.
    const int byExtension = saveFormatRowForExtension(core::upperExtension(preset.path).mid(1));
    preset.formatRow =
        byExtension >= 0 ? byExtension : qBound(0, filterIndex ? *filterIndex : 0, int(saveFormats().size()) - 1);
    preset.quality = quality ? *quality : m_g.JpegQuality;
    const auto answer = saveChooser(preset);
    // A cancelled dialog or an empty path ends the save with false and no message.
    if (!answer || answer->path.isEmpty())
        return false;
    QString error;
    // settleSaveRequest may switch the format to match a typed extension or refuse it; a refusal's
    // text is shown as it stands.
    const auto choice = settleSaveRequest(*answer, &error);
    if (!choice) {
        showError("Error", error);
        return false;
    }
    const QString path = choice->path;
    // Saving the picture over its own file is what a save is for; any other file that is
    // there already belongs to another picture.
    const QFileInfo target(path);
    // canonicalFilePath resolves links and relative parts, so the same file spelt another way
    // still counts as the picture's own. It is empty for a file that does not exist, which is why
    // exists() is checked too.
    const bool ownFile =
        target.exists() && target.canonicalFilePath() == QFileInfo(m_g.PictureFileName).canonicalFilePath();
    if (target.exists() && !ownFile &&
        !m_prompter.askYesNo(this, uikit::kAppTitle,
                             "File - " + path + " - Already Exists. Do you want to Replace it?"))
        return false;
    if (filterIndex)
        *filterIndex = choice->formatRow;
    bool ok = false;
    {
        uikit::WaitCursor wait;
        // The new file keeps what the picture's own file says of it (date, camera, place).
        imaging::SaveOptions options;
        options.formatCode = choice->formatCode;
        options.bitsPerPixel = choice->bitsPerPixel;
        options.qualityFactor = choice->quality;
        // keepingSource names the current file as the source whose details the new file keeps.
        ok = imaging::saveImage(m_doc.picture(), path, imaging::keepingSource(options, m_g.PictureFileName), &error);
    }
    if (!ok) {
        showError("Error", kApplicationError + error);
        return false;
    }
    if (quality)
        *quality = choice->quality;
    // The modified flag is cleared and the tab renamed only after a successful write.
    m_g.PictureModified = false;
    // From now on the picture is the file just written: caption, status bar, history and the
    // next save question all name it.
    ShortFileName = QFileInfo(path).fileName();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->setWindowTitle(ShortFileName);
        sub->setToolTip(path);
    }
    m_host.pictureLoaded(path);
    return true;
}

// ---- Versions

void TTabPicture1::SaveSnapshot()
{
    m_versions->SaveSnapshot(m_doc.picture());
}

void TTabPicture1::UndoImageEdit1Click()
{
    // Undo goes ahead only when UndoFile returns a name for the current undo index, raised to at
    // least 1.
    if (m_versions->UndoFile(qMax(1, m_versions->UndoIndex())).isEmpty())
        return;
    // Any selection is cancelled before the picture changes under it, in undo and redo alike.
    CancelSelectedArea1Click();
    QString error;
    const auto picture = m_versions->undo(&error);
    showVersion(picture, error);
}

void TTabPicture1::RedoImageEdit1Click()
{
    if (!m_versions->canRedo())
        return;
    CancelSelectedArea1Click();
    QString error;
    const auto picture = m_versions->redo(&error);
    showVersion(picture, error);
}

void TTabPicture1::showVersion(const std::optional<QImage>& picture, const QString& error)
{
    // nullopt means there is nothing to show and is ignored; a null image means reading the
    // version failed, and the error text is reported.
    if (!picture)
        return;
    if (picture->isNull()) {
        showError("Error", kApplicationError + error);
        return;
    }
    // The document and the view take the version together. Unlike pictureEdited, no snapshot is
    // taken and the modified flag is left as it was.
    m_doc.setPicture(*picture);
    Image1->setPicture(*picture);
    m_host.pictureChanged();
}

void TTabPicture1::pictureEdited()
{
    // Called after m_doc has changed. The view is repainted and the snapshot taken from the edited
    // picture, then the picture is marked modified, the host is told and the selection outline is
    // refreshed.
    Image1->setPicture(m_doc.picture());
    SaveSnapshot();
    m_g.PictureModified = true;
    m_host.pictureChanged();
    refreshSelection();
}

} // namespace pictures
