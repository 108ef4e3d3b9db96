/*
 * Converts paths between the program's Shift-JIS form and the file system's UTF-8 bytes, escaping
 * as %XX whatever would not survive a round trip. Each call opens its own converters and walks the
 * path one character at a time. ToFileSystem decodes escapes and passes ASCII through.
 * FromFileSystem keeps a character only if it converts to CP932 and back unchanged. Absolute joins
 * the current directory, itself converted to Shift-JIS, with the parts of the relative path.
 */
#include "text/FilePath.h"

#include <cerrno>
#include <climits>
#include <vector>

#include <iconv.h>
#include <unistd.h>

#include "text/ShiftJis.h"

namespace {

constexpr char kEscape = '%';
constexpr char kHexDigits[] = "0123456789ABCDEF";

// One direction of glibc's CP932 conversion; Convert refuses a text that
// does not convert whole.
class Converter {
public:
    Converter(const char* to, const char* from)
        : m_cd(::iconv_open(to, from))
    {
    }
    ~Converter()
    {
        if (m_cd != kNone)
            ::iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Convert(std::string_view in, std::string& out)
    {
        // A descriptor that failed to open makes every conversion fail. ToFileSystem then copies
        // raw bytes, and FromFileSystem escapes.
        if (m_cd == kNone)
            return false;
        ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // Only one character is converted at a time, so 16 bytes is enough. A longer result fails,
        // and it counts as no conversion.
        char buffer[16];
        // iconv takes a non-const input pointer but only reads through it.
        char* input = const_cast<char*>(in.data());
        std::size_t inputLeft = in.size();
        char* output = buffer;
        std::size_t outputLeft = sizeof buffer;
        // Either an iconv error or input left unconsumed rejects the character, so a partial
        // result is never used.
        if (::iconv(m_cd, &input, &inputLeft, &output, &outputLeft) == static_cast<std::size_t>(-1)
            || inputLeft != 0)
            return false;
        out.assign(buffer, static_cast<std::size_t>(output - buffer));
        return true;
    }

private:
    // iconv_open returns this value when it fails.
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
    iconv_t m_cd;
};

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Each byte becomes three characters in uppercase hex: 0xF0 gives "%F0".
void AppendEscaped(std::string& out, std::string_view bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += kEscape;
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 0x0F];
    }
}

// Bytes of the UTF-8 character that starts with lead, or 1 for a byte that
// starts none. Whether the bytes after it fit is for the converter to say.
std::size_t Utf8Length(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

bool IsPlainAscii(unsigned char byte)
{
    // Control bytes, DEL, bytes from 0x80 up and '%' itself are not plain, so they are converted
    // or escaped.
    return byte >= 0x20 && byte < 0x7F && byte != kEscape;
}

} // namespace

namespace FilePath {

std::string ToFileSystem(std::string_view sjisPath)
{
    Converter toUtf8("UTF-8", "CP932");
    std::string out;
    out.reserve(sjisPath.size() + sjisPath.size() / 2);
    std::string character;
    for (std::size_t pos = 0; pos < sjisPath.size();) {
        const char c = sjisPath[pos];
        // The check pos + 2 < size makes sure both hex digits exist, so "%25" gives '%'. A '%'
        // without two digits falls through and is copied as itself.
        if (c == kEscape && pos + 2 < sjisPath.size() && HexValue(sjisPath[pos + 1]) >= 0
            && HexValue(sjisPath[pos + 2]) >= 0) {
            out += static_cast<char>(
                HexValue(sjisPath[pos + 1]) * 16 + HexValue(sjisPath[pos + 2]));
            pos += 3;
            continue;
        }
        // ASCII bytes mean the same in both encodings.
        if (static_cast<unsigned char>(c) < 0x80) {
            out += c;
            ++pos;
            continue;
        }
        // The character's length comes from ShiftJis::CharLength. If those bytes do not convert,
        // only the first byte is copied raw, and the next byte is tried on its own.
        const std::size_t length = ShiftJis::CharLength(sjisPath, pos);
        if (toUtf8.Convert(sjisPath.substr(pos, length), character)) {
            out += character;
            pos += length;
        } else {
            out += c;
            ++pos;
        }
    }
    return out;
}

std::string FromFileSystem(std::string_view fileSystemPath)
{
    Converter toSjis("CP932", "UTF-8");
    Converter toUtf8("UTF-8", "CP932");
    std::string out;
    out.reserve(fileSystemPath.size());
    std::string sjis;
    std::string back;
    for (std::size_t pos = 0; pos < fileSystemPath.size();) {
        const auto lead = static_cast<unsigned char>(fileSystemPath[pos]);
        if (IsPlainAscii(lead)) {
            out += fileSystemPath[pos++];
            continue;
        }
        // A lead byte without its continuation bytes is a byte of its own:
        // the byte after it (a separator, say) is judged by itself.
        std::size_t length = Utf8Length(lead);
        // Each continuation byte must match 10xxxxxx, so 0xE3 followed by '/' gets length 1 and
        // the '/' stays a separator.
        for (std::size_t next = 1; next < length; ++next) {
            if (pos + next >= fileSystemPath.size()
                || (static_cast<unsigned char>(fileSystemPath[pos + next]) & 0xC0) != 0x80) {
                length = 1;
                break;
            }
        }
        // A single byte here is always escaped. A full sequence stays only if CP932 maps it back
        // to the same UTF-8; otherwise each of its bytes is escaped.
        const std::string_view character = fileSystemPath.substr(pos, length);
        // Kept in Shift-JIS only when it comes back as the same character.
        if (length > 1 && toSjis.Convert(character, sjis) && toUtf8.Convert(sjis, back)
            && back == character)
            out += sjis;
        else
            AppendEscaped(out, character);
        pos += length;
    }
    return out;
}

std::string Absolute(std::string_view sjisPath)
{
    // An empty path or an absolute path needs no current directory.
    if (sjisPath.empty() || sjisPath.front() == '/')
        return std::string(sjisPath);
    std::vector<char> buffer(PATH_MAX);
    // getcwd fails with ERANGE when the buffer is too small, so the buffer doubles until the
    // directory fits. Any other error returns the path unchanged.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return std::string(sjisPath);
        buffer.resize(buffer.size() * 2);
    }
    // The directory arrives in UTF-8 and is converted so that the joined result is wholly
    // Shift-JIS.
    std::string out = FromFileSystem(buffer.data());
    // "/" and "." never occur as the second byte of a Shift-JIS character.
    std::size_t start = 0;
    // Using <= lets the part after the last '/' be handled too; once start reaches size + 1, the
    // loop ends.
    while (start <= sjisPath.size()) {
        std::size_t end = sjisPath.find('/', start);
        if (end == std::string_view::npos)
            end = sjisPath.size();
        const std::string_view part = sjisPath.substr(start, end - start);
        // Empty parts from doubled or trailing slashes are dropped, and so are "." parts, while
        // ".." is kept as written. With cwd /home/a, "./x//y" gives /home/a/x/y.
        if (!part.empty() && part != ".") {
            // This avoids a double separator when the directory is "/".
            if (out.empty() || out.back() != '/')
                out += '/';
            out += part;
        }
        start = end + 1;
    }
    return out;
}

} // namespace FilePath
