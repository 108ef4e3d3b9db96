#pragma once

#include <string>

// The send history's file: kavix/kavix.sqlite in the user's data directory
// ($XDG_DATA_HOME, or ~/.local/share when that is unset or not absolute).
std::string HistoryFilePath();
