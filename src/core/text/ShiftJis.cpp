#include "text/ShiftJis.h"

namespace ShiftJis {

std::size_t FindLastChar(std::string_view text, char c)
{
    std::size_t found = std::string_view::npos;
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(text, pos)) {
        if (text[pos] == c)
            found = pos;
    }
    return found;
}

std::string DirectoryOf(std::string_view path)
{
    std::size_t cut = std::string_view::npos;
    for (std::size_t pos = 0; pos < path.size(); pos += CharLength(path, pos)) {
        if (path[pos] == '\\' || path[pos] == '/')
            cut = pos;
    }
    return std::string(cut == std::string_view::npos ? path : path.substr(0, cut));
}

} // namespace ShiftJis
