#pragma once
// No export path uses these.
// Calendar dates and Julian day numbers, times of day and their differences.

#include <cstdint>
#include <windows.h>

namespace qpe {

struct CalendarDate
{
    int year;  // astronomical: 0 is 1 BC; valid from -4713
    int month; // 1 to 12
    int day;
};

// The Julian calendar before 15 October 1582, the Gregorian from then on.
bool IsValidDate(const CalendarDate& date);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// The Julian day number of noon of the date; -1 for an invalid date.
long DateToJulianDay(const CalendarDate& date);
CalendarDate JulianDayToDate(long julianDay);

// Seconds since midnight; -1 when hours exceed 23 or minutes or seconds 59.
long TimeToSeconds(int hours, int minutes, int seconds);
void SecondsToTime(long seconds, int* hours, int* minutes, int* secondsOut);

struct TimeDifference
{
    int hours;
    int minutes;
    int seconds;
    int milliseconds;
};
// later - earlier over the times of day only; negative when earlier is later.
TimeDifference DifferenceOfTimes(const SYSTEMTIME& earlier, const SYSTEMTIME& later);

} // namespace qpe
