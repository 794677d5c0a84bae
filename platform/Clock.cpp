/*
 * Supplies today's date and converts dates to and from the system locale's short date text. While
 * the file-level fixed date is valid, it replaces the system clock for every caller.
 */
#include "platform/Clock.h"

#include <QLocale>

namespace platform {

namespace {
QDate g_fixedToday;
}

QDate today() {
    return g_fixedToday.isValid() ? g_fixedToday : QDate::currentDate();
}

void setTodayForTests(const QDate& date) {
    g_fixedToday = date;
}

QString shortDateText(const QDate& date) {
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

QDate parseShortDate(const QString& text) {
    const QLocale locale = QLocale::system();
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QDate date = locale.toDate(text.trimmed(), format);
    if (!date.isValid())
        return date;
    // "yy" puts a two-digit year in the 1900s; move it into the century around today.
    if (!format.contains(QLatin1String("yyyy"))) {
        const int year = today().year();
        // The window runs from year-50 to year+49. E.g. with today in 2024, a date read as 1924 is
        // below 1974, so it moves to 2024; a date read as 2080 would move back to 1980.
        while (date.year() < year - 50)
            date = date.addYears(100);
        while (date.year() > year + 49)
            date = date.addYears(-100);
    }
    return date;
}

} // namespace platform
