// The fault markers of the snapshot loader (see Markers.h).

#include "platform/catalogue/loader/Markers.h"

namespace catalogue::detail::loader {

namespace {

// Kept per thread, so loads on separate threads never see each other's entries.
// `clearUnreadableWritten` must run before each file, or a flag left set by an earlier file only
// costs a needless walk.
thread_local bool t_unreadableWritten = false;

} // namespace

// The marks are created on first use, so a node that writes no marker keeps a null pointer.
Marks& marksOf(NodeBase& node) {
    if (!node.marks)
        node.marks = std::make_unique<Marks>();
    return *node.marks;
}

void noteUnreadableWritten() {
    t_unreadableWritten = true;
}

void clearUnreadableWritten() {
    t_unreadableWritten = false;
}

bool unreadableWritten() {
    return t_unreadableWritten;
}

// Each written entry is either a bare read name or "name/position", split at the first slash. With
// `countOf("columns")` equal to 5, "columns/3" files the position 3, while "columns/0",
// "columns/03" and "columns/6" fail.
void checkWritten(Marks& marks, const Path& path, const std::function<int(QStringView)>& countOf) {
    const Path list = path.child("unreadable");
    for (std::size_t i = 0; i < marks.written.size(); ++i) {
        const QString& read = marks.written[i];
        const Path at = list.at(static_cast<qsizetype>(i));
        const qsizetype slash = read.indexOf(QLatin1Char('/'));
        if (slash < 0) {
            // Only `kNotARead` is refused here, so a bare name is accepted for a list read as well
            // as for a plain read.
            if (countOf(read) == kNotARead)
                fail(at, QStringLiteral("%1 is not a read of this object").arg(shortText(read)));
            marks.reads.push_back(read);
            continue;
        }
        const QStringView name = QStringView(read).left(slash);
        const QStringView digits = QStringView(read).mid(slash + 1);
        const int count = countOf(name);
        // A negative count covers both `kNotARead` and `kNotAList`: only a list takes a position.
        if (count < 0)
            fail(at, QStringLiteral("%1 does not name a list of this object").arg(shortText(read)));
        // No leading zero gives each position one spelling, and at most ten digits keep
        // `toLongLong` from overflowing before the comparison with `count`.
        bool ok = !digits.isEmpty() && digits.size() <= 10 && digits[0] != QLatin1Char('0');
        for (const QChar c : digits)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const qint64 position = ok ? digits.toLongLong() : 0;
        if (!ok || position < 1 || position > count)
            fail(at, QStringLiteral("%1: the position must be a whole number from 1 to %2")
                         .arg(shortText(read))
                         .arg(count));
        marks.positions.emplace_back(name.toString(), static_cast<int>(position));
    }
}

} // namespace catalogue::detail::loader
