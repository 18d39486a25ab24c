/*
 * Turns a saved show into a video by replaying the runner's timing off-screen. ShowTimeline hands
 * out the frame for a given show time, starting each picture's effect from whatever the previous
 * picture left on screen. exportShowVideo reads the show file, checks the size and rate, loads the
 * encoder from a program module and feeds it frames through a callback until the timeline ends or
 * progress cancels. The video goes to a hidden part file beside the target, which is renamed over
 * the target only when the encode succeeded. Frames must be asked for at times that never go back.
 */
#include "slideshow/model/showvideo.h"

#include "base/programmodule.h"

#include "slideshow/model/slideshowfile.h"
#include "slideshow/video/videomodule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace slideshow {

namespace {

// The first picture is due one second in, as in the runner; frames before it are black, and
// totalMs below adds the same second.
constexpr qint64 kFirstPictureMs = 1000;

// Resolves the module's entry function and calls it to get the encoder; when the entry cannot be
// resolved the result is null and the export reports the missing module.
video::EncodeFn loadModule()
{
    const auto entry = reinterpret_cast<video::EncodeFn (*)()>(
        base::resolveProgramModule(QStringLiteral("lumora_slideshow_video.so"), "lumora_slideshow_encoder", nullptr));
    return entry ? entry() : nullptr;
}

} // namespace

ShowTimeline::ShowTimeline(const Show& show, QSize size, const QPalette& palette)
    : m_show(show)
    , m_size(size)
    , m_frame(frameSpec(show.settings, palette))
    , m_effect(imaging::effects::Prepared::make(effectParams(show.settings, palette), size))
    , m_black(size, QImage::Format_RGB32)
    , m_due(kFirstPictureMs)
{
    m_black.fill(Qt::black);
    // An empty entry ends the show, as it does in the runner.
    for (qsizetype i = 0; i < m_show.pictures.size(); ++i) {
        if (m_show.pictures[i].trimmed().isEmpty()) {
            m_show.pictures = m_show.pictures.mid(0, i);
            break;
        }
    }
}

ShowTimeline::~ShowTimeline() = default;

bool ShowTimeline::frameAt(qint64 ms, QImage* frame)
{
    // Catches up on every slot that is due by `ms`. Example with a 5 s hold: m_due is 1000, ms
    // 1000 starts picture 0 and moves m_due to 6000. A jump past several slots starts several
    // pictures in one call, and only the last stays.
    while (ms >= m_due) {
        PreparedSlide slide;
        // Pictures that fail are recorded and skipped within the same slot, so a failed picture
        // costs no show time.
        while (m_next < m_show.pictures.size() && !slide.ok()) {
            slide = prepareSlide(m_show.pictures[m_next++], m_size, m_frame);
            if (!slide.ok())
                m_skipped << slide.path + ": " + slide.error;
        }
        if (!slide.ok())
            return false; // the tick after the last picture closes the show
        // The new effect starts from the previous player's current image, or from black for the
        // first picture.
        const QImage from = m_player ? m_player->image() : m_black;
        m_player = std::make_unique<imaging::effects::Player>(m_effect, from, slide.slide);
        // Effect time runs from the slot's start, not from the requested time, so frames stay in
        // step with the hold.
        m_effectStart = m_due;
        m_due += usable::seconds(m_show.settings) * qint64(1000);
        ++m_shownCount;
    }
    // Before the first picture is due there is no player yet, so the frame is plain black.
    if (!m_player) {
        *frame = m_black;
        return true;
    }
    // Elapsed time is capped at the int maximum before it reaches the player.
    m_player->frameAt(int(std::min<qint64>(ms - m_effectStart, std::numeric_limits<int>::max())));
    *frame = m_player->image();
    return true;
}

bool exportShowVideo(const QString& showPath, const QString& output, const VideoOptions& options, QString* error,
                     QStringList* notes, const ExportProgress& progress)
{
    QString why;
    const auto file = SlideShowFile::read(showPath, SlideShowSettings::runnerDefaults(), &why);
    if (!file) {
        *error = why;
        return false;
    }
    // Each side is rounded down to an even number, at least 2: 1921 x 1081 becomes 1920 x 1080.
    // The check below looks at the unrounded size.
    const QSize size(std::max(2, options.size.width() / 2 * 2), std::max(2, options.size.height() / 2 * 2));
    if (options.size.width() < 2 || options.size.height() < 2 || options.size.width() > 8192 ||
        options.size.height() > 8192 || options.fps < 1 || options.fps > 120) {
        *error = QStringLiteral("The size must lie between 2 x 2 and 8192 x 8192 and the rate between 1 and 120.");
        return false;
    }
    const video::EncodeFn encode = loadModule();
    if (!encode) {
        *error = QStringLiteral("Making videos needs the program's FFmpeg module (lumora_slideshow_video.so), which "
                                "was not found beside the program.");
        return false;
    }
    ShowTimeline timeline({file->settings, file->pictures, file->audio}, size);
    // Written beside the target under another name, and put in its place only when complete.
    const QFileInfo target(output);
    // For "/out/show.mp4" the part file is "/out/.show.mp4.part"; being in the same folder, the
    // final rename never has to cross file systems.
    const QString part = target.absoluteDir().filePath(QStringLiteral(".%1.part").arg(target.fileName()));
    video::Request request;
    request.output = part;
    request.width = size.width();
    request.height = size.height();
    request.fps = options.fps;
    request.audio = file->audio;
    // Length assuming every picture loads: 1000 plus pictures times hold; 10 pictures at 5 s give
    // 51000 ms.
    const qint64 totalMs = 1000 + qint64(file->pictures.size()) * usable::seconds(file->settings) * 1000;
    bool cancelled = false;
    request.frame = [&timeline, &options, &cancelled, &progress, totalMs](int index, QImage* frame) {
        // Frame index to show time, truncated: at 30 fps frame 45 is 1500 ms.
        const qint64 ms = qint64(index) * 1000 / options.fps;
        // A false from progress is remembered in `cancelled` and returned as false, so the frame
        // callback is how cancellation reaches the encoder.
        if (progress && !progress(ms, totalMs)) {
            cancelled = true;
            return false;
        }
        return timeline.frameAt(ms, frame);
    };
    video::Result result;
    encode(request, result);
    // Notes are gathered even when the export then fails.
    if (notes) {
        *notes << timeline.skipped();
        for (const QString& a : result.skippedAudio)
            *notes << a + ": cannot be played.";
    }
    // Cancellation overrides whatever the encoder reported; an encode that succeeded without
    // showing a single picture is turned into a failure.
    if (cancelled)
        result = {1, kCancelled, {}, false};
    else if (result.code == 0 && timeline.shown() == 0)
        result = {1, QStringLiteral("None of the show's pictures can be loaded."), {}, false};
    // Every failure deletes the part file, so an existing target is left as it was.
    if (result.code != 0) {
        QFile::remove(part);
        *error = result.reason;
        return false;
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(output).constData()) != 0) {
        // errno is saved at once, before QFile::remove can change it.
        const int code = errno;
        QFile::remove(part);
        *error = QString::fromLocal8Bit(std::strerror(code));
        return false;
    }
    return true;
}

} // namespace slideshow
