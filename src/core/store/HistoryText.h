#pragma once

#include <string>
#include <string_view>

#include "store/HistoryEntry.h"

// How an entry reads, on the screen (Shift-JIS) and in kavixctl's output.
namespace HistoryText {

// "曲リスト", "直接送信", "キー", "再送信", "リクエスト"; empty for an origin this
// program does not know.
std::string_view OriginLabel(SendOrigin origin);
// "list", "direct", "key", "resend", "guest"; the number for one this
// program does not know.
std::string OriginName(SendOrigin origin);
// "COM1" to "COM4".
std::string PortName(int port);
// "送信済み", or the message the user saw.
std::string_view Result(const HistoryEntry& entry);
// A text that begins with a digit is a song number: a resend confirms it in
// the send dialog. Anything else is a function code, sent again at once.
bool IsSongNumber(std::string_view text);

} // namespace HistoryText
