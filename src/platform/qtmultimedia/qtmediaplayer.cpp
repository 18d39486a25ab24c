#include "platform/qtmultimedia/qtmediaplayer.h"

#include "imaging/codecs/codecs.h"
#include "platform/qtmultimedia/multimediasetup.h"
#include "platform/qtmultimedia/playlist.h"
#include "platform/qtmultimedia/sunaudio.h"

#include <QAudio>
#include <QAudioOutput>
#include <QFile>
#include <QFileInfo>
#include <QMediaMetaData>
#include <QTemporaryDir>
#include <QUrl>
#include <QVideoSink>
#include <utility>

namespace platform {

namespace {

float linearVolume(int hundredthsOfDb)
{
    return QAudio::convertVolume(hundredthsOfDb / 100.0f, QAudio::DecibelVolumeScale, QAudio::LinearVolumeScale);
}

int loopsFor(int playCount)
{
    return playCount == 0 ? int(QMediaPlayer::Infinite) : playCount;
}

QUrl urlFor(const QString& entry)
{
    return QFileInfo(entry).isAbsolute() ? QUrl::fromLocalFile(entry) : QUrl(entry);
}

} // namespace

// Qt 6.4's GStreamer player misses the error a demultiplexer posts when it starts pushing data
// before Qt has linked its output (GStreamer's AIFF parser does that often, see
// multimediasetup.cpp): the file then stays "loading" for ever. A local file loads in a fraction
// of a second, so one that takes this long is loaded again by a new player.
constexpr int kLoadWatchMs = 2500;
constexpr int kLoadTries = 3;
// Qt reports a file loaded as soon as its pipeline has prerolled, and its length only when
// GStreamer answers the duration query, which for streams without an index (MPEG elementary
// video and audio, ".M1V", ".MP2") comes a few milliseconds later, after the parser has seen
// enough frames. Callers take state 1 to mean "ready, length known", so it waits for the length;
// a file that never tells one (a live or broken stream) is ready without it after this long.
constexpr int kDurationWaitMs = 1500;

QtMediaPlayer::QtMediaPlayer(QObject* parent)
    : MediaPlayer(parent)
{
    m_loadWatch.setSingleShot(true);
    m_loadWatch.setInterval(kLoadWatchMs);
    connect(&m_loadWatch, &QTimer::timeout, this, &QtMediaPlayer::loadTimedOut);
    m_durationWatch.setSingleShot(true);
    m_durationWatch.setInterval(kDurationWaitMs);
    connect(&m_durationWatch, &QTimer::timeout, this, [this] {
        m_durationWaitOver = true;
        updateState();
    });
}

QtMediaPlayer::~QtMediaPlayer()
{
    // The player reads the rewrapped sound until it is gone; it reports nothing more to a
    // player that is ending.
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    disconnect(m_sinkConnection);
    delete m_player;
    m_player = nullptr;
}

void QtMediaPlayer::ensurePlayer()
{
    if (m_player)
        return;
    qtmm::prepareQtMultimedia();
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_audio->setVolume(linearVolume(m_volume));
    m_audio->setMuted(m_mute);
    m_player->setAudioOutput(m_audio);
    if (m_output) {
        m_player->setVideoOutput(m_output.data());
        connectSink();
    }
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &QtMediaPlayer::mediaStatusChanged);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        // At the end of a play list entry Qt reports "stopped" just before "end of media": wait
        // for the latter, so moving on to the next entry does not look like a stop.
        if (state == QMediaPlayer::StoppedState && m_isList)
            QMetaObject::invokeMethod(this, &QtMediaPlayer::updateState, Qt::QueuedConnection);
        else
            updateState();
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, &QtMediaPlayer::updateTrackingPosition);
    connect(m_player, &QMediaPlayer::durationChanged, this, [this] {
        updateTrackingPosition(m_player->position());
        updateState();
    });
}

