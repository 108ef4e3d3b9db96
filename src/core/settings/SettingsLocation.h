#pragma once

#include <string>
#include <string_view>

// The settings file of a program file: its base name without extension and
// ".INI", in the user's configuration directory ($XDG_CONFIG_HOME, or
// ~/.config when that is unset or not absolute). /usr/bin/kavix uses
// ~/.config/kavix.INI.
std::string SettingsFilePath(std::string_view programPath);

// The running program's own file (from /proc/self/exe); empty if unknown.
std::string ProgramFilePath();
