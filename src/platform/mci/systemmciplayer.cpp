/*
 * The MCI player for two devices. ".DAT" goes to a QtMediaPlayer created once and reused. CD audio
 * works in three steps: Open finds the drive at once, a worker thread reads the table of contents,
 * and a queued discOpened installs the disc on the object's thread. Each open gets a generation
 * number, and Close or destruction raises it, so the result of an abandoned read is ignored. While
 * the CD plays or pauses its position comes from a CdPlayback; when stopped it comes from
 * m_sector.
 */
#include "platform/mci/systemmciplayer.h"

#include "platform/mci/cdarecord.h"
#include "platform/mci/cddisc.h"
#include "platform/mci/cdplayback.h"
#include "platform/qtmultimedia/qtmediaplayer.h"

#include <QFileInfo>

namespace platform {

using mci::CdDisc;
using mci::CdPlayback;

SystemMciPlayer::SystemMciPlayer(QObject* parent, const QString& cdDevice)
    : MciPlayer(parent)
    , m_cdDevice(cdDevice)
{}

// Carries the worker's result (a disc, or an error) to discOpened on the object's thread.
struct SystemMciPlayer::Opened
{
    std::unique_ptr<CdDisc> disc;
    QString error;
};

SystemMciPlayer::~SystemMciPlayer()
{
    // Raised before the join, so a discOpened already queued for this read finds its generation
    // stale.
    ++m_openGeneration;
    joinOpener();
    delete m_playback;
}

void SystemMciPlayer::joinOpener()
{
    if (m_opener.joinable())
        m_opener.join();
}

bool SystemMciPlayer::Open(const QString& path, Device device, int listPosition, QString* error)
{
    // Every open starts from a fully closed player, including any disc read still in progress.
    Close();
    m_device = device;
    if (device == Device::DigitalAudioTape) {
        if (!QFileInfo(path).isFile()) {
            *error = QStringLiteral("The file \"%1\" does not exist.").arg(path);
            return false;
        }
        // The media player is created once and kept across opens; its signals are forwarded as the
        // MCI player's own.
        if (!m_dat) {
            m_dat = new QtMediaPlayer(this);
            m_dat->setVideoOutput(m_videoOutput);
            connect(m_dat, &MediaPlayer::StateChanged, this, &MciPlayer::StateChanged);
            connect(m_dat, &MediaPlayer::LoadFailed, this, &MciPlayer::Failed);
        }
        m_dat->setSourcefile(path);
        m_open = true;
        return true;
    }

    const QByteArray drive = CdDisc::findDrive(m_cdDevice, error);
    if (drive.isEmpty())
        return false;
    // Chosen before the disc is read, from the ".CDA" record or else the list position.
    m_track = mci::cdTrackFor(path, listPosition);
    // Marked open before the disc is read, so a Play that arrives meanwhile can be remembered.
    m_open = true;
    const quint64 generation = ++m_openGeneration;
    // The drive and generation are captured by value. The thread touches no member; its result
    // reaches the object only through the queued call.
    m_opener = std::thread([this, drive, generation] {
        auto opened = std::make_shared<Opened>();
        opened->disc = CdDisc::open(drive, &opened->error);
        QMetaObject::invokeMethod(
            this, [this, generation, opened] { discOpened(generation, opened); }, Qt::QueuedConnection);
    });
    return true;
}

void SystemMciPlayer::discOpened(quint64 generation, const std::shared_ptr<Opened>& opened)
{
    // A result from an open that Close has since abandoned is dropped.
    if (generation != m_openGeneration)
        return;
    // The worker queued this call as its last step, so the join returns almost at once.
    joinOpener();
    const bool play = m_playWhenOpen;
    m_playWhenOpen = false;
    const int index = opened->disc ? opened->disc->toc().indexOf(m_track) : -1;
    if (index < 0 || !opened->disc->toc().tracks[index].audio) {
        m_open = false;
        // A missing disc passes on the worker's message. A disc without that track, or with it
        // only as a data track, names the track instead.
        Q_EMIT Failed(opened->disc ? QStringLiteral("The CD in the drive has no audio track %1.").arg(m_track)
                                   : opened->error);
        return;
    }
    m_sector = opened->disc->toc().tracks[index].start;
    m_disc = std::move(opened->disc);
    setCdState(Stopped);
    if (play)
        startCd(m_sector);
}

void SystemMciPlayer::Close()
{
    ++m_openGeneration; // a disc still being read is forgotten
    joinOpener();
    m_playWhenOpen = false;
    if (m_dat)
        m_dat->setSourcefile(QString());
    delete m_playback;
    m_playback = nullptr;
    m_disc.reset();
    m_open = false;
    setCdState(NotReady);
}

int SystemMciPlayer::State() const
{
    if (m_device == Device::DigitalAudioTape)
        return m_dat && m_open ? m_dat->State() : NotReady;
    return m_cdState;
}

void SystemMciPlayer::setCdState(int state)
{
    if (state == m_cdState)
        return;
    const int last = m_cdState;
    m_cdState = state;
    // Only the CD state is signalled here; the ".DAT" player's changes arrive through its
    // forwarded StateChanged.
    if (m_device == Device::CdAudio)
        Q_EMIT StateChanged(last, state);
}

void SystemMciPlayer::startCd(int from)
{
    delete m_playback;
    m_playback = nullptr;
    const mci::CdToc& toc = m_disc->toc();
    // At the end of the last track, play starts the disc again.
    if (!mci::toEndTarget(toc, from) && from >= mci::playEnd(toc, from))
        for (const mci::CdTrack& t : toc.tracks)
            if (t.audio) {
                from = t.start;
                break;
            }
    m_sector = from;
    const int end = mci::playEnd(toc, from);
    // Starting on a data track leaves the CD stopped without a playback.
    if (end <= from)
        return setCdState(Stopped);
    m_playback = new CdPlayback(m_disc, from, end, this);
    connect(m_playback, &CdPlayback::finished, this, &SystemMciPlayer::cdFinished);
    setCdState(Playing);
}

void SystemMciPlayer::stopCd(int at)
{
    delete m_playback;
    m_playback = nullptr;
    m_sector = at;
    setCdState(Stopped);
}

void SystemMciPlayer::cdFinished(const QString& error)
{
    // The position is read before stopCd deletes the playback.
    stopCd(m_playback ? m_playback->position() : m_sector);
    if (!error.isEmpty())
        Q_EMIT Failed(error);
}

int SystemMciPlayer::sector() const
{
    return m_playback ? m_playback->position() : m_sector;
}

void SystemMciPlayer::Play()
{
    if (!m_open)
        return;
    if (m_device == Device::DigitalAudioTape)
        return m_dat->Play();
    if (!m_disc) {
        m_playWhenOpen = true; // the disc is still being read
        return;
    }
    // Only a paused playback resumes. Otherwise play starts anew at the current sector, unless the
    // CD is already playing.
    if (m_cdState == Paused && m_playback) {
        m_playback->resume();
        return setCdState(Playing);
    }
    if (m_cdState != Playing)
        startCd(sector());
}

void SystemMciPlayer::Pause()
{
    if (!m_open)
        return;
    if (m_device == Device::DigitalAudioTape) {
        if (m_dat->State() == MediaPlayer::Playing)
            m_dat->Pause();
        else if (m_dat->State() == MediaPlayer::Paused)
            m_dat->Play();
        return;
    }
    if (!m_disc)
        return;
    if (m_cdState == Playing && m_playback) {
        m_playback->pause();
        setCdState(Paused);
    } else if (m_cdState == Paused) {
        // Pause on a paused CD acts as Play, so the call toggles.
        Play();
    }
}

void SystemMciPlayer::Stop()
{
    if (!m_open)
        return;
    if (m_device == Device::DigitalAudioTape)
        return m_dat->Stop();
    // A Stop while the disc is still being read also cancels a Play asked for meanwhile.
    m_playWhenOpen = false;
    if (m_disc)
        stopCd(sector());
}

void SystemMciPlayer::ToStart()
{
    if (!m_open)
        return;
    if (m_device == Device::DigitalAudioTape)
        return m_dat->SeekToStart();
    if (!m_disc)
        return;
    const int target = mci::toStartTarget(m_disc->toc(), sector());
    if (m_cdState == Playing) {
        startCd(target);
    } else {
        const bool paused = m_cdState == Paused;
        // A paused CD is stopped at the target and then marked Paused again, emitting two state
        // changes. With no playback left, a later Play starts fresh from the target.
        stopCd(target);
        if (paused)
            setCdState(Paused);
    }
}

void SystemMciPlayer::ToEnd()
{
    if (!m_open)
        return;
    if (m_device == Device::DigitalAudioTape)
        return m_dat->SeekToEnd();
    if (!m_disc)
        return;
    const auto target = mci::toEndTarget(m_disc->toc(), sector());
    if (!target) {
        // After the last track the CD stops at the end of the disc.
        const mci::CdToc& toc = m_disc->toc();
        // open rejects a disc with no tracks, so last() always has a track to read here.
        return stopCd(toc.tracks.last().end);
    }
    if (m_cdState == Playing) {
        startCd(*target);
    } else {
        const bool paused = m_cdState == Paused;
        stopCd(*target);
        if (paused)
            setCdState(Paused);
    }
}

int SystemMciPlayer::track() const
{
    if (m_device != Device::CdAudio || !m_open)
        return 0;
    // Before the disc is read, the track asked for is reported.
    if (!m_disc)
        return m_track;
    const mci::CdToc& toc = m_disc->toc();
    // The sector is clamped to the last sector, so the end of the disc still reports the last
    // track.
    const int i = toc.indexAt(std::min(sector(), toc.tracks.last().end - 1));
    return i < 0 ? 0 : toc.tracks[i].number;
}

double SystemMciPlayer::position() const
{
    if (m_device == Device::DigitalAudioTape)
        return m_dat ? m_dat->position() : 0.0;
    if (!m_disc)
        return 0.0;
    const mci::CdToc& toc = m_disc->toc();
    const int s = sector();
    const int i = toc.indexAt(std::min(s, toc.tracks.last().end - 1));
    // Seconds into the current track. Sector 15150 in a track starting at 15000 gives 2.0.
    return i < 0 ? 0.0 : double(s - toc.tracks[i].start) / mci::kSectorsPerSecond;
}

void SystemMciPlayer::setVideoOutput(QObject* output)
{
    // Kept so that a ".DAT" player created later still gets the output.
    m_videoOutput = output;
    if (m_dat)
        m_dat->setVideoOutput(output);
}

mci::CdToc SystemMciPlayer::toc() const
{
    // A copy, which is empty while no disc has been read.
    return m_disc ? m_disc->toc() : mci::CdToc();
}

} // namespace platform
