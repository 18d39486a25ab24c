// lumora-img effects-sheet: every slide show effect as a row of frames at a quarter, half and three
// quarters of its time, then the gradient and pattern fills a transition turns a picture into.
#include "command.h"

#include "imaging/codecs/codecs.h"
#include "imaging/effects/catalogue.h"
#include "imaging/effects/fill.h"
#include "imaging/effects/player.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

using namespace imaging::effects;

namespace {

// Each picture cell is 192 by 108 pixels, with a 300-pixel label column on the left and a 6-pixel
// gap around cells.
constexpr int kCellW = 192, kCellH = 108, kLabelW = 300, kGap = 6;
const QSize kFrame(kCellW, kCellH);

// Two pictures that differ everywhere and show which way they move.
QImage samplePicture(bool second)
{
    // The two sample pictures swap sky and ground colours, move the round disc from x 50 to x 140
    // and carry a large A or B, so any frame shows which picture each pixel comes from.
    QImage image(kFrame, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kCellH);
    sky.setColorAt(0, second ? QColor(30, 60, 140) : QColor(250, 200, 90));
    sky.setColorAt(1, second ? QColor(120, 200, 230) : QColor(200, 70, 40));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(second ? QColor(240, 240, 255) : QColor(60, 30, 20));
    p.drawEllipse(QPointF(second ? 140 : 50, 40), 22, 22);
    p.setBrush(second ? QColor(20, 90, 40) : QColor(110, 60, 20));
    p.drawRect(0, 80, kCellW, 28);
    QFont f("DejaVu Sans");
    f.setPixelSize(44);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, second ? "B" : "A");
    return image;
}

// Writes the code in bold in the upper half of a row's label area, with the name in regular weight
// in the lower half.
void label(QPainter& p, int y, const QString& code, const QString& name)
{
    QFont f("DejaVu Sans");
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(kGap, y, kLabelW - 2 * kGap, kCellH / 2), Qt::AlignLeft | Qt::AlignBottom, code);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(kGap, y + kCellH / 2, kLabelW - 2 * kGap, kCellH / 2), Qt::AlignLeft | Qt::AlignTop, name);
}

// Draws the whole sheet: one row per effect, one per transition style, one per gradient style
// whose code is a whole thousand, and one per pattern style.
QImage sheet()
{
    const QImage a = samplePicture(false), b = samplePicture(true);
    const auto& effects = effectCatalogue();
    // The image height is fixed from the catalogue sizes before anything is drawn, at 108 plus a 6
    // gap for each row.
    const int rows = int(effects.size() + gradientStyles().size() / 2 + patternStyles().size()) + 3;
    // Four cell columns follow the label column, so the width is 300 + 4 * (192 + 6) = 1092.
    QImage out(kLabelW + 4 * (kCellW + kGap), kGap + rows * (kCellH + kGap), QImage::Format_RGB32);
    out.fill(QColor(236, 236, 230));
    QPainter p(&out);
    int y = kGap;
    // Effects: as a paint effect with a thin white wand, so the moving edge shows.
    for (const EffectEntry& e : effects) {
        Params params;
        params.paint = {e.code, 5, 4, 2, 0xffffffff};
        params.transition.code = 1000;
        params.holdMs = 2000;
        params.seed = 7;
        Player player(Prepared::make(params, kFrame), a, b);
        label(p, y, QString::number(e.code), e.name);
        for (int i = 1; i <= 3; ++i) {
            // Frames are taken at a quarter, half and three quarters of the player's duration, so
            // 2000 ms gives 500, 1000 and 1500; the max keeps the time at least 1 when the
            // duration is under 4.
            player.frameAt(std::max(1, player.durationMs() * i / 4));
            p.drawImage(kLabelW + (i - 1) * (kCellW + kGap), y, player.image());
        }
        y += kCellH + kGap;
    }
    // Transition styles, and every gradient and pattern: the fill itself in the last column.
    auto fillRow = [&](const QString& code, const QString& name, const Params& params) {
        Player player(Prepared::make(params, kFrame), a, b);
        label(p, y, code, name);
        for (int i = 1; i <= 3; ++i) {
            player.frameAt(int(player.prepared().phases().front().durationMs * i / 4));
            p.drawImage(kLabelW + (i - 1) * (kCellW + kGap), y, player.image());
        }
        p.drawImage(kLabelW + 3 * (kCellW + kGap), y, player.prepared().fill());
        y += kCellH + kGap;
    };
    Params base;
    // The shared settings make red and blue the ends of the gradient and the fore and back colours
    // of the pattern, so each fill stands apart from the sample pictures.
    base.transition = {4000, 5, 4, 3, 0xffffffff};
    base.paint.code = 1000;
    base.gradientStart = 0xffff0000;
    base.gradientEnd = 0xff0000ff;
    base.patternFore = 0xffff0000;
    base.patternBack = 0xff0000ff;
    for (const StyleEntry& s : transitionStyles()) {
        Params params = base;
        params.transitionStyle = s.code;
        params.gradientStyle = 5000;
        params.patternStyle = 7;
        fillRow("style " + QString::number(s.code), "Transition into: " + s.name, params);
    }
    for (const StyleEntry& s : gradientStyles()) {
        // Only gradient codes that are whole thousands get a row; all other codes are skipped.
        if (s.code % 1000)
            continue;
        Params params = base;
        params.transitionStyle = 1;
        params.gradientStyle = s.code;
        // Sixteen bands make the steps of a banded gradient easy to see.
        params.gradientSteps = 16;
        fillRow("gradient " + QString::number(s.code), s.name + " (16 bands)", params);
    }
    for (const StyleEntry& s : patternStyles()) {
        Params params = base;
        params.transitionStyle = 2;
        params.patternStyle = s.code;
        fillRow("pattern " + QString::number(s.code), s.name, params);
    }
    return out;
}

// Takes one output path, draws the sheet, saves it and prints the path on success; a wrong
// argument count returns 2 and a failed save returns 1.
int runEffectsSheet(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1) {
        err << "Usage: lumora-img effects-sheet OUTPUT\n";
        return 2;
    }
    QString error;
    if (!imaging::saveImage(sheet(), args[0], {}, &error)) {
        err << error << '\n';
        return 1;
    }
    out << args[0] << '\n';
    return 0;
}

const bool registered = lumoraimg::registerCommand(
    {"effects-sheet", "effects-sheet OUTPUT",
     "Draws every slide show effect code as a row of frames at 25, 50 and 75 % of its time (as a paint\n"
     "effect with a white wand), then the transition styles, gradient styles and pattern styles with their\n"
     "fills, on one picture; the format follows the output's extension.",
     runEffectsSheet});

} // namespace
