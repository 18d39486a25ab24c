/*
 * Holds the fixed lists of named effects, gradient styles, pattern styles and transition styles,
 * each built once on first use and handed out by reference. Effect and gradient codes pack a group
 * and a member into one number, group * 1000 + member, and effectFor and gradientStyleFor use that
 * to fall back to a group's first or plain entry when a stored code is unknown. patternBrush maps
 * pattern codes onto Qt brush styles.
 */
#include "imaging/effects/catalogue.h"

#include <algorithm>

namespace imaging::effects {

namespace {

struct FamilyNames
{
    Family family;
    const char* className;
    std::vector<const char*> variants;
};

// Codes are the family value * 1000 plus the variant's index in its list, so a family with value 3
// numbers its variants 3000, 3001 and so on; the result keeps the order of the table below.
std::vector<EffectEntry> build()
{
    const FamilyNames families[] = {
        {Family::None, "None", {"No effect"}},
        {Family::Wipe,
         "Wipe",
         {"Wipe left to right", "Wipe right to left", "Wipe top to bottom", "Wipe bottom to top",
          "Wipe top left to bottom right", "Wipe bottom right to top left", "Wipe top right to bottom left",
          "Wipe bottom left to top right"}},
        {Family::Push,
         "Push",
         {"Push from the left", "Push from the right", "Push from the top", "Push from the bottom"}},
        {Family::BarnDoors,
         "Barn doors",
         {"Barn doors open sideways", "Barn doors close sideways", "Barn doors open up and down",
          "Barn doors close up and down"}},
        {Family::Iris,
         "Iris",
         {"Iris rectangle out", "Iris rectangle in", "Iris circle out", "Iris circle in", "Iris diamond out",
          "Iris diamond in"}},
        {Family::Blinds,
         "Blinds",
         {"Blinds left to right", "Blinds top to bottom", "Blinds right to left", "Blinds bottom to top"}},
        {Family::Blocks, "Blocks", {"Blocks by rows", "Blocks at random", "Blocks snaking", "Blocks spiral in"}},
        {Family::Dissolve, "Dissolve", {"Dissolve", "Dissolve by lines", "Dissolve by columns"}},
        {Family::CrossFade, "Cross-fade", {"Cross-fade"}},
        {Family::Clock,
         "Clock",
         {"Clock clockwise", "Clock counter-clockwise", "Clock both ways", "Clock clockwise from three"}},
        {Family::Zoom, "Zoom", {"Zoom from the centre", "Zoom from the top left", "Zoom from the bottom right"}},
        {Family::Slide,
         "Slide",
         {"Slide in from the left", "Slide in from the right", "Slide in from the top", "Slide in from the bottom"}},
        {Family::Checkerboard, "Checkerboard", {"Checkerboard across", "Checkerboard down"}},
        {Family::KenBurns,
         "Ken Burns",
         {"Ken Burns zoom out", "Ken Burns pan left to right", "Ken Burns pan right to left",
          "Ken Burns from the top left", "Ken Burns from the bottom right"}},
    };
    std::vector<EffectEntry> list;
    for (const FamilyNames& f : families)
        for (size_t v = 0; v < f.variants.size(); ++v)
            list.push_back({int(f.family) * 1000 + int(v), QString::fromLatin1(f.variants[v]), f.family, int(v),
                            QString::fromLatin1(f.className)});
    return list;
}

} // namespace

const std::vector<EffectEntry>& effectCatalogue()
{
    // Built on the first call only; the reference stays valid for the rest of the program, which
    // effectFor relies on when it returns entries by reference.
    static const std::vector<EffectEntry> list = build();
    return list;
}

const EffectEntry& effectFor(int code)
{
    const auto& list = effectCatalogue();
    // Code 0 is read as 1000, the first variant of the family with value 1.
    if (code == 0)
        code = 1000;
    const auto exact = std::find_if(list.begin(), list.end(), [code](const EffectEntry& e) { return e.code == code; });
    if (exact != list.end())
        return *exact;
    // Codes are family * 1000 + variant, so an unknown variant keeps its family.
    if (code > 0) {
        // For example, code 2017 with no such entry returns the first entry whose family value is
        // 2; a family with no entries falls through to cross-fade.
        const int family = code / 1000;
        const auto first =
            std::find_if(list.begin(), list.end(), [family](const EffectEntry& e) { return int(e.family) == family; });
        if (first != list.end())
            return *first;
    }
    // Negative codes and codes of families not in the table get the first cross-fade entry, which
    // the table above always holds, so the search finds an entry to dereference.
    return *std::find_if(list.begin(), list.end(), [](const EffectEntry& e) { return e.family == Family::CrossFade; });
}

const std::vector<StyleEntry>& gradientStyles()
{
    static const std::vector<StyleEntry> list = [] {
        const char* names[] = {"Left to right",
                               "Top to bottom",
                               "Top left to bottom right",
                               "Bottom left to top right",
                               "From the centre",
                               "Rectangles from the centre",
                               "Across from the middle",
                               "Down from the middle"};
        std::vector<StyleEntry> l;
        // Each of the eight styles gets a plain code (f + 1) * 1000 and a reversed code one above
        // it, so the 16 entries run 1000, 1001, 2000 ... 8000, 8001.
        for (int f = 0; f < 8; ++f) {
            l.push_back({(f + 1) * 1000, QString::fromLatin1(names[f])});
            l.push_back({(f + 1) * 1000 + 1, QString::fromLatin1(names[f]) + ", reversed"});
        }
        return l;
    }();
    return list;
}

int gradientStyleFor(int code)
{
    const auto& list = gradientStyles();
    for (const StyleEntry& s : list)
        if (s.code == code)
            return code;
    // An unlisted code within a known style falls back to its plain form, e.g. 3005 gives 3000;
    // codes below 1000 or from 9000 up give 1000.
    if (code >= 1000 && code / 1000 <= 8)
        return code / 1000 * 1000;
    return 1000;
}

const std::vector<StyleEntry>& patternStyles()
{
    // The codes here are the values patternBrush switches on.
    static const std::vector<StyleEntry> list = {
        {0, "Solid"},          {1, "None (transparent)"}, {2, "Horizontal lines"},
        {3, "Vertical lines"}, {4, "Downward diagonal"},  {5, "Upward diagonal"},
        {6, "Cross"},          {7, "Diagonal cross"},
    };
    return list;
}

Qt::BrushStyle patternBrush(int style)
{
    // Qt names its diagonals by the way the lines lean: "BDiag" runs from bottom left to top
    // right (upward), "FDiag" from top left to bottom right (downward).
    switch (style) {
    case 0:
        return Qt::SolidPattern;
    case 2:
        return Qt::HorPattern;
    case 3:
        return Qt::VerPattern;
    case 4:
        return Qt::FDiagPattern;
    case 5:
        return Qt::BDiagPattern;
    case 6:
        return Qt::CrossPattern;
    case 7:
        return Qt::DiagCrossPattern;
    // Style 1, listed as transparent, and any unlisted style map to no brush.
    default:
        return Qt::NoBrush;
    }
}

const std::vector<StyleEntry>& transitionStyles()
{
    static const std::vector<StyleEntry> list = {{0, "Black"}, {1, "Gradient"}, {2, "Pattern"}};
    return list;
}

} // namespace imaging::effects
