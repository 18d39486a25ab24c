// The slide show tab's buttons, boxes and routines.
#include "core/filekinds.h"
#include "core/programfolder.h"
#include "imaging/codecs/codecs.h"
#include "slideshow/model/slidelayout.h"
#include "slideshow/ui/radiogroup.h"
#include "slideshow/ui/slidepreview.h"
#include "slideshow/ui/slsrun.h"
#include "slideshow/ui/tabslideshow.h"
#include "uikit/prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

namespace slideshow {

namespace {

// Messages shared by several routines below.
const QString kCouldNotOpenPicture = QStringLiteral("Could not Open the Picture File");
const QString kCouldNotAdd = QStringLiteral("Could not Add Files to Slide Show");
const QString kDialogFailed =
    QStringLiteral("Could not Initialize the Paint Dialog - Please Open another Picture File  ");

// The colour box `i` and the value it shows.
TColor* colourOf(SlideShowSettings& s, int box)
{
    // The order matches SSText and its hints. Callers pass a box from 0 to 4, and no range is
    // checked.
    TColor* colours[5] = {&s.frameColor, &s.innerHighlightColor, &s.outerHighlightColor, &s.innerShadowColor,
                          &s.outerShadowColor};
    return colours[box];
}

} // namespace

// Connects each button to its handler. The boxes write straight into the editor's saved settings
// or into the globals, then call showLabel(), so the " *" modified mark follows each change.
void TTabSlideShow1::wire()
{
    connect(SlideAutoBtn, &QPushButton::clicked, this, &TTabSlideShow1::SlideAutoBtnClick);
    connect(SSAddFileBtn, &QPushButton::clicked, this, &TTabSlideShow1::SSAddFileBtnClick);
    connect(SSAddAllBtn, &QPushButton::clicked, this, &TTabSlideShow1::SSAddAllBtnClick);
    connect(SSDelFileBtn, &QPushButton::clicked, this, &TTabSlideShow1::SSDelFileBtnClick);
    connect(SSDelAllBtn, &QPushButton::clicked, this, &TTabSlideShow1::SSDelAllBtnClick);
    connect(SSUpBtn, &QPushButton::clicked, this, &TTabSlideShow1::SSUpBtnClick);
    connect(SSDownBtn, &QPushButton::clicked, this, &TTabSlideShow1::SSDownBtnClick);
    connect(SlideNewBtn, &QPushButton::clicked, this, &TTabSlideShow1::SlideNewBtnClick);
    connect(SlideOpenBtn, &QPushButton::clicked, this, &TTabSlideShow1::SlideOpenBtnClick);
    connect(SlideSaveBtn, &QPushButton::clicked, this, &TTabSlideShow1::SlideSaveBtnClick);
    connect(SlideRunBtn, &QPushButton::clicked, this, &TTabSlideShow1::SlideRunBtnClick);
    connect(SlidePaintBtn, &QPushButton::clicked, this, &TTabSlideShow1::SlidePaintBtnClick);
    connect(SlideTranBtn, &QPushButton::clicked, this, &TTabSlideShow1::SlideTranBtnClick);
    connect(SlideViewBtn, &QPushButton::clicked, this, &TTabSlideShow1::SSViewBtn_Click);
    connect(SlideVwOpenBtn, &QPushButton::clicked, this, &TTabSlideShow1::SlideVwOpenBtnClick);
    connect(SlideVideoBtn, &QPushButton::clicked, this, &TTabSlideShow1::SlideVideoBtnClick);
    connect(SlideHelpBtn, &QPushButton::clicked, this, [this] {
        if (m_host.showHelp)
            m_host.showHelp("selecting picture files for the slide show.htm");
    });
    // `activated` and `itemClicked` come from the user only: a box set from code stores nothing.
    connect(CMBSSTIME, &QComboBox::activated, this, [this](int index) {
        m_editor.setSecondsFromBox(index);
        showLabel();
    });
    connect(CMBSSPASS, &QComboBox::activated, this, [this](int index) {
        m_editor.setPassesFromBox(index);
        showLabel();
    });
    // Omit Frame lives in the editor's saved settings. Centring and window mode live in the
    // globals, which save() and modified() take as arguments.
    connect(CHKOMIT, &QCheckBox::clicked, this, [this](bool on) {
        m_editor.saved.omitFrame = on;
        showLabel();
    });
    connect(CHKSIZE, &QCheckBox::clicked, this, [this](bool on) {
        m_g.SlideShowCentered = on;
        showLabel();
    });
    connect(RDWINDOW, &RadioGroup::itemClicked, this, [this](int index) {
        m_g.SlideShowWindowMode = index;
        showLabel();
    });
    // valueChanged also fires when code sets a bar, which is why showValues() blocks these bars'
    // signals.
    for (QScrollBar* bar : {SSFrameScroll, SSInnerScroll, SSOuterScroll})
        connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { scrollChanged(bar, value); });
    // A double click on the preview switches it between stretched and natural size.
    connect(Image5, &SlidePreview::doubleClicked, this, [this] { Image5->setStretched(!Image5->stretched()); });
}

