#pragma once

// Printed PDF pages read back with poppler-utils: the words with their boxes in inches, the
// page count and the pictures as placed.

#include "media/pdfcheck.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

namespace pdfwords {

struct Word
{
    int page = 0;                                    // from 1
    double left = 0, top = 0, right = 0, bottom = 0; // inches from the page's top left
    QString text;
};

inline QList<Word> words(const QString& pdf)
{
    const QString html = pdfcheck::run("pdftotext", {"-bbox", pdf, "-"});
    QList<Word> out;
    int page = 0;
    static const QRegularExpression tag(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == "<page ") {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
        out.append({page, m.captured(1).toDouble() / 72, m.captured(2).toDouble() / 72, m.captured(3).toDouble() / 72,
                    m.captured(4).toDouble() / 72, text});
    }
    return out;
}

inline int pageCount(const QString& pdf)
{
    const QString info = pdfcheck::run("pdfinfo", {pdf});
    static const QRegularExpression pages(R"(Pages:\s+(\d+))");
    const auto m = pages.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Every word equal to `text`, in reading order.
inline QList<Word> find(const QList<Word>& all, const QString& text)
{
    QList<Word> found;
    for (const Word& w : all)
        if (w.text == text)
            found << w;
    return found;
}

// The words of one page, joined by blanks in reading order.
inline QString pageText(const QList<Word>& all, int page)
{
    QStringList parts;
    for (const Word& w : all)
        if (w.page == page)
            parts << w.text;
    return parts.join(' ');
}

struct Placed
{
    int page = 0;
    int width = 0, height = 0;
    double xPpi = 0, yPpi = 0;
    double widthInches() const { return xPpi > 0 ? width / xPpi : 0; }
    double heightInches() const { return yPpi > 0 ? height / yPpi : 0; }
};

// Every picture of the document as `pdfimages -list` reports it (soft masks left out).
inline QList<Placed> images(const QString& pdf)
{
    const QStringList lines = pdfcheck::run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
    QList<Placed> out;
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList f = lines[i].simplified().split(' ');
        if (f.size() < 14 || f[2] != "image")
            continue;
        out.append({f[0].toInt(), f[3].toInt(), f[4].toInt(), f[12].toDouble(), f[13].toDouble()});
    }
    return out;
}

} // namespace pdfwords
