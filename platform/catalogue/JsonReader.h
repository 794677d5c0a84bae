#pragma once

// Internal: a small reader of JSON text in UTF-8, in two passes over the bytes. The first pass
// (checkSyntax) checks the syntax of the whole text: one JSON value, strict UTF-8, no repeated key
// in any object, bounded nesting; it also finds where chosen keys of the top-level object hold
// their values. The second pass walks the checked text with a Json cursor, reading each value
// straight from the bytes; the cursor relies on the first pass and checks nothing itself.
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

namespace catalogue::detail {

// A syntax problem: where (byte offset) and what.
struct SyntaxError {
    qsizetype offset = 0;
    QString problem;
};

// A key of the top-level object whose value the first pass looks for: `value` is left at the
// start of that value, or nullptr when the object has no such key.
struct RootValue {
    QLatin1StringView key;
    const char* value = nullptr;
};

// The first pass over [begin, end). Throws SyntaxError at the first problem, with its byte offset
// from `begin`.
void checkSyntax(const char* begin, const char* end, std::span<RootValue> rootValues);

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

inline int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Short texts that recur through a snapshot (owners, datatypes, column names, dates, grantees)
// share one QString: each distinct text is converted and allocated once per load, which saves
// most of the reading time of strings and much of the memory of a large catalogue. The entries
// point into the file's bytes, which outlive the load; the texts stay shared by Qt's implicit
// sharing.
class TextPool {
public:
    // Texts longer than this are rarely repeated: they are converted each time.
    static constexpr qsizetype kLongest = 48;

    // The text of the UTF-8 bytes [at, at + size), which hold no escape.
    QString text(const char* at, qsizetype size) {
        if (size > kLongest || m_used >= kMostEntries)
            return QString::fromUtf8(at, size);
        if (2 * (m_used + 1) > m_entries.size())
            grow();
        const std::size_t mask = m_entries.size() - 1;
        for (std::size_t slot = hash(at, size) & mask;; slot = (slot + 1) & mask) {
            Entry& entry = m_entries[slot];
            if (entry.at == nullptr) {
                entry = Entry{at, size, QString::fromUtf8(at, size)};
                ++m_used;
                return entry.text;
            }
            if (entry.size == size &&
                std::memcmp(entry.at, at, static_cast<std::size_t>(size)) == 0)
                return entry.text;
        }
    }

private:
    struct Entry {
        const char* at = nullptr;
        qsizetype size = 0;
        QString text;
    };
    // A bound on the pool's own memory for the largest catalogues.
    static constexpr std::size_t kMostEntries = std::size_t(1) << 19;