// --- The list

bool TTabSlideShow1::addFile(const QString& path)
{
    // Only a Refused result counts as a failure. Any other result of the list counts as added.
    return m_editor.list.AddSlideFile(path) != SlideList::Added::Refused;
}

// The list is redrawn before the message, so it is already up to date while the box is open.
void TTabSlideShow1::AddSlideFile(const QString& path)
{
    const bool added = addFile(path);
    refreshList(selectedPosition());
    if (!added)
        m_prompter.inform(this, uikit::kAppTitle, kCouldNotAdd);
}

bool TTabSlideShow1::CheckMediaIndex()
{
    return selectedPosition() == m_editor.list.AudioHeadingPosition();
}

// Adds the file list's current file. With no current row or no path, the user is asked to select
// one first.
void TTabSlideShow1::SSAddFileBtnClick()
{
    const int row = m_host.currentRow ? m_host.currentRow() : -1;
    const QString path = row >= 0 && m_host.currentPath ? m_host.currentPath() : QString();
    if (path.isEmpty()) {
        m_prompter.inform(this, uikit::kAppTitle, "Please Select File to Add to Slide Show");
        return;
    }
    const bool added = addFile(path);
    refreshList(selectedPosition());
    if (!added) {
        m_prompter.inform(this, uikit::kAppTitle, kCouldNotAdd);
        return;
    }
    // The next file, so Add can be pressed down a folder.
    const int next = rowAfterAdd(row, m_host.rowCount ? m_host.rowCount() : 0);
    // When rowAfterAdd() gives back the same row, nothing is selected anew.
    if (m_host.selectRow && next != row)
        m_host.selectRow(next);
}

void TTabSlideShow1::dropFrom(const QObject* source)
{
    // Only drags from the file list are taken. Every selected path is tried, and refusals are
    // reported in one message.
    if (!m_host.isFileListDrag || !m_host.isFileListDrag(source) || !m_host.selectedPaths)
        return;
    bool refused = false;
    for (const QString& path : m_host.selectedPaths())
        refused |= !addFile(path);
    refreshList(selectedPosition());
    if (refused)
        m_prompter.inform(this, uikit::kAppTitle, kCouldNotAdd);
}

