/*
 * Gives the multimedia tab's tests a running main window composed by app::compose, with the tab,
 * its Qt player and its toolbar controls reached by object name. openAndWait drives the program's
 * own open routine and waits for a player state. pausedFrameAt pauses, seeks with the position bar
 * and reports the centre pixel of the frame shown there. videoClip and soundClip describe test
 * media for testsupport::media, whose preparation the fixture runs once per suite.
 */
#pragma once
// The program's main window with its real multimedia tab and real players, wired by
// app::compose, for the multimedia tab's tests.
#include "app/composition.h"
#include "media/model/mediasession.h"
#include "media/ui/markedslider.h"
#include "media/ui/tabmultimedia.h"
#include "platform/api/mciplayer.h"
#include "platform/qtmultimedia/qtmediaplayer.h"
#include "shell/runningprogram.h"
#include "shell/ui/mainwindow.h"
#include "support/mediabuilders.h"
#include "support/signalwait.h"
#include "uikit/gradientpanel.h"

#include <QAudioOutput>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVideoSink>
#include <QVideoWidget>

namespace multimediatest {

using media::TTabMultiMedia1;
using platform::MediaPlayer;

// The sixteen controls of the bottom toolbar, in their order.
inline const QStringList kControls = {"PlayBtn",    "PauseBtn",   "StopBtn", "MedStrtBtn", "PrevBtn",   "NextBtn",
                                      "MedLastBtn", "CaptureBtn", "ReptBtn", "MuteBtn",    "MedMaxBtn", "TrackBar1",
                                      "MedBtnSave", "TrackBar2",  "ViewBtn", "MedHelpBtn"};

struct MediaProgram : RunningProgram
{
    TTabMultiMedia1* tab = nullptr;

    MediaProgram()
        : RunningProgram({{}, 37, {}, [](RunningProgram& p) { app::compose(*p.w, p.g, p.prompter); }})
    {
        // This is null if the multimedia tab form is not a TTabMultiMedia1, and every helper below
        // dereferences it.
        tab = qobject_cast<TTabMultiMedia1*>(w->tabForm(shell::TabMultimedia));
    }

    // An unchecked static_cast, so the tab's player must really be a platform::QtMediaPlayer.
    platform::QtMediaPlayer& player() { return static_cast<platform::QtMediaPlayer&>(tab->player()); }
    QWidget* control(const QString& name) const { return tab->findChild<QWidget*>(name); }
    QToolButton* button(const QString& name) const { return tab->findChild<QToolButton*>(name); }
    QString glyph(const QString& name) const { return button(name)->property("glyph").toString(); }
    // Returns the kControls names that exist and are enabled, in toolbar order, so a test can
    // compare against one list.
    QStringList enabledControls() const
    {
        QStringList on;
        for (const QString& name : kControls)
            if (control(name) && control(name)->isEnabled())
                on << name;
        return on;
    }
    // Opens `path` through the open routine and waits until the player has it ready.
    ::testing::AssertionResult openAndWait(const QString& path, int state = MediaPlayer::Playing)
    {
        w->OpenFile(path);
        if (!testsupport::waitUntil([&] { return player().State() == state; }))
            return ::testing::AssertionFailure() << "state " << player().State() << " instead of " << state;
        return ::testing::AssertionSuccess();
    }
    // Pauses and moves the position bar as a user would, then waits for the frame there.
    QRgb pausedFrameAt(int barPosition)
    {
        tab->PauseBtnClick();
        EXPECT_TRUE(testsupport::waitUntil([&] { return player().State() == MediaPlayer::Paused; }));
        QVideoSink* sink = tab->MediaPlayer1->videoSink();
        QRgb seen = 0;
        bool fresh = false;
        // Connected before the bar moves, so the frame produced by the seek is not missed. Invalid
        // frames are ignored and do not set fresh.
        auto c = QObject::connect(sink, &QVideoSink::videoFrameChanged, [&](const QVideoFrame& frame) {
            if (!frame.isValid())
                return;
            const QImage image = frame.toImage();
            seen = image.pixel(image.width() / 2, image.height() / 2);
            fresh = true;
        });
        tab->TrackBar2->setValue(barPosition);
        EXPECT_TRUE(testsupport::waitUntil([&] { return fresh; })) << "no frame after the seek";
        // position() times 10000 must lie within 600 of the bar value. For example, a bar value of
        // 5000 accepts positions from 0.44 to 0.56.
        EXPECT_TRUE(testsupport::waitUntil([&] { return qAbs(player().position() * 10000 - barPosition) < 600; }));
        // The lambda holds references to locals, so it is disconnected before they go out of
        // scope, even when a wait failed.
        QObject::disconnect(c);
        return seen;
    }
};

// Ten frames at 10 fps make a one-second clip, with MJPEG video and 16-bit PCM audio at 8000 Hz.
// The colours are passed through unchanged.
inline testsupport::media::Clip videoClip(QList<int> colours = {}, int frames = 10)
{
    testsupport::media::Clip c;
    c.frames = frames;
    c.fps = 10;
    c.colours = std::move(colours);
    c.sampleRate = 8000;
    c.outputArgs = {"-c:v", "mjpeg", "-q:v", "3", "-c:a", "pcm_s16le"};
    return c;
}

// An audio-only clip at 22050 Hz whose codec and format come from the caller's output arguments.
inline testsupport::media::Clip soundClip(QStringList args)
{
    testsupport::media::Clip c;
    c.video = false;
    c.sampleRate = 22050;
    c.outputArgs = std::move(args);
    return c;
}

class MultimediaTab : public ::testing::Test
{
public:
    // Runs once before the first case of the suite, not before each case.
    static void SetUpTestSuite() { testsupport::media::prepareMediaTests(); }
};

} // namespace multimediatest
