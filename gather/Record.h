#pragma once

#include "platform/VbConvert.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace record_text {

// The growing byte buffer a record is built in. A plain buffer rather than std::string or
// QByteArray: a value is written straight into the room reserved for it, without the zero
// filling of a resize or the sharing checks of an implicitly shared array, which on the
// hundreds of thousands of small values of a gather cost more than the values themselves.
class Buffer {
public:
    Buffer() = default;
    Buffer(Buffer&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)) {}
    Buffer& operator=(Buffer&& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }
    ~Buffer() { std::free(m_data); }

    std::size_t size() const { return m_size; }
    const char* data() const { return m_data; }
    void clear() { m_size = 0; }
    void shrinkTo(std::size_t size) { m_size = size; }

    // Room for `count` more bytes at the end; advance() then takes what was written there.
    char* room(std::size_t count) {
        if (m_capacity - m_size < count)
            grow(count);
        return m_data + m_size;
    }
    void advance(std::size_t count) { m_size += count; }
    void advanceTo(const char* end) { m_size = static_cast<std::size_t>(end - m_data); }

    void append(const char* bytes, std::size_t count) {
        std::memcpy(room(count), bytes, count);
        m_size += count;
    }
    void append(char byte) {
        *room(1) = byte;
        ++m_size;
    }

private:
    void grow(std::size_t count) {
        const std::size_t capacity = std::max({m_capacity * 2, m_size + count, std::size_t{256}});
        auto* data = static_cast<char*>(std::realloc(m_data, capacity));
        if (data == nullptr)
            throw std::bad_alloc();
        m_data = data;
        m_capacity = capacity;
    }

    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

#if defined(__SSE2__)
// Whether the characters loaded in `chars` (the low `lanes` of eight) need no change: ASCII,
// no line break and, with kQuotesToApostrophes, no double quote.
// Two bits per character, set for each that needs no change.
template <bool kQuotesToApostrophes> inline int PlainMask(__m128i chars) {
    const __m128i ascii =
        _mm_cmpeq_epi16(_mm_and_si128(chars, _mm_set1_epi16(-0x80)), _mm_setzero_si128());
    __m128i special = _mm_or_si128(_mm_cmpeq_epi16(chars, _mm_set1_epi16(u'\r')),
                                   _mm_cmpeq_epi16(chars, _mm_set1_epi16(u'\n')));
    if (kQuotesToApostrophes)
        special = _mm_or_si128(special, _mm_cmpeq_epi16(chars, _mm_set1_epi16(u'"')));
    return _mm_movemask_epi8(_mm_andnot_si128(special, ascii));
}
template <bool kQuotesToApostrophes> inline bool PlainChars(__m128i chars, int lanes) {
    const int wanted = lanes == 8 ? 0xFFFF : 0xFF;
    return (PlainMask<kQuotesToApostrophes>(chars) & wanted) == wanted;
}
#endif

// Narrows `count` characters to `out` when none needs a change (ASCII, no line break, no
// double quote with kQuotesToApostrophes) and says so; otherwise says no, having written some
// of them. Texts of four characters or more are taken four or eight at a time, the last block
// overlapping the one before, so that a short name costs a few instructions rather than a loop
// per character. Hand-written because this is most of a gather's work.
template <bool kQuotesToApostrophes>
inline bool NarrowPlain(const char16_t* text, std::size_t count, char* out) {
#if defined(__SSE2__)
    if (count >= 8) {
        const auto block = [&](std::size_t i) {
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            if (!PlainChars<kQuotesToApostrophes>(chars, 8))
                return false;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(chars, chars));
            return true;
        };
        std::size_t i = 0;
        for (; i + 8 <= count; i += 8) {
            if (!block(i))
                return false;
        }
        return i == count || block(count - 8);
    }
    if (count >= 4) {
        const auto block = [&](std::size_t i) {
            const __m128i chars = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + i));
            if (!PlainChars<kQuotesToApostrophes>(chars, 4))
                return false;
            const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(chars, chars));
            std::memcpy(out + i, &bytes, 4);
            return true;
        };
        return block(0) && block(count - 4);
    }
#endif
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t c = text[i];
        if (c >= 0x80 || c == u'\r' || c == u'\n' || (kQuotesToApostrophes && c == u'"'))
            return false;
        out[i] = static_cast<char>(c);
    }
    return true;
}