// Adds every file in the file list's folder, skipping subfolders. It only does so when the folder
// tree shows that same folder. Separators and paths are normalised before comparing, so "/pics/"
// matches "/pics". With no treeFolder function, the list folder is compared with itself.
void TTabSlideShow1::SSAddAllBtnClick()
{
    const QString folder = m_host.listFolder ? m_host.listFolder() : QString();
    const QString tree = m_host.treeFolder ? m_host.treeFolder() : folder;
    if (folder.isEmpty() ||
        QDir::cleanPath(QDir::fromNativeSeparators(tree)) != QDir::cleanPath(QDir::fromNativeSeparators(folder))) {
        m_prompter.inform(this, uikit::kAppTitle, kCouldNotAdd);
        return;
    }
    bool refused = false;
    for (const QString& name : m_host.listNames()) {
        const QString path = QDir::toNativeSeparators(QDir(folder).filePath(name));
        // A refused file does not stop the rest from being added.
        if (!QFileInfo(path).isDir())
            refused |= !addFile(path);
    }
    refreshList(selectedPosition());
    if (refused)
        m_prompter.inform(this, uikit::kAppTitle, kCouldNotAdd);
}

void TTabSlideShow1::SSDelFileBtnClick()
{
    CheckMediaIndex();
    // The list returns the position to select after the removal.
    const int next = m_editor.list.remove(selectedPosition());
    refreshList(next);
}

void TTabSlideShow1::SSDelAllBtnClick()
{
    m_editor.list.clear();
    refreshList(-1);
}

void TTabSlideShow1::SSUpBtnClick()
{
    // A negative result means the entry could not move, and the tree is left as it is.
    const int moved = m_editor.list.moveUp(selectedPosition());
    if (moved >= 0)
        refreshList(moved);
}

void TTabSlideShow1::SSDownBtnClick()
{
    const int moved = m_editor.list.moveDown(selectedPosition());
    if (moved >= 0)
        refreshList(moved);
}

void TTabSlideShow1::SlideNewBtnClick()
{
    // A new show only empties the list. Settings and the show file name stay as they are.
    SSDelAllBtnClick();
}

void TTabSlideShow1::TreeView1DblClick()
{
    const int p = selectedPosition();
    // Headings, an empty list and no selection open nothing in the preview.
    if (m_editor.list.empty() || p < 0 || m_editor.list.isHeading(p))
        return;
    OpenImage5(m_editor.list.text(p));
}

void TTabSlideShow1::SlideAutoBtnClick()
{
    // The auto-add setting also switches the file list's multiple selection, through the Host.
    m_g.SlideShowAutoAdd = !m_g.SlideShowAutoAdd;
    setAutoGlyph();
    if (m_host.setMultiSelect)
        m_host.setMultiSelect(m_g.SlideShowAutoAdd);
}

void TTabSlideShow1::setAutoGlyph()
{
    // The bulb bitmap comes from the program folder. If it does not load, standard yes and no
    // icons stand in. The "glyph" property records the bitmap's file name either way.
    const QString glyph =
        core::programPath(m_g.ProgramFolder, m_g.SlideShowAutoAdd ? "Bmps/BulbOn.Bmp" : "Bmps/BulbOff.Bmp");
    const QPixmap bulb(glyph);
    SlideAutoBtn->setIcon(!bulb.isNull() ? QIcon(bulb)
                                         : style()->standardIcon(m_g.SlideShowAutoAdd ? QStyle::SP_DialogYesButton
                                                                                      : QStyle::SP_DialogNoButton));
    SlideAutoBtn->setProperty("glyph", QFileInfo(glyph).fileName());
}

// --- Values and their boxes

void TTabSlideShow1::InitSSVariables()
{
    // Clears auto-add and any run request, resets the editor's settings, then marks them
    // unmodified under the current window mode and centring. The " *" mark therefore starts
    // cleared.
    m_g.SlideShowAutoAdd = false;
    m_g.SlideShowRunRequest = false;
    m_editor.InitSSVariables(m_g.SlideShowWindowMode, m_g.SlideShowCentered);
    m_editor.markUnmodified(m_g.SlideShowWindowMode, m_g.SlideShowCentered);
    setAutoGlyph();
    showValues();
}

