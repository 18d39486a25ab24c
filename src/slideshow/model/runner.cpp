/*
 * Runs a slide show over pictures and optional audio files. The owner calls tick and schedules it
 * by the time set through setNext. When that time is due, the runner starts the next audio file if
 * the player is free and shows the next picture. A SlidePreparer makes pictures ready one ahead of
 * the current one. A picture that is not ready clears the schedule until prepared brings it.
 * Failed pictures are passed over, and a blank entry or the list's end finishes the show.
 */
#include "slideshow/model/runner.h"

#include "core/filekinds.h"
#include "platform/api/mediaplayer.h"

#include <QDir>

namespace slideshow {

namespace {

constexpr qint64 kFirstPictureMs = 1000;

} // namespace

Show folderShow(const QString& folder, const QStringList& names)
{
    Show show;
    // Example: folder /pics and name a.jpg give /pics/a.jpg; a folder already ending in a
    // separator gets none added.
    const QString prefix = folder.endsWith(u'/') || folder.endsWith(QDir::separator()) ? folder : folder + u'/';
    for (const QString& name : names) {
        const core::FileClass kind = core::ClassifyExtension(core::upperExtension(name));
        // The picture check comes first; names that are neither picture nor media are dropped, and
        // list order is kept.
        if (kind.IsPicture)
            show.pictures << prefix + name;
        else if (kind.IsMedia)
            show.audio << prefix + name;
    }
    return show;
}

SlideShowRunner::SlideShowRunner(Clock clock, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
    connect(&m_preparer, &SlidePreparer::prepared, this, &SlideShowRunner::prepared);
}

SlideShowRunner::~SlideShowRunner() = default;

void SlideShowRunner::setPlayer(platform::MediaPlayer* player, const QString& whyNone)
{
    // Old connections are dropped so that signals from a player no longer in use cannot reach this
    // show.
    for (const auto& c : m_playerConnections)
        disconnect(c);
    m_playerConnections.clear();
    m_player = player;
    m_whyNoPlayer = whyNone;
    if (!player)
        return;
    m_playerConnections << connect(player, &platform::MediaPlayer::LoadFailed, this, [this](const QString& reason) {
        if (!m_running || !m_audioLoading)
            return;
        // Passed over: the next tick starts the next file.
        m_audioLoading = false;
        Q_EMIT noteChanged(musicNote(reason));
    });
    m_playerConnections << connect(player, &platform::MediaPlayer::StateChanged, this, [this](int, int state) {
        // Any state but NoMedia means the file has loaded, so the next one can start once this one
        // stops.
        if (state != platform::MediaPlayer::NoMedia)
            m_audioLoading = false;
    });
}

int SlideShowRunner::holdMs() const
{
    // For example, 5 seconds gives 5000 ms.
    return usable::seconds(m_show.settings) * 1000;
}

void SlideShowRunner::start(const Show& show, QSize size, const QPalette& palette)
{
    m_show = show;
    m_running = true;
    m_paused = false;
    m_current = 0;
    m_shown = -1;
    m_audio = 0;
    m_audioLoading = false;
    m_pausedMusic = false;
    m_waiting = -1;
    m_remaining = -1;
    m_ready.clear();
    m_requested.clear();
    m_failed.clear();
    m_preparer.configure(size, frameSpec(show.settings, palette), effectParams(show.settings, palette));
    // The first picture starts preparing now, so it is likely ready when the first tick comes due.
    request(0);
    if (m_player)
        m_player->setPlayCount(1);
    else if (!show.audio.isEmpty() && !show.audio.first().trimmed().isEmpty())
        Q_EMIT noteChanged(
            musicNote(m_whyNoPlayer.isEmpty() ? QStringLiteral("no media player is available.") : m_whyNoPlayer));
    // Every show's first picture comes a second after it opens.
    setNext(now() + kFirstPictureMs);
}

void SlideShowRunner::tick()
{
    // An m_next of -1 means nothing is scheduled, as while paused or waiting for a picture.
    if (!m_running || m_paused || m_next < 0 || now() < m_next)
        return;
    loadMediaPlayer();
    if (m_running)
        advance(m_current);
}

void SlideShowRunner::loadMediaPlayer()
{
    // A blank audio entry is never passed, so the music stops there for the rest of the show.
    if (!m_player || m_audio >= m_show.audio.size() || m_show.audio[m_audio].trimmed().isEmpty())
        return;
    // A file that is still loading has not ended: the next one waits for it.
    if (m_audioLoading)
        return;
    m_player->setEnabled(true);
    const int state = m_player->State();
    if (state != platform::MediaPlayer::NoMedia && state != platform::MediaPlayer::Stopped)
        return;
    m_audioLoading = true;
    m_player->setSourcefile(m_show.audio[m_audio]);
    m_player->Play();
    // The index moves on only after a file has been handed to the player.
    ++m_audio;
}

bool SlideShowRunner::blank(int index) const
{
    return m_show.pictures[index].trimmed().isEmpty();
}

void SlideShowRunner::request(int index)
{
    // A picture that is out of range, blank, already being prepared or already ready is not asked
    // for again.
    if (index < 0 || index >= m_show.pictures.size() || blank(index) || m_requested.contains(index) ||
        m_ready.count(index))
        return;
    m_requested.insert(index);
    m_preparer.request(index, m_show.pictures[index]);
}

void SlideShowRunner::advance(int index)
{
    for (;;) {
        if (index >= m_show.pictures.size() || blank(index))
            return end();
        if (m_failed.contains(index)) {
            ++index;
            continue;
        }
        const auto it = m_ready.find(index);
        // Not ready yet, so the schedule stops, and prepared calls advance again for this index
        // when the picture arrives.
        if (it == m_ready.end()) {
            request(index);
            m_waiting = index;
            setNext(-1);
            return;
        }
        // A failed result moves to m_failed and the loop tries the next index: with 3 failed and 4
        // ready, 4 is shown.
        if (!it->second.ok()) {
            m_failed.insert(index);
            m_ready.erase(it);
            ++index;
            continue;
        }
        const PreparedSlide slide = it->second;
        return present(slide);
    }
}

void SlideShowRunner::present(const PreparedSlide& slide)
{
    m_waiting = -1;
    m_shown = slide.index;
    m_current = slide.index + 1;
    // Slides behind the one shown are not needed again (going back prepares anew).
    for (auto it = m_ready.begin(); it != m_ready.end();)
        it = it->first <= slide.index ? m_ready.erase(it) : std::next(it);
    m_requested.remove(slide.index);
    setNext(now() + holdMs());
    // The following picture is prepared while this one is on screen.
    request(m_current);
    Q_EMIT pictureShown(slide);
}

void SlideShowRunner::prepared(const PreparedSlide& slide)
{
    // Results that arrive after the show has ended are dropped.
    if (!m_running)
        return;
    m_ready[slide.index] = slide;
    // Past a picture that cannot be loaded, the next one is made ready too, so that a tick can
    // pass over the bad one at once.
    if (!slide.ok() && slide.index >= m_current)
        request(slide.index + 1);
    if (m_waiting == slide.index && !m_paused)
        advance(slide.index);
}

void SlideShowRunner::escape()
{
    end();
}

void SlideShowRunner::end()
{
    if (!m_running)
        return;
    m_running = false;
    m_paused = false;
    m_waiting = -1;
    setNext(-1);
    if (m_player)
        m_player->Stop();
    Q_EMIT finished();
}

void SlideShowRunner::pause()
{
    if (!m_running || m_paused)
        return;
    m_paused = true;
    // Example: next due at 10500 ms and now at 9000 ms keeps 1500 ms; while waiting for a picture
    // nothing is due, which gives -1.
    m_remaining = m_next >= 0 ? std::max<qint64>(0, m_next - now()) : -1;
    setNext(-1);
    if (m_player && m_player->State() == platform::MediaPlayer::Playing) {
        m_player->Pause();
        m_pausedMusic = true;
    }
}

void SlideShowRunner::resume()
{
    if (!m_running || !m_paused)
        return;
    m_paused = false;
    if (m_pausedMusic && m_player)
        m_player->Play();
    m_pausedMusic = false;
    if (m_waiting >= 0) {
        // If the awaited picture is not ready yet, prepared shows it when it arrives, now that the
        // show is no longer paused.
        if (m_ready.count(m_waiting))
            advance(m_waiting);
        return;
    }
    if (m_remaining >= 0)
        setNext(now() + m_remaining);
}

void SlideShowRunner::next()
{
    // Ignored while waiting, because the picture wanted next is already being prepared.
    if (!m_running || m_paused || m_waiting >= 0)
        return;
    advance(m_current);
}

void SlideShowRunner::previous()
{
    if (!m_running || m_paused || m_waiting >= 0 || m_shown <= 0)
        return;
    int target = m_shown - 1;
    // Failed pictures are passed over: with 5 shown and 4 failed, the target is 3.
    while (target >= 0 && m_failed.contains(target))
        --target;
    if (target < 0)
        return;
    // present dropped the ready slides up to the one shown, so the target must be prepared anew;
    // removing it from m_requested lets request send it.
    m_requested.remove(target);
    advance(target);
}

void SlideShowRunner::setNext(qint64 at)
{
    // Listeners hear only real changes, and -1 clears the schedule.
    if (at == m_next)
        return;
    m_next = at;
    Q_EMIT scheduleChanged();
}

} // namespace slideshow