// The rest of a text that AppendOnOneLine found to need a change, from `at` on, written from
// `out` on: kept out of line, so that the usual plain text costs no more than its copy.
template <bool kQuotesToApostrophes>
[[gnu::noinline]] void AppendChangedText(Buffer& to, const char16_t* at, const char16_t* end,
                                         char* out) {
    while (at != end) {
#if defined(__SSE2__)
        // Eight characters at a time: those before the first that needs a change (a line
        // break, a double quote to turn, beyond ASCII) are taken at once, that one below.
        // Each character gives at most one byte up to there, so the eight stored bytes stay
        // within the room reserved for the text. Hand-written for the definition texts.
        const char16_t* stop = end;
        if (end - at >= 8) {
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const int plain = PlainMask<kQuotesToApostrophes>(chars);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(chars, chars));
            if (plain == 0xFFFF) {
                out += 8;
                at += 8;
                continue;
            }
            const int lead = __builtin_ctz(static_cast<unsigned>(~plain)) / 2;
            out += lead;
            at += lead;
            stop = at + 1;
        }
#else
        const char16_t* const stop = end;
#endif
        for (; at < stop; ++at) {
            const char16_t c = *at;
            if (c >= 0x80)
                break;
            if (c == u'\r' || c == u'\n') {
                *out++ = ' ';
                if (c == u'\r' && at + 1 != end && at[1] == u'\n')
                    ++at;
            } else if (kQuotesToApostrophes && c == u'"') {
                *out++ = '\'';
            } else {
                *out++ = static_cast<char>(c);
            }
        }
        if (at < stop && *at >= 0x80)
            break;
    }
    to.advanceTo(out);
    if (at == end)
        return;
    QString rest = QStringView(at, end).toString();
    rest.replace(QLatin1StringView("\r\n"), QLatin1StringView(" "));
    rest.replace(u'\r', u' ');
    rest.replace(u'\n', u' ');
    if (kQuotesToApostrophes)
        rest.replace(u'"', u'\'');
    const QByteArray bytes = rest.toUtf8();
    to.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A value on one line, appended as UTF-8: each CR LF pair, and each CR or LF left, becomes one
// space, as CleanText turns the line breaks of definition texts. A record is one line of its
// file, whatever its values hold.
// With `separated`, a "|" goes before it, in the same reserved room.
template <bool kQuotesToApostrophes = false>
inline void AppendOnOneLine(Buffer& to, QStringView text, bool separated = false) {
    // Catalogue texts are nearly always ASCII: those are narrowed here in one pass, and only a
    // text with other characters takes Qt's encoder, from its first such character on.
    const char16_t* const at = text.utf16();
    const auto count = static_cast<std::size_t>(text.size());
    char* out = to.room(count + 1);
    if (separated)
        *out++ = '|';
    if (count == 0 || NarrowPlain<kQuotesToApostrophes>(at, count, out)) {
        to.advanceTo(out + count);
        return;
    }
    AppendChangedText<kQuotesToApostrophes>(to, at, at + count, out);
}

// Whether the `count` bytes at `text` are all ASCII: eight at a time, the last eight (or four)
// overlapping the ones before.
inline bool AsciiBytes(const char* text, std::size_t count) {
    const auto word = [text](std::size_t at, auto type) {
        decltype(type) bytes;
        std::memcpy(&bytes, text + at, sizeof bytes);
        return static_cast<std::uint64_t>(bytes);
    };
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    if (count >= 8) {
        std::uint64_t any = word(count - 8, std::uint64_t{});
        for (std::size_t i = 0; i + 8 < count; i += 8)
            any |= word(i, std::uint64_t{});
        return (any & kHighBits) == 0;
    }
    if (count >= 4)
        return ((word(0, std::uint32_t{}) | word(count - 4, std::uint32_t{})) & kHighBits) == 0;
    std::uint64_t any = 0;
    for (std::size_t i = 0; i < count; ++i)
        any |= static_cast<unsigned char>(text[i]);
    return (any & 0x80) == 0;
}

// A Latin-1 text appended as UTF-8, unchanged: copied as it is when it is ASCII, as the
// program's own texts are.
inline void AppendLatin1(Buffer& to, QLatin1StringView text) {
    const auto count = static_cast<std::size_t>(text.size());
    char* out = to.room(2 * count);
    if (count == 0)
        return;
    if (AsciiBytes(text.data(), count)) {
        std::memcpy(out, text.data(), count);
        to.advance(count);
        return;
    }
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            *out++ = c;
        } else {
            *out++ = static_cast<char>(0xC0 | (byte >> 6));
            *out++ = static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    to.advanceTo(out);
}

// A whole number's decimal text, made once for a value that many records repeat (the id of
// the table whose columns they list).
class Decimal {
public:
    Decimal(std::int32_t number) // NOLINT: stands for the number wherever one is written
        : m_size(static_cast<std::uint8_t>(std::to_chars(m_digits, m_digits + 11, number).ptr -
                                           m_digits)) {}
    QByteArrayView text() const { return QByteArrayView(m_digits, m_size); }
    // The digits in a block of fixed size, for copies that need no length.
    const char* block() const { return m_digits; }
    static constexpr std::size_t kBlock = 16;

private:
    char m_digits[kBlock] = {};
    std::uint8_t m_size;
};

