/*
 * Maps a send origin through one table to its screen label and its command-line name, and turns a
 * port number, an entry's outcome and a text's first character into what the history shows.
 */
#include "store/HistoryText.h"

#include <cstdio>

#include "text/StringTable.h"

namespace HistoryText {

namespace {

struct OriginTexts {
    SendOrigin origin;
    const char* label;
    const char* name;
};

constexpr OriginTexts kOrigins[] = {
    { SendOrigin::List, Text::kHistoryOriginList, "list" },
    { SendOrigin::DirectSend, Text::kHistoryOriginDirect, "direct" },
    { SendOrigin::Key, Text::kHistoryOriginKey, "key" },
    { SendOrigin::Resend, Text::kHistoryOriginResend, "resend" },
    { SendOrigin::GuestRequest, Text::kHistoryOriginGuest, "guest" },
};

// A linear search through the table; it returns null for an origin with no row, and each caller
// turns that into its own fallback.
const OriginTexts* Find(SendOrigin origin)
{
    for (const OriginTexts& texts : kOrigins) {
        if (texts.origin == origin)
            return &texts;
    }
    return nullptr;
}

} // namespace

std::string_view OriginLabel(SendOrigin origin)
{
    const OriginTexts* texts = Find(origin);
    return texts ? texts->label : "";
}

std::string OriginName(SendOrigin origin)
{
    const OriginTexts* texts = Find(origin);
    // An origin with no row prints as its underlying integer, so a value of 7 gives "7".
    return texts ? texts->name : std::to_string(static_cast<int>(origin));
}

std::string PortName(int port)
{
    char name[32];
    // The port is zero-based: port 0 is printed with the number 1 in the format.
    std::snprintf(name, sizeof name, Text::kPortName, port + 1);
    return name;
}

std::string_view Result(const HistoryEntry& entry)
{
    if (entry.sent)
        return Text::kHistorySent;
    // A failed send with no message shown still reads as not sent. The view may point into entry,
    // so the entry must outlive it.
    return entry.message.empty() ? std::string_view(Text::kHistoryNotSent) : entry.message;
}

bool IsSongNumber(std::string_view text)
{
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

} // namespace HistoryText
