/*
 * Turns the printout rules into the numbers and strings the painting code places on a page:
 * titles, dash rules, indents, the page-break test, description and width-based line breaking, and
 * the printed and embedded sizes of album pictures. Every function is free and stateless.
 * Positions are in inches, and text widths come only through the caller's measure function, so
 * nothing here touches a font or a device.
 */
#include "organizer/model/orprintlayout.h"

#include <algorithm>
#include <cmath>

namespace organizer::orprint {

QString reportTitle()
{
    return QStringLiteral("Organizer Photo Albums and Media Play Lists");
}

QString albumTitle(const QString& album)
{
    return QStringLiteral("Pictures in Photo Album - ") + album;
}

QString rootRule(const QString& rootText, bool firstNode)
{
    // A root text of 12 characters gets 12 + 3 + 1 = 16 dashes, or 17 when it is the first node.
    return QString(int(rootText.size()) + (firstNode ? 4 : 3) + 1, QLatin1Char('-'));
}

QString reportHeaderRule()
{
    const QString half(77, QLatin1Char('-'));
    return half + half;
}

QString albumHeaderRule()
{
    const QString half(91, QLatin1Char('-'));
    return half + half;
}

double reportIndent(int level)
{
    // Any level above 1, not only 2, gets the 1.0-inch entry indent.
    return level == 0 ? 0.5 : level == 1 ? 0.7 : 1.0;
}

bool startsNewPage(double y, double rowHeight, double printableHeight)
{
    // kBreakAt works out to 10.8 - 1.5 = 9.3 inches, so a row starting below that moves whatever
    // its height.
    if (y > kBreakAt)
        return true;
    // The 1e-9 slack absorbs rounding in summed inch steps, so a row starting exactly at kBodyTop
    // stays put and a row ending exactly at the printable height still fits.
    return y > kBodyTop + 1e-9 && y + rowHeight > printableHeight + 1e-9;
}

QStringList descriptionLines(const QString& description)
{
    const qsizetype n = description.size();
    // Descriptions of 40 characters or fewer, the empty one included, come back as a single line.
    if (n <= kDescriptionMark)
        return {description};
    QStringList lines;
    qsizetype start = 0;
    // Marks are 0-based indices 39, 79, 119, … and are counted from the text's start, not from
    // where the last line ended. For a 100-character text whose only blank is at index 45, line
    // one is indices 0-44. The window 79-98 then has no blank, so line two is 46-98, and line
    // three is the lone character at 99.
    for (qsizetype mark = kDescriptionMark - 1; start < n; mark += kDescriptionMark) {
        if (mark >= n) {
            lines << description.mid(start);
            break;
        }
        const qsizetype windowEnd = std::min(mark + kDescriptionWindow, n);
        qsizetype blank = -1;
        for (qsizetype p = mark; p < windowEnd && blank < 0; ++p)
            if (description[p] == QLatin1Char(' '))
                blank = p;
        if (blank >= 0) {
            lines << description.mid(start, blank - start);
            start = blank + 1;
        } else {
            // With no blank in the window the cut falls after the window's last character, so a
            // word may be split but no character is lost.
            lines << description.mid(start, windowEnd - start);
            start = windowEnd;
        }
    }
    return lines;
}

double descriptionOffset(const QString& description)
{
    // A single-line description stands 0.35 inches below the entry's top; a longer one starts at
    // 0.22.
    return description.size() <= kDescriptionMark ? 0.35 : 0.22;
}

QSizeF printedSize(QSize uprightPixels, double xDpi, double yDpi)
{
    // A missing or non-positive resolution on one axis takes the other axis's value; 96 dpi
    // applies only when both are missing.
    if (xDpi <= 0 && yDpi <= 0)
        xDpi = yDpi = kDefaultDpi;
    else if (xDpi <= 0)
        xDpi = yDpi;
    else if (yDpi <= 0)
        yDpi = xDpi;
    QSizeF size(uprightPixels.width() / xDpi, uprightPixels.height() / yDpi);
    // 1200 x 900 pixels at 96 dpi is 12.5 x 9.375 inches. The height cap gives 4 x 3, which
    // already passes the 5-inch width cap. The height is capped first, so the width cap can only
    // bring the height further below 3.
    if (size.height() > kMaxPictureHeight)
        size = QSizeF(size.width() * kMaxPictureHeight / size.height(), kMaxPictureHeight);
    if (size.width() > kMaxPictureWidth)
        size = QSizeF(kMaxPictureWidth, size.height() * kMaxPictureWidth / size.width());
    return size;
}

double albumTextX(double pictureWidth)
{
    // Every picture narrower than 4.05 inches puts its text at 4.35; a wider one puts the text 0.3
    // inches past its right edge.
    return std::max(4.35, pictureWidth + 0.3);
}

QSize embeddedPixels(QSizeF printedInches, QSize available)
{
    // A 4 x 3 inch picture wants 1200 x 900 pixels. The 1e-6 stops float error in an exact product
    // from rounding up one pixel more.
    const int w = int(std::ceil(printedInches.width() * kMaxEmbeddedPpi - 1e-6));
    const int h = int(std::ceil(printedInches.height() * kMaxEmbeddedPpi - 1e-6));
    // If either side would reach the picture's own size, both sides keep the full size, so a
    // picture is never enlarged.
    if (w >= available.width() || h >= available.height())
        return available;
    return QSize(std::max(1, w), std::max(1, h));
}

namespace {

bool breaksAfter(QChar c, bool isPath)
{
    return c == QLatin1Char(' ') || (isPath && (c == QLatin1Char('/') || c == QLatin1Char('\\')));
}

} // namespace

QStringList wrapText(const QString& text, double width, const std::function<double(const QString&)>& measure,
                     bool isPath)
{
    // Empty text, or text that already fits, comes back unchanged as one line.
    if (text.isEmpty() || measure(text) <= width)
        return {text};
    // Pieces that each end at a place a line may break.
    QStringList pieces;
    qsizetype from = 0;
    // Each break character stays at the end of its piece. For a path, a/b/c becomes a/, b/ and c.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (breaksAfter(text[i], isPath)) {
            pieces << text.mid(from, i + 1 - from);
            from = i + 1;
        }
    if (from < text.size())
        pieces << text.mid(from);

    QStringList lines;
    QString line;
    // Lines are measured trimmed, so a blank ending a piece does not count against the width.
    auto fits = [&](const QString& s) { return measure(s.trimmed()) <= width; };
    for (QString piece : pieces) {
        if (fits(line + piece)) {
            line += piece;
            continue;
        }
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
        line.clear();
        // A piece wider than a whole line is cut where it reaches the edge.
        while (!fits(piece)) {
            // take starts at 1, so even a single character wider than the line goes out alone and
            // the loop still ends.
            qsizetype take = 1;
            while (take < piece.size() && fits(piece.left(take + 1)))
                ++take;
            lines << piece.left(take);
            piece = piece.mid(take);
        }
        // What is left of an over-wide piece starts the next line and may take more pieces after
        // it.
        line = piece;
    }
    if (!line.trimmed().isEmpty())
        lines << line.trimmed();
    return lines;
}

} // namespace organizer::orprint
