#pragma once

#include "platform/VbConvert.h"

#include <QString>

#include <charconv>
#include <cstdint>

// A value on one line: each CR LF pair, and each CR or LF left, becomes one space, as CleanText
// turns the line breaks of definition texts. A record is one line of its file, whatever its
// values hold.
inline void AppendOnOneLine(QString& to, const QString& text) {
    const qsizetype start = to.size();
    to += text;
    QChar* at = to.data() + start;
    QChar* const end = to.data() + to.size();
    QChar* out = at;
    for (; at != end; ++at) {
        const char16_t c = at->unicode();
        if (c == u'\r' || c == u'\n') {
            *out++ = QLatin1Char(' ');
            if (c == u'\r' && at + 1 != end && at[1].unicode() == u'\n')
                ++at;
        } else {
            *out++ = *at;
        }
    }
    to.truncate(out - to.constData());
}

// One report data record: values appended in header order and joined by "|", formatted as the
// report data files hold them (whole numbers in decimal, booleans "True"/"False", single-
// precision numbers in their short general form, text unchanged but for its line breaks, which
// become spaces). A "|" in a value is kept, as the files have no escape for it.
class Record {
public:
    Record() { m_text.reserve(256); }
    Record& operator<<(const QString& text) {
        separate();
        AppendOnOneLine(m_text, text);
        return *this;
    }
    Record& operator<<(QLatin1StringView text) {
        separate();
        m_text += text;
        return *this;
    }
    Record& operator<<(std::int64_t number) {
        separate();
        // Straight into the record: no text of its own for each number.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        m_text += QLatin1StringView(digits, end - digits);
        return *this;
    }
    Record& operator<<(std::int32_t number) { return *this << static_cast<std::int64_t>(number); }
    Record& operator<<(bool flag) {
        return *this << (flag ? QLatin1StringView("True") : QLatin1StringView("False"));
    }
    Record& operator<<(float single) { return *this << platform::singleText(single); }
    // Keeps a literal from turning into a bool.
    Record& operator<<(const char*) = delete;

    const QString& text() const { return m_text; }

private:
    void separate() {
        if (m_fields++ > 0)
            m_text += QLatin1Char('|');
    }

    QString m_text;
    int m_fields = 0;
};

// "[owner].[name]", the way the report data files write owner-qualified names.
inline QString QualifiedName(const QString& owner, const QString& name) {
    return QLatin1Char('[') + owner + QStringLiteral("].[") + name + QLatin1Char(']');
}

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
