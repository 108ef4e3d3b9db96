#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Fills each "%d" of a Shift-JIS format with the next value, in order, and
// each "%s" with text. Progress texts are formatted for every few records,
// so this stays clear of printf's locale machinery.
void FormatStatus(std::string& out, std::string_view format, std::initializer_list<int> values,
    std::string_view text = {});
