#include "settings/ProfileFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "text/ShiftJis.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Names match without regard to the case of single-byte letters; the second
// byte of a double-byte character is compared as it is.
bool SameName(std::string_view a, std::string_view b)
{
    return ShiftJis::EqualIgnoringAsciiCase(a, b);
}

std::string_view OneLine(std::string_view value)
{
    return value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));
}

// The file as lines, each with its own line end, so that every line the
// program does not write goes back to the disk byte for byte.
class ProfileText {
public:
    explicit ProfileText(const std::string& bytes)
    {
        std::size_t start = 0;
        while (start < bytes.size()) {
            const std::size_t newline = bytes.find('\n', start);
            if (newline == std::string::npos) {
                m_lines.push_back({ bytes.substr(start), "" });
                break;
            }
            std::size_t textEnd = newline;
            if (textEnd > start && bytes[textEnd - 1] == '\r')
                --textEnd;
            m_lines.push_back({ bytes.substr(start, textEnd - start),
                bytes.substr(textEnd, newline + 1 - textEnd) });
            start = newline + 1;
        }
    }

    void Apply(const ProfileFile::Change& change)
    {
        if (change.key)
            Write(change.section, *change.key, change.value);
        else
            Remove(change.section);
    }

    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const
    {
        const std::size_t header = FindSection(section);
        if (header == kNone)
            return std::nullopt;
        const std::size_t line = FindKey(header, key);
        if (line == kNone)
            return std::nullopt;
        const std::string_view text = m_lines[line].text;
        return Trim(text.substr(text.find('=') + 1));
    }

    std::string Bytes() const
    {
        std::string bytes;
        for (const Line& line : m_lines)
            bytes.append(line.text).append(line.end);
        return bytes;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr const char* kLineEnd = "\r\n";

    struct Line {
        std::string text;
        std::string end; // "\r\n", "\n", or empty on a last line without one
    };

    // The name of a section header line: the text between '[' and the last
    // ']' of the line, blanks trimmed.
    static std::optional<std::string_view> SectionName(std::string_view text)
    {
        text = Trim(text);
        if (text.empty() || text.front() != '[')
            return std::nullopt;
        const std::size_t close = ShiftJis::FindLastChar(text, ']');
        if (close == std::string_view::npos || close == 0)
            return std::nullopt;
        return Trim(text.substr(1, close - 1));
    }

    // A line that holds a key: not blank, not a header, not a comment.
    static bool IsEntry(std::string_view text)
    {
        text = Trim(text);
        return !text.empty() && text.front() != ';' && !SectionName(text);
    }

    static std::optional<std::string_view> KeyName(std::string_view text)
    {
        if (!IsEntry(text))
            return std::nullopt;
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        return Trim(text.substr(0, equals));
    }

    std::size_t FindSection(std::string_view section, std::size_t from = 0) const
    {
        for (std::size_t i = from; i < m_lines.size(); ++i) {
            const auto name = SectionName(m_lines[i].text);
            if (name && SameName(*name, section))
                return i;
        }
        return kNone;
    }

    std::size_t SectionEnd(std::size_t header) const
    {
        std::size_t i = header + 1;
        while (i < m_lines.size() && !SectionName(m_lines[i].text))
            ++i;
        return i;
    }

    std::size_t FindKey(std::size_t header, std::string_view key) const
    {
        const std::size_t end = SectionEnd(header);
        for (std::size_t i = header + 1; i < end; ++i) {
            const auto name = KeyName(m_lines[i].text);
            if (name && SameName(*name, key))
                return i;
        }
        return kNone;
    }

    void Write(std::string_view section, std::string_view key, std::string_view value)
    {
        std::size_t header = FindSection(section);
        if (header == kNone) {
            Insert(m_lines.size(), "[" + std::string(section) + "]");
            Insert(m_lines.size(), std::string(key) + "=" + std::string(value));
            return;
        }
        const std::size_t line = FindKey(header, key);
        if (line != kNone) {
            std::string& text = m_lines[line].text;
            text.resize(text.find('=') + 1);
            text.append(value);
            m_lines[line].end = kLineEnd;
            return;
        }
        std::size_t after = header;
        const std::size_t end = SectionEnd(header);
        for (std::size_t i = header + 1; i < end; ++i) {
            if (IsEntry(m_lines[i].text))
                after = i;
        }
        Insert(after + 1, std::string(key) + "=" + std::string(value));
    }

    void Insert(std::size_t at, std::string text)
    {
        if (at > 0 && m_lines[at - 1].end.empty())
            m_lines[at - 1].end = kLineEnd;
        m_lines.insert(
            m_lines.begin() + static_cast<std::ptrdiff_t>(at), Line { std::move(text), kLineEnd });
    }

    void Remove(std::string_view section)
    {
        for (std::size_t header = FindSection(section); header != kNone;
             header = FindSection(section, header)) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
                m_lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
        }
    }

    std::vector<Line> m_lines;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Writes a temporary file beside the target and renames it over the target,
// so that the file on disk is always either the old or the new one whole.
bool ReplaceFile(const std::string& path, const std::string& bytes)
{
    const std::filesystem::path target(path);
    std::error_code error;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);

    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    struct stat old { };
    if (::stat(path.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    else
        ::fchmod(
            fd, 0666 & ~[] {
                const mode_t mask = ::umask(0);
                ::umask(mask);
                return mask;
            }());
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

ProfileFile::ProfileFile(std::string path)
    : m_path(std::move(path))
{
}

std::optional<std::string> ProfileFile::Find(std::string_view section, std::string_view key) const
{
    ProfileText text(ReadFile(m_path));
    for (const Change& change : m_changes)
        text.Apply(change);
    const auto value = text.Find(Trim(section), Trim(key));
    if (!value)
        return std::nullopt;
    return std::string(ShiftJis::PrefixWithin(*value, kMaxValueLength));
}

int ProfileFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const
{
    const auto value = Find(section, key);
    return value ? ParseInt(*value, defaultValue) : defaultValue;
}

std::string ProfileFile::GetString(
    std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const auto value = Find(section, key);
    return value ? *value : std::string(defaultValue);
}

bool ProfileFile::HasKey(std::string_view section, std::string_view key) const
{
    return Find(section, key).has_value();
}

void ProfileFile::WriteInt(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void ProfileFile::WriteString(
    std::string_view section, std::string_view key, std::string_view value)
{
    m_changes.push_back(
        { std::string(Trim(section)), std::string(Trim(key)), std::string(OneLine(value)) });
}

void ProfileFile::RemoveSection(std::string_view section)
{
    m_changes.push_back({ std::string(Trim(section)), std::nullopt, {} });
}

bool ProfileFile::Flush()
{
    if (m_changes.empty())
        return true;
    ProfileText text(ReadFile(m_path));
    for (const Change& change : m_changes)
        text.Apply(change);
    m_changes.clear();
    return ReplaceFile(m_path, text.Bytes());
}

int ProfileFile::ParseInt(std::string_view value, int defaultValue)
{
    value = Trim(value);
    if (value.empty())
        return defaultValue;
    bool negative = false;
    if (value.front() == '+' || value.front() == '-') {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    std::uint32_t number = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            break;
        number = number * 10u + static_cast<std::uint32_t>(c - '0');
    }
    return static_cast<int>(negative ? 0u - number : number);
}
