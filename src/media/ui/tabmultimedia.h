#pragma once

#include "core/globals.h"
#include "core/tabports.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <functional>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QSlider;
class QToolButton;
class QVideoWidget;

namespace platform {
struct MediaBackends;
class MediaPlayer;
class MciPlayer;
class MediaConverter;
} // namespace platform
namespace uikit {
class GradientPanel;
class Prompter;
} // namespace uikit

namespace media {

class MarkedSlider;
class MediaSession;

// The "Multimedia Files" tab: plays video and sound files, ".DAT" files and audio CD tracks
// (the MCI player), captures the frame on show as a picture and saves a marked piece of a
// video. Files reach it only through the main window's open routine.
class TTabMultiMedia1 : public QWidget, public core::MediaTabPort, public core::CommandProvider
{
    Q_OBJECT
public:
    // What the tab needs from the main window.
    struct Host
    {
        std::function<bool(const QString&)> openFile;   // the main window's open routine
        std::function<void()> askSavePicture;           // "Do You want to Save the Picture - ...?"
        std::function<void(const QString&)> showHelp;   // a help page by its file name
        std::function<void(const QString&)> showStatus; // the status bar's free panel
    };

    TTabMultiMedia1(core::TGlobals& g, uikit::Prompter& prompter, const platform::MediaBackends& backends,
                    QWidget* parent = nullptr);
    ~TTabMultiMedia1() override;

    void setHost(Host host) { m_host = std::move(host); }

    // core::MediaTabPort
    void setPlayerControlsEnabled(bool on) override;
    void stopPlayer() override;
    bool openMedia(const QString& path, bool video, QString* error) override;
    bool openMci(const QString& path, core::MciDevice device, int trackSteps, QString* error) override;
    bool takeFirstMediaPending() override;
    // core::CommandProvider: the View menu's six player items.
    void attachCommands(QObject* mainWindow) override;

    void InitColors();

    // The controls' handlers, also reached from the menus and the keys.
    void PlayBtnClick();
    void PauseBtnClick();
    void StopBtnClick();
    void MedStrtBtnClick();
    void PrevBtnClick();
    void NextBtnClick();
    void MedLastBtnClick();
    void CaptureBtnClick();
    void ReptBtnClick();
    void MuteBtnClick();
    void MedMaxBtnClick();
    void MedBtnSaveClick();
    void MedHelpBtnClick();
    // "Maximum Player Size" and "Reduce Player Size": each goes its own way only.
    void MaximumPlayerSizeClick();
    void ReducePlayerSizeClick();

    MediaSession& session() { return *m_session; }
    platform::MediaPlayer& player() { return *m_player; }
    platform::MciPlayer& mciPlayer() { return *m_mci; }

    uikit::GradientPanel* Frame1 = nullptr;
    QVideoWidget* MediaPlayer1 = nullptr; // made for the first video
    QWidget* AdvDockPanel1 = nullptr;
    QToolButton* PlayBtn = nullptr;
    QToolButton* PauseBtn = nullptr;
    QToolButton* StopBtn = nullptr;
    QToolButton* MedStrtBtn = nullptr;
    QToolButton* PrevBtn = nullptr;
    QToolButton* NextBtn = nullptr;
    QToolButton* MedLastBtn = nullptr;
    QToolButton* CaptureBtn = nullptr;
    QToolButton* ReptBtn = nullptr;
    QToolButton* MuteBtn = nullptr;
    QToolButton* MedMaxBtn = nullptr;
    QSlider* TrackBar1 = nullptr;
    QToolButton* MedBtnSave = nullptr;
    MarkedSlider* TrackBar2 = nullptr;
    QLabel* TimeLabel = nullptr;
    QToolButton* ViewBtn = nullptr;
    QToolButton* MedHelpBtn = nullptr;
    QMenu* AdvPopupMenu1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildPopupMenu();
    void arrangeControls();
    void FormShow();
    bool handleKey(int key);
    void showToggles();
    void setGlyph(QToolButton* button, const QString& file, QStyle::StandardPixmap fallback);
    void applyPlayerSize();
    void showPosition(int position);
    void showMarks();
    void syncMenuItems();
    void showStatus(const QString& text);
    void saveProgressed(int percent);
    QVideoWidget* videoWidget();
    bool videoSurfaceReady() const;
    void startVideoWhenReady();
    QVideoWidget* mciVideo();

    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    Host m_host;
    platform::MediaPlayer* m_player = nullptr;
    platform::MciPlayer* m_mci = nullptr;
    platform::MediaConverter* m_converter = nullptr;
    MediaSession* m_session = nullptr;
    QVideoWidget* m_mciVideo = nullptr;
    QHBoxLayout* m_row1 = nullptr;
    QHBoxLayout* m_row2 = nullptr;
    QList<QWidget*> m_controls; // the sixteen and the time, in order
    bool m_oneRow = false;
    bool m_needsShowReset = true; // the first show, and a show after the tab was closed
    bool m_showingVideo = false;
    bool m_movingBar = false; // TrackBar2 moved by the player or a save, not by the user
    QString m_pendingSource;  // a video waiting for its surface
    QTimer m_surfaceWait;
    QElapsedTimer m_surfaceWaited;
    bool m_surfaceSettled = false;
    // The View menu's items and the popup's, with the button whose state each follows.
    QList<QPair<QPointer<QAction>, QToolButton*>> m_menuItems;
};

} // namespace media
