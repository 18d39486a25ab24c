#pragma once

// The arithmetic of the picture print window: a small page preview whose panel stands for a
// printable area 8 inches wide and 10.5 inches high, and the page printed in its proportions.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace media::printlayout {

inline constexpr double kPageWidthInches = 8.0;
inline constexpr double kPageHeightInches = 10.5;
// The preview panel keeps the page's proportions: 241 x 316 is 8 x 10.5 inches at 30.1 px/in.
inline constexpr QSize kPanelSize{241, 316};
inline constexpr QSize kDefaultBox{193, 133};
inline constexpr int kHomeLeft = 20;
inline constexpr int kHomeTop = 44;
inline constexpr int kDescriptionHomeTop = 212;
// The scroll bars' value is their length times the position share, less these.
inline constexpr int kHorizontalOffset = 42;
inline constexpr int kVerticalOffset = 35;

enum class ScrollMode { Size, Position };

// Trunc(extent x position / 100) - offset; `position` runs from 0 to 100.
int scrollValue(int barExtent, int position, int offset);

// The box shrinks to a picture smaller than it, per direction; a larger picture is stretched in.
QSize boxForPicture(QSize box, QSize picture);
// The box's left edge when it is centred in the panel (rounded).
int centredLeft(int panelWidth, int boxWidth);

// A horizontal bar change: the box's width (size mode) or left edge (position mode).
QRect applyHorizontal(QRect box, ScrollMode mode, int value, QSize panel);
// A vertical bar change: the box's height (size mode) or top edge (position mode).
QRect applyVertical(QRect box, ScrollMode mode, int value, QSize panel);
// The description label sits just below a box that reaches down to it, else at its home.
int descriptionTop(QRect box);

// What OK prints.
struct PrintJob
{
    QImage picture;
    QSize panel = kPanelSize;
    QRect box;       // the picture box in the preview
    QString title;   // printed centred one inch down
    QFont titleFont; // name, style and size
    QColor titleColour = Qt::black;
    QString description; // printed as one line
    QFont descriptionFont;
    QColor descriptionColour = Qt::black;
    int descriptionLabelTop = kDescriptionHomeTop;
};

// Where the picture lands on the page, in device pixels.
QRect pictureRect(QSize panel, QRect box, double dpiX, double dpiY);
// x of a text `textWidth` device pixels wide centred on the 8-inch line (rounded).
int centredTextX(double dpiX, int textWidth);
// Top of the description: as far down the page as its label is down the panel, plus a quarter inch.
int descriptionY(int labelTop, int panelHeight, double dpiY);
// The description's lines joined into the one line that is printed.
QString descriptionLine(const QString& text);

// Paints the page on a painter whose device has the given resolution, origin at the
// printable area's top left.
void paintPage(QPainter& painter, double dpiX, double dpiY, const PrintJob& job);

} // namespace media::printlayout
