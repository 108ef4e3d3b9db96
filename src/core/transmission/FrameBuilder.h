#pragma once

#include <array>
#include <string_view>

// A frame of key codes: entry 0 is the start byte 0x80, entries 1 to 3 the
// header, then the keys. Only the low byte of each entry goes on the wire.
using Frame = std::array<int, 16>;

// Turns a machine code and a song number or function code into a frame.
// Holds the key-code tables; the one entry that changes (the "SE" key of
// ALISA3 (A) systems) changes per builder.
class FrameBuilder {
public:
    // The number of entries filled (at least 5), or -1 (bad maker), -2 (bad
    // song number), -3 (bad function code).
    int MakeCode(Frame& frame, std::string_view machineCode, std::string_view text);

private:
    int m_alisaASelectKey = 0x12; // "SE" key of row A
};

// The Shift-JIS message for a negative MakeCode result.
const char* MakeCodeMessage(int code);
