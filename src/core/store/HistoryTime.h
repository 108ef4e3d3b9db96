#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The history's times: UTC milliseconds with the local offset of the moment,
// so that an entry shows the local time it was sent at, whatever the zone
// or daylight saving time is later.
namespace HistoryTime {

struct Stamp {
    std::int64_t utcMs = 0;
    int offsetMinutes = 0;
};

// Now, by the system's clock and time zone.
Stamp Now();

// "YYYY-MM-DD HH:MM:SS" in the local time of the stamp.
std::string Format(std::int64_t utcMs, int offsetMinutes);

// The start of a local day given as "YYYY-MM-DD", in UTC milliseconds by
// the current time zone; nullopt for anything else.
std::optional<std::int64_t> LocalDayStart(std::string_view date);

} // namespace HistoryTime
