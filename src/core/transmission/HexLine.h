#pragma once

#include <cstdint>
#include <span>
#include <string>

// Bytes as the frame log and kavixctl show them: upper-case hex, two digits
// each, separated by blanks ("80 38 2E D1").
std::string HexLine(std::span<const std::uint8_t> bytes);