void TTabSlideShow1::showValues()
{
    const SlideShowSettings& s = m_editor.saved;
    // While they are blocked, setting the bars cannot write back through scrollChanged(). The
    // combo boxes and radio groups need no blocker, because their handlers listen to user-only
    // signals.
    const QSignalBlocker b1(SSFrameScroll), b2(SSInnerScroll), b3(SSOuterScroll);
    CMBSSTIME->setCurrentIndex(m_editor.secondsBoxIndex());
    CMBSSPASS->setCurrentIndex(m_editor.passBoxIndex());
    RDEFFECT->setItemIndex(s.multipleEffects ? 1 : 0);
    SSFrameScroll->setValue(usable::frameWidth(s.frameWidth));
    SSInnerScroll->setValue(usable::frameWidth(s.innerFrameWidth));
    SSOuterScroll->setValue(usable::frameWidth(s.outerFrameWidth));
    CHKOMIT->setChecked(s.omitFrame);
    CHKSIZE->setChecked(m_g.SlideShowCentered);
    // A window mode outside 0 to 3 shows index 1, the 75 percent option.
    RDWINDOW->setItemIndex(m_g.SlideShowWindowMode >= 0 && m_g.SlideShowWindowMode <= 3 ? m_g.SlideShowWindowMode : 1);
    showColours();
}

// Each box is painted its colour, with black text when the colour's lightness is above 128
// (lightness 200 gives black) and white otherwise. The two shadow boxes repeat the inner and outer
// widths.
void TTabSlideShow1::showColours()
{
    const QPalette pal = QApplication::palette();
    SlideShowSettings& s = m_editor.saved;
    const QString widths[5] = {QString::number(s.frameWidth), QString::number(s.innerFrameWidth),
                               QString::number(s.outerFrameWidth), QString::number(s.innerFrameWidth),
                               QString::number(s.outerFrameWidth)};
    for (int i = 0; i < 5; ++i) {
        const QColor c = core::resolveColor(*colourOf(s, i), pal);
        const QColor text = c.lightness() > 128 ? Qt::black : Qt::white;
        SSText[i]->setStyleSheet(QString("QLineEdit { background: %1; color: %2; }").arg(c.name(), text.name()));
        SSText[i]->setText(widths[i]);
    }
}

void TTabSlideShow1::SSTextClick(int box)
{
    const QPalette pal = QApplication::palette();
    TColor* value = colourOf(m_editor.saved, box);
    // A cancelled picker leaves the colour unchanged.
    const auto chosen = m_prompter.pickColor(this, core::resolveColor(*value, pal));
    if (!chosen)
        return;
    *value = core::toTColor(*chosen);
    showColours();
    showLabel();
}

void TTabSlideShow1::scrollChanged(QScrollBar* bar, int value)
{
    SlideShowSettings& s = m_editor.saved;
    // Any bar other than the frame and inner ones is treated as the outer bar.
    if (bar == SSFrameScroll)
        s.frameWidth = value;
    else if (bar == SSInnerScroll)
        s.innerFrameWidth = value;
    else
        s.outerFrameWidth = value;
    showColours();
    showLabel();
}

// Shows the open show's path, or hides the label when there is none. A path of 130 characters gets
// a space at index 100. " *" is added while the settings differ from what was last saved or
// opened.
void TTabSlideShow1::showLabel()
{
    if (m_g.SlideShowFile.isEmpty()) {
        Label3->hide();
        return;
    }
    QString text = m_g.SlideShowFile;
    // A long path breaks once so the label can wrap it.
    if (text.size() > 100)
        text.insert(100, u' ');
    if (m_editor.modified(m_g.SlideShowWindowMode, m_g.SlideShowCentered))
        text += " *";
    Label3->setText(text);
    Label3->show();
}

// --- Open, Save, Run

