/*
 * Decides whether one send-history entry passes a search query. It formats the entry's time and
 * port and adds a copy of the sent text without hyphens when the text has any. Then it folds every
 * text into one buffer, each preceded by a separator byte, and hands the query a substring test
 * over that buffer.
 */
#include "store/HistoryFilter.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "search/Fold.h"
#include "search/SearchQuery.h"
#include "store/HistoryText.h"
#include "store/HistoryTime.h"

namespace {

// Between two folded texts, so that no word matches across them: no folded
// text and no word of a query holds a control character.
constexpr char kSeparator = '\x01';

} // namespace

bool HistoryEntryMatches(const HistoryEntry& entry, const SearchQuery& query)
{
    if (query.IsEmpty())
        return true;
    if (query.MatchesNothing())
        return false;
    const std::string time = HistoryTime::Format(entry.timeMs, entry.utcOffsetMinutes);
    const std::string port = HistoryText::PortName(entry.port);
    std::string withoutHyphens;
    // Without a hyphen the copy stays empty and adds only a separator.
    if (entry.text.find('-') != std::string::npos) {
        withoutHyphens = entry.text;
        std::erase(withoutHyphens, '-');
    }
    const std::string_view shown[] = { time, port, entry.machineCode, entry.text, withoutHyphens,
        entry.title, entry.singer, entry.work, entry.category,
        HistoryText::OriginLabel(entry.origin), HistoryText::Result(entry), entry.device };

    const SearchFold::Table& table = SearchFold::Table::Instance();
    // Upper bound: one separator plus MaxExpansion bytes per input byte for each text, plus
    // kSlack. With an expansion of 3, texts of 3 and 5 bytes need kSlack + 4 + 16.
    std::size_t room = SearchFold::Table::kSlack;
    for (const std::string_view text : shown)
        room += 1 + text.size() * table.MaxExpansion();
    std::string folded(room, '\0');
    char* out = folded.data();
    for (const std::string_view text : shown) {
        *out++ = kSeparator;
        out = table.Fold(text, out);
    }
    // Trims to what Fold wrote.
    folded.resize(static_cast<std::size_t>(out - folded.data()));
    return query.MatchedBy(
        [&](std::string_view form) { return folded.find(form) != std::string::npos; });
}
