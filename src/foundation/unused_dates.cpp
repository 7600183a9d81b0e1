/*
 * Converts calendar dates to Julian day numbers and back, and times of day to seconds and
 * differences. Both date directions switch calendars at 15 October 1582, so a valid date from then
 * on survives the round trip. DateToJulianDay validates through IsValidDate, which takes month
 * lengths from DaysInMonth and so from IsLeapYear. The functions share no state.
 */
#include "foundation/unused_dates.h"

#include <cmath>

namespace qpe {

namespace {

constexpr int kFirstYear = -4713;
constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The first Gregorian day, 15 October 1582, and its day number.
constexpr long kGregorianStart = 2299161;

bool isGregorian(const CalendarDate& date)
{
    if (date.year != 1582)
        return date.year > 1582;
    if (date.month != 10)
        return date.month > 10;
    return date.day >= 15;
}

long floorOf(double value)
{
    return static_cast<long>(std::floor(value));
}

} // namespace

bool IsLeapYear(int year)
{
    // The Julian rule has no century exception, so 1500 is a leap year here while 1700 is not.
    if (year < 1582)
        return year % 4 == 0;
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    // The 0 makes IsValidDate reject a bad month, since no day of 1 or more fits into it.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDaysInMonth[month - 1];
}

bool IsValidDate(const CalendarDate& date)
{
    if (date.year < kFirstYear || date.day < 1 || date.day > DaysInMonth(date.year, date.month))
        return false;
    // The days dropped when the Gregorian calendar began.
    return !(date.year == 1582 && date.month == 10 && date.day > 4 && date.day < 15);
}

long DateToJulianDay(const CalendarDate& date)
{
    if (!IsValidDate(date))
        return -1;
    int year = date.year;
    int month = date.month;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (month <= 2) {
        year -= 1;
        month += 12;
    }
    long correction = 0;
    if (isGregorian(date)) {
        const long century = floorOf(year / 100.0);
        // For 15 October 1582 this is 2 - 15 + 3 = -10, the ten dropped days, and the result is
        // 2299161.
        correction = 2 - century + floorOf(century / 4.0);
    }
    return floorOf(365.25 * year) + floorOf(30.6001 * (month + 1)) + date.day + 1720994 + 1 + correction;
}

CalendarDate JulianDayToDate(long julianDay)
{
    long a = julianDay;
    if (julianDay >= kGregorianStart) {
        // Undoes the century correction: 2299161 gives alpha 11 and a = 2299171, from which the
        // steps below reach 15 October 1582.
        const long alpha = floorOf((julianDay - 1867216.25) / 36524.25);
        a = julianDay + 1 + alpha - floorOf(alpha / 4.0);
    }
    const long b = a + 1524;
    const long c = floorOf((b - 122.1) / 365.25);
    const long d = floorOf(365.25 * c);
    const long e = floorOf((b - d) / 30.6001);
    CalendarDate date;
    date.day = static_cast<int>(b - d - floorOf(30.6001 * e));
    date.month = static_cast<int>(e < 14 ? e - 1 : e - 13);
    date.year = static_cast<int>(date.month > 2 ? c - 4716 : c - 4715);
    return date;
}

long TimeToSeconds(int hours, int minutes, int seconds)
{
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return -1;
    return hours * 3600L + minutes * 60L + seconds;
}

void SecondsToTime(long seconds, int* hours, int* minutes, int* secondsOut)
{
    *hours = static_cast<int>(seconds / 3600);
    *minutes = static_cast<int>(seconds % 3600 / 60);
    *secondsOut = static_cast<int>(seconds % 60);
}

TimeDifference DifferenceOfTimes(const SYSTEMTIME& earlier, const SYSTEMTIME& later)
{
    auto milliseconds = [](const SYSTEMTIME& t) {
        return ((t.wHour * 60L + t.wMinute) * 60L + t.wSecond) * 1000L + t.wMilliseconds;
    };
    const long difference = milliseconds(later) - milliseconds(earlier);
    // Division truncates toward zero, so each nonzero part carries the sign: -90000 ms becomes 0
    // h, -1 min, -30 s, 0 ms.
    return {static_cast<int>(difference / 3600000), static_cast<int>(difference / 60000 % 60),
            static_cast<int>(difference / 1000 % 60), static_cast<int>(difference % 1000)};
}

} // namespace qpe
