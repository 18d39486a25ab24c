#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QString>
#include <vector>

namespace imaging::draw {

// One row of the shape list: its name and the shape code it draws.
struct ShapeRow
{
    QString name;
    int code;
};

// The 91 rows of the shape list in list order: the shapes class by class, each class
// followed by the row "Number of shapes in this class." that repeats the class's last code.
const std::vector<ShapeRow>& shapeCatalogue();

enum class BandStyle { None = 0, Inset = 1, Raised = 2 };

struct ShapeSpec
{
    int code = 8012;
    QRect box; // top-left corner and size; nothing is drawn when it is empty
    QRgb fill = 0xff800080;
    QRgb border = 0xff000000;
    int borderThickness = 2;
    BandStyle inner = BandStyle::None;
    QRgb innerHighlight = 0xffffffff;
    BandStyle outer = BandStyle::None;
    QRgb outerHighlight = 0xffffffff;
    bool opaqueBackground = false; // fill the box with `background` first
    QRgb background = 0xffffffff;
    bool filled = true; // false: border and bands only
    int shadowX = 0, shadowY = 0;
    // Added for the 3-D look: band width in pixels and the colour of the shadow copy.
    int bandWidth = 2;
    QRgb shadow = 0x8c000000;
};

// The outline of a shape filling `box` (see shapes.cpp for how each class sits in its box).
// Every shape is a closed outline except the line (6004), an open diagonal from the box's
// top-left to its bottom-right corner. Throws imaging::ops::BadParameter for unknown codes.
QPainterPath shapePath(int code, const QRectF& box);

// Draws the shape: the fill, then inside its outline the bands as rings (the outer band
// next to the border, the inner band inside it), then the border of borderThickness pixels
// along the outline. A raised band is lit from the top left: its top-left facing parts take
// the highlight colour and the bottom-right ones a dark shade of it; inset is the reverse.
// The line is a diagonal of borderThickness (at least 1) pixels in the border colour.
// Only pixels inside the box change, plus the box moved by the shadow offset when that is
// not zero (a copy of the drawn shape in the shadow colour, underneath). Throws
// BadParameter for unknown codes before touching the picture.
void drawShape(QImage& picture, const ShapeSpec& spec);

} // namespace imaging::draw
