#pragma once

#include <QImage>
#include <initializer_list>

namespace imaging::draw {

// Makes `picture` a format QPainter can draw the given colours into, keeping its format
// where that format can hold them: indexed, 1-bit and alpha-only pictures become 32-bit
// (ARGB32 when they have transparency, else RGB32); grey pictures stay grey unless one of
// the colours is not a grey. Null pictures are left alone.
void prepareCanvas(QImage& picture, std::initializer_list<QRgb> colours);

} // namespace imaging::draw
