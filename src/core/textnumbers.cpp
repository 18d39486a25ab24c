/*
 * Parses and formats the numbers of the settings files. Both parsers skip leading blanks and tabs,
 * read only as far as a number goes and ignore the rest. formatReal writes reals in a fixed-width
 * form that parseLeadingReal reads back.
 */
#include "core/textnumbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace core {

namespace {

qsizetype skipBlanks(QStringView text)
{
    qsizetype i = 0;
    // Only space and tab count as blanks, so a line that starts with any other whitespace
    // character holds no number.
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return i;
}

bool isDigit(QChar c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<qint32> parseLeadingInt(QStringView text)
{
    qsizetype i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const qsizetype firstDigit = i;
    qint64 value = 0;
    while (i < text.size() && isDigit(text[i])) {
        value = value * 10 + (text[i].unicode() - '0');
        // The bound is one above the largest qint32 so that "-2147483648" can still be read. It
        // also stops a long run of digits before qint64 could overflow.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
        ++i;
    }
    if (i == firstDigit)
        return std::nullopt;
    if (negative)
        value = -value;
    // Catches the positive side: "2147483648" passes the loop but is rejected here, while its
    // negative reads as the smallest qint32.
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return qint32(value);
}

std::optional<double> parseLeadingReal(QStringView text)
{
    qsizetype i = skipBlanks(text);
    const qsizetype start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    qsizetype digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    // A sign or point alone is no number: "-." gives nullopt, while ".5" reads as 0.5.
    if (digits == 0)
        return std::nullopt;
    // An exponent counts only when digits follow it ("2E" reads as 2).
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        const qsizetype expStart = j;
        while (j < text.size() && isDigit(text[j]))
            ++j;
        if (j > expStart)
            i = j;
    }
    const QByteArray number = text.mid(start, i - start).toLatin1();
    // Only the scanned text goes to strtod, so trailing text such as "cm" never reaches it.
    const double value = std::strtod(number.constData(), nullptr);
    // Values beyond the range of double, such as 1E999, come back infinite and are refused.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

QString formatReal(double value)
{
    // Infinite or NaN values are written as zero, so the file always holds a number that can be
    // read back.
    if (!std::isfinite(value))
        value = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14E", value); // e.g. "2.20000000000000E+00"
    QString s = QString::fromLatin1(buf);
    const qsizetype e = s.indexOf('E');
    const QString mantissa = s.left(e);
    const QChar sign = s.at(e + 1);
    const int exponent = s.mid(e + 2).toInt();
    // Values below zero carry their own minus sign from snprintf and get no blank; the others get
    // a blank in its place. The exponent is padded to four digits, so E+00 becomes E+0000 and E-05
    // becomes E-0005.
    return (value < 0 ? QString() : QString(" ")) + mantissa + "E" + sign +
           QString::number(exponent).rightJustified(4, '0');
}

} // namespace core