    static std::size_t hash(const char* at, qsizetype size) {
        std::uint64_t h = 14695981039346656037u; // FNV-1a
        for (qsizetype i = 0; i < size; ++i)
            h = (h ^ static_cast<unsigned char>(at[i])) * 1099511628211u;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    void grow() {
        std::vector<Entry> old(std::max<std::size_t>(1024, 2 * m_entries.size()));
        old.swap(m_entries);
        const std::size_t mask = m_entries.size() - 1;
        for (Entry& entry : old) {
            if (entry.at == nullptr)
                continue;
            std::size_t slot = hash(entry.at, entry.size) & mask;
            while (m_entries[slot].at != nullptr)
                slot = (slot + 1) & mask;
            m_entries[slot] = std::move(entry);
        }
    }

    std::vector<Entry> m_entries; // open addressing; the size is a power of two
    std::size_t m_used = 0;
};

// The text of a checked string token from its opening quote; `at` moves past the closing quote.
// `escaped` tells whether it held an escape (only then can it hold U+0000 or a lone surrogate).
// With a pool, a text without escapes is taken from it.
inline QString decodeString(const char*& at, bool* escaped = nullptr, TextPool* pool = nullptr) {
    const char* p = at + 1;
    const char* run = p;
    while (*p != '"' && *p != '\\')
        ++p;
    if (escaped != nullptr)
        *escaped = *p == '\\';
    if (*p == '"') {
        at = p + 1;
        if (p == run)
            return {};
        if (pool != nullptr)
            return pool->text(run, p - run);
        return QString::fromUtf8(run, p - run);
    }
    QString text;
    while (true) {
        if (p != run)
            text += QString::fromUtf8(run, p - run);
        if (*p == '"')
            break;
        ++p; // the backslash
        switch (*p) {
        case 'b':
            text += QChar(u'\b');
            break;
        case 'f':
            text += QChar(u'\f');
            break;
        case 'n':
            text += QChar(u'\n');
            break;
        case 'r':
            text += QChar(u'\r');
            break;
        case 't':
            text += QChar(u'\t');
            break;
        case 'u': {
            int code = 0;
            for (int i = 1; i <= 4; ++i)
                code = code * 16 + hexValue(p[i]);
            // Lone surrogates pass through; the string checks report them with their place.
            text += QChar(static_cast<char16_t>(code));
            p += 4;
            break;
        }
        default: // '"', '\\', '/'
            text += QLatin1Char(*p);
            break;
        }
        run = ++p;
        while (*p != '"' && *p != '\\')
            ++p;
    }
    at = p + 1;
    return text;
}

// The second pass: a place in the checked text, at the start of a value. Whoever is handed a
// value reads (or skips) all of it, which leaves the place just behind it.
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
            return size == name.size() &&
                   std::memcmp(at, name.data(), static_cast<std::size_t>(size)) == 0;
        }
        bool isComment() const { return escaped ? decoded.startsWith(u'_') : *at == '_'; }
        QString text() const { return escaped ? decoded : QString::fromUtf8(at, size); }
    };

    // `pool`, when given, shares the texts that recur (see TextPool); it is handed on to every
    // value read through this cursor.
    explicit Json(const char* at, TextPool* pool = nullptr) : m_p(at), m_pool(pool) {}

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
        const bool value = *m_p == 't';
        m_p += value ? 4 : 5;
        return value;
    }

    double readNumber() {
        // Plain whole numbers (nearly all of them) need no conversion routine.
        const char* p = m_p;
        const bool negative = *p == '-';
        if (negative)
            ++p;
        const char* digits = p;
        std::int64_t whole = 0;
        while (isDigit(*p) && p - digits < 18)
            whole = whole * 10 + (*p++ - '0');
        if (!isDigit(*p) && *p != '.' && *p != 'e' && *p != 'E' && !(negative && whole == 0)) {
            m_p = p;
            return static_cast<double>(negative ? -whole : whole);
        }
        while (isNumberPart(*p))
            ++p;
        // Checked by the first pass. A number too small for a double reads as 0 (from_chars
        // reports it out of range and leaves `value` alone).
        double value = 0;
        std::from_chars(m_p, p, value);
        m_p = p;
        return value;
    }

    QString readString(bool* escaped = nullptr) { return decodeString(m_p, escaped, m_pool); }

    void skip() {
        int depth = 0;
        do {
            switch (*m_p) {
            case '"':
                ++m_p;
                while (*m_p != '"')
                    m_p += *m_p == '\\' ? 2 : 1;
                ++m_p;
                break;
            case '{':
            case '[':
                ++depth;
                ++m_p;
                break;
            case '}':
            case ']':
                --depth;
                ++m_p;
                break;
            case 't':
            case 'n':
                m_p += 4;
                break;
            case 'f':
                m_p += 5;
                break;
            case '-':
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
                // A number is skipped whole: on its own (not inside an array or object) it
                // ends the value, and only its last character may be left behind.
                ++m_p;
                while (isNumberPart(*m_p))
                    ++m_p;
                break;
            default: // space and separators inside an array or object
                ++m_p;
                break;
            }
        } while (depth > 0);
    }

    void enterArray() { ++m_p; }
    // Moves to the next item; false (and past the array) at its end.
    bool nextItem() {
        skipSpace();
        if (*m_p == ']') {
            ++m_p;
            return false;
        }
        if (*m_p == ',') {
            ++m_p;
            skipSpace();
        }
        return true;
    }

    void enterObject() { ++m_p; }
    // Reads the next key and moves to its value; false (and past the object) at its end.
    bool nextKey(Key& key) {
        skipSpace();
        if (*m_p == '}') {
            ++m_p;
            return false;
        }
        if (*m_p == ',') {
            ++m_p;
            skipSpace();
        }
        const char* start = m_p + 1;
        const char* p = start;
        while (*p != '"' && *p != '\\')
            ++p;
        if (*p == '"') {
            key.at = start;
            key.size = p - start;
            key.escaped = false;
            m_p = p + 1;
        } else {
            key.escaped = true;
            key.decoded = decodeString(m_p);
        }
        skipSpace();
        ++m_p; // the ':'
        skipSpace();
        return true;
    }

private:
    void skipSpace() {
        while (isSpace(*m_p))
            ++m_p;
    }

    const char* m_p;
    TextPool* m_pool = nullptr;
};

} // namespace catalogue::detail
