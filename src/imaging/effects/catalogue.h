#pragma once

// The effects a slide show paints with: the catalogue of effect codes (shared by the paint
// effect and the transition of a show), the gradient styles, the pattern styles and the
// transition styles. Slide show files store these numbers, so they never change; docs/FORMATS.md
// lists them.

#include <QString>
#include <Qt>
#include <vector>

namespace imaging::effects {

// How an effect moves. The code of an effect is its family's number times 1000 plus its variant.
enum class Family {
    None = 1,      // 1000: the new picture at once
    Wipe = 2,      // an edge sweeps across
    Push = 3,      // the new picture pushes the old one out
    BarnDoors = 4, // two edges open from the middle or close from the sides
    Iris = 5,      // a growing or shrinking rectangle, circle or diamond
    Blinds = 6,    // slats turning one after another
    Blocks = 7,    // large squares turning whole, in a fixed order
    Dissolve = 8,  // cells or lines in random order
    CrossFade = 9, // the whole picture blends
    Clock = 10,    // a hand sweeping round the centre
    Zoom = 11,     // the new picture grows from a point
    Slide = 12,    // the new picture slides in over the old one
    Checkerboard = 13,
    KenBurns = 14, // slow pan and zoom over the whole hold time (a paint effect only)
};

struct EffectEntry
{
    int code = 0;
    QString name; // "Wipe left to right"
    Family family = Family::None;
    int variant = 0;
    QString className; // "Wipe"
};

// Every effect code that plays, in code order. 1000 (and 0) mean no effect.
const std::vector<EffectEntry>& effectCatalogue();

// The effect a stored code plays: itself when known; 0 plays 1000; an unknown variant plays the
// first effect of its family (old files hold codes of other programs); an unknown family a cross-fade.
const EffectEntry& effectFor(int code);

inline bool isNoEffect(int code)
{
    return effectFor(code).family == Family::None;
}

// A code with its name: gradient, pattern and transition styles.
struct StyleEntry
{
    int code = 0;
    QString name;
};

// Gradient styles: codes above 231 (the transition dialog returns a pattern style of 0 to 7 or a
// gradient style in one value and tells them apart by that), family * 1000 + variant; variant 1
// runs from the end colour to the start colour. 1000 (left to right) is the runner's default,
// 5000 (from the centre) the editor's.
const std::vector<StyleEntry>& gradientStyles();
// The gradient a stored code draws: unknown variants the family's first, unknown families 1000.
int gradientStyleFor(int code);

// Pattern styles 0 to 7: solid, none (transparent), horizontal, vertical, downward and upward
// diagonal, cross, diagonal cross.
const std::vector<StyleEntry>& patternStyles();
// The Qt brush of a pattern style; values outside 0 to 7 give the default, none.
Qt::BrushStyle patternBrush(int style);

// Transition styles 0 to 2: what the transition turns the old picture into (black, the gradient,
// the pattern).
const std::vector<StyleEntry>& transitionStyles();

} // namespace imaging::effects
