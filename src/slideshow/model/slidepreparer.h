#pragma once

#include "imaging/effects/player.h"
#include "slideshow/model/slidelayout.h"

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <memory>

namespace slideshow {

// A picture made ready to go on screen: decoded at the window's size, stretched into the frame,
// with the effect that brings it in.
struct PreparedSlide
{
    int index = -1;
    QString path;
    QImage slide; // null when the picture cannot be loaded
    QString error;
    std::shared_ptr<const imaging::effects::Prepared> effect;

    bool ok() const { return !slide.isNull(); }
};

// The work itself, on whichever thread calls it: loads `path` at the size the frame leaves inside
// `size` (decoders that can shrink while decoding do so) and composes the slide.
PreparedSlide prepareSlide(const QString& path, QSize size, const FrameSpec& frame);

// Prepares slides on a worker thread of its own, in the order asked, and hands each back through
// `prepared` on the thread that owns the preparer. The effect for the show's window is made once,
// with the first slide.
class SlidePreparer : public QObject
{
    Q_OBJECT
public:
    explicit SlidePreparer(QObject* parent = nullptr);
    ~SlidePreparer() override;

    // What every following request is prepared for; forgets requests of an earlier show.
    void configure(QSize size, const FrameSpec& frame, const imaging::effects::Params& effect);
    void request(int index, const QString& path);
    // Pictures decoded so far (each request decodes its file once).
    int loads() const;
    // Waits until every request so far was prepared (tests, and the video export).
    void waitForIdle();

Q_SIGNALS:
    void prepared(const slideshow::PreparedSlide& slide);

private:
    struct Shared;
    QThreadPool m_pool;
    std::shared_ptr<Shared> m_shared;
    quint64 m_generation = 0;
    QSize m_size;
    FrameSpec m_frame;
    imaging::effects::Params m_effect;
};

} // namespace slideshow

Q_DECLARE_METATYPE(slideshow::PreparedSlide)
