// The multimedia tab's commands: the transport and toggles, capture, saving a piece of a video,
// the popup menu and the main window's View menu items.
#include "media/model/mediasession.h"
#include "media/model/mediatexts.h"
#include "media/ui/markedslider.h"
#include "media/ui/tabmultimedia.h"
#include "platform/api/mediaplayer.h"
#include "uikit/prompter.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>
#include <QVideoWidget>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace media {

// Builds the ViewBtn's drop-down menu. Each action is stored in m_menuItems with the button it
// follows, so syncMenuItems can copy that button's enabled state. The buttons must already exist
// when this runs, because syncMenuItems reads their state through these pointers.
void TTabMultiMedia1::buildPopupMenu()
{
    AdvPopupMenu1 = new QMenu(this);
    AdvPopupMenu1->setObjectName("AdvPopupMenu1");
    // Returns the new action so a caller can go on to make it checkable.
    auto add = [this](const char* name, const char* caption, QToolButton* follows, void (TTabMultiMedia1::*handler)()) {
        QAction* a = AdvPopupMenu1->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        m_menuItems.append({a, follows});
        return a;
    };
    add("MaximumPlayerSize1", "Maximum Player Size", MedMaxBtn, &TTabMultiMedia1::MaximumPlayerSizeClick);
    add("ReducePlayerSize1", "Reduce Player Size", MedMaxBtn, &TTabMultiMedia1::ReducePlayerSizeClick);
    AdvPopupMenu1->addSeparator();
    // This is the only checkable popup item. syncMenuItems sets its check mark from the session's
    // ContinuousPlayOn, not from the button.
    add("ContinousPlay1", "Continous Play", ReptBtn, &TTabMultiMedia1::ReptBtnClick)->setCheckable(true);
    AdvPopupMenu1->addSeparator();
    add("Pause1", "Pause", PauseBtn, &TTabMultiMedia1::PauseBtnClick);
    add("Stop1", "Stop", StopBtn, &TTabMultiMedia1::StopBtnClick);
    AdvPopupMenu1->addSeparator();
    add("CaptureCurrentFrameasPicture1", "Capture Current Frame as Picture", CaptureBtn,
        &TTabMultiMedia1::CaptureBtnClick);
    ViewBtn->setMenu(AdvPopupMenu1);
}

// Finds the main window's View menu actions by object name, and skips any that are absent. Each
// found action is connected to the same handler as its popup twin and registered in m_menuItems,
// so the two menus stay in step.
void TTabMultiMedia1::attachCommands(QObject* mainWindow)
{
    const struct
    {
        const char* name;
        QToolButton* follows;
        void (TTabMultiMedia1::*handler)();
    } items[] = {
        {"mnuMazimumPlayerSize", MedMaxBtn, &TTabMultiMedia1::MaximumPlayerSizeClick},
        {"mnuReducePlayerSize", MedMaxBtn, &TTabMultiMedia1::ReducePlayerSizeClick},
        {"mnuContinousPlay", ReptBtn, &TTabMultiMedia1::ReptBtnClick},
        {"mnuPause", PauseBtn, &TTabMultiMedia1::PauseBtnClick},
        {"mnuStop", StopBtn, &TTabMultiMedia1::StopBtnClick},
        {"mnuCaptureCurrentFrameasPicture", CaptureBtn, &TTabMultiMedia1::CaptureBtnClick},
    };
    for (const auto& item : items) {
        auto* a = mainWindow->findChild<QAction*>(item.name);
        if (!a)
            continue;
        a->setToolTip(QString());
        a->setStatusTip(QString());
        // The continuous-play item is recognised by the button it follows, and being checkable is
        // what makes syncMenuItems give it a check mark.
        if (item.follows == ReptBtn)
            a->setCheckable(true);
        connect(a, &QAction::triggered, this, item.handler);
        m_menuItems.append({a, item.follows});
    }
    // Run once now so the newly attached items start out matching the buttons.
    syncMenuItems();
}

void TTabMultiMedia1::syncMenuItems()
{
    // A menu item is usable exactly when its button is: Capture must not grab an old frame
    // while the MCI player plays.
    for (const auto& [item, button] : m_menuItems) {
        // The QPointer becomes null once its action is destroyed, so a deleted menu item is passed
        // over rather than touched.
        if (!item)
            continue;
        item->setEnabled(button->isEnabled());
        if (item->isCheckable())
            item->setChecked(m_session->ContinuousPlayOn);
    }
}

void TTabMultiMedia1::PlayBtnClick()
{
    m_session->play();
}

void TTabMultiMedia1::PauseBtnClick()
{
    m_session->pause();
}

