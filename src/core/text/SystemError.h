#pragma once

#include <string>

// The system's reason for an error number in English, whatever the locale
// ("Permission denied"): plain ASCII, so it is Shift-JIS as it is.
std::string SystemErrorText(int error);
