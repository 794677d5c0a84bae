// The syntax check of the JSON reader (see JsonReader.h), and its helpers for messages.

#include "platform/catalogue/JsonReader.h"

#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace catalogue::detail {

namespace {

// Deeper nesting is malformed: the readers below recurse once per level.
constexpr int kMaxNesting = 1024;

// Whether a number's magnitude is below 1 (a number out of a double's range is then too
// small for it rather than too large): the power of ten of its first significant digit.
bool tooSmall(const char* p, const char* end) {
    // `power` becomes the decimal exponent of the first significant digit. For "0.005", the two
    // zeros after the point lower it from -1 to -3 and the 5 leaves it there. For "123" it rises
    // to 2.
    if (*p == '-')
        ++p;
    std::int64_t power = -1;
    bool significant = false;
    for (bool fraction = false; p != end && (isDigit(*p) || *p == '.'); ++p) {
        if (*p == '.') {
            fraction = true;
        } else if (significant || *p != '0') {
            if (!fraction)
                ++power;
            significant = true;
        } else if (fraction) {
            --power;
        }
    }
    // Every digit is zero: the value is 0, which can only be too small.
    if (!significant)
        return true;
    std::int64_t exponent = 0;
    bool negative = false;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        negative = *p == '-';
        if (*p == '+' || *p == '-')
            ++p;
        for (; p != end && isDigit(*p); ++p)
            exponent = std::min<std::int64_t>(exponent * 10 + (*p - '0'), 1'000'000'000);
    }
    // For "0.005e2", -3 + 2 = -1 is below 0, so the number is too small. For "1e400", 0 + 400 is
    // not, so it is too large.
    return power + (negative ? -exponent : exponent) < 0;
}

// The syntax check: checks that the bytes are one JSON value in UTF-8, that no object repeats a
// key, and remembers where the top-level object holds the wanted keys' values.
class SyntaxCheck {
public:
    SyntaxCheck(const char* begin, const char* end, std::span<RootValue> rootValues)
        : m_begin(begin), m_end(end), m_p(begin), m_rootValues(rootValues) {}

    // One value nested inside `depth` arrays and objects; returns the place behind it.
    const char* valueAt(int depth) {
        // Unlike run, no space is skipped before or after the value: the caller stands at its
        // first byte.
        if (m_p == m_end)
            fail(m_p, QJsonParseError::IllegalValue);
        value(depth);
        return m_p;
    }

    // Exactly one value with only space around it. Anything after it is GarbageAtEnd, reported at
    // its own byte.
    void run() {
        skipSpace();
        if (m_p == m_end)
            fail(m_p, QJsonParseError::IllegalValue);
        value(0);
        skipSpace();
        if (m_p != m_end)
            failAt(m_p, QJsonParseError::GarbageAtEnd);
    }

private:
    // `head` lets most unequal keys without escapes be told apart by comparing one integer.
    struct KeySpan {
        const char* at; // the opening quote
        qsizetype size; // up to the closing quote
        bool escaped;
        std::uint64_t head; // the first eight bytes from the quote, zeros past the key
    };

    // The bytes of a key from its opening quote, as compared first.
    std::uint64_t headOf(const char* at, qsizetype size) const {
        std::uint64_t head = 0;
        // `size` counts both quotes, so a key of up to six bytes lies wholly in `head` with its
        // quotes. The zeros past it then take part in the comparison.
        std::memcpy(&head, at, static_cast<std::size_t>(std::min<qsizetype>(size, 8)));
        return head;
    }

    [[noreturn]] void failAt(const char* at, QJsonParseError::ParseError error) const {
        QJsonParseError e{};
        e.error = error;
        // The message is QJsonParseError's text for the code. The offset counts from m_begin.
        throw SyntaxError{at - m_begin, e.errorString()};
    }
    // Past the offending byte, where there is one.
    [[noreturn]] void fail(const char* at, QJsonParseError::ParseError error) const {
        // A problem at a byte is placed one past it; at the end there is no byte to pass.
        failAt(at < m_end ? at + 1 : at, error);
    }

    void skipSpace() {
        while (m_p != m_end && isSpace(*m_p))
            ++m_p;
    }

    void value(int depth) {
        // The callers ensure m_p is before m_end here, so reading the byte is within the text.
        switch (*m_p) {
        case '{':
            object(depth + 1);
            return;
        case '[':
            array(depth + 1);
            return;
        case '"':
            string();
            return;
        case 't':
            literal("true");
            return;
        case 'f':
            literal("false");
            return;
        case 'n':
            literal("null");
            return;
        default:
            if (*m_p == '-' || isDigit(*m_p)) {
                number();
                return;
            }
            fail(m_p, QJsonParseError::IllegalValue);
        }
    }

