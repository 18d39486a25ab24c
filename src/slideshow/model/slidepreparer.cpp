/*
 * prepareSlide loads and composes a slide on whatever thread calls it. SlidePreparer runs it on a
 * one-thread pool: each job captures the size, frame, effect values and generation as they were at
 * request time. Results come back by a queued call on the preparer's thread and are emitted only
 * while the generation is unchanged, so configure and destruction silently drop older work. The
 * effect is kept in the shared state and rebuilt once per generation.
 */
#include "slideshow/model/slidepreparer.h"

#include "imaging/codecs/codecs.h"

#include <QFileInfo>
#include <mutex>

namespace slideshow {

PreparedSlide prepareSlide(const QString& path, QSize size, const FrameSpec& frame)
{
    PreparedSlide s;
    s.path = path;
    const QRect inside = pictureRect(size, frame);
    imaging::LoadOptions options;
    // The decoder gets a size hint only when the frame leaves a valid inside area.
    if (inside.isValid())
        options.scaleHint = inside.size();
    if (path.isEmpty()) {
        s.error = QStringLiteral("The entry is empty.");
        return s;
    }
    const QImage picture = imaging::loadImage(path, options, &s.error);
    if (picture.isNull()) {
        // A message of its own when the loader failed without giving one.
        if (s.error.isEmpty())
            s.error = QStringLiteral("\"%1\" cannot be loaded.").arg(QFileInfo(path).fileName());
        return s;
    }
    s.slide = composeSlide(picture, size, frame);
    return s;
}

struct SlidePreparer::Shared
{
    std::mutex mutex; // the effect cache; the pool runs one job at a time, the lock keeps that honest
    QSize effectSize;
    imaging::effects::Params effectParams;
    quint64 effectGeneration = 0;
    std::shared_ptr<const imaging::effects::Prepared> effect;
    std::atomic<int> loads{0};
};

SlidePreparer::SlidePreparer(QObject* parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
{
    // Registered so a PreparedSlide can travel through a queued signal.
    qRegisterMetaType<slideshow::PreparedSlide>();
    // One worker: slides come in show order, and decoding never takes both cores from the frames.
    m_pool.setMaxThreadCount(1);
}

SlidePreparer::~SlidePreparer()
{
    // Before the object goes: no job may post to it afterwards.
    ++m_generation;
    m_pool.clear();
    m_pool.waitForDone();
}

void SlidePreparer::configure(QSize size, const FrameSpec& frame, const imaging::effects::Params& effect)
{
    // Results of earlier requests are then dropped, and queued jobs are removed; a running job
    // finishes, but its result is discarded.
    ++m_generation;
    m_pool.clear();
    m_size = size;
    m_frame = frame;
    m_effect = effect;
}

void SlidePreparer::request(int index, const QString& path)
{
    // Copies taken now, so a later configure cannot change what this job prepares.
    const quint64 generation = m_generation;
    const QSize size = m_size;
    const FrameSpec frame = m_frame;
    const imaging::effects::Params effect = m_effect;
    std::shared_ptr<Shared> shared = m_shared;
    m_pool.start([this, shared, generation, index, path, size, frame, effect] {
        PreparedSlide slide = prepareSlide(path, size, frame);
        slide.index = index;
        // Counted for every job that runs, whether or not its picture loaded.
        ++shared->loads;
        {
            std::lock_guard lock(shared->mutex);
            // The effect is built once for each generation, at the size of the request that gets
            // there first, and shared by every slide of that generation.
            if (!shared->effect || shared->effectGeneration != generation) {
                shared->effect = imaging::effects::Prepared::make(effect, size);
                shared->effectGeneration = generation;
            }
            slide.effect = shared->effect;
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation, slide = std::move(slide)] {
                // Compared on the preparer's thread, where configure changes the generation.
                if (generation == m_generation)
                    Q_EMIT prepared(slide);
            },
            Qt::QueuedConnection);
    });
}

int SlidePreparer::loads() const
{
    return m_shared->loads.load();
}

void SlidePreparer::waitForIdle()
{
    m_pool.waitForDone();
}

} // namespace slideshow