void TTabSlideShow1::SlideOpenBtnClick()
{
    // After a good open, both the shown file and the file Run plays become the chosen path. The
    // file's window mode and centring are copied into the globals before the boxes are refreshed.
    const auto choice = m_prompter.openFileName(this, dialogs::kOpenTitle, dialogs::startFolder(m_g.ProgramFolder),
                                                dialogs::filters(), 0);
    if (!choice || choice->path.isEmpty())
        return;
    QString error;
    if (!m_editor.open(choice->path, &error)) {
        m_prompter.inform(this, uikit::kAppTitle, "Could not Open the Slide Show - " + choice->path + "\n" + error);
        return;
    }
    m_g.SlideShowFile = choice->path;
    m_g.SlideShowToRun = choice->path;
    PreviewEffectsSuppressed = true;
    m_g.SlideShowWindowMode = m_editor.saved.screenShare;
    m_g.SlideShowCentered = m_editor.saved.centred;
    showValues();
    // Position 1 is selected and loaded into the preview only when it holds a picture.
    // OpenImage5() then clears the suppression set just above.
    refreshList(1);
    if (m_editor.list.kind(1) == SlideList::Kind::Picture)
        OpenImage5(m_editor.list.text(1));
    showLabel();
}

bool TTabSlideShow1::WriteSlideShow()
{
    // The save dialog starts at the current show file, or at the start folder when there is none.
    const QString preset = m_g.SlideShowFile.isEmpty() ? dialogs::startFolder(m_g.ProgramFolder) : m_g.SlideShowFile;
    const auto choice = m_prompter.saveFileName(this, dialogs::kSaveTitle, preset, dialogs::filters(), 0);
    if (!choice || choice->path.isEmpty())
        return false;
    // The default extension is added to the chosen path before saving.
    const QString path = dialogs::withDefaultExtension(choice->path);
    QString error;
    if (!m_editor.save(path, m_g.SlideShowWindowMode, m_g.SlideShowCentered, &error)) {
        m_prompter.inform(this, uikit::kAppTitle, "Could not Save the Slide Show - " + path + "\n" + error);
        return false;
    }
    m_g.SlideShowFile = path;
    m_g.SlideShowToRun = path;
    showLabel();
    return true;
}

void TTabSlideShow1::SlideSaveBtnClick()
{
    WriteSlideShow();
}

void TTabSlideShow1::setRunner(TSLSRun1* runner)
{
    m_runner = runner;
    // Each time the runner window closes, the preview's effects are held back.
    if (m_runner)
        connect(m_runner, &QDialog::finished, this, [this] { PreviewEffectsSuppressed = true; });
}

void TTabSlideShow1::SlideRunBtnClick()
{
    if (!m_runner)
        return;
    // With the request set, the runner's begin() plays SlideShowToRun or lets the user pick a
    // file. The flag is cleared once the modal show returns.
    m_g.SlideShowRunRequest = true;
    m_runner->runModal();
    m_g.SlideShowRunRequest = false;
    PreviewEffectsSuppressed = true;
}

// --- The preview

bool TTabSlideShow1::OpenImage5(const QString& path)
{
    // Effects stay suppressed while loading. On a load failure they remain suppressed and false is
    // returned.
    PreviewEffectsSuppressed = true;
    QString error;
    const QImage picture = imaging::loadImage(path, {}, &error);
    if (picture.isNull()) {
        m_prompter.inform(this, uikit::kAppTitle, kCouldNotOpenPicture);
        return false;
    }
    Image5->setPicture(picture);
    PreviewFile = path;
    const bool ok = SSInitImage();
    // Suppression is lifted whether or not SSInitImage() succeeded.
    PreviewEffectsSuppressed = false;
    return ok;
}

// Loads PreviewFile only when the preview is empty, then lets the editor set up for the picture
// and refreshes the boxes and label.
bool TTabSlideShow1::SSInitImage()
{
    Image5->setStretched(true);
    if (PreviewFile.isEmpty()) {
        m_prompter.inform(this, uikit::kAppTitle, "No Picture File to Open");
        return false;
    }
    if (!Image5->hasPicture()) {
        const QImage picture = imaging::loadImage(PreviewFile);
        if (picture.isNull()) {
            m_prompter.inform(this, uikit::kAppTitle, kCouldNotOpenPicture);
            return false;
        }
        Image5->setPicture(picture);
    }
    m_editor.SSInitImage();
    showValues();
    showLabel();
    return true;
}