    void literal(const char* word) {
        const auto size = static_cast<qsizetype>(std::strlen(word));
        // The length is checked against m_end, so a literal cut off by the end of the text fails
        // without reading past it.
        if (m_end - m_p < size || std::memcmp(m_p, word, static_cast<std::size_t>(size)) != 0)
            fail(m_p, QJsonParseError::IllegalValue);
        m_p += size;
    }

    void number() {
        const char* start = m_p;
        if (*m_p == '-')
            ++m_p;
        const char* digits = m_p;
        // A leading 0 ends the integer part. In "012" the "12" is left for the caller, which fails
        // there for want of a separator, or with garbage at the end.
        if (m_p != m_end && *m_p == '0') {
            ++m_p;
        } else {
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p == digits)
            failAt(m_p, QJsonParseError::IllegalNumber);
        // Up to 15 integer digits with no fraction or exponent stay below 10^15 and fit a double
        // exactly. Only other numbers go through numberValue, which catches values too large for a
        // double.
        bool plain = m_p - digits <= 15;
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            const char* fraction = m_p;
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
            if (m_p == fraction)
                failAt(m_p, QJsonParseError::IllegalNumber);
            plain = false;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            const char* exponent = m_p;
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
            if (m_p == exponent)
                failAt(m_p, QJsonParseError::IllegalNumber);
            plain = false;
        }
        double value = 0;
        // The converted value itself is thrown away; only whether the number converts counts.
        if (!plain && !numberValue(start, m_p, value))
            failAt(m_p, QJsonParseError::IllegalNumber);
    }

    // Returns whether the string holds an escape.
    bool string() {
        ++m_p;
        bool escaped = false;
        while (true) {
            // plainRunEnd stops at a quote, a backslash, a control byte, a byte of 0x80 and up, or
            // the end; each case is handled below.
            m_p = plainRunEnd(m_p, m_end);
            if (m_p == m_end)
                failAt(m_p, QJsonParseError::UnterminatedString);
            const auto c = static_cast<unsigned char>(*m_p);
            // Reported at the control byte itself, not past it.
            if (c < 0x20)
                throw SyntaxError{m_p - m_begin, QStringLiteral("control character in a string")};
            if (c >= 0x80) {
                utf8Sequence();
                continue;
            }
            if (c == '"') {
                ++m_p;
                return escaped;
            }
            // Only a backslash reaches here.
            escaped = true;
            ++m_p;
            if (m_p == m_end)
                failAt(m_p, QJsonParseError::UnterminatedString);
            if (isOneCharEscape(*m_p)) {
                ++m_p;
                continue;
            }
            if (*m_p != 'u')
                failAt(m_p, QJsonParseError::IllegalEscapeSequence);
            ++m_p;
            // Exactly four hex digits must follow; which code point they name is not checked here.
            for (int i = 0; i < 4; ++i, ++m_p) {
                if (m_p == m_end)
                    failAt(m_p, QJsonParseError::UnterminatedString);
                if (hexValue(*m_p) < 0)
                    failAt(m_p, QJsonParseError::IllegalEscapeSequence);
            }
        }
    }

    // One UTF-8 sequence of two to four bytes: no overlong forms, surrogates or values beyond
    // U+10FFFF.
    void utf8Sequence() {
        const Utf8Lead lead = utf8Lead(static_cast<unsigned char>(*m_p));
        if (lead.more == 0)
            failAt(m_p, QJsonParseError::IllegalUTF8String);
        const int more = lead.more;
        unsigned char low = lead.low;
        unsigned char high = lead.high;
        // The lead and its `more` bytes must all lie before m_end: with three more, at least four
        // bytes must remain.
        if (m_end - m_p <= more)
            failAt(m_p, QJsonParseError::IllegalUTF8String);
        for (int i = 1; i <= more; ++i) {
            const auto c = static_cast<unsigned char>(m_p[i]);
            if (c < low || c > high)
                failAt(m_p, QJsonParseError::IllegalUTF8String);
            // Only the first continuation byte has the lead's narrower range. After 0xE0 it must
            // lie in 0xA0 to 0xBF; the others lie in 0x80 to 0xBF.
            low = 0x80;
            high = 0xBF;
        }
        m_p += more + 1;
    }

    void enter(int depth) {
        ++m_p;
        // `depth` counts the container being entered, so a top-level container is depth 1 and up
        // to kMaxNesting levels pass.
        if (depth > kMaxNesting)
            failAt(m_p, QJsonParseError::DeepNesting);
    }

