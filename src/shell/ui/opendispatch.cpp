// The open routine and the commands around it: save prompt, Save File As, the open dialog,
// the picture history, Close, the tab change handler and the status bar texts.
#include "shell/model/openrouting.h"
#include "shell/ui/browserpane.h"
#include "shell/ui/mainwindow.h"
#include "uikit/prompter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <algorithm>

namespace shell {

namespace {

qint32 FileSizeOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return qint32(qMin<qint64>(f.size(), std::numeric_limits<qint32>::max()));
}

bool existsLocally(const QString& path)
{
    return QFileInfo::exists(path);
}

} // namespace

bool TLumora1::openFailed(const QString& reason)
{
    // The tab's reason on a second line: "no drive" and "no such file" need different remedies.
    m_prompter.inform(this, uikit::kAppTitle,
                      "    Error - Could not Load File." + (reason.isEmpty() ? QString() : "\n" + reason));
    return false;
}

bool TLumora1::OpenFile(const QString& path)
{
    const OpenDecision d = decideOpen(path, m_g.ShowDocumentSource, existsLocally);
    if (d.route == OpenRoute::Nothing)
        return false;
    FileKind = d.kind;
    m_g.UseMciPlayer = false;
    QString error;

    switch (d.route) {
    case OpenRoute::Nothing:
        return false;
    case OpenRoute::Picture: {
        if (m_g.PictureModified)
            AskSavePicture();
        // Still set when the question was answered No: those edits stay on show if the new
        // file cannot be read, and the close must ask about them again.
        const bool keptEdits = m_g.PictureModified;
        m_g.CurrentFile = path;
        m_g.PictureModified = false;
        selectTab(TabPicture);
        // The picture tab has already told the user why a file could not be read.
        if (m_picturePort->OpenPicture(path, &error))
            return true;
        m_g.PictureModified = keptEdits;
        return false;
    }
    case OpenRoute::Media:
        m_mediaPort->setPlayerControlsEnabled(true);
        m_mediaPort->stopPlayer();
        m_g.CurrentFile = path;
        MediaFileName = path;
        OpenedFileSize = FileSizeOf(path);
        selectTab(TabMultimedia);
        if (!m_mediaPort->openMedia(path, d.kind.IsVideo, &error))
            return openFailed(error);
        if (m_mediaPort->takeFirstMediaPending()) {
            // The video surface only takes its size after the frame was resized once.
            resize(width() + 2, height());
            resize(width() - 2, height());
        }
        SetStatusBarMedia();
        return true;
    case OpenRoute::MciDat:
    case OpenRoute::MciCda: {
        m_mediaPort->setPlayerControlsEnabled(false);
        m_g.UseMciPlayer = true;
        m_g.CurrentFile = path;
        // The file playing is the one Save File As copies and the status bar names.
        MediaFileName = path;
        OpenedFileSize = FileSizeOf(path);
        const bool cd = d.route == OpenRoute::MciCda;
        selectTab(TabMultimedia);
        SetStatusBarMedia();
        if (!m_mediaPort->openMci(path, cd ? core::MciDevice::CdAudio : core::MciDevice::DigitalAudioTape,
                                  cd ? qMax(0, Pane->PTxShList1->selectedRow()) : 0, &error))
            return openFailed(error);
        return true;
    }
    case OpenRoute::WebDocument:
    case OpenRoute::TextDocument:
    case OpenRoute::InternetAddress: {
        const bool address = d.route == OpenRoute::InternetAddress;
        m_documentPort->hideViews();
        m_g.CurrentFile = path;
        DocumentFileName = path;
        m_g.LastOpenedFile = path;
        selectTab(TabDocument);
        // An address has no size here; keeping the last file's would show it beside the address.
        OpenedFileSize = address ? 0 : FileSizeOf(path);
        SetStatusBarText();
        const bool ok = d.route == OpenRoute::TextDocument ? m_documentPort->showText(path, &error)
                                                           : m_documentPort->showWebDocument(path, !address, &error);
        if (!ok)
            return openFailed(error);
        return true;
    }
    case OpenRoute::Zip:
        if (m_prompter.askYesNo(this, uikit::kAppTitle, "Do You want to UnZip the File - " + m_g.CurrentFile + "?") &&
            m_hooks.unzipFile)
            m_hooks.unzipFile(path);
        return true;
    case OpenRoute::Other:
        return false;
    }
    return false;
}

