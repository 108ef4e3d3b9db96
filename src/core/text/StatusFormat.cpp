/*
 * Copies the format byte by byte into out, substituting each %d and %s where it appears.
 */
#include "text/StatusFormat.h"

#include <charconv>

void FormatStatus(std::string& out, std::string_view format, std::initializer_list<int> values,
    std::string_view text)
{
    out.clear();
    const int* value = values.begin();
    for (std::size_t pos = 0; pos < format.size(); ++pos) {
        const char c = format[pos];
        if (c == '%' && pos + 1 < format.size()) {
            const char conversion = format[pos + 1];
            // A %d past the last value, a trailing %, or any other conversion is copied as it
            // stands.
            if (conversion == 'd' && value != values.end()) {
                // Sixteen bytes hold any int's sign and digits.
                char digits[16];
                const auto result = std::to_chars(digits, digits + sizeof digits, *value++);
                out.append(digits, result.ptr);
                ++pos;
                continue;
            }
            if (conversion == 's') {
                out.append(text);
                ++pos;
                continue;
            }
        }
        out.push_back(c);
    }
}