    void object(int depth) {
        enter(depth);
        // m_keys is a stack shared by all open objects. This object's keys start at `first` and
        // are cut off when it closes, so a nested object's keys never mix with its parent's.
        const std::size_t first = m_keys.size();
        // Stays empty until the object passes 64 keys (see checkRepeated).
        QSet<QString> many;
        skipSpace();
        if (m_p == m_end)
            failAt(m_p, QJsonParseError::UnterminatedObject);
        if (*m_p == '}') {
            ++m_p;
            return;
        }
        while (true) {
            // After '{' or a comma and space, only a key may come.
            if (*m_p != '"')
                fail(m_p, QJsonParseError::UnterminatedObject);
            const char* keyAt = m_p;
            const bool escaped = string();
            const KeySpan key{keyAt, m_p - keyAt, escaped, headOf(keyAt, m_p - keyAt)};
            checkRepeated(key, first, many);
            m_keys.push_back(key);
            skipSpace();
            if (m_p == m_end)
                failAt(m_p, QJsonParseError::UnterminatedObject);
            if (*m_p != ':')
                fail(m_p, QJsonParseError::MissingNameSeparator);
            ++m_p;
            skipSpace();
            if (m_p == m_end)
                failAt(m_p, QJsonParseError::UnterminatedObject);
            // Depth 1 is an object only at the top level: an object inside a top-level array is
            // depth 2. The key is noted before value() runs, so m_p is at the first byte of its
            // value.
            if (depth == 1)
                noteRootKey(key);
            value(depth);
            skipSpace();
            if (m_p == m_end)
                failAt(m_p, QJsonParseError::UnterminatedObject);
            if (*m_p == '}')
                break;
            if (*m_p != ',')
                fail(m_p, QJsonParseError::UnterminatedObject);
            ++m_p;
            skipSpace();
            if (m_p == m_end)
                failAt(m_p, QJsonParseError::UnterminatedObject);
            // A comma right before '}' is reported as MissingObject.
            if (*m_p == '}')
                fail(m_p, QJsonParseError::MissingObject);
        }
        ++m_p;
        // Cuts this object's keys off the stack, so the parent's check sees only its own.
        m_keys.resize(first);
    }

    void array(int depth) {
        enter(depth);
        skipSpace();
        if (m_p == m_end)
            failAt(m_p, QJsonParseError::UnterminatedArray);
        if (*m_p == ']') {
            ++m_p;
            return;
        }
        while (true) {
            value(depth);
            skipSpace();
            if (m_p == m_end)
                failAt(m_p, QJsonParseError::UnterminatedArray);
            if (*m_p == ']')
                break;
            if (*m_p != ',')
                fail(m_p, QJsonParseError::MissingValueSeparator);
            ++m_p;
            skipSpace();
            if (m_p == m_end)
                failAt(m_p, QJsonParseError::UnterminatedArray);
            // A comma right before ']' is reported as MissingObject, as in objects.
            if (*m_p == ']')
                fail(m_p, QJsonParseError::MissingObject);
        }
        ++m_p;
    }

    QString keyText(const KeySpan& key) const {
        const char* at = key.at;
        // The key was already checked, so decodeString can scan to its closing quote again and
        // decode it.
        return decodeString(at, m_end);
    }

    // Two keys without escapes are equal exactly when their raw bytes are. The size and the head
    // settle most cases, and memcmp compares the bytes past the first eight. A key with an escape
    // can spell the same text another way, so it is compared by decoded text.
    bool sameKey(const KeySpan& a, const KeySpan& b) const {
        if (!a.escaped && !b.escaped)
            return a.size == b.size && a.head == b.head &&
                   (a.size <= 8 ||
                    std::memcmp(a.at + 8, b.at + 8, static_cast<std::size_t>(a.size - 8)) == 0);
        return keyText(a) == keyText(b);
    }

    // Objects of the format have a few dozen keys at most; past that (a large comment object),
    // the keys go into a set so that no file makes this quadratic.
    void checkRepeated(const KeySpan& key, std::size_t first, QSet<QString>& many) {
        // `count` is the number of keys this object holds so far. Below 64, each new key is
        // compared with every earlier one.
        const std::size_t count = m_keys.size() - first;
        if (count < 64) {
            for (std::size_t i = first; i < m_keys.size(); ++i) {
                if (sameKey(m_keys[i], key))
                    repeated(key);
            }
            return;
        }
        // The first time the object reaches 64 keys, the set is filled once with every earlier
        // key. After that, each new key is looked up and added.
        if (many.isEmpty()) {
            for (std::size_t i = first; i < m_keys.size(); ++i)
                many.insert(keyText(m_keys[i]));
        }
        QString text = keyText(key);
        if (many.contains(text))
            repeated(key);
        many.insert(std::move(text));
    }

