// makedng IN OUT.dng: the picture IN as the sensor data of a DNG, with a camera-like embedded
// JPEG preview (1/4 of the size), for the RAW thumbnail benchmark.
#include "dngwriter.h"

#include "imaging/codecs/codecs.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: makedng IN OUT.dng\n");
        return 2;
    }
    QString error;
    const QImage picture = imaging::loadImage(QString::fromLocal8Bit(argv[1]), {}, &error);
    if (picture.isNull()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QImage preview =
        picture.scaled(picture.width() / 4, picture.height() / 4, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return codectest::writeDng(QString::fromLocal8Bit(argv[2]), picture, 1, preview) ? 0 : 1;
}