// The most bytes that PutPlain writes for a value, the "|" before it left out.
inline std::size_t MaxBytes(std::int32_t) {
    return 11;
}
inline std::size_t MaxBytes(bool) {
    return 5;
}
inline std::size_t MaxBytes(const QString& text) {
    return static_cast<std::size_t>(text.size());
}
inline std::size_t MaxBytes(const Decimal&) {
    return Decimal::kBlock;
}

// The "|" before a value, written always and kept unless the value is the record's first
// (`separate` 0); the values after it are separated.
[[gnu::always_inline]] inline void PutSeparator(char*& at, int& separate) {
    *at = '|';
    at += separate;
    separate = 1;
}

// Writes a value at `at` as Record writes it, after a "|" unless it is the record's first
// (`separate` 0), and moves `at` past it; false for a text that needs a change, of which some
// bytes may have been written.
[[gnu::always_inline]] inline bool PutPlain(char*& at, int& separate, std::int32_t number) {
    PutSeparator(at, separate);
    // Ids, sizes and counts are mostly one or two digits.
    const auto plain = static_cast<std::uint32_t>(number);
    if (plain < 10) {
        *at++ = static_cast<char>('0' + plain);
    } else if (plain < 100) {
        at[0] = static_cast<char>('0' + plain / 10);
        at[1] = static_cast<char>('0' + plain % 10);
        at += 2;
    } else {
        at = std::to_chars(at, at + 11, number).ptr;
    }
    return true;
}
[[gnu::always_inline]] inline bool PutPlain(char*& at, int& separate, bool flag) {
    PutSeparator(at, separate);
    std::memcpy(at, flag ? "True" : "False", 5);
    at += flag ? 4 : 5;
    return true;
}
[[gnu::always_inline]] inline bool PutPlain(char*& at, int& separate, const QString& text) {
    PutSeparator(at, separate);
    const auto count = static_cast<std::size_t>(text.size());
    if (count == 0) // most optional values: no call
        return true;
    if (!NarrowPlain<false>(QStringView(text).utf16(), count, at))
        return false;
    at += count;
    return true;
}

[[gnu::always_inline]] inline bool PutPlain(char*& at, int& separate, const Decimal& number) {
    PutSeparator(at, separate);
    std::memcpy(at, number.block(), Decimal::kBlock);
    at += number.text().size();
    return true;
}

// Records are made and dropped hundreds of thousands of times in a gather: their buffers are
// kept here between records, so that a record costs no allocation once the first few have
// grown theirs.
inline std::vector<Buffer>& SpareBuffers() {
    static thread_local std::vector<Buffer> spare;
    return spare;
}

} // namespace record_text

// A definition text as CleanText flattens it (line breaks to spaces, double quotes to
// apostrophes), written straight into a record: r << Cleaned(view.text()).
struct Cleaned {
    explicit Cleaned(const QString& definition) : text(definition) {}
    const QString& text;
};

// One report data record: values appended in header order and joined by "|", formatted as the
// report data files hold them (whole numbers in decimal, booleans "True"/"False", single-
// precision numbers in their short general form, text unchanged but for its line breaks, which
// become spaces). A "|" in a value is kept, as the files have no escape for it. The record is
// built as the UTF-8 bytes that the file receives; endLine() starts another record in the same
// text, for the writers that gather a block of records into one call.
class Record {
public:
    Record() : m_text(&m_own) {
        std::vector<record_text::Buffer>& spare = record_text::SpareBuffers();
        if (!spare.empty()) {
            m_own = std::move(spare.back());
            spare.pop_back();
        }
    }
    ~Record() {
        if (m_text == &m_own) {
            m_own.clear();
            record_text::SpareBuffers().push_back(std::move(m_own));
        }
    }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    Record& operator<<(const QString& text) { return *this << QStringView(text); }
    Record& operator<<(QStringView text) {
        record_text::AppendOnOneLine(*m_text, text, m_fields++ > 0);
        return *this;
    }
    Record& operator<<(Cleaned cleaned) {
        record_text::AppendOnOneLine<true>(*m_text, cleaned.text, m_fields++ > 0);
        return *this;
    }
    Record& operator<<(QLatin1StringView text) {
        separate();
        record_text::AppendLatin1(*m_text, text);
        return *this;
    }
    Record& operator<<(std::int64_t number) {
        char* const at = value(24);
        m_text->advanceTo(std::to_chars(at, at + 24, number).ptr);
        return *this;
    }
    Record& operator<<(std::int32_t number) { return *this << static_cast<std::int64_t>(number); }
    Record& operator<<(const record_text::Decimal& number) {
        separate();
        m_text->append(number.text().data(), static_cast<std::size_t>(number.text().size()));
        return *this;
    }
    Record& operator<<(bool flag) {
        char* const at = value(5);
        if (flag) {
            std::memcpy(at, "True", 4);
            m_text->advanceTo(at + 4);
        } else {
            std::memcpy(at, "False", 5);
            m_text->advanceTo(at + 5);
        }
        return *this;
    }
    Record& operator<<(float single) { return *this << platform::singleText(single); }
    // Keeps a literal from turning into a bool.
    Record& operator<<(const char*) = delete;

