/*
 * A test double for platform::MediaPlayer that plays nothing. It logs source changes and the Play,
 * Pause and Stop calls in calls, finishes loading on a zero-delay timer, and ends a file only when
 * the test calls finish(). Every state change goes through setState, which emits StateChanged(old,
 * new) only when the state really changes. Play during a load is held in m_playWhenLoaded until
 * the load completes, and paths listed in unplayable emit LoadFailed instead and stay in NoMedia.
 * Volume, duration, position and the selection marks are fixed values.
 */
#pragma once
// A media player whose files end when the test says so: for the runner's rules about the music
// (the real player plays in real time; the window tests use it).
#include "platform/api/mediaplayer.h"

#include <QSet>
#include <QStringList>
#include <QTimer>

class FakePlayer : public platform::MediaPlayer
{
public:
    // Entries read "source <path>", "Play", "Pause" or "Stop", in the order the calls came.
    QStringList calls;
    QSet<QString> unplayable; // these fail to load

    // The file playing has played to its end.
    void finish() { setState(Stopped); }

    QString sourcefile() const override { return m_source; }
    void setSourcefile(const QString& path) override
    {
        calls << "source " + path;
        m_source = path;
        // Clears any pending play so that a Play meant for the previous file does not start this
        // one.
        m_playWhenLoaded = false;
        setState(NoMedia);
        // Loading ends later, as with the real player.
        QTimer::singleShot(0, this, [this, path] {
            // A later setSourcefile has replaced the path, so this load result is dropped.
            if (m_source != path)
                return;
            if (unplayable.contains(path)) {
                // The state stays NoMedia; the runner tests expect this message inside the note.
                Q_EMIT LoadFailed("The file cannot be played.");
                return;
            }
            // A Play that came during loading starts playback now; otherwise the file waits in
            // Stopped.
            setState(m_playWhenLoaded ? Playing : Stopped);
        });
    }
    int Volume() const override { return -600; }
    void setVolume(int) override {}
    bool Mute() const override { return false; }
    void setMute(bool) override {}
    int PlayCount() const override { return m_playCount; }
    void setPlayCount(int count) override { m_playCount = count; }
    int CurrentTrackingPosition() const override { return 0; }
    void setCurrentTrackingPosition(int) override {}
    int VideoWindowSizeMode() const override { return 0; }
    void setVideoWindowSizeMode(int) override {}
    double SelectionStart() const override { return Unmarked; }
    void setSelectionStart(double) override {}
    double SelectionEnd() const override { return Unmarked; }
    void setSelectionEnd(double) override {}
    bool Enabled() const override { return m_enabled; }
    void setEnabled(bool on) override { m_enabled = on; }
    int State() const override { return m_state; }
    bool hasVideo() const override { return false; }
    QSize videoSize() const override { return {}; }
    double duration() const override { return 1; }
    double position() const override { return 0; }
    void setVideoOutput(QObject*) override {}
    void Play() override
    {
        calls << "Play";
        // A Play that comes before loading completes is remembered instead of changing the state.
        if (m_state == NoMedia)
            m_playWhenLoaded = true;
        else
            setState(Playing);
    }
    void Pause() override
    {
        calls << "Pause";
        // Only a playing file can be paused, though every call is still logged.
        if (m_state == Playing)
            setState(Paused);
    }
    void Stop() override
    {
        calls << "Stop";
        // Stop while loading is logged but leaves the state at NoMedia.
        if (m_state != NoMedia)
            setState(Stopped);
    }
    void SeekToStart() override {}
    void SeekToEnd() override {}
    void MarkSelectionStart() override {}
    void MarkSelectionEnd() override {}
    bool SaveFrameBitmap(const QString&, int, QString*) override { return false; }

private:
    // Each actual state change emits StateChanged with the old and new state; repeated states emit
    // nothing.
    void setState(int state)
    {
        if (state == m_state)
            return;
        const int last = m_state;
        m_state = state;
        Q_EMIT StateChanged(last, state);
    }
    QString m_source;
    int m_state = NoMedia;
    int m_playCount = 1;
    bool m_enabled = true;
    bool m_playWhenLoaded = false;
};