void TLumora1::AskSavePicture()
{
    // The question is about the picture tab's picture, whichever tab is showing: a Yes must
    // save it even when the open came from the thumbnails or the close from another tab.
    if (m_prompter.askYesNo(this, uikit::kAppTitle, "Do You want to Save the Picture - " + m_g.PictureFileName + "?"))
        SavePicture();
}

bool TLumora1::SavePicture()
{
    const bool saved = m_picturePort->savePictureAs(&SaveFilterIndex, &SaveQuality);
    if (saved)
        PictureResized = false;
    return saved;
}

bool TLumora1::SaveFileAs()
{
    const int tab = activeTab();
    if (tab == TabPicture)
        return SavePicture();
    QString file;
    if (tab == TabMultimedia)
        file = MediaFileName;
    else if (tab == TabDocument)
        file = m_g.LastOpenedFile;
    else
        return false;
    const QString ext = core::upperExtension(file);
    if (file.isEmpty() || ext.isEmpty())
        return false;

    const QString mask = "*." + ext.mid(1);
    const auto choice = m_prompter.saveFileName(this, "Save File As . . .", file,
                                                {QString("Same File Type (%1 %2)").arg(mask, mask.toLower())}, 0);
    if (!choice || choice->path.isEmpty())
        return false;
    // A copy never replaces a file that is already there.
    if (QFileInfo::exists(choice->path)) {
        m_prompter.inform(this, uikit::kAppTitle,
                          "The file " + QDir::toNativeSeparators(choice->path) +
                              " already exists and was not replaced.");
        return false;
    }
    if (!QFile::copy(file, choice->path))
        m_prompter.warn(this, uikit::kAppTitle, "Error Copying File - File not Copied.");
    return false;
}

TLumora1::OpenChoice TLumora1::Open1Click()
{
    const auto choice = m_prompter.openFileName(
        this, "Open A File", currentFolder(), core::qtDialogFilters(0, core::kLastFilterIndex), OpenDialogFilterIndex);
    if (choice)
        OpenDialogFilterIndex = qMax(0, choice->filterIndex);
    OpenChoice result;
    result.path = choice ? choice->path : QString();
    if (result.path.isEmpty())
        return result;
    // A picture goes through the open routine's save question like a double click, and only
    // a picture that was read becomes PictureFileName (the picture tab sets it): a cancelled
    // dialog, a song or a damaged file must not rename the picture still on show.
    if (!core::upperExtension(result.path).isEmpty())
        result.opened = OpenFile(result.path);
    m_g.CurrentFile = result.path;
    return result;
}

void TLumora1::TCloseBtn2Click()
{
    if (m_g.PictureModified || PictureResized)
        AskSavePicture();
    m_g.PictureModified = false;
    m_picturePort->closePicture();
    m_g.PictureFileName.clear();
    PictureResized = false;
}

bool TLumora1::InPictureHistory(const QString& upperPath) const
{
    for (const QString& entry : PictureHistory)
        if (entry.toUpper() == upperPath)
            return true;
    return false;
}

void TLumora1::pictureLoaded(const QString& path)
{
    if (!InPictureHistory(path.toUpper())) {
        PictureHistory << path;
        HistoryIndex = int(PictureHistory.size()) - 1;
    }
    m_settings.StartFile = path;
    m_g.PictureFileName = path;
    m_g.PrintFileName = path;
    SetStatusBarImage();
}

void TLumora1::pictureChanged()
{
    SetStatusBarImage();
}

void TLumora1::setStatusPanel(int index, const QString& text, int width)
{
    if (index < 0 || index > 4)
        return;
    QLabel* panel = m_panels[size_t(index)];
    panel->setText(text);
    if (width > 0) {
        if (index == 3) {
            fitDrawingPanel(width);
        } else {
            panel->setMaximumWidth(width);
            panel->setMinimumWidth(width);
        }
        panel->setVisible(true);
    }
}

void TLumora1::setPanelText(int index, const QString& text)
{
    // The panel's width is its least: "58982400 Bytes" must not lose its end.
    QLabel* panel = m_panels[size_t(index)];
    panel->setText(text);
    const int needed = panel->fontMetrics().horizontalAdvance(text) + 2 * panel->margin() + 12;
    if (needed > panel->minimumWidth())
        panel->setFixedWidth(needed);
}