    // "[owner].[name]" as one value, without a text of its own.
    Record& qualified(const QString& owner, const QString& name) {
        separate();
        m_text->append('[');
        record_text::AppendOnOneLine(*m_text, owner);
        m_text->append("].[", 3);
        record_text::AppendOnOneLine(*m_text, name);
        m_text->append(']');
        return *this;
    }

    // The texts as one value, joined by `separator`, without a list of their own.
    template <class Texts> Record& joined(const Texts& texts, QLatin1StringView separator) {
        separate();
        bool first = true;
        for (const QString& text : texts) {
            if (!first)
                record_text::AppendLatin1(*m_text, separator);
            first = false;
            record_text::AppendOnOneLine(*m_text, text);
        }
        return *this;
    }

    // The texts textAt(0) to textAt(count - 1) as one value, joined by `separator`: for lists
    // read item by item, each read before its separator is written.
    template <class TextAt>
    Record& joinedAt(int count, const TextAt& textAt, QLatin1StringView separator) {
        separate();
        for (int i = 0; i < count; ++i) {
            const QString& text = textAt(i);
            if (i > 0)
                record_text::AppendLatin1(*m_text, separator);
            record_text::AppendOnOneLine(*m_text, text);
        }
        return *this;
    }

    // The values appended as operator<< appends them one by one, written with one check of
    // the room for all of them when no text among them needs a change (line breaks,
    // characters beyond ASCII), as nearly all catalogue values; otherwise value by value. For
    // records of many small values: numbers, booleans and texts.
    // Inlined where it is used, so that the values are read where they stand rather than
    // passed one by one.
    template <class... V> [[gnu::always_inline]] Record& all(const V&... values) {
        const std::size_t bound = (record_text::MaxBytes(values) + ...) + sizeof...(V);
        char* at = m_text->room(bound);
        int separate = m_fields > 0 ? 1 : 0;
        if ((record_text::PutPlain(at, separate, values) && ...)) {
            m_text->advanceTo(at);
            m_fields += static_cast<int>(sizeof...(V));
            return *this;
        }
        return (*this << ... << values);
    }

    // Ends the current record with CR LF; what follows is the next record's first value.
    void endLine() {
        m_text->append("\r\n", 2);
        m_fields = 0;
    }
    bool isEmpty() const { return m_text->size() == m_start; }
    // Drops the CR LF that the last endLine() wrote.
    void dropLastLineEnd() {
        if (m_text->size() >= m_start + 2)
            m_text->shrinkTo(m_text->size() - 2);
    }

    // The record's text in UTF-8, without a line end after it.
    QByteArrayView text() const {
        return QByteArrayView(m_text->data() + m_start,
                              static_cast<qsizetype>(m_text->size() - m_start));
    }
    QString toString() const { return QString::fromUtf8(text()); }

protected:
    // A record built at the end of `into`, after what it holds already, rather than in a
    // buffer of its own: the owner of `into` decides what becomes of the bytes.
    explicit Record(record_text::Buffer& into) : m_text(&into), m_start(into.size()) {}
    // Where the record begins in its buffer.
    std::size_t start() const { return m_start; }

private:
    void separate() {
        if (m_fields++ > 0)
            m_text->append('|');
    }
    // Room for a value of at most `count` bytes after the "|" before it, reserved at once.
    char* value(std::size_t count) {
        char* at = m_text->room(count + 1);
        if (m_fields++ > 0)
            *at++ = '|';
        return at;
    }

    record_text::Buffer m_own;
    record_text::Buffer* m_text;
    std::size_t m_start = 0;
    int m_fields = 0;
};

// A size the catalogue gives in megabytes, written in kilobytes with "KB". Sizes are scaled in
// 64-bit arithmetic, so a size beyond 2 TB is written as it is instead of overflowing.
inline QString MegabytesAsKb(std::int32_t megabytes) {
    return QString::number(static_cast<std::int64_t>(megabytes) * 1024) + QStringLiteral("KB");
}

// A size in kilobytes with "KB".
inline QString Kb(std::int32_t kilobytes) {
    return QString::number(kilobytes) + QStringLiteral("KB");
}
inline QString Kb(float kilobytes) {
    return platform::singleText(kilobytes) + QStringLiteral("KB");
}
