/*
 * Turns the print preview's scroll bar values into a picture box on the preview panel and maps
 * that box onto the printed page. A bar value from scrollValue goes to applyHorizontal or
 * applyVertical, which resize or move the box and send an edge pushed off the panel back to its
 * home; descriptionTop then puts the label below the box. paintPage scales the box from panel
 * fractions to inches to device pixels and draws the title and the one-line description centred
 * across the 8-inch width.
 */
#include "media/model/printlayout.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

namespace media::printlayout {

int scrollValue(int barExtent, int position, int offset)
{
    // Extent 200 at position 50 gives 100 - 42 = 58 with the horizontal offset; position 0 gives
    // -42.
    return int(std::trunc(double(barExtent) * position / 100.0)) - offset;
}

QSize boxForPicture(QSize box, QSize picture)
{
    // A picture with no width or no height leaves the box as it is.
    if (picture.isEmpty())
        return box;
    return {qMin(box.width(), picture.width()), qMin(box.height(), picture.height())};
}

int centredLeft(int panelWidth, int boxWidth)
{
    // A 241-wide panel and a 193-wide box give 24.
    return int(std::lround((panelWidth - boxWidth) / 2.0));
}

namespace {

// A box pushed off the panel comes back to its home corner.
QRect keepOnPanel(QRect box, QSize panel)
{
    // Each edge is checked on its own, so a box off the panel only to the right keeps its top.
    if (box.left() > panel.width() || box.left() < 0)
        box.moveLeft(kHomeLeft);
    if (box.top() > panel.height() || box.top() < 0)
        box.moveTop(kHomeTop);
    return box;
}

} // namespace

// The bars start 42 and 35 pixels below zero, which as a size would be a negative box that
// paints and prints nothing; a size never goes below one pixel.
QRect applyHorizontal(QRect box, ScrollMode mode, int value, QSize panel)
{
    if (mode == ScrollMode::Size)
        box.setWidth(qMax(1, value));
    else
        box.moveLeft(value);
    return keepOnPanel(box, panel);
}

QRect applyVertical(QRect box, ScrollMode mode, int value, QSize panel)
{
    if (mode == ScrollMode::Size)
        box.setHeight(qMax(1, value));
    else
        box.moveTop(value);
    return keepOnPanel(box, panel);
}

int descriptionTop(QRect box)
{
    // Top 44 and height 133 end at 179, so the label stays at 212; a height of 180 gives 226.
    const int below = box.top() + box.height() + 2;
    return below > kDescriptionHomeTop ? below : kDescriptionHomeTop;
}

QRect pictureRect(QSize panel, QRect box, double dpiX, double dpiY)
{
    // The box is turned into shares of the panel. Left 20 on a 241-wide panel is 0.083 of it,
    // times 8 inches at 300 dpi, giving 199 pixels after truncation.
    const double w = double(box.width()) / panel.width();
    const double h = double(box.height()) / panel.height();
    const double x = double(box.left()) / panel.width();
    const double y = double(box.top()) / panel.height();
    return QRect(int(std::trunc(kPageWidthInches * x * dpiX)), int(std::trunc(kPageHeightInches * y * dpiY)),
                 int(std::trunc(kPageWidthInches * w * dpiX)), int(std::trunc(kPageHeightInches * h * dpiY)));
}

int centredTextX(double dpiX, int textWidth)
{
    return int(std::lround((kPageWidthInches * dpiX - textWidth) / 2.0));
}

int descriptionY(int labelTop, int panelHeight, double dpiY)
{
    // Label top 212 on a 316-high panel at 300 dpi: 10.5 * 212 / 316 = 7.04 inches, plus 0.25 is
    // 7.29, times 300 gives 2188.
    return int(std::lround((kPageHeightInches * labelTop / panelHeight + 0.25) * dpiY));
}

QString descriptionLine(const QString& text)
{
    // Trimming first keeps leading and trailing breaks from becoming spaces; each run of CR and LF
    // then becomes one space.
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    return text.trimmed().replace(breaks, QStringLiteral(" "));
}

namespace {

// Texts are placed by their top edge; QPainter places them by their baseline.
void drawCentred(QPainter& painter, double dpiX, int top, const QString& text, const QFont& font, const QColor& colour)
{
    if (text.isEmpty())
        return;
    painter.setFont(font);
    painter.setPen(colour);
    // Metrics taken for the painter's device give widths in device pixels, the unit centredTextX
    // works in with `dpiX`.
    const QFontMetrics fm(font, painter.device());
    painter.drawText(QPoint(centredTextX(dpiX, fm.horizontalAdvance(text)), top + fm.ascent()), text);
}

} // namespace

void paintPage(QPainter& painter, double dpiX, double dpiY, const PrintJob& job)
{
    // The picture is drawn only when there is an image and the box has an area; the title's top is
    // one inch down, `dpiY` pixels.
    if (!job.picture.isNull() && !job.box.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureRect(job.panel, job.box, dpiX, dpiY), job.picture);
    }
    drawCentred(painter, dpiX, int(std::lround(dpiY)), job.title, job.titleFont, job.titleColour);
    drawCentred(painter, dpiX, descriptionY(job.descriptionLabelTop, job.panel.height(), dpiY),
                descriptionLine(job.description), job.descriptionFont, job.descriptionColour);
}

} // namespace media::printlayout
