#pragma once

#include <QRgb>
#include <QtGlobal>

namespace imaging::effects {

// One sweep of an effect: a step every `delayMs` advancing `grain` pixels (or cells of `grain`
// pixels), with a `wandSize` line in `wandColor` on the moving edge.
struct Sweep
{
    int code = 1000;
    int delayMs = 5;
    int grain = 10;
    int wandSize = 0;
    QRgb wandColor = 0xff000000;
};

// What turns one picture into the next: the transition turns the old picture into the fill,
// then the paint effect paints the new picture over it in `passes` passes (pass k of N at k/N
// strength). With the transition 1000 there is no fill: the paint effect paints over the old
// picture. Values outside their ranges are brought into them where they are used.
struct Params
{
    Sweep transition;
    Sweep paint;
    int passes = 1;          // 1 to 25
    int transitionStyle = 0; // 0 black, 1 gradient, 2 pattern
    int patternStyle = 1;    // 0 to 7
    int gradientStyle = 1000;
    int gradientSteps = 256; // bands of the gradient, 1 to 256
    QRgb gradientStart = 0xffff0000;
    QRgb gradientEnd = 0xff0000ff;
    QRgb patternFore = 0xffff0000;
    QRgb patternBack = 0xff0000ff;
    // The time the picture stays: effects taking longer are sped up to fit, and Ken Burns moves
    // for all of it. 0: no limit.
    int holdMs = 0;
    // Random effects (dissolve) draw their order from this, so a frame is the same every time.
    quint32 seed = 1;
};

} // namespace imaging::effects