void QtMediaPlayer::connectSink()
{
    disconnect(m_sinkConnection);
    m_sink = m_player->videoSink();
    if (!m_sink)
        return;
    m_sinkConnection = connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        // Stopping blanks the output with an empty frame, so the last picture is kept to stay
        // capturable, but not while playing: the sink has the frame on show then, and a frame
        // held from the decoder's pool stalls playback for good when the output changes its
        // sink mid-play (a video widget that gets its GPU surface after the file started).
        if (m_player->playbackState() == QMediaPlayer::PlayingState)
            m_lastFrame = QVideoFrame();
        else if (frame.isValid())
            m_lastFrame = frame;
    });
}

void QtMediaPlayer::setVideoOutput(QObject* output)
{
    m_output = output;
    if (!m_player)
        return;
    m_player->setVideoOutput(output);
    connectSink();
}

void QtMediaPlayer::setSourcefile(const QString& path)
{
    ++m_generation;
    m_source = path;
    m_selectionStart = Unmarked;
    m_selectionEnd = Unmarked;
    m_lastFrame = QVideoFrame();
    m_failed = false;
    m_advancing = false;
    m_entryLoaded = false;
    m_passesDone = 0;
    m_entries.clear();
    m_entry = -1;
    m_loadWatch.stop();
    m_durationWatch.stop();
    m_isList = playlist::kindOf(path).has_value();

    if (path.isEmpty()) {
        if (m_player) {
            m_player->stop();
            m_player->setSource(QUrl());
        }
        updateState();
        return;
    }
    ensurePlayer();
    m_player->stop();
    if (m_isList) {
        m_entries = playlist::playableEntries(path);
        if (m_entries.isEmpty())
            return failLoad(QStringLiteral("The play list \"%1\" names no file that can be played.")
                                .arg(QFileInfo(path).fileName()));
    } else {
        if (!QFileInfo(path).isFile())
            return failLoad(QStringLiteral("The file \"%1\" does not exist.").arg(path));
        m_entries = {QFileInfo(path).absoluteFilePath()};
    }
    loadEntry(0, false);
}

void QtMediaPlayer::loadEntry(int index, bool play)
{
    m_entry = index;
    m_loadTries = 1;
    m_durationWatch.stop();
    m_durationWaitOver = false;
    m_playWhenLoaded = play;
    m_player->setLoops(m_isList ? 1 : loopsFor(m_playCount));
    setPlayerSource(m_entries[index]);
    if (play)
        m_player->play();
    if (QFileInfo(m_entries[index]).isAbsolute())
        m_loadWatch.start();
    if (m_isList)
        Q_EMIT EntryStarted(index);
    updateState();
}

void QtMediaPlayer::setPlayerSource(const QString& entry)
{
    // Qt 6.4 seeks a new pipeline to its start right after starting it. GStreamer's AU parser
    // hands over its sound from the thread that reads the file, and when that meets the seek
    // the two wait for each other for good (now and then, mostly after another file played),
    // freezing the program. The same samples in a WAV file go to the WAV parser, which does not.
    const QString previous = std::exchange(m_rewrapped, QString());
    if (QFileInfo(entry).isAbsolute() && sunaudio::isSunAudio(entry)) {
        if (!m_scratch)
            m_scratch = std::make_unique<QTemporaryDir>();
        const QString wav = m_scratch->filePath(QStringLiteral("sound%1.wav").arg(++m_rewraps));
        if (m_scratch->isValid() && sunaudio::rewrapAsWav(entry, wav, nullptr))
            m_rewrapped = wav;
    }
    m_player->setSource(urlFor(m_rewrapped.isEmpty() ? entry : m_rewrapped));
    if (!previous.isEmpty())
        QFile::remove(previous);
}

