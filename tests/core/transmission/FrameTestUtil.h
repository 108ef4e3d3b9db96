#pragma once

#include <string>

#include "transmission/FrameBuilder.h"
#include "transmission/HexLine.h"

// A MakeCode result as the wire sees it ("80 38 2E ...") or "error -N".
inline std::string FrameText(const Frame& frame, int n)
{
    if (n < 0)
        return "error " + std::to_string(n);
    return HexLine(WireBytes(frame, n));
}

inline std::string Build(FrameBuilder& builder, std::string_view code, std::string_view text)
{
    Frame frame {};
    return FrameText(frame, builder.MakeCode(frame, code, text));
}