void TTabSlideShow1::ChkImage5()
{
    if (Image5->hasPicture() || m_editor.list.pictures().isEmpty())
        return;
    // The first picture: the entry at position 3 may be music or nothing.
    selectPosition(1);
    OpenImage5(m_editor.list.text(1));
}

bool TTabSlideShow1::dialogReady()
{
    // ChkImage5() may load the list's first picture. The dialogs need a picture in the preview.
    ChkImage5();
    if (!Image5->hasPicture()) {
        m_prompter.inform(this, uikit::kAppTitle, kDialogFailed);
        return false;
    }
    return true;
}

QImage TTabSlideShow1::currentPreviewPicture() const
{
    return Image5->picture();
}

void TTabSlideShow1::SlidePaintBtnClick()
{
    if (!dialogReady() || !askPaint)
        return;
    const bool multiple = RDEFFECT->itemIndex() == 1;
    // The preview's animation is stopped before the dialog gets the picture.
    Image5->stop();
    const auto choice = askPaint(m_editor.paintChoice(multiple), multiple, currentPreviewPicture());
    if (!choice) {
        PreviewEffectsSuppressed = false;
        return;
    }
    m_editor.applyPaint(*choice, multiple);
    // After a single effect is applied, the preview's effects stay suppressed. After multiple
    // effects they are not.
    PreviewEffectsSuppressed = !multiple;
    showValues();
    showLabel();
}

void TTabSlideShow1::SlideTranBtnClick()
{
    if (!dialogReady() || !askTransition)
        return;
    Image5->stop();
    const auto choice = askTransition(m_editor.transitionChoice(), currentPreviewPicture());
    if (choice)
        PreviewEffectsSuppressed = true;
    // A cancel still reaches the editor, with its current choice and false for whether one was
    // made.
    m_editor.applyTransition(choice.value_or(m_editor.transitionChoice()), choice.has_value());
    PreviewEffectsSuppressed = false;
    showLabel();
}

void TTabSlideShow1::SSViewBtn_Click()
{
    if (!Image5->hasPicture())
        return;
    PreviewEffectsSuppressed = false;
    const bool multiple = RDEFFECT->itemIndex() == 1;
    // The effect radio's choice is stored in the saved settings before the preview plays with the
    // pass box's current index.
    m_editor.saved.multipleEffects = multiple;
    Image5->play(effectParams(m_editor.previewSettings(multiple, CMBSSPASS->currentIndex()), QApplication::palette()));
    showLabel();
}

void TTabSlideShow1::clearPreviewSuppression()
{
    // Only a preview that was held back, has a picture and is visible plays again.
    const bool was = PreviewEffectsSuppressed;
    PreviewEffectsSuppressed = false;
    // The page shows again: the preview plays its effects as it is painted anew.
    if (was && Image5->hasPicture() && isVisible())
        SSViewBtn_Click();
}

void TTabSlideShow1::SlideVwOpenBtnClick()
{
    const QString folder = m_host.listFolder ? m_host.listFolder() : QString();
    // The dialog starts in the file list's folder and remembers the filter last used. Cancelling
    // shows the could-not-open message.
    const auto choice = m_prompter.openFileName(this, "Open A File", folder,
                                                core::qtDialogFilters(0, core::kLastFilterIndex), m_pictureFilterIndex);
    if (!choice || choice->path.isEmpty()) {
        m_prompter.inform(this, uikit::kAppTitle, kCouldNotOpenPicture);
        return;
    }
    m_pictureFilterIndex = choice->filterIndex;
    // The main window's open routine asks about unsaved edits of the picture tab first.
    if (m_host.openFile)
        m_host.openFile(choice->path);
    if (m_host.showTab)
        m_host.showTab();
    // The picture is opened in the preview after the main window has opened it and this tab is
    // back in front.
    OpenImage5(choice->path);
}

} // namespace slideshow