void TLumora1::showPictureFromHistory()
{
    // A picture that can no longer be read has already been reported by the picture tab.
    QString error;
    m_picturePort->OpenPicture(PictureHistory[HistoryIndex], &error);
}

void TLumora1::TBackBtnClick()
{
    if (PictureHistory.isEmpty())
        return;
    if (m_g.PictureModified || PictureResized)
        AskSavePicture();
    HistoryIndex = qMax(0, HistoryIndex - 1);
    showPictureFromHistory();
}

void TLumora1::TFwdBtnClick()
{
    if (PictureHistory.isEmpty())
        return;
    if (m_g.PictureModified || PictureResized)
        AskSavePicture();
    HistoryIndex = qMin(int(PictureHistory.size()) - 1, HistoryIndex + 1);
    showPictureFromHistory();
}

void TLumora1::AdvOfficePager1Change()
{
    const int tab = activeTab();
    setMenuGroupVisible({"picture"}, tab == TabPicture);
    setMenuGroupVisible({"media"}, tab == TabMultimedia);
    setMenuGroupVisible({"document"}, tab == TabDocument);
    if (tab == TabSlideShow && m_hooks.clearSlideShowPreviewSuppression)
        m_hooks.clearSlideShowPreviewSuppression();
    if (tab != TabOrganize && PreviousTab == TabOrganize && m_g.OrganizerModified && m_hooks.saveOrganizer)
        m_hooks.saveOrganizer();
    PreviousTab = tab == TabOrganize ? TabOrganize : tab == TabDocument ? TabDocument : TabThumbnails;
    if (tab == TabThumbnails && m_g.FolderChanged) {
        if (m_hooks.fillThumbnails)
            m_hooks.fillThumbnails(currentFolder());
        SetStatusBarImage();
    } else if (tab == TabMultimedia) {
        SetStatusBarMedia();
    } else if (tab == TabDocument) {
        SetStatusBarText();
    }
}

void TLumora1::setMenuGroupVisible(const QStringList& names, bool visible)
{
    for (const QString& name : names)
        for (QAction* a : m_tabMenuGroups.value(name))
            a->setVisible(visible);
}

void TLumora1::drawModeChanged(bool on)
{
    DrawEnabled = on;
    if (activeTab() == TabPicture)
        SetStatusBarImage();
}

void TLumora1::SetStatusBarImage()
{
    if (!DrawEnabled)
        m_panels[3]->clear();
    setStatusPanelWidths({200, 100, 100, DrawEnabled ? 250 : 200});
    m_panels[0]->setText(QFileInfo(m_settings.StartFile).fileName());
    if (DrawEnabled) {
        // While drawing, the mouse position needs the room more than the file name does.
        const int nameWidth = m_panels[0]->fontMetrics().horizontalAdvance(m_panels[0]->text()) + 12;
        m_panels[0]->setFixedWidth(std::clamp(nameWidth, 60, 200));
    }
    if (m_g.SuppressPictureStatus)
        return;
    const QImage picture = m_picturePort->currentPicture();
    if (picture.isNull())
        return;
    setPanelText(1, QString::number(picture.height()) + " x " + QString::number(picture.width()));
    if (picture.sizeInBytes() > 0)
        setPanelText(2, bytesText(picture.sizeInBytes()));
}

void TLumora1::SetStatusBarText()
{
    setStatusPanelWidths({200, 0, 0, 400});
    m_panels[3]->clear();
    m_panels[0]->setText(QFileInfo(DocumentFileName).fileName());
    if (OpenedFileSize > 0) {
        setPanelText(2, bytesText(OpenedFileSize));
        setStatusPanelWidths({200, 0, 100, 400});
    }
}

void TLumora1::SetStatusBarMedia()
{
    m_panels[0]->setText(QFileInfo(MediaFileName).fileName());
    setStatusPanelWidths({200, 100, 100, 200});
    if (QAction* save = action("TSaveBtn"))
        save->setEnabled(true);
    if (OpenedFileSize > 0)
        setPanelText(2, groupedBytesText(OpenedFileSize));
    m_panels[3]->clear();
}

} // namespace shell
