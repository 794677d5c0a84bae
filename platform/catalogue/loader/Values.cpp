// The value readers of the snapshot loader (see Values.h).

#include "platform/catalogue/loader/Values.h"

#include <QLocale>

#include <cfloat>
#include <cmath>

namespace catalogue::detail::loader {

namespace {

// Decides how `toText` shows an unknown key. ASCII letters, underscore and non-leading digits give
// ".key"; "my key" or "2nd" give "['my key']" and "['2nd']".
bool isPlainKey(QStringView key) {
    if (key.isEmpty())
        return false;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

// What a value is, for "expected X, found Y".
QString describe(Json value) {
    switch (value.kind()) {
    case Json::Kind::Null:
        return QStringLiteral("null");
    case Json::Kind::Bool:
        return value.readBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::Kind::Number:
        return numberText(value.readNumber());
    case Json::Kind::String:
        return QStringLiteral("the string ") + shortText(value.readString());
    case Json::Kind::Array:
        return QStringLiteral("an array");
    case Json::Kind::Object:
        return QStringLiteral("an object");
    }
    // Reached only for a kind outside the enumerators handled above.
    return QStringLiteral("nothing");
}

} // namespace

// Strings hold any Unicode text but U+0000; escapes can write it, and lone surrogates.
void checkEscapedText(const QString& text, const Path& path) {
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c.unicode() == 0)
            fail(path, QStringLiteral("U+0000 is not allowed in a string"));
        // A high surrogate followed by a low one is a valid pair and is skipped as a unit.
        if (c.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        // A low surrogate with no high one before it, or a high one at the end, is reported with
        // its hex code, such as U+DC00.
        if (c.isSurrogate())
            fail(path, QStringLiteral("the string holds an unpaired surrogate U+%1")
                           .arg(QString::number(c.unicode(), 16).toUpper()));
    }
}

// The parents are gathered first, because the text is written from the root down. An index gives
// "[i]", a known key ".key", and an unknown key its quoted or plain form. The root itself only
// contributes "$".
QString toText(const Path& path) {
    std::vector<const Path*> chain;
    for (const Path* p = &path; p != nullptr; p = p->parent)
        chain.push_back(p);
    QString text = QStringLiteral("$");
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Path& p = **it;
        if (p.index >= 0) {
            text += QLatin1Char('[') + QString::number(p.index) + QLatin1Char(']');
        } else if (!p.key.isEmpty()) {
            text += QLatin1Char('.') + p.key;
        } else if (p.parent != nullptr) {
            if (isPlainKey(p.foundKey)) {
                text += QLatin1Char('.');
                text += p.foundKey;
            } else {
                QString quoted = p.foundKey.toString();
                // Backslashes are doubled before quotes are escaped, so the backslashes added for
                // quotes are not doubled again.
                quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
                quoted.replace(QLatin1Char('\''), QStringLiteral("\\'"));
                text += QStringLiteral("['") + quoted + QStringLiteral("']");
            }
        }
    }
    return text;
}

void fail(const Path& path, const QString& problem) {
    throw Failure{toText(path), problem};
}

QString numberText(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

void failExpected(const Path& path, const char* expected, Json value) {
    // A null gets its own message whatever type was expected.
    if (value.isNull())
        fail(path, QStringLiteral("null is not allowed"));
    fail(path,
         QStringLiteral("expected %1, found %2").arg(QLatin1StringView(expected), describe(value)));
}

// Taken when `readPlainInteger` declines the value. 2.5 fails as not whole, and 4.0 reads as 4.
// NaN fails the floor test, and infinity passes it but fails the range test.
std::int32_t readOtherInteger(Json& value, const Path& path) {
    if (value.kind() != Json::Kind::Number)
        failExpected(path, "a whole number", value);
    const double d = value.readNumber();
    if (d != std::floor(d))
        fail(path, QStringLiteral("expected a whole number, found ") + numberText(d));
    // Both bounds are exactly the `int32` range and exact in a double, so the cast below stays
    // defined.
    if (d < -2147483648.0 || d > 2147483647.0)
        fail(path,
             QStringLiteral("expected a whole number from -2147483648 to 2147483647, found ") +
                 numberText(d));
    return static_cast<std::int32_t>(d);
}

float readNumber(Json& value, const Path& path) {
    if (value.kind() != Json::Kind::Number)
        failExpected(path, "a number", value);
    const double d = value.readNumber();
    // Values beyond `FLT_MAX` are refused rather than cast, because the cast to float would
    // overflow there. Smaller values are only rounded to the nearest float.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX))
        fail(path, QStringLiteral("expected a number of magnitude at most 3.4028234e38, found ") +
                       numberText(d));
    return static_cast<float>(d);
}

std::vector<QString> readStrings(Json& value, const Path& path) {
    // Shares the per-thread scratch list of `readList`, so nested or repeated string lists avoid
    // regrowing a vector each time.
    return readList<QString>(value, path, &readString);
}

} // namespace catalogue::detail::loader