void QtMediaPlayer::loadTimedOut()
{
    if (!m_player || m_player->mediaStatus() != QMediaPlayer::LoadingMedia)
        return;
    if (m_loadTries >= kLoadTries)
        return entryFailed(QStringLiteral("The file could not be loaded."));
    ++m_loadTries;
    const bool play = m_playWhenLoaded || m_player->playbackState() == QMediaPlayer::PlayingState;
    // The stuck pipeline does not recover: a new player builds a new one.
    disconnect(m_sinkConnection);
    delete m_player;
    delete m_audio;
    m_player = nullptr;
    m_audio = nullptr;
    ensurePlayer();
    m_player->setLoops(m_isList ? 1 : loopsFor(m_playCount));
    setPlayerSource(m_entries[m_entry]);
    if (play)
        m_player->play();
    m_loadWatch.start();
}

void QtMediaPlayer::failLoad(const QString& reason)
{
    m_loadWatch.stop();
    m_durationWatch.stop();
    m_failed = true;
    m_advancing = false;
    if (m_player)
        m_player->setSource(QUrl());
    updateState();
    // Loading is asynchronous for every caller, also when the failure is known at once.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, reason] {
            if (generation == m_generation)
                Q_EMIT LoadFailed(reason);
        },
        Qt::QueuedConnection);
}

void QtMediaPlayer::entryFailed(const QString& reason)
{
    // A play list skips what cannot be played, as it skips what is missing.
    if (m_isList && m_entry + 1 < m_entries.size()) {
        const bool play = m_advancing || m_player->playbackState() == QMediaPlayer::PlayingState;
        return loadEntry(m_entry + 1, play);
    }
    if (m_isList && m_entryLoaded) {
        // The last entry failed after others played: the list has ended.
        m_advancing = false;
        m_player->stop();
        updateState();
        return;
    }
    failLoad(reason.isEmpty() ? QStringLiteral("The file cannot be played.") : reason);
}

void QtMediaPlayer::mediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    if (status != QMediaPlayer::LoadingMedia)
        m_loadWatch.stop();
    switch (status) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        m_entryLoaded = true;
        m_advancing = false;
        if (m_player->duration() <= 0 && !m_durationWaitOver && !m_durationWatch.isActive())
            m_durationWatch.start();
        break;
    case QMediaPlayer::InvalidMedia:
        return entryFailed(m_player->errorString());
    case QMediaPlayer::EndOfMedia:
        if (m_sink && m_sink->videoFrame().isValid())
            m_lastFrame = m_sink->videoFrame(); // the last picture stays capturable
        if (m_isList) {
            if (m_entry + 1 < m_entries.size()) {
                m_advancing = true;
                return loadEntry(m_entry + 1, true);
            }
            ++m_passesDone;
            if (m_playCount == 0 || m_passesDone < m_playCount) {
                m_advancing = true;
                return loadEntry(0, true);
            }
        }
        break;
    default:
        break;
    }
    updateState();
}

void QtMediaPlayer::updateState()
{
    int state = NoMedia;
    if (m_player && !m_failed && !m_source.isEmpty()) {
        if (m_advancing) {
            state = Playing;
        } else {
            switch (m_player->mediaStatus()) {
            case QMediaPlayer::NoMedia:
            case QMediaPlayer::LoadingMedia:
            case QMediaPlayer::InvalidMedia:
                break;
            default:
                if (m_player->duration() <= 0 && !m_durationWaitOver)
                    break; // loaded, but the length is still on its way
                switch (m_player->playbackState()) {
                case QMediaPlayer::PlayingState:
                    state = Playing;
                    break;
                case QMediaPlayer::PausedState:
                    state = Paused;
                    break;
                case QMediaPlayer::StoppedState:
                    state = Stopped;
                    break;
                }
            }
        }
    }
    if (state == m_state)
        return;
    const int last = m_state;
    m_state = state;
    Q_EMIT StateChanged(last, state);
}

void QtMediaPlayer::updateTrackingPosition(qint64 positionMs)
{
    const qint64 length = m_player->duration();
    const int position =
        length > 0 ? int(qBound(qint64(0), (positionMs * 10000 + length / 2) / length, qint64(10000))) : 0;
    if (position == m_trackingPosition)
        return;
    m_trackingPosition = position;
    Q_EMIT TrackingPositionChanged(position);
}

