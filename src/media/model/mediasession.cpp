/*
 * MediaSession passes the multimedia tab's commands to one of two players and a converter, and
 * turns their signals into its own. The global `UseMciPlayer` flag decides which player the
 * transport calls reach, and openMedia and openMci each stop the other player first.
 * `m_loadFailed` is set by a load failure and cleared when a file is opened or the player reaches
 * any state but NoMedia; it feeds loaded() and so saveRefusal(). A save hands the player's file
 * and selection to the converter, and `m_saveTarget` keeps the name until Complete reports it.
 */
#include "media/model/mediasession.h"

#include "media/model/mediatexts.h"
#include "platform/api/mciplayer.h"
#include "platform/api/mediaconverter.h"
#include "platform/api/mediaplayer.h"

#include <QFileInfo>

namespace media {

using platform::MediaPlayer;

MediaSession::MediaSession(core::TGlobals& g, platform::MediaPlayer& player, platform::MciPlayer& mci,
                           platform::MediaConverter& converter, QObject* parent)
    : QObject(parent)
    , m_g(g)
    , m_player(player)
    , m_mci(mci)
    , m_converter(converter)
{
    connect(&m_player, &MediaPlayer::TrackingPositionChanged, this, &MediaSession::positionChanged);
    // Any state other than NoMedia means a file is in the player, so an earlier failure no longer
    // counts against loaded().
    connect(&m_player, &MediaPlayer::StateChanged, this, [this](int, int state) {
        if (state != MediaPlayer::NoMedia)
            m_loadFailed = false;
        Q_EMIT playerStateChanged(state);
    });
    connect(&m_player, &MediaPlayer::LoadFailed, this, [this](const QString& reason) {
        m_loadFailed = true;
        Q_EMIT loadFailed(loadFailedText(reason));
    });
    // MCI failures give the same message but leave `m_loadFailed` alone, so loaded() judges only
    // the media player's file.
    connect(&m_mci, &platform::MciPlayer::Failed, this,
            [this](const QString& reason) { Q_EMIT loadFailed(loadFailedText(reason)); });
    connect(&m_converter, &platform::MediaConverter::Progress, this, &MediaSession::saveProgress);
    // The converter is stopped on Complete before saveComplete goes out with the name startSave
    // kept.
    connect(&m_converter, &platform::MediaConverter::Complete, this, [this] {
        m_converter.StopConversion();
        Q_EMIT saveComplete(m_saveTarget);
    });
    connect(&m_converter, &platform::MediaConverter::ErrorAbort, this,
            [this](int code, const QString& reason) { Q_EMIT saveFailed(conversionErrorText(code, reason)); });
}

void MediaSession::reset()
{
    ContinuousPlayOn = false;
    SoundMuted = false;
    PlayerNormalSize = true;
    FirstMediaPending = true;
    // A play count of 1 matches `ContinuousPlayOn` off, since toggleRepeat uses 0 for looping;
    // size mode 0 is the normal size that setNormalSize also uses.
    m_player.setPlayCount(1);
    m_player.setMute(false);
    m_player.setVideoWindowSizeMode(0);
    m_player.Stop();
    Q_EMIT togglesChanged();
}

void MediaSession::openMedia(const QString& path)
{
    // The flag is cleared here so that a failure of the previous file cannot make loaded() false
    // for this one.
    m_mci.Close();
    m_loadFailed = false;
    m_player.Stop();
    m_player.setSourcefile(path);
    m_player.Play(); // starts as soon as the file is ready
}

bool MediaSession::openMci(const QString& path, core::MciDevice device, int trackSteps, QString* error)
{
    m_player.Stop();
    // Every device other than CdAudio opens as a digital audio tape.
    const auto kind = device == core::MciDevice::CdAudio ? platform::MciPlayer::Device::CdAudio
                                                         : platform::MciPlayer::Device::DigitalAudioTape;
    QString why;
    // `error` may be null; the reason is then dropped.
    if (!m_mci.Open(path, kind, trackSteps, &why)) {
        if (error)
            *error = why;
        return false;
    }
    m_mci.Play();
    return true;
}

void MediaSession::stopAll()
{
    m_player.Stop();
    m_mci.Close();
    // Clearing the flag sends later transport calls back to the media player.
    m_g.UseMciPlayer = false;
}

void MediaSession::play()
{
    if (m_g.UseMciPlayer)
        m_mci.Play();
    else
        m_player.Play();
}

void MediaSession::pause()
{
    if (m_g.UseMciPlayer)
        m_mci.Pause();
    else
        m_player.Pause();
}

void MediaSession::stop()
{
    if (m_g.UseMciPlayer)
        m_mci.Stop();
    else
        m_player.Stop();
}

void MediaSession::toStart()
{
    if (m_g.UseMciPlayer)
        m_mci.ToStart();
    else
        m_player.SeekToStart();
}

void MediaSession::toEnd()
{
    if (m_g.UseMciPlayer)
        m_mci.ToEnd();
    else
        m_player.SeekToEnd();
}

void MediaSession::playOrPause()
{
    const int state = m_g.UseMciPlayer ? m_mci.State() : m_player.State();
    // The MCI state is compared with MediaPlayer's constants. On the MCI player, Paused goes to
    // pause() because its pause resumes, while the media player's Paused falls through to play().
    if (state == MediaPlayer::Playing || (m_g.UseMciPlayer && state == MediaPlayer::Paused))
        pause(); // the MCI player's pause also resumes
    else
        play();
}

void MediaSession::markStart()
{
    m_player.MarkSelectionStart();
}

void MediaSession::markEnd()
{
    m_player.MarkSelectionEnd();
}

void MediaSession::toggleRepeat()
{
    ContinuousPlayOn = !ContinuousPlayOn;
    m_player.setPlayCount(ContinuousPlayOn ? 0 : 1);
    Q_EMIT togglesChanged();
}

void MediaSession::toggleMute()
{
    SoundMuted = !SoundMuted;
    m_player.setMute(SoundMuted);
    Q_EMIT togglesChanged();
}

bool MediaSession::setNormalSize(bool normal)
{
    // Returns false without emitting togglesChanged when the size is already the one asked for;
    // mode 2 is the maximum size.
    if (normal == PlayerNormalSize)
        return false;
    PlayerNormalSize = normal;
    m_player.setVideoWindowSizeMode(normal ? 0 : 2);
    Q_EMIT togglesChanged();
    return true;
}

void MediaSession::setVolume(int hundredthsOfDb)
{
    m_player.setVolume(hundredthsOfDb);
    // `MediaVolume` takes the player's own reading rather than the requested value, so it stores
    // what the player accepted.
    m_g.MediaVolume = m_player.Volume();
}

int MediaSession::volume() const
{
    return m_player.Volume();
}

void MediaSession::userSeek(int position)
{
    // While playing, the bar's change is ignored.
    if (m_player.State() != MediaPlayer::Playing)
        m_player.setCurrentTrackingPosition(position);
}

void MediaSession::seekBy(double seconds)
{
    // Nothing happens when the length is zero or less or the MCI player is in use. With a 60 s
    // length and the player at 30 s, -5 s gives 25 / 60 * 10000 + 0.5 = 4167.2, so 4167; +40 s is
    // bounded to 60 s, giving 10000.
    const double length = m_player.duration();
    if (length <= 0 || m_g.UseMciPlayer)
        return;
    const double target = qBound(0.0, m_player.position() + seconds, length);
    m_player.setCurrentTrackingPosition(int(target / length * 10000 + 0.5));
}

QString MediaSession::saveRefusal() const
{
    // A running conversion is checked first, so its message wins even when nothing is loaded.
    if (m_converter.isConverting())
        return QStringLiteral("A video is still being saved.");
    if (!loaded())
        return QStringLiteral("There is no video to save.");
    return {};
}

void MediaSession::startSave(const QString& target)
{
    // The player is stopped before its file and selection are read into the converter.
    m_player.Stop();
    m_saveTarget = target;
    m_converter.setSourcefile(m_player.sourcefile());
    m_converter.setTargetFile(target);
    m_converter.setSelectionStart(m_player.SelectionStart());
    m_converter.setSelectionEnd(m_player.SelectionEnd());
    m_converter.StartConversion();
}

void MediaSession::stopSave()
{
    m_converter.StopConversion();
}

bool MediaSession::saving() const
{
    return m_converter.isConverting();
}

bool MediaSession::loaded() const
{
    // Needs a file name, no failure since it was set, and the file still on disk.
    return !m_player.sourcefile().isEmpty() && !m_loadFailed && QFileInfo::exists(m_player.sourcefile());
}

} // namespace media
