#pragma once

#include <QImage>
#include <QString>
#include <ostream>

// The pixel formats the program keeps pictures in, for table-driven tests.
inline const QImage::Format AllFormats[] = {QImage::Format_Mono,   QImage::Format_Indexed8, QImage::Format_Grayscale8,
                                            QImage::Format_RGB888, QImage::Format_RGB32,    QImage::Format_ARGB32};

inline const char* formatName(QImage::Format f)
{
    switch (f) {
    case QImage::Format_Mono:
        return "mono";
    case QImage::Format_Indexed8:
        return "indexed8";
    case QImage::Format_Grayscale8:
        return "grey8";
    case QImage::Format_RGB888:
        return "rgb24";
    case QImage::Format_RGB32:
        return "rgb32";
    case QImage::Format_ARGB32:
        return "argb32";
    default:
        return "other";
    }
}

// Equal pixels (compared as ARGB colours) and equal size; formats may differ.
inline bool samePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}