void QtMediaPlayer::setVolume(int hundredthsOfDb)
{
    m_volume = qBound(-10000, hundredthsOfDb, 0);
    if (m_audio)
        m_audio->setVolume(linearVolume(m_volume));
}

void QtMediaPlayer::setMute(bool on)
{
    m_mute = on;
    if (m_audio)
        m_audio->setMuted(on);
}

void QtMediaPlayer::setPlayCount(int count)
{
    m_playCount = qMax(0, count);
    if (m_player && !m_isList)
        m_player->setLoops(loopsFor(m_playCount));
}

void QtMediaPlayer::setCurrentTrackingPosition(int position)
{
    position = qBound(0, position, 10000);
    if (!m_enabled || !m_player || m_player->duration() <= 0)
        return;
    m_player->setPosition(m_player->duration() * position / 10000);
}

bool QtMediaPlayer::hasVideo() const
{
    return m_player && !m_failed && m_player->hasVideo();
}

QSize QtMediaPlayer::videoSize() const
{
    if (!hasVideo())
        return {};
    QSize size = m_player->metaData().value(QMediaMetaData::Resolution).toSize();
    const int track = m_player->activeVideoTrack();
    const QList<QMediaMetaData> tracks = m_player->videoTracks();
    if (!size.isValid() && track >= 0 && track < tracks.size())
        size = tracks[track].value(QMediaMetaData::Resolution).toSize();
    return size.isValid() ? size : shownFrame().size();
}

double QtMediaPlayer::duration() const
{
    return m_player ? m_player->duration() / 1000.0 : 0.0;
}

double QtMediaPlayer::position() const
{
    return m_player ? m_player->position() / 1000.0 : 0.0;
}

void QtMediaPlayer::Play()
{
    if (!m_enabled || !m_player || m_failed || m_source.isEmpty())
        return;
    if (m_isList && m_player->mediaStatus() == QMediaPlayer::EndOfMedia) {
        // A list that has played to its end starts again at its first entry.
        m_passesDone = 0;
        m_advancing = true;
        return loadEntry(0, true);
    }
    m_player->play();
}

void QtMediaPlayer::Pause()
{
    if (m_enabled && m_player && !m_failed && !m_source.isEmpty())
        m_player->pause();
}

QVideoFrame QtMediaPlayer::shownFrame() const
{
    if (m_sink && m_sink->videoFrame().isValid())
        return m_sink->videoFrame();
    return m_lastFrame;
}

void QtMediaPlayer::Stop()
{
    if (!m_enabled || !m_player)
        return;
    // The output goes blank: what it showed stays capturable.
    if (m_sink && m_sink->videoFrame().isValid())
        m_lastFrame = m_sink->videoFrame();
    m_advancing = false;
    m_player->stop();
    updateState();
}

void QtMediaPlayer::SeekToStart()
{
    if (m_enabled && m_player)
        m_player->setPosition(0);
}

void QtMediaPlayer::SeekToEnd()
{
    if (m_enabled && m_player)
        m_player->setPosition(m_player->duration());
}

void QtMediaPlayer::MarkSelectionStart()
{
    m_selectionStart = position();
}

void QtMediaPlayer::MarkSelectionEnd()
{
    m_selectionEnd = position();
}

bool QtMediaPlayer::SaveFrameBitmap(const QString& path, int flags, QString* reason)
{
    Q_UNUSED(flags);
    const QVideoFrame shown = shownFrame();
    const QImage frame = hasVideo() && shown.isValid() ? shown.toImage() : QImage();
    if (frame.isNull()) {
        if (reason)
            *reason = QStringLiteral("There is no video frame to capture.");
        return false;
    }
    imaging::SaveOptions options;
    options.formatCode = imaging::FormatCode::Bmp;
    options.bitsPerPixel = 24;
    QString error;
    if (!imaging::saveImage(frame.convertToFormat(QImage::Format_RGB32), path, options, &error)) {
        if (reason)
            *reason = error;
        return false;
    }
    return true;
}

} // namespace platform
