#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// A frame of key codes: entry 0 is the start byte 0x80, entries 1 to 3 the
// header, then the keys. Only the low byte of each entry goes on the wire.
using Frame = std::array<int, 16>;

// Turns a machine code and a song number or function code into a frame.
// Holds the key-code tables; the one entry that changes (the "SE" key of
// ALISA3 (A) systems) changes per builder.
class FrameBuilder {
public:
    // MakeCode's results below zero; the sender shows each one's message.
    enum Error : int {
        kBadMaker = -1, // no such machine letter, or a slot the controller lacks
        kBadNumber = -2, // a character the machine cannot type, or too many
        kBadFunction = -3, // no such function code, or the machine lacks the key
    };

    // The number of entries filled (at least 5), or an Error. A text that
    // begins with a digit is a song number, anything else a function code.
    int MakeCode(Frame& frame, std::string_view machineCode, std::string_view text);

private:
    int m_alisaASelectKey = 0x12; // "SE" key of row A
};

// The Shift-JIS message for a negative MakeCode result.
const char* MakeCodeMessage(int code);

// The bytes that go on the wire for the first count entries of a frame.
std::vector<std::uint8_t> WireBytes(const Frame& frame, int count);
