#pragma once

// The two organizer printouts, painted onto any paged device (a printer, a PDF writer): the
// report of every album and play list with its entries, and the pictures of one photo album.

#include "organizer/model/orprintsnapshot.h"

#include <QDateTime>
#include <QImage>
#include <QSizeF>
#include <atomic>
#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace organizer {

struct PrintControl
{
    // Set from another thread to stop the job between rows.
    const std::atomic<bool>* cancel = nullptr;
    // Called with each page number as the page starts.
    std::function<void(int page)> pageStarted;
};

// Both print onto `device`, on which `painter` is active, starting on its current page. `now`
// gives the date and time in the headers. False when stopped through the control.
bool paintReport(QPainter& painter, QPagedPaintDevice& device, const PrintSnapshot& snapshot, const QDateTime& now,
                 const PrintControl& control = {});
bool paintAlbum(QPainter& painter, QPagedPaintDevice& device, const PrintSnapshot& snapshot, const QString& album,
                const QDateTime& now, const PrintControl& control = {});

// An album picture as it prints: the size in inches, and the pixels, upright and no finer than
// the printout needs. Not loaded: the file is missing or cannot be read.
struct AlbumPicture
{
    bool loaded = false;
    QSizeF inches{3.0, 3.0};
    QImage image;
};
AlbumPicture loadAlbumPicture(const QString& path);

} // namespace organizer