void TTabMultiMedia1::StopBtnClick()
{
    m_session->stop();
}

void TTabMultiMedia1::MedStrtBtnClick()
{
    m_session->toStart();
}

// Sets the start mark of the piece to be saved, then redraws the marks on TrackBar2.
void TTabMultiMedia1::PrevBtnClick()
{
    m_session->markStart();
    showMarks();
}

void TTabMultiMedia1::NextBtnClick()
{
    m_session->markEnd();
    showMarks();
}

void TTabMultiMedia1::MedLastBtnClick()
{
    m_session->toEnd();
}

void TTabMultiMedia1::ReptBtnClick()
{
    m_session->toggleRepeat();
}

void TTabMultiMedia1::MuteBtnClick()
{
    m_session->toggleMute();
}

void TTabMultiMedia1::MedMaxBtnClick()
{
    m_session->toggleSize();
}

// The two size commands each set one fixed size: Maximum passes false to setNormalSize, Reduce
// passes true. MedMaxBtnClick toggles between them instead.
void TTabMultiMedia1::MaximumPlayerSizeClick()
{
    m_session->setNormalSize(false);
}

void TTabMultiMedia1::ReducePlayerSizeClick()
{
    m_session->setNormalSize(true);
}

void TTabMultiMedia1::MedHelpBtnClick()
{
    if (m_host.showHelp)
        m_host.showHelp("playing multimedia files.htm");
}

// Builds the paths under ProgramFolder. For example, "/opt/app" gives "/opt/app/Pictures/a.Bmp"
// and the scratch file "/opt/app/Pictures/.a.capture.Bmp". mkpath creates the Pictures folder when
// it is missing.
void TTabMultiMedia1::CaptureBtnClick()
{
    const QString folder = QDir(m_g.ProgramFolder).filePath("Pictures");
    const QString target = QDir(folder).filePath("a.Bmp");
    const QString scratch = QDir(folder).filePath(".a.capture.Bmp");
    QDir().mkpath(folder);
    // The frame is taken at the click, before any question, and "a.Bmp" is replaced only once
    // the question about the edited picture is answered: saving the edits under "a.Bmp" must
    // not be overwritten by, nor overwrite, the new capture.
    QString reason;
    if (!m_player->SaveFrameBitmap(scratch, -1, &reason)) {
        // A failed grab can leave a partial scratch file, so it is removed before the player's
        // reason is shown.
        QFile::remove(scratch);
        m_prompter.inform(this, uikit::kAppTitle, reason);
        return;
    }
    if (m_g.PictureModified && m_host.askSavePicture)
        m_host.askSavePicture();
    // Cleared whether or not the host was asked, since "a.Bmp" is about to be replaced by the new
    // capture.
    m_g.PictureModified = false;
    if (std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(target).constData()) != 0) {
        // errno is read straight after the failed rename, before other calls can change it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(scratch);
        m_prompter.inform(this, uikit::kAppTitle,
                          "The picture could not be saved as " + QDir::toNativeSeparators(target) + ".\n" + why);
        return;
    }
    // The new capture is opened through the main window's own open routine, like any other file.
    if (m_host.openFile)
        m_host.openFile(target);
    if (m_showingVideo && MediaPlayer1)
        MediaPlayer1->show();
}

// A non-empty refusal from the session stops the save before any dialog opens. A cancelled dialog
// or an empty path returns silently. Otherwise the status starts at 0 % and the session saves
// under the name videoSaveName builds from the chosen path and filter index.
void TTabMultiMedia1::MedBtnSaveClick()
{
    const QString refusal = m_session->saveRefusal();
    if (!refusal.isEmpty()) {
        m_prompter.inform(this, uikit::kAppTitle, refusal);
        return;
    }
    // The source's folder, with no name yet.
    const QString folder = QFileInfo(m_player->sourcefile()).absolutePath();
    const auto choice = m_prompter.saveFileName(this, "Save Video File", folder, videoSaveFilters(), 0);
    if (!choice || choice->path.isEmpty())
        return;
    showStatus("Saving video \u2026 0 %");
    m_session->startSave(videoSaveName(choice->path, choice->filterIndex));
}

void TTabMultiMedia1::saveProgressed(int percent)
{
    // m_movingBar marks this move as coming from the save, so a handler watching TrackBar2 can
    // tell it apart from a user drag. progressBarPosition maps the percentage to a slider
    // position.
    m_movingBar = true;
    TrackBar2->setValue(progressBarPosition(percent));
    m_movingBar = false;
    showStatus(QString("Saving video \u2026 %1 %").arg(percent));
}

} // namespace media
