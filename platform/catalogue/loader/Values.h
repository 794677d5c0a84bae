#pragma once

// Internal to the snapshot loader: the place of a value in the file, the failure it raises, and
// the readers of the format's value types (integer, number, boolean, string, arrays), each of
// which checks its type and range and reports the first problem with the value's place.

#include "platform/catalogue/JsonReader.h"

#include <QLatin1StringView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace catalogue::detail::loader {

// The place of a value, from the root; formatted only when a failure is reported.
struct Path {
    const Path* parent = nullptr;
    QLatin1StringView key;
    // A key as found in the file (unknown keys); the text outlives the path, which lives only
    // for the failure it reports.
    QStringView foundKey;
    qsizetype index = -1;

    Path child(QLatin1StringView k) const { return Path{this, k, {}, -1}; }
    Path child(const char* k) const { return child(QLatin1StringView(k)); }
    Path unknownKey(QStringView k) const { return Path{this, {}, k, -1}; }
    Path at(qsizetype i) const { return Path{this, {}, {}, i}; }
};

// "$.server.databases[0].tables[2]"; a key that is not a plain identifier as "['my key']".
QString toText(const Path& path);

// The first problem of a file: where and what.
struct Failure {
    QString path;
    QString problem;
};

[[noreturn]] void fail(const Path& path, const QString& problem);

// A number as messages show it: the shortest text that reads back as the same value.
QString numberText(double value);

// "expected EXPECTED, found ..." (or "null is not allowed").
[[noreturn]] void failExpected(const Path& path, const char* expected, Json value);

// The ways of the readers below that are seldom taken: a number that is not a plain whole
// number, a value of the wrong type, a string with "\\u" escapes (which may write U+0000 or a
// lone surrogate).
std::int32_t readOtherInteger(Json& value, const Path& path);
void checkEscapedText(const QString& text, const Path& path);

// The readers are inline: they run for nearly every value of a file.
inline std::int32_t readInteger(Json& value, const Path& path) {
    std::int32_t plain = 0;
    if (value.readPlainInteger(plain))
        return plain;
    return readOtherInteger(value, path);
}
float readNumber(Json& value, const Path& path);
inline bool readBool(Json& value, const Path& path) {
    if (value.kind() != Json::Kind::Bool)
        failExpected(path, "true or false", value);
    return value.readBool();
}
inline QString readString(Json& value, const Path& path) {
    if (value.kind() != Json::Kind::String)
        failExpected(path, "a string", value);
    bool unicodeEscaped = false;
    QString text = value.readString(&unicodeEscaped);
    if (unicodeEscaped)
        checkEscapedText(text, path);
    return text;
}
std::vector<QString> readStrings(Json& value, const Path& path);

// Calls each(item, itemPath) for every item of an array.
template <class Each> void readArray(Json& value, const Path& path, Each&& each) {
    if (value.kind() != Json::Kind::Array)
        failExpected(path, "an array", value);
    value.enterArray();
    for (qsizetype i = 0; value.nextItem(); ++i) {
        const Path item = path.at(i);
        each(value, item);
    }
}

// Reads an array's items, each made by read(item, itemPath), into a list of exactly their number.
// They are first gathered in a scratch list of their type that is kept from list to list:
// growing each list on its own (a table's twenty columns) reallocated it several times.
template <class Item, class Read>
std::vector<Item> readList(Json& value, const Path& path, Read&& read) {
    thread_local std::vector<Item> scratch;
    // A list may be read while another of its type is being read: each keeps its own part.
    const auto first = static_cast<std::ptrdiff_t>(scratch.size());
    struct Restore {
        std::vector<Item>& scratch;
        std::ptrdiff_t first;
        ~Restore() { scratch.erase(scratch.begin() + first, scratch.end()); }
    } restore{scratch, first};
    readArray(value, path, [&](Json& item, const Path& at) { scratch.push_back(read(item, at)); });
    return std::vector<Item>(std::make_move_iterator(scratch.begin() + first),
                             std::make_move_iterator(scratch.end()));
}

} // namespace catalogue::detail::loader
