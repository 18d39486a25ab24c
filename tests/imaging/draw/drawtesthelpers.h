#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

// Where two pictures of the same size differ.
struct Changes
{
    int count = 0;
    QRect bounds;    // bounding rectangle of the changed pixels
    QRegion outside; // changed pixels outside the allowed area (see changesOutside)
};

inline Changes changesBetween(const QImage& before, const QImage& after, const QRegion& allowed = QRegion())
{
    Changes c;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                ++c.count;
                c.bounds |= QRect(x, y, 1, 1);
                if (!allowed.isEmpty() && !allowed.contains(QPoint(x, y)))
                    c.outside += QRect(x, y, 1, 1);
            }
    return c;
}
