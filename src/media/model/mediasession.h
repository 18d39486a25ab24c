#pragma once

#include "core/globals.h"
#include "core/tabports.h"

#include <QObject>
#include <QPointer>

namespace platform {
class MediaPlayer;
class MediaConverter;
class MciPlayer;
} // namespace platform

namespace media {

// What the multimedia tab does with its players, without the window: the media player, the
// MCI player (".DAT", audio CD) and the converter, the tab's toggles and the volume. The form
// shows what it reports.
class MediaSession : public QObject
{
    Q_OBJECT
public:
    // The session does not own the players; they live as long as the form that made them.
    MediaSession(core::TGlobals& g, platform::MediaPlayer& player, platform::MciPlayer& mci,
                 platform::MediaConverter& converter, QObject* parent = nullptr);

    // The tab's state, reset each time the tab is shown again.
    bool ContinuousPlayOn = false;
    bool SoundMuted = false;
    bool PlayerNormalSize = true;
    bool FirstMediaPending = true;

    // Flags and the player together: a reset that left the player muted, looping or enlarged
    // would make the next Mute click mute again. Stops the player.
    void reset();

    // Gives the player its file and starts it; the MCI player is closed first, so only one
    // plays. A file that cannot be played is reported by loadFailed.
    void openMedia(const QString& path);
    // The MCI player: the media player is stopped first. False with `error` when the file or
    // the drive is missing; a disc or file found bad later comes as loadFailed.
    bool openMci(const QString& path, core::MciDevice device, int trackSteps, QString* error);
    // Stops both players (the tab is closing): nothing sounds on without its controls.
    void stopAll();

    // The transport; on the MCI player while `UseMciPlayer` is set.
    void play();
    void pause();
    void stop();
    void toStart();
    void toEnd();
    // Play when stopped or paused, pause when playing.
    void playOrPause();
    void markStart();
    void markEnd();

    void toggleRepeat();
    void toggleMute();
    // Goes to normal (true) or maximum size; true when that changed anything.
    bool setNormalSize(bool normal);
    void toggleSize() { setNormalSize(!PlayerNormalSize); }

    // The volume bar: the player's volume, kept in `MediaVolume` for the next file.
    void setVolume(int hundredthsOfDb);
    int volume() const;
    // A position the user chose on the position bar (0 to 10000): the player seeks there unless
    // it is playing.
    void userSeek(int position);
    // Seeks `seconds` forward or back from where the player is, whatever its state.
    void seekBy(double seconds);

    // Whether a save can start; the message that says why not otherwise.
    QString saveRefusal() const;
    // Stops the player and saves its selection as `target`.
    void startSave(const QString& target);
    void stopSave();
    bool saving() const;

    bool loaded() const; // a file is in the player and did not fail
    platform::MediaPlayer& player() { return m_player; }
    platform::MciPlayer& mci() { return m_mci; }

Q_SIGNALS:
    // A flag changed (the glyphs, checked states and the size follow).
    void togglesChanged();
    // The player moved (0 to 10000).
    void positionChanged(int position);
    void playerStateChanged(int state);
    // The whole message for the user.
    void loadFailed(const QString& message);
    void saveProgress(int percent);
    void saveComplete(const QString& target);
    void saveFailed(const QString& message);

private:
    core::TGlobals& m_g;
    platform::MediaPlayer& m_player;
    platform::MciPlayer& m_mci;
    platform::MediaConverter& m_converter;
    bool m_loadFailed = false;
    QString m_saveTarget;
};

} // namespace media
