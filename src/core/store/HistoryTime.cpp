/*
 * Takes the current time as UTC milliseconds plus the zone's offset at that moment. It formats
 * such a stamp back to local wall-clock text without consulting the time zone again, and it turns
 * a local date into the UTC millisecond at which that day starts.
 */
#include "store/HistoryTime.h"

#include <chrono>
#include <ctime>

namespace HistoryTime {

Stamp Now()
{
    using namespace std::chrono;
    const std::int64_t ms
        = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local {};
    localtime_r(&seconds, &local);
    // tm_gmtoff is seconds east of UTC, so dividing by 60 gives minutes: 32400 s becomes 540.
    return { ms, static_cast<int>(local.tm_gmtoff / 60) };
}

std::string Format(std::int64_t utcMs, int offsetMinutes)
{
    // Floor division: times before 1970 still fall into the right second.
    std::int64_t seconds = utcMs / 1000 - (utcMs % 1000 < 0 ? 1 : 0);
    // The stored offset is added and the sum is read as UTC, which gives the stamp's own local
    // wall time. For example, utcMs -1 floors to second -1 before the shift.
    seconds += std::int64_t { offsetMinutes } * 60;
    const std::time_t shifted = static_cast<std::time_t>(seconds);
    std::tm local {};
    // Years below 0 or above 9999 would not fit four digits, so they give the all-zero text, and
    // so does a failed conversion.
    if (gmtime_r(&shifted, &local) == nullptr || local.tm_year < -1900 || local.tm_year > 8099)
        return "0000-00-00 00:00:00";
    // By hand: the dock's filter formats the time of every entry it looks at.
    std::string text = "0000-00-00 00:00:00";
    // Writes the digits of value right to left, ending just before end. The zeros of the template
    // supply leading zeros, so month 3 at end 7 writes '3' at position 6, giving "-03-".
    const auto put = [&text](std::size_t end, int value) {
        for (std::size_t pos = end; value > 0; value /= 10)
            text[--pos] = static_cast<char>('0' + value % 10);
    };
    put(4, local.tm_year + 1900);
    put(7, local.tm_mon + 1);
    put(10, local.tm_mday);
    put(13, local.tm_hour);
    put(16, local.tm_min);
    put(19, local.tm_sec);
    return text;
}

std::optional<std::int64_t> LocalDayStart(std::string_view date)
{
    // Only the exact shape YYYY-MM-DD passes; the loop below then checks that each part is all
    // digits.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-')
        return std::nullopt;
    int parts[3] = {};
    const std::size_t starts[3] = { 0, 5, 8 };
    const std::size_t lengths[3] = { 4, 2, 2 };
    for (int part = 0; part < 3; ++part) {
        for (std::size_t i = 0; i < lengths[part]; ++i) {
            const char c = date[starts[part] + i];
            if (c < '0' || c > '9')
                return std::nullopt;
            parts[part] = parts[part] * 10 + (c - '0');
        }
    }
    std::tm day {};
    day.tm_year = parts[0] - 1900;
    day.tm_mon = parts[1] - 1;
    day.tm_mday = parts[2];
    // -1 lets mktime decide whether daylight saving time applies on that day.
    day.tm_isdst = -1;
    // A copy is kept because mktime normalizes day in place.
    std::tm asked = day;
    const std::time_t start = std::mktime(&day);
    // mktime moves 2026-02-30 to March: such a date is no date.
    if (start == static_cast<std::time_t>(-1) || day.tm_year != asked.tm_year
        || day.tm_mon != asked.tm_mon || day.tm_mday != asked.tm_mday)
        return std::nullopt;
    // mktime read the fields as local time, so this is local midnight in UTC milliseconds.
    return std::int64_t { start } * 1000;
}

} // namespace HistoryTime
