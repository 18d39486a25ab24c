#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

namespace imaging::draw {

// The 3-D text styles; the values are the codes the text dialog's style table stores.
enum class TextStyle {
    Normal = 0,
    InsetLight = 1,
    InsetExtraLight = 2,
    InsetHeavy = 3,
    InsetExtraHeavy = 4,
    RaisedLight = 5,
    RaisedHeavy = 6,
    DropShadow = 7,
    BlockShadow = 8,
    OutlineBlock = 9,
    RaisedExtraHeavy = 10,
    RaisedExtraLight = 11
};

struct TextSpec
{
    QString text; // may hold several lines ("\n", "\r\n" or "\r")
    QFont font;
    QRgb colour = 0xff000000, shadow = 0xff808080, highlight = 0xffffffff;
    TextStyle style = TextStyle::Normal;
    int shadowX = 10, shadowY = 10; // depth of drop and block shadows (signed)
};

// The two measures the caller sizes the text box with: the widest line's advance plus
// |shadowX|, and ONE line's height plus |shadowY| (callers multiply by the number of lines).
int textWidth(const TextSpec& spec);
int textHeight(const TextSpec& spec);

// Draws the text with its style, lines stacked one line height apart from box.topLeft().
// Inset and raised styles put the highlight and the shadow 1 (light, extra light: faint),
// 2 (heavy) or 3 (extra heavy) pixels to either side of the text; drop shadow puts a shadow
// copy at (shadowX, shadowY); block shadow extrudes the shadow colour from the text to that
// offset; outline block draws the text as a highlight face outlined in the text colour over
// the extrusion. Negative offsets move the text right or down so that its copies stay in
// the box. Pixels outside `box` stay unchanged; drawing is clipped to the picture.
void drawText(QImage& picture, const QRect& box, const TextSpec& spec);

} // namespace imaging::draw
