#include "store/HistoryFilter.h"

#include <string>

#include "store/HistoryText.h"
#include "store/HistoryTime.h"
#include "text/ShiftJis.h"

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view part)
{
    if (part.empty())
        return true;
    for (std::size_t pos = 0; pos + part.size() <= text.size();
         pos += ShiftJis::CharLength(text, pos)) {
        if (ShiftJis::StartsWithIgnoringAsciiCase(text.substr(pos), part))
            return true;
    }
    return false;
}

bool HistoryEntryMatches(const HistoryEntry& entry, std::string_view filter)
{
    if (filter.empty())
        return true;
    const std::string time = HistoryTime::Format(entry.timeMs, entry.utcOffsetMinutes);
    const std::string port = HistoryText::PortName(entry.port);
    const std::string_view shown[] = { time, port, entry.machineCode, entry.text, entry.title,
        entry.singer, entry.work, entry.category, HistoryText::OriginLabel(entry.origin),
        HistoryText::Result(entry), entry.device };
    for (const std::string_view text : shown) {
        if (ContainsIgnoringAsciiCase(text, filter))
            return true;
    }
    return false;
}
