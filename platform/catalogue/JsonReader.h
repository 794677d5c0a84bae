#pragma once

// Internal: a small reader of JSON text in UTF-8. checkSyntax checks the syntax of a whole text
// (one JSON value, strict UTF-8, no repeated key in any object, bounded nesting) and reports the
// first problem with its place; it also finds where chosen keys of the top-level object hold
// their values. A Json cursor walks the text value by value, reading each straight from the
// bytes, and checks the same syntax as it goes: it raises SyntaxError at a problem, but not
// necessarily at the first one of the text nor with checkSyntax's words, so a caller that must
// report the first problem runs checkSyntax then. Repeated keys are the caller's to see.
//
// It is written here rather than taken from Qt: QJsonDocument first builds a whole tree of its own
// (most of the loading time went into it and into copying out of it), cannot see a repeated key,
// and lets through what plain JSON forbids. The cursor's functions are inline: they are the hot
// path of every load.

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace catalogue::detail {

// A syntax problem: where (byte offset) and what.
struct SyntaxError {
    qsizetype offset = 0;
    QString problem;
};

// A key of the top-level object whose value checkSyntax looks for: `value` is left at the
// start of that value, or nullptr when the object has no such key.
struct RootValue {
    QLatin1StringView key;
    const char* value = nullptr;
};

// Checks the syntax of [begin, end). Throws SyntaxError at the first problem, with its byte offset
// from `begin`.
void checkSyntax(const char* begin, const char* end, std::span<RootValue> rootValues);

// Checks the one JSON value at `at` (the text ends before `end`), nested inside `depth` arrays
// and objects, and returns the place just behind it. Throws SyntaxError.
const char* checkValue(const char* at, const char* end, int depth);

// The value of a number token [start, end) with a fraction or an exponent (or many digits), as
// checkSyntax takes it: false when it is too large for a double; one too small reads as 0.
bool numberValue(const char* start, const char* end, double& value);

// Line and column (1-based, counted in characters) of a byte offset, as "line L, column C".
QString placeOf(const QByteArray& bytes, qsizetype offset);

// A text for messages: quoted, and cut short after 40 characters.
QString shortText(const QString& text);

inline bool isSpace(char c) {
    // Most bytes are above the space: one comparison decides for them.
    return static_cast<unsigned char>(c) <= ' ' &&
           (c == ' ' || c == '\n' || c == '\r' || c == '\t');
}

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A character that may follow the first of a number: digits, the point, the exponent and its sign.
inline bool isNumberPart(char c) {
    return isDigit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// The first byte from `p` (before `end`) that ends a plain run of string text: a quote, a
// backslash, a control character or a byte of a UTF-8 sequence; `end` when none does. Strings
// are most of a snapshot's bytes, so this looks at sixteen bytes at a time where the processor
// can.
inline const char* plainRunEnd(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(' ');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // As signed bytes, those of UTF-8 sequences (0x80 and up) are below the space too.
        const __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
            _mm_cmplt_epi8(bytes, space));
        const int mask = _mm_movemask_epi8(stops);
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    while (p != end && static_cast<unsigned char>(*p) >= 0x20 &&
           static_cast<unsigned char>(*p) < 0x80 && *p != '"' && *p != '\\')
        ++p;
    return p;
}

// In checked text, from inside a string: its next quote or backslash.
inline const char* quoteOrBackslash(const char* p, const char* end) {
    while (true) {
        p = plainRunEnd(p, end);
        if (*p == '"' || *p == '\\')
            return p;
        ++p;
    }
}

// The bytes at `p` as a word of type Word, whatever the alignment.
template <class Word> inline Word word(const char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Whether `size` bytes at `a` and `b` are the same: for the short texts of keys and names, eight
// bytes at a time without a call, the last word overlapping the one before it.
inline bool sameBytes(const char* a, const char* b, qsizetype size) {
    if (size >= 8) {
        for (; size > 8; size -= 8, a += 8, b += 8) {
            if (word<std::uint64_t>(a) != word<std::uint64_t>(b))
                return false;
        }
        return word<std::uint64_t>(a + size - 8) == word<std::uint64_t>(b + size - 8);
    }
    if (size >= 4)
        return word<std::uint32_t>(a) == word<std::uint32_t>(b) &&
               word<std::uint32_t>(a + size - 4) == word<std::uint32_t>(b + size - 4);
    for (; size > 0; --size)
        if (*a++ != *b++)
            return false;
    return true;
}

// The escapes of one character after the backslash ("\\u" is followed by four hex digits).
inline bool isOneCharEscape(char c) {
    switch (c) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
        return true;
    default:
        return false;
    }
}

// What a UTF-8 lead byte asks of the bytes after it: how many follow (0 for a byte that leads
// no sequence) and the range the first of them must lie in, which rules out overlong forms,
// surrogates and values beyond U+10FFFF; the others lie in 0x80 to 0xBF.
struct Utf8Lead {
    int more = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

inline Utf8Lead utf8Lead(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF)
        return {1, 0x80, 0xBF};
    if (c >= 0xE0 && c <= 0xEF)
        return {2, static_cast<unsigned char>(c == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(c == 0xED ? 0x9F : 0xBF)};
    if (c >= 0xF0 && c <= 0xF4)
        return {3, static_cast<unsigned char>(c == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(c == 0xF4 ? 0x8F : 0xBF)};
    return {};
}

inline int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text of the UTF-8 bytes [at, at + size), which hold no escape; `ascii` when every byte is
// below 0x80, which widens them without decoding.
inline QString textOf(const char* at, qsizetype size, bool ascii) {
    return ascii ? QString::fromLatin1(at, size) : QString::fromUtf8(at, size);
}

// Short texts that recur through a snapshot (owners, datatypes, column names, dates, grantees)
// share one QString: each is converted and allocated once, which saves much of the reading time
// of strings and of the memory of a large catalogue. The pool is a table of fixed size whose
// slots keep the first text that lands in them, so that it stays in the processor's cache however
// large the file (a growing table of every text spent more time waiting for memory than it
// saved). The entries point into the file's bytes, which outlive the load; the texts stay shared
// by Qt's implicit sharing.
class TextPool {
public:
    // Texts longer than this are rarely repeated: they are converted each time.
    static constexpr qsizetype kLongest = 48;

    // The text of the UTF-8 bytes [at, at + size), which hold no escape (see textOf).
    QString text(const char* at, qsizetype size, bool ascii) {
        if (size > kLongest)
            return textOf(at, size, ascii);
        if (m_entries.empty())
            m_entries.resize(kSlots);
        const std::uint32_t h = hash(at, size);
        Entry& entry = m_entries[h & (kSlots - 1)];
        if (entry.at == nullptr) {
            // The first text of a slot keeps it: the texts that recur most come early in a
            // snapshot, and replacing one would cost more than converting a text seldom seen.
            entry = Entry{at, size, h, textOf(at, size, ascii)};
            return entry.text;
        }
        if (entry.hash != h || entry.size != size || !sameBytes(entry.at, at, size))
            return textOf(at, size, ascii);
        entry.at = at; // the latest copy, likelier to be in the cache next time
        return entry.text;
    }

private:
    struct Entry {
        const char* at = nullptr;
        qsizetype size = 0;
        std::uint32_t hash = 0;
        QString text;
    };
    static constexpr std::size_t kSlots = std::size_t(1) << 14;

    // Eight bytes at a time, like sameBytes: the last word overlaps the one before it, and
    // texts of fewer than eight bytes are read as two overlapping halves. The slot is taken
    // from the high bits of the last product, which depend on every byte.
    static std::uint32_t hash(const char* at, qsizetype size) {
        constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
        std::uint64_t h = static_cast<std::uint64_t>(size) * kMultiplier;
        const auto mix = [&](std::uint64_t w) {
            h = (h ^ w) * kMultiplier;
            h ^= h >> 29;
        };
        if (size >= 8) {
            for (; size > 8; size -= 8, at += 8)
                mix(word<std::uint64_t>(at));
            mix(word<std::uint64_t>(at + size - 8));
        } else if (size >= 4) {
            mix((std::uint64_t(word<std::uint32_t>(at)) << 32) |
                word<std::uint32_t>(at + size - 4));
        } else {
            std::uint64_t w = 0;
            for (qsizetype i = 0; i < size; ++i)
                w = (w << 8) | static_cast<unsigned char>(at[i]);
            mix(w);
        }
        return static_cast<std::uint32_t>((h * kMultiplier) >> 32);
    }

    std::vector<Entry> m_entries;
};

// The bytes [from, to), all below 0x80, as UTF-16 at `out`; returns the end of what it wrote.
inline char16_t* widenAscii(const char* from, const char* to, char16_t* out) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; to - from >= 16; from += 16, out += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    for (; from != to; ++from)
        *out++ = static_cast<unsigned char>(*from);
    return out;
}

// One checked UTF-8 sequence of two to four bytes as UTF-16; `p` moves past it.
inline char16_t* decodeUtf8Sequence(const char*& p, char16_t* out) {
    const auto lead = static_cast<unsigned char>(*p);
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t code = lead & (0x3Fu >> more);
    for (int i = 1; i <= more; ++i)
        code = (code << 6) | (static_cast<unsigned char>(p[i]) & 0x3Fu);
    p += more + 1;
    if (code >= 0x10000) {
        *out++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
        *out++ = static_cast<char16_t>(code);
    }
    return out;
}

// One checked escape from its backslash; `p` moves past it.
inline char16_t* decodeEscape(const char*& p, char16_t* out) {
    ++p; // the backslash
    switch (*p) {
    case 'b':
        *out = u'\b';
        break;
    case 'f':
        *out = u'\f';
        break;
    case 'n':
        *out = u'\n';
        break;
    case 'r':
        *out = u'\r';
        break;
    case 't':
        *out = u'\t';
        break;
    case 'u': {
        int code = 0;
        for (int i = 1; i <= 4; ++i)
            code = code * 16 + hexValue(p[i]);
        // Lone surrogates pass through; the string checks report them with their place.
        *out = static_cast<char16_t>(code);
        p += 4;
        break;
    }
    default: // '"', '\\', '/'
        *out = static_cast<char16_t>(*p);
        break;
    }
    ++p;
    return out + 1;
}

// A string token: where its closing quote is, whether it holds an escape and a "\\u" escape
// among them (the only way a string can write U+0000 or a lone surrogate), and whether every byte
// of it is below 0x80.
struct StringSpan {
    const char* close = nullptr;
    bool escaped = false;
    bool unicodeEscaped = false;
    bool ascii = true;
};

// A problem the cursor found; its place is not kept (see the top of this file).
[[noreturn]] inline void malformed(const char* what) {
    throw SyntaxError{-1, QString::fromLatin1(what)};
}

// Finds the end of the string token whose opening quote is at `at`, checking it: no control
// character, strict UTF-8, known escapes. The text ends before `end`; the byte at `end` is a
// NUL (QByteArray keeps one there), which no string may hold, so the scan stops there. Most
// strings are plain text; the rest of one that is not is scanned out of line (JsonReader.cpp),
// which keeps this small enough to inline wherever a string is read.
StringSpan scanStringFrom(const char* p, const char* end);

[[gnu::always_inline]] inline StringSpan scanString(const char* at, const char* end) {
    const char* const p = plainRunEnd(at + 1, end);
    if (*p == '"')
        return StringSpan{p, false, false, true};
    return scanStringFrom(p, end);
}

// The text of a scanned string token from its opening quote `at` to its closing quote.
// With a pool, a text without escapes is taken from it.
inline QString decodeString(const char* at, const StringSpan& span, TextPool* pool = nullptr) {
    const char* run = at + 1;
    if (!span.escaped) {
        if (span.close == run)
            return {};
        if (pool != nullptr)
            return pool->text(run, span.close - run, span.ascii);
        return textOf(run, span.close - run, span.ascii);
    }
    // Decoded into one buffer as long as the raw text, the most it can need.
    QString text(span.close - run, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    char16_t* const first = out;
    for (const char* p = run; p != span.close;) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\\') {
            out = decodeEscape(p, out);
        } else if (c >= 0x80) {
            out = decodeUtf8Sequence(p, out);
        } else {
            // A run of plain characters (texts of definitions are long runs between escaped
            // line ends), widened at once.
            const char* const stop = std::max(plainRunEnd(p, span.close), p + 1);
            out = widenAscii(p, stop, out);
            p = stop;
        }
    }
    text.truncate(out - first);
    return text;
}

// The text of a checked string token from its opening quote; `at` moves past the closing quote.
inline QString decodeString(const char*& at, const char* end) {
    const StringSpan span = scanString(at, end);
    QString text = decodeString(at, span);
    at = span.close + 1;
    return text;
}

// A place in the text, at the start of a value. Whoever is handed a value reads (or skips) all
// of it, which leaves the place just behind it. Every step checks the syntax of what it passes
// and throws SyntaxError at a problem (see the top of this file); the byte at the end of the
// text must be a NUL, as a QByteArray keeps it, which stops every scan.
class Json {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    // A key of an object, as found.
    struct Key {
        const char* at = nullptr; // the text between the quotes, when it holds no escape
        qsizetype size = 0;
        bool escaped = false;
        QString decoded; // when escaped

        bool is(QLatin1StringView name) const {
            if (escaped)
                return decoded == name;
            return size == name.size() && sameBytes(at, name.data(), size);
        }
        bool isComment() const { return escaped ? decoded.startsWith(u'_') : *at == '_'; }
        QString text() const { return escaped ? decoded : QString::fromUtf8(at, size); }
    };

    // The text ends before `end`. `pool`, when given, shares the texts that recur (see
    // TextPool); it is handed on to every value read through this cursor.
    Json(const char* at, const char* end, TextPool* pool = nullptr)
        : m_p(at), m_end(end), m_pool(pool) {}

    // What the value is, from its first byte; anything that is no other kind is taken for a
    // number, which reading checks.
    Kind kind() const {
        switch (*m_p) {
        case 'n':
            return Kind::Null;
        case 't':
        case 'f':
            return Kind::Bool;
        case '"':
            return Kind::String;
        case '[':
            return Kind::Array;
        case '{':
            return Kind::Object;
        default:
            return Kind::Number;
        }
    }
    bool isNull() const { return *m_p == 'n'; }

    bool readBool() {
        if (m_p[0] == 't' && m_p[1] == 'r' && m_p[2] == 'u' && m_p[3] == 'e') {
            m_p += 4;
            return true;
        }
        if (m_p[0] == 'f' && m_p[1] == 'a' && m_p[2] == 'l' && m_p[3] == 's' && m_p[4] == 'e') {
            m_p += 5;
            return false;
        }
        malformed("bad literal");
    }

    double readNumber() {
        const char* p = m_p;
        const bool negative = *p == '-';
        if (negative)
            ++p;
        const char* digits = p;
        std::int64_t whole = 0;
        if (*p == '0') {
            ++p; // no digit may follow a leading zero
        } else {
            // Plain whole numbers (nearly all of them) need no conversion routine.
            while (isDigit(*p) && p - digits < 18)
                whole = whole * 10 + (*p++ - '0');
            if (p == digits)
                malformed("bad number");
            while (isDigit(*p))
                ++p;
        }
        if (p - digits <= 18 && *p != '.' && *p != 'e' && *p != 'E' && !(negative && whole == 0)) {
            m_p = p;
            return static_cast<double>(negative ? -whole : whole);
        }
        if (*p == '.') {
            ++p;
            if (!isDigit(*p))
                malformed("bad number");
            while (isDigit(*p))
                ++p;
        }
        if (*p == 'e' || *p == 'E') {
            ++p;
            if (*p == '+' || *p == '-')
                ++p;
            if (!isDigit(*p))
                malformed("bad number");
            while (isDigit(*p))
                ++p;
        }
        double value = 0;
        if (!numberValue(m_p, p, value))
            malformed("number out of range");
        m_p = p;
        return value;
    }

    // A whole number of at most nine digits, as nearly every number of a snapshot is, read
    // without a double. Anything else (another kind, more digits, a fraction or an exponent)
    // returns false and reads nothing, for readNumber to read and check.
    bool readPlainInteger(std::int32_t& value) {
        const char* p = m_p;
        const bool negative = *p == '-';
        if (negative)
            ++p;
        std::int32_t whole = 0;
        if (*p == '0') {
            ++p; // as in readNumber: no digit may follow a leading zero, which the caller sees
        } else {
            const char* const digits = p;
            while (isDigit(*p) && p - digits < 9)
                whole = whole * 10 + (*p++ - '0');
            if (p == digits || isDigit(*p))
                return false;
        }
        if (*p == '.' || *p == 'e' || *p == 'E')
            return false;
        value = negative ? -whole : whole;
        m_p = p;
        return true;
    }

    // `unicodeEscaped`, when given, tells whether the string held a "\\u" escape.
    QString readString(bool* unicodeEscaped = nullptr) {
        const StringSpan span = scanString(m_p, m_end);
        if (unicodeEscaped != nullptr)
            *unicodeEscaped = span.unicodeEscaped;
        QString text = decodeString(m_p, span, m_pool);
        m_p = span.close + 1;
        return text;
    }

    void skip() { m_p = checkValue(m_p, m_end, m_depth); }

    void enterArray() { enter(); }
    // Moves to the next item; false (and past the array) at its end.
    bool nextItem() { return next(']'); }

    void enterObject() { enter(); }
    // Reads the next key and moves to its value; false (and past the object) at its end.
    [[gnu::always_inline]] bool nextKey(Key& key) {
        if (!next('}'))
            return false;
        if (*m_p != '"')
            malformed("expected a key");
        const StringSpan span = scanString(m_p, m_end);
        key.escaped = span.escaped;
        if (span.escaped) {
            key.decoded = decodeString(m_p, span);
        } else {
            key.at = m_p + 1;
            key.size = span.close - key.at;
        }
        m_p = span.close + 1;
        skipSpace();
        if (*m_p != ':')
            malformed("expected a colon");
        ++m_p;
        skipSpace();
        return true;
    }

    // Whether only space follows, up to the end of the text.
    bool atEnd() {
        skipSpace();
        return m_p == m_end;
    }

private:
    void skipSpace() {
        while (isSpace(*m_p))
            ++m_p;
    }

    void enter() {
        ++m_p;
        ++m_depth;
        m_first = true;
    }

    // Past the separator before the next member of an array or object; false (and past the
    // container) at its end.
    bool next(char close) {
        skipSpace();
        const bool first = m_first;
        m_first = false;
        if (*m_p == close) {
            ++m_p;
            --m_depth;
            return false;
        }
        if (!first) {
            if (*m_p != ',')
                malformed("expected a comma");
            ++m_p;
            skipSpace();
            if (*m_p == close)
                malformed("a comma before the end");
        }
        return true;
    }

    const char* m_p;
    const char* m_end;
    TextPool* m_pool = nullptr;
    int m_depth = 0;      // arrays and objects entered and not left
    bool m_first = false; // just entered: no comma before the first member
};

} // namespace catalogue::detail
