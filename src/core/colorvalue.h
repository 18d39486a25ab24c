#pragma once

#include <QColor>
#include <QPalette>
#include <QtGlobal>

namespace core {

// A colour as the settings files store it: 0x00BBGGRR for an RGB colour, or a negative
// value 0xFF0000nn naming a system colour by its index nn (resolved through the palette).
using TColor = qint32;

namespace colors {
constexpr TColor fromRgb(int r, int g, int b)
{
    return TColor((b & 0xff) << 16 | (g & 0xff) << 8 | (r & 0xff));
}
constexpr TColor systemColor(int index)
{
    return TColor(quint32(0xFF000000u) | quint32(index));
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clSkyBlue = 0xF0CAA6;

// System colours by their classic index.
constexpr TColor clScrollBar = systemColor(0);
constexpr TColor clBackground = systemColor(1);
constexpr TColor clActiveCaption = systemColor(2);
constexpr TColor clInactiveCaption = systemColor(3);
constexpr TColor clMenu = systemColor(4);
constexpr TColor clWindow = systemColor(5);
constexpr TColor clWindowFrame = systemColor(6);
constexpr TColor clMenuText = systemColor(7);
constexpr TColor clWindowText = systemColor(8);
constexpr TColor clCaptionText = systemColor(9);
constexpr TColor clHighlight = systemColor(13);
constexpr TColor clHighlightText = systemColor(14);
constexpr TColor clBtnFace = systemColor(15);
constexpr TColor clBtnShadow = systemColor(16);
constexpr TColor clGrayText = systemColor(17);
constexpr TColor clBtnText = systemColor(18);
constexpr TColor clBtnHighlight = systemColor(20);
constexpr TColor cl3DDkShadow = systemColor(21);
constexpr TColor cl3DLight = systemColor(22);
constexpr TColor clInfoText = systemColor(23);
constexpr TColor clInfoBk = systemColor(24);
} // namespace colors

inline bool isSystemColor(TColor c)
{
    return c < 0;
}

// The colour to paint with: RGB values as they are, system colours through `palette`.
QColor resolveColor(TColor value, const QPalette& palette);

// The stored form of an RGB colour (never a system colour).
TColor toTColor(const QColor& colour);

} // namespace core
