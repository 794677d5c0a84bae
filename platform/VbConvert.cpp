#include "platform/VbConvert.h"

#include "platform/RuntimeError.h"

#include <QLocale>

#include <cmath>
#include <cstdio>

namespace platform {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

double radixNumber(const QString& text, qsizetype at, int radix) {
    double value = 0;
    for (; at < text.size(); ++at) {
        if (isBlank(text[at]))
            continue;
        const int digit = QStringView(text).mid(at, 1).toInt(nullptr, radix);
        const bool isZero = text[at] == u'0';
        if (digit == 0 && !isZero)
            break;
        value = value * radix + digit;
    }
    return value;
}

} // namespace

// Hand-written: no library reads "the number at the start of a text" with these rules.
double leadingNumber(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    if (at + 1 < text.size() && text[at] == u'&') {
        const QChar kind = text[at + 1].toUpper();
        if (kind == u'H')
            return radixNumber(text, at + 2, 16);
        if (kind == u'O')
            return radixNumber(text, at + 2, 8);
    }
    std::string number;
    bool digits = false, point = false, exponent = false;
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (isBlank(c))
            continue;
        if (c.isDigit() && c.unicode() < 128) {
            number += static_cast<char>(c.unicode());
            digits = true;
        } else if ((c == u'+' || c == u'-') && (number.empty() || number.back() == 'E')) {
            number += static_cast<char>(c.unicode());
        } else if (c == u'.' && !point && !exponent) {
            number += '.';
            point = true;
        } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && digits && !exponent) {
            number += 'E';
            exponent = true;
        } else {
            break;
        }
    }
    // A dangling exponent or sign is not part of the number.
    while (!number.empty() &&
           (number.back() == 'E' || number.back() == '+' || number.back() == '-'))
        number.pop_back();
    if (!digits)
        return 0;
    return std::strtod(number.c_str(), nullptr);
}

std::int16_t toInteger16(double value) {
    if (std::isnan(value))
        throw RuntimeError(err::kOverflow);
    const double rounded = std::nearbyint(value); // the default rounding: a half to even
    if (rounded < -32768.0 || rounded > 32767.0)
        throw RuntimeError(err::kOverflow);
    return static_cast<std::int16_t>(rounded);
}

QString singleText(float value) {
    // "%G" with seven significant digits is exactly the short general form: trailing zeros
    // dropped, exponent form ("1.234568E+07", "1E-05") below 1E-4 and from 1E+7 on.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    QString text = QString::fromLatin1(buffer);
    const QString separator = QLocale().decimalPoint();
    if (separator != QStringLiteral("."))
        text.replace(u'.', separator);
    return text;
}

} // namespace platform
