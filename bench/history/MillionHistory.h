#pragma once

#include <string>

// A send history of a million entries for the benchmarks, made once at
// path (through the store, so it has the program's schema) and reused:
// songs and keys in turn, one entry a minute, a failed one every 50th.
// Returns false when it cannot be made.
bool MakeMillionHistory(const std::string& path);

inline constexpr int kMillion = 1'000'000;
