#pragma once

#include <QDate>

// Today's date, behind a seam so that date-dependent behaviour can be tested.
namespace platform {

QDate today();
// Fixes today's date (tests); an invalid date restores the system clock.
void setTodayForTests(const QDate& date);

// Fixes today's date for the object's lifetime (tests).
class ScopedToday {
public:
    explicit ScopedToday(const QDate& date) { setTodayForTests(date); }
    ~ScopedToday() { setTodayForTests(QDate()); }
    ScopedToday(const ScopedToday&) = delete;
    ScopedToday& operator=(const ScopedToday&) = delete;
};

// A date as the system's short date text, and back. Two-digit years are read into the
// century around today, so a date written this way reads back as the same date.
QString shortDateText(const QDate& date);
QDate parseShortDate(const QString& text);

} // namespace platform
