// Build-time helper that makes the files the desktop reads about Lumora from the program's own
// tables, so the desktop entry never claims a file kind the program does not open, nor misses one:
//   lumora-desktop entry TEMPLATE OUT     the desktop entry, its MimeType key filled in
//   lumora-desktop mime                   the MIME types, one a line (unknown extensions on stderr)
//   lumora-desktop icons SVG OUTDIR       hicolor PNGs of the application icon at every size
#include "core/desktopfiles.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

int fail(const QString& text)
{
    std::fprintf(stderr, "lumora-desktop: %s\n", qPrintable(text));
    return 1;
}

int writeEntry(const QString& templatePath, const QString& out)
{
    QFile in(templatePath);
    if (!in.open(QIODevice::ReadOnly))
        return fail("cannot read " + templatePath);
    QString text = QString::fromUtf8(in.readAll());
    QStringList unknown;
    const QStringList types = core::openedMimeTypes(&unknown);
    if (types.isEmpty())
        return fail("the shared MIME database knows none of the program's file kinds");
    text.replace("@LUMORA_MIME_TYPES@", types.join(';') + ';');
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return fail("cannot write " + out);
    return 0;
}

int printMime()
{
    QStringList unknown;
    for (const QString& type : core::openedMimeTypes(&unknown))
        std::printf("%s\n", qPrintable(type));
    if (!unknown.isEmpty())
        std::fprintf(stderr, "no MIME type: %s\n", qPrintable(unknown.join(' ')));
    return 0;
}

int renderIcons(const QString& svg, const QString& outDir)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return fail("cannot read " + svg);
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QString("%1/%2x%2/apps").arg(outDir).arg(size);
        QDir().mkpath(folder);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        if (!image.save(folder + "/lumora4.png"))
            return fail("cannot write " + folder + "/lumora4.png");
    }
    const QString scalable = outDir + "/scalable/apps";
    QDir().mkpath(scalable);
    QFile::remove(scalable + "/lumora4.svg");
    if (!QFile::copy(svg, scalable + "/lumora4.svg"))
        return fail("cannot write " + scalable + "/lumora4.svg");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == "entry")
        return writeEntry(args[1], args[2]);
    if (args.size() == 1 && args[0] == "mime")
        return printMime();
    if (args.size() == 3 && args[0] == "icons")
        return renderIcons(args[1], args[2]);
    return fail("usage: lumora-desktop entry TEMPLATE OUT | mime | icons SVG OUTDIR");
}
