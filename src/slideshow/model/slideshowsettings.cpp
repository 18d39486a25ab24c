/*
 * Converts between the settings line's text and SlideShowSettings by position, through a table
 * that maps value numbers 0 to 33 to member pointers. Integer members, colours included, go
 * through the strict parseWholeInt and are written as signed decimals. Flag members read TRUE in
 * any case and are written as TRUE or FALSE. The file also holds the editor's starting values for
 * a new show and the usable:: functions, which bring stored values into range where they are used.
 */
#include "slideshow/model/slideshowsettings.h"

#include <algorithm>
#include <array>
#include <variant>

namespace slideshow {

namespace {

using IntField = qint32 SlideShowSettings::*;
using BoolField = bool SlideShowSettings::*;
using Field = std::variant<IntField, BoolField>;

// The settings line's order.
const std::array<Field, SlideShowSettings::kCount>& fields()
{
    using S = SlideShowSettings;
    // The entry at position i is value i of the line, so reordering this table changes the file
    // format. The colour members convert to IntField, so they are read and written as plain
    // integers. The static table is built once, on first use.
    static const std::array<Field, S::kCount> list = {
        &S::passes,
        &S::paintEffect,
        &S::paintGrain,
        &S::paintWandWidth,
        &S::transitionEffect,
        &S::transitionDelay,
        &S::transitionGrain,
        &S::transitionWandWidth,
        &S::transitionStyle,
        &S::seconds,
        &S::patternStyle,
        &S::gradientStyle,
        &S::gradientSteps,
        &S::audioHeading,
        &S::paintWandColor,
        &S::paintTransparentColor,
        &S::transitionWandColor,
        &S::gradientStartColor,
        &S::gradientEndColor,
        &S::patternForeColor,
        &S::patternBackColor,
        &S::frameColor,
        &S::innerHighlightColor,
        &S::outerHighlightColor,
        &S::innerShadowColor,
        &S::outerShadowColor,
        &S::innerFrameWidth,
        &S::outerFrameWidth,
        &S::frameWidth,
        &S::screenShare,
        &S::omitFrame,
        &S::paintTransparency,
        &S::multipleEffects,
        &S::centred,
    };
    return list;
}

} // namespace

std::optional<qint32> parseWholeInt(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    // At most one leading sign is taken. Spaces are not skipped, so " 12" fails at the loop.
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Empty text and a lone sign are not numbers.
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // The 64-bit sum is stopped just past 2^31. That bound lets "-2147483648" survive until it
        // is negated, and a long run of digits cannot overflow the qint64.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // After negation, "-2147483648" is accepted, but "+2147483648" or "2147483648" is rejected.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

bool readsAsTrue(QStringView text)
{
    // "true" and "True" also read as true. "1", "yes" and empty text read as false.
    return text.compare(u"TRUE", Qt::CaseInsensitive) == 0;
}

SlideShowSettings SlideShowSettings::newShow(qint32 share, bool centre)
{
    SlideShowSettings s;
    s.paintEffect = 0; // becomes 13001 when the editor first opens a picture
    s.gradientStyle = 5000;
    // A heading of 1 means no picture lines. lines() recomputes it from the picture count whenever
    // the file is written.
    s.audioHeading = 1;
    s.innerHighlightColor = 32768;
    s.outerShadowColor = 16777215;
    s.screenShare = share;
    s.centred = centre;
    return s;
}

QString SlideShowSettings::valueText(int index) const
{
    // An index outside 0 to 33 writes as empty text, and setValueText ignores it.
    if (index < 0 || index >= kCount)
        return {};
    const Field& f = fields()[size_t(index)];
    if (const auto* b = std::get_if<BoolField>(&f))
        return this->**b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return QString::number(this->*std::get<IntField>(f));
}

void SlideShowSettings::setValueText(int index, QStringView text)
{
    if (index < 0 || index >= kCount)
        return;
    const Field& f = fields()[size_t(index)];
    // The variant's alternative picks the conversion: a flag becomes readsAsTrue, and an integer
    // that is not a whole number becomes 0.
    if (const auto* b = std::get_if<BoolField>(&f))
        this->** b = readsAsTrue(text);
    else
        this->*std::get<IntField>(f) = parseWholeInt(text).value_or(0);
}

namespace usable {

int seconds(const SlideShowSettings& s)
{
    // A day at most, so the milliseconds stay countable.
    return std::clamp(s.seconds, 1, 86400);
}

int screenShare(const SlideShowSettings& s)
{
    // 7 or -1 gives the three-quarters share, 1.
    return s.screenShare >= 0 && s.screenShare <= 3 ? s.screenShare : 1;
}

int passes(const SlideShowSettings& s)
{
    // Without multiple effects the count is ignored and one pass plays. With them, 0 gives 1 and
    // 40 gives 25.
    return s.multipleEffects ? std::clamp(s.passes, 1, 25) : 1;
}

int frameWidth(qint32 value)
{
    return std::clamp(value, 0, 20);
}

} // namespace usable

} // namespace slideshow