    [[noreturn]] void repeated(const KeySpan& key) const {
        // Placed at the repeated key's opening quote, with its decoded text cut short for the
        // message.
        throw SyntaxError{key.at - m_begin,
                          QStringLiteral("the key %1 is repeated").arg(shortText(keyText(key)))};
    }

    // The top-level object has a handful of keys: decoding each costs nothing.
    void noteRootKey(const KeySpan& key) {
        // A repeated key fails before this point, so each key is noted once. The first wanted
        // entry with this key gets m_p, the start of its value.
        const QString text = keyText(key);
        for (RootValue& wanted : m_rootValues) {
            if (text == wanted.key) {
                wanted.value = m_p;
                break;
            }
        }
    }

    const char* m_begin;
    const char* m_end;
    // Every step leaves m_p just behind what it consumed.
    const char* m_p;
    // Empty for checkValue, which looks for no key.
    std::span<RootValue> m_rootValues;
    std::vector<KeySpan> m_keys;
};

} // namespace

void checkSyntax(const char* begin, const char* end, std::span<RootValue> rootValues) {
    // Error offsets count from `begin`.
    SyntaxCheck(begin, end, rootValues).run();
}

const char* checkValue(const char* at, const char* end, int depth) {
    // Error offsets count from `at`, and no key is noted. `depth` carries the cursor's nesting, so
    // the nesting limit counts from the real top of the text.
    return SyntaxCheck(at, end, {}).valueAt(depth);
}

// `p` starts inside the string, behind the plain run that scanString already passed. End is not
// tested before each read: the NUL at `end` stops plainRunEnd and fails every test below.
StringSpan scanStringFrom(const char* p, const char* end) {
    StringSpan span;
    while (true) {
        p = plainRunEnd(p, end);
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"') {
            span.close = p;
            return span;
        }
        if (c == '\\') {
            span.escaped = true;
            ++p;
            if (isOneCharEscape(*p)) {
                ++p;
                continue;
            }
            if (*p != 'u')
                malformed("bad escape");
            span.unicodeEscaped = true;
            for (int i = 1; i <= 4; ++i) {
                if (hexValue(p[i]) < 0)
                    malformed("bad escape");
            }
            // Skips the 'u' and its four digits.
            p += 5;
            continue;
        }
        // Any other byte below 0x80 that stopped plainRunEnd is a control character; the NUL at
        // `end` is one of them.
        if (c < 0x80 || p == end)
            malformed("control character or unterminated string");
        span.ascii = false;
        // A UTF-8 sequence: no overlong forms, surrogates or values beyond U+10FFFF.
        const Utf8Lead lead = utf8Lead(c);
        if (lead.more == 0)
            malformed("bad UTF-8");
        const int more = lead.more;
        unsigned char low = lead.low;
        unsigned char high = lead.high;
        for (int i = 1; i <= more; ++i) {
            const auto next = static_cast<unsigned char>(p[i]);
            if (next < low || next > high) // the NUL at the end is below
                malformed("bad UTF-8");
            low = 0x80;
            high = 0xBF;
        }
        p += more + 1;
    }
}

bool numberValue(const char* start, const char* end, double& value) {
    // Too large for a double is malformed; too small to tell from 0 reads as 0.
    const auto [stop, error] = std::from_chars(start, end, value);
    // from_chars reports out of range both for values too large and for values too small, and
    // tooSmall tells them apart from the text. "1e-400" reads as 0 and passes; "1e400" fails.
    const bool underflow = error == std::errc::result_out_of_range && tooSmall(start, end);
    if (underflow)
        value = 0;
    // The token must also be used whole, and the result must be finite.
    return !((error != std::errc() && !underflow) || stop != end || !std::isfinite(value));
}

// Line and column (1-based, counted in characters) of a byte offset.
QString placeOf(const QByteArray& bytes, qsizetype offset) {
    offset = std::clamp<qsizetype>(offset, 0, bytes.size());
    qsizetype line = 1;
    qsizetype column = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

QString shortText(const QString& text) {
    constexpr qsizetype kShown = 40;
    // The cut counts UTF-16 units: a 50-character text shows its first 40 and "...".
    QString shown = text.size() > kShown ? text.left(kShown) + QStringLiteral("...") : text;
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

} // namespace catalogue::detail
