#pragma once

#include <QString>

#include <cstdint>

// The number conversions the program's texts follow.
namespace platform {

// The number at the start of the text, 0 when there is none. Blanks, tabs and line feeds
// are skipped anywhere in it; "&H" and "&O" prefixes read hexadecimal and octal.
double leadingNumber(const QString& text);

// The nearest 16-bit whole number, a half going to the even neighbour; beyond 16 bits
// raises run-time error 6 "Overflow".
std::int16_t toInteger16(double value);

// A single-precision number in its short general form: at most seven significant digits,
// no trailing zeros, no decimal point for whole values, exponent form ("1E+07") for very
// large or small values; the decimal separator of the user's regional settings.
QString singleText(float value);

} // namespace platform
