#include "text/Utf8.h"

#include <iconv.h>

#include <cerrno>

namespace {

// One conversion with iconv(3): a descriptor per call, so that threads never
// share one. glibc's CP932 is Microsoft's code page 932, the one the
// catalogue files and the settings file are written in.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view text)
{
    const iconv_t descriptor = iconv_open(to, from);
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out(text.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    std::size_t done = 0;
    bool ok = true;
    while (inLeft > 0) {
        char* outPos = out.data() + done;
        std::size_t outLeft = out.size() - done;
        const std::size_t result = iconv(descriptor, &in, &inLeft, &outPos, &outLeft);
        done = out.size() - outLeft;
        if (result != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        ok = false; // EILSEQ or EINVAL: a byte sequence that is no character
        break;
    }
    iconv_close(descriptor);
    if (!ok)
        return std::nullopt;
    out.resize(done);
    return out;
}

} // namespace

namespace Utf8 {

std::optional<std::string> FromShiftJis(std::string_view text)
{
    return Convert("UTF-8", "CP932", text);
}

std::optional<std::string> ToShiftJis(std::string_view text)
{
    return Convert("CP932", "UTF-8", text);
}

std::optional<std::size_t> CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        const std::size_t length = lead < 0x80      ? 1
            : (lead & 0xE0) == 0xC0 && lead >= 0xC2 ? 2
            : (lead & 0xF0) == 0xE0                 ? 3
            : (lead & 0xF8) == 0xF0 && lead <= 0xF4 ? 4
                                                    : 0;
        if (length == 0 || pos + length > text.size())
            return std::nullopt;
        for (std::size_t i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80)
                return std::nullopt;
        }
        pos += length;
    }
    return count;
}

} // namespace Utf8
