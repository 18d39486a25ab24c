// lumora-img sheet: contact sheets of the drawing catalogue, every shape or every 3-D text
// style on one picture, for checking the rendering by eye and for printed references.
#include "command.h"

#include "imaging/codecs/codecs.h"
#include "imaging/draw/shapes.h"
#include "imaging/draw/text3d.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

using namespace imaging::draw;

namespace {

// Lays every catalogue shape out on a 10-column grid of 150 by 120 cells, with the shape in the
// upper part of its cell and its code and name below.
QImage shapeSheet()
{
    const int cols = 10, cellW = 150, cellH = 120;
    // The catalogue row named "Number of shapes in this class." is left out, so only drawable
    // shapes get a cell.
    std::vector<ShapeRow> shapes;
    for (const ShapeRow& r : shapeCatalogue())
        if (r.name != "Number of shapes in this class.")
            shapes.push_back(r);
    // Rounds the row count up: 23 shapes make (23 + 9) / 10 = 3 rows.
    const int rows = int(shapes.size() + cols - 1) / cols;
    QImage sheet(cols * cellW, rows * cellH, QImage::Format_RGB32);
    sheet.fill(QColor(236, 236, 230));
    for (size_t i = 0; i < shapes.size(); ++i) {
        const int cx = int(i % cols) * cellW, cy = int(i / cols) * cellH;
        ShapeSpec s;
        s.code = shapes[i].code;
        s.box = QRect(cx + 20, cy + 10, 110, 80);
        s.fill = 0xff800080;
        s.border = 0xff202020;
        // Band styles change with the index so that neighbouring cells show different
        // combinations: the inner band cycles through none, raised and inset, and the outer band
        // alternates between none and raised.
        s.inner = i % 3 == 1 ? BandStyle::Raised : (i % 3 == 2 ? BandStyle::Inset : BandStyle::None);
        s.outer = i % 2 ? BandStyle::Raised : BandStyle::None;
        s.innerHighlight = 0xffffffff;
        s.outerHighlight = 0xffe0c060;
        s.shadowX = 3;
        s.shadowY = 3;
        drawShape(sheet, s);
        QPainter p(&sheet);
        p.setPen(Qt::black);
        QFont f("DejaVu Sans");
        f.setPixelSize(10);
        p.setFont(f);
        p.drawText(QRect(cx, cy + 96, cellW, 22), Qt::AlignCenter | Qt::TextWordWrap,
                   QString::number(shapes[i].code) + " " + shapes[i].name);
    }
    return sheet;
}

// Draws the twelve text styles two to a row, on six rows of 420 by 110 over a blue gradient, each
// showing its own style name above "Lumora".
QImage textSheet()
{
    const char* names[] = {"Normal",          "InsetLight",   "InsetExtraLight",  "InsetHeavy",
                           "InsetExtraHeavy", "RaisedLight",  "RaisedHeavy",      "DropShadow",
                           "BlockShadow",     "OutlineBlock", "RaisedExtraHeavy", "RaisedExtraLight"};
    QImage sheet(2 * 420, 6 * 110, QImage::Format_RGB32);
    QLinearGradient g(0, 0, sheet.width(), sheet.height());
    g.setColorAt(0, QColor(190, 210, 230));
    g.setColorAt(1, QColor(120, 150, 190));
    {
        QPainter p(&sheet);
        p.fillRect(sheet.rect(), g);
    }
    for (int i = 0; i < 12; ++i) {
        TextSpec s;
        s.text = QString(names[i]) + "\nLumora";
        s.font = QFont("DejaVu Sans");
        s.font.setPixelSize(30);
        s.font.setBold(true);
        s.colour = 0xffc03020;
        s.shadow = 0xff303030;
        s.highlight = 0xfffff0b0;
        // The style is built from the index, so the names list labels TextStyle values 0 to 11 in
        // order.
        s.style = TextStyle(i);
        // Index 8 is BlockShadow in the names list, and it alone has its shadow thrown to the
        // left.
        s.shadowX = i == 8 ? -6 : 6;
        s.shadowY = 6;
        // The box is one pixel wider than the text, and twice its height plus 10 tall, because
        // each text has two lines.
        const QRect box((i % 2) * 420 + 10, (i / 2) * 110 + 5, textWidth(s) + 1, textHeight(s) * 2 + 10);
        drawText(sheet, box, s);
    }
    return sheet;
}

int runSheet(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // Needs the sheet kind and an output path; anything else is a usage error that returns 2.
    if (args.size() != 2 || (args[0] != "shapes" && args[0] != "text")) {
        err << "Usage: lumora-img sheet shapes|text OUTPUT\n";
        return 2;
    }
    const QImage sheet = args[0] == "shapes" ? shapeSheet() : textSheet();
    QString error;
    if (!imaging::saveImage(sheet, args[1], {}, &error)) {
        err << error << '\n';
        return 1;
    }
    out << args[1] << '\n';
    return 0;
}

const bool registered =
    lumoraimg::registerCommand({"sheet", "sheet shapes|text OUTPUT",
                                "Draws every shape of the catalogue (with bands and shadows) or every 3-D text style\n"
                                "on one picture and saves it; the format follows the output's extension.",
                                runSheet});

} // namespace
