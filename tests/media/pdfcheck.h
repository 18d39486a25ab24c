#pragma once

// Reads back printed PDF pages with poppler-utils, so that tests measure what really printed.

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pdfcheck {

inline QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed (poppler-utils installed?): " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Page 1 rendered at `dpi`.
inline QImage render(const QString& pdf, int dpi)
{
    QTemporaryDir dir;
    run("pdftoppm",
        {"-r", QString::number(dpi), "-png", "-singlefile", "-f", "1", "-l", "1", pdf, dir.filePath("page")});
    return QImage(dir.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
}

struct PlacedImage
{
    int width = 0, height = 0; // pixels stored
    double xPpi = 0, yPpi = 0; // pixels per inch as placed on the page
};

// The first image of the document as `pdfimages -list` reports it.
inline PlacedImage firstImage(const QString& pdf)
{
    const QStringList lines = run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
    PlacedImage placed;
    if (lines.size() < 3)
        return placed;
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    const QStringList f = lines[2].simplified().split(' ');
    if (f.size() >= 14) {
        placed.width = f[3].toInt();
        placed.height = f[4].toInt();
        placed.xPpi = f[12].toDouble();
        placed.yPpi = f[13].toDouble();
    }
    return placed;
}

// Bounding box of the pixels for which `ink` holds, inside `within`.
template <typename Ink> QRect inkBox(const QImage& page, QRect within, Ink ink)
{
    QRect box;
    within &= page.rect();
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (ink(page.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

inline bool isRed(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}
inline bool isDark(QRgb c)
{
    return qGray(c) < 128;
}

} // namespace pdfcheck
