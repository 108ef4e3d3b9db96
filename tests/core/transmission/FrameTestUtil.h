#pragma once

#include <cstdio>
#include <string>

#include "transmission/FrameBuilder.h"

// A MakeCode result as the wire sees it ("80 38 2E ...") or "error -N".
inline std::string FrameText(const Frame& frame, int n)
{
    if (n < 0)
        return "error " + std::to_string(n);
    std::string text;
    for (int i = 0; i < n; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", frame[i] & 0xFF);
        text += (i ? " " : "") + std::string(hex);
    }
    return text;
}

inline std::string Build(FrameBuilder& builder, std::string_view code, std::string_view text)
{
    Frame frame {};
    return FrameText(frame, builder.MakeCode(frame, code, text));
}
