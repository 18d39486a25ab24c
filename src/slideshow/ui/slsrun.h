#pragma once

#include "core/globals.h"
#include "core/tabports.h"
#include "imaging/effects/player.h"
#include "platform/api/mediabackends.h"
#include "slideshow/model/runner.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>

class QLabel;

namespace uikit {
class Prompter;
}

namespace slideshow {

class SlideCanvas;

// "Run Slide Show": the borderless black window that plays a show, a ".Sls" file or the folder of
// the main window's file list, on the screen that shows the main window. The rules live in
// SlideShowRunner; this form shows the frames of the effects, plays nothing itself and answers the
// keys: Esc ends the show, P pauses it with a box, Space pauses and resumes, Right or Page Down
// shows the next picture, Left or Page Up the one before. QDialog::finished() tells the slide show
// tab that a show has ended.
class TSLSRun1 : public QDialog, public core::CommandProvider
{
    Q_OBJECT
public:
    struct FolderListing
    {
        QString folder;
        QStringList names; // in the list's order
    };
    struct Host
    {
        // The main window's file list, for a show of its folder.
        std::function<FolderListing()> fileList;
        // Where the window goes: the screen that shows the main window (by default the parent's).
        std::function<QRect()> screenGeometry;
        // After a show run from the menu (the slide show tab's preview plays its effects again).
        std::function<void()> afterRun;
    };

    TSLSRun1(core::TGlobals& g, uikit::Prompter& prompter, const platform::MediaBackends& backends,
             QWidget* parent = nullptr);
    ~TSLSRun1() override;

    Host host;

    // core::CommandProvider: "Run Slide Show" and "Run Slide Show on Current Folder".
    void attachCommands(QObject* mainWindow) override;

    // Sets up a show as the flags say (SlideShowRunRequest: SlideShowToRun or a file the user
    // picks; SlideShowOnFolder: the file list's folder; neither: a file the user picks). False when
    // there is nothing to play: the dialog was cancelled, or the file could not be read (the user
    // was told why). The window is then placed; show() or exec() plays it.
    bool begin();
    // begin() and the show modally; returns when the show has ended.
    int runModal();
    // Plays the ".Sls" file `path` modally (the slide show tab's Run).
    int runFile(const QString& path);

    // The open dialog ("Open Current Slide Show"): true when a file was chosen.
    bool OpenSLSFile();
    // Reads ShowFile into the show; false (with the reason) when it cannot be read.
    bool GetSlideShowFile(QString* error);
    void RunSlideShowonFolder();
    void KeyPressed(int key);

    SlideShowRunner& runner() { return *m_runner; }
    SlideCanvas* Image1 = nullptr;
    QLabel* NoteLabel = nullptr;
    QString ShowFile;

    // How smoothly the effects played: frames drawn while an effect ran, and the gaps between
    // frames longer than 25 ms.
    struct FrameStats
    {
        int frames = 0;
        int late = 0;
        int intervals = 0;   // between two frames of one effect
        double effectMs = 0; // the sum of those intervals
        double worstGapMs = 0;
    };
    const FrameStats& frameStats() const { return m_stats; }
    void resetFrameStats() { m_stats = {}; }
    // Whether an effect is playing now.
    bool animating() const { return m_frameTimer.isActive(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startRunner(const Show& show);
    void pictureShown(const PreparedSlide& slide);
    void frame();
    void scheduleTick();
    void showNote(const QString& text);
    void ended();
    void pauseFor(bool withBox);
    platform::MediaPlayer* musicPlayer(QString* whyNone);

    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    platform::MediaBackends m_backends;
    platform::MediaPlayer* m_player = nullptr;
    QElapsedTimer m_clock;
    std::unique_ptr<SlideShowRunner> m_runner;
    Show m_show;
    QTimer m_tickTimer;
    QTimer m_frameTimer;
    QTimer m_noteTimer;
    QImage m_black;
    std::unique_ptr<imaging::effects::Player> m_effect;
    qint64 m_effectStart = 0;
    bool m_effectEnded = true;
    qint64 m_pausedAt = -1;
    qint64 m_lastFrame = -1;
    std::function<void()> m_resumeAfterSpace; // set while Space holds the show
    FrameStats m_stats;
};

} // namespace slideshow
