#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace core {

// Numbers as the settings files and the dialogs read them: leading blanks are skipped and
// anything after the number is ignored ("3cm" reads as 3). nullopt when no number starts
// the text (or an integer does not fit in 32 bits).
std::optional<qint32> parseLeadingInt(QStringView text);
std::optional<double> parseLeadingReal(QStringView text);

// A real in the settings file's fixed scientific form, 23 characters wide: a blank or a
// minus sign, one digit, the point, 14 digits, "E", the exponent's sign and 4 digits
// (2.2 gives " 2.20000000000000E+0000").
QString formatReal(double value);

} // namespace core
