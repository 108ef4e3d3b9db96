#pragma once

#include <cstdint>
#include <string>

// What started a send. The numbers are what the history file keeps: a new
// origin takes a new number, and no number is ever given another meaning.
enum class SendOrigin : int {
    List = 1, // Enter or a double click on songs in the list
    DirectSend = 2, // the direct-send dialog (Ctrl+D, menu, tool bar)
    Key = 3, // stop, start, key up, key down (menu or tool bar)
    Resend = 4, // an entry of the send history, sent again
    GuestRequest = 5, // a guest's request
};

// One send attempt as the history keeps it. Texts are Shift-JIS bytes, as
// the program showed them.
struct HistoryEntry {
    // The history's number for the entry, 0 until it is recorded; an entry
    // recorded later has a larger number.
    std::int64_t id = 0;
    // When the send started: milliseconds since 1970 (UTC), and the offset
    // of the local time from UTC at that moment, in minutes.
    std::int64_t timeMs = 0;
    int utcOffsetMinutes = 0;
    int port = 0; // 0 to 3 for COM1 to COM4
    std::string device; // the device the port was mapped to
    int machineSelection = -1; // the machine selection the code was made for
    std::string machineCode;
    std::string text; // song number or function code, as sent
    // A song's texts as the list showed them; empty for anything else.
    std::string work;
    std::string category;
    std::string title;
    std::string singer;
    SendOrigin origin = SendOrigin::Key;
    bool sent = false; // the frame went out and the unit reported ready
    std::string message; // the message the user saw when not sent

    bool operator==(const HistoryEntry&) const = default;
};
