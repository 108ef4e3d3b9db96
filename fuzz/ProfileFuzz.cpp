// libFuzzer target: the settings file. The input's first bytes drive up to
// 32 writes and section removals, the rest is the file as it lies on disk
// before them. After one save, a fresh reader must find every value written
// since its section was last removed, no key of a removed section that was
// not written again, and every line of the old file that no change reached,
// in the same order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/ProfileFile.h"
#include "text/ShiftJis.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Names in several spellings, so that changes meet the file's own sections
// and keys and each other without regard to case; two hold double-byte
// characters, one with a second byte of 0x5C. None can be read as anything
// but a name.
constexpr std::array<std::string_view, 9> kSections = { "Global", "global", "GLOBAL", "Mltsys1",
    "MLTSYS1", "Recent File List", "Settings", "\x95\x5C", "\x82\xA0x" };
constexpr std::array<std::string_view, 11> kKeys = { "Port", "PORT", "port", "Maker", "DataDir",
    "Name", "Maker1", "File1", "Width1", "\x95\x5C", "\x82\xA0" };

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : m_data(reinterpret_cast<const char*>(data), size)
    {
    }
    bool Empty() const { return m_pos >= m_data.size(); }
    std::uint8_t Byte() { return Empty() ? 0 : static_cast<std::uint8_t>(m_data[m_pos++]); }
    std::string_view Rest() const { return m_data.substr(std::min(m_pos, m_data.size())); }

private:
    std::string_view m_data;
    std::size_t m_pos = 0;
};

// A directory of this process's own, on a memory file system where there is
// one, as every run saves the file.
class ScratchDir {
public:
    ScratchDir()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
            : tmp                                                       ? tmp
                                                                        : "/tmp";
        pattern += "/kavix-profile-fuzz-XXXXXX";
        Check(::mkdtemp(pattern.data()) != nullptr);
        m_path = pattern;
    }
    ~ScratchDir()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    std::string File() const { return m_path + "/kavix.ini"; }

private:
    std::string m_path;
};

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The file's lines without their line ends (LF, or CR LF).
std::vector<std::string> Lines(std::string_view bytes)
{
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        std::string_view line = bytes.substr(0, newline);
        if (newline != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        bytes.remove_prefix(newline == std::string_view::npos ? bytes.size() : newline + 1);
    }
    return lines;
}

// A line that opens a section: a name in square brackets, the last closing
// bracket counting.
bool SectionHeader(std::string_view line, std::string_view& name)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return false;
    const std::size_t close = ShiftJis::FindLastChar(line, ']');
    if (close == std::string_view::npos || close == 0)
        return false;
    name = Trim(line.substr(1, close - 1));
    return true;
}

bool SameName(std::string_view a, std::string_view b)
{
    return ShiftJis::EqualIgnoringAsciiCase(a, b);
}

// Single-byte letters in upper case: the vocabulary's second bytes are no
// letters, so this is the case-blind match of its names.
std::string Folded(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = ShiftJis::AsciiUpper(c);
    return folded;
}

struct Written {
    std::string section;
    std::string key;
    std::string value;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchDir scratch;
    const std::string path = scratch.File();
    Input input(data, size);

    struct Change {
        int kind; // 0 string, 1 integer, 2 removal
        std::string_view section;
        std::string_view key;
        std::string value;
    };
    std::vector<Change> changes(input.Byte() % 33);
    for (Change& change : changes) {
        change.kind = input.Byte() % 3;
        change.section = kSections[input.Byte() % kSections.size()];
        change.key = kKeys[input.Byte() % kKeys.size()];
        if (change.kind == 0) {
            // No blanks, no line ends: the value reads back as it was written.
            for (int length = input.Byte() % 24; length > 0; --length)
                change.value += static_cast<char>(0x21 + input.Byte() % 94);
        } else if (change.kind == 1) {
            std::uint32_t bits = 0;
            for (int byte = 0; byte < 4; ++byte)
                bits = bits << 8 | input.Byte();
            change.value = std::to_string(static_cast<std::int32_t>(bits));
        }
    }
    const std::string_view old = input.Rest();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(old.data(), static_cast<std::streamsize>(old.size()));
        Check(file.good());
    }

    ProfileFile profile(path);
    std::map<std::pair<std::string, std::string>, Written> expected; // by folded names
    std::vector<std::string_view> removed;
    std::vector<std::string_view> writtenKeys;
    for (const Change& change : changes) {
        if (change.kind == 2) {
            profile.RemoveSection(change.section);
            std::erase_if(expected,
                [&](const auto& entry) { return entry.first.first == Folded(change.section); });
            removed.push_back(change.section);
            Check(!profile.HasKey(change.section, change.key));
            continue;
        }
        if (change.kind == 0)
            profile.WriteString(change.section, change.key, change.value);
        else
            profile.WriteInt(change.section, change.key, std::stoi(change.value));
        expected[{ Folded(change.section), Folded(change.key) }]
            = { std::string(change.section), std::string(change.key), change.value };
        writtenKeys.push_back(change.key);
        // Pending changes read back before the save.
        Check(profile.GetString(change.section, change.key, "\x01") == change.value);
    }
    Check(profile.Flush());

    const ProfileFile fresh(path);
    for (const auto& [names, written] : expected) {
        Check(fresh.GetString(written.section, written.key, "\x01") == written.value);
        Check(fresh.HasKey(written.section, written.key));
    }
    for (const std::string_view section : removed) {
        for (const std::string_view key : kKeys) {
            if (!expected.contains({ Folded(section), Folded(key) }))
                Check(!fresh.HasKey(section, key));
        }
    }

    // The old lines no change could reach: outside every removed section,
    // and not holding a key of any name that was written.
    std::string saved;
    {
        std::ifstream file(path, std::ios::binary);
        saved.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    const std::vector<std::string> after = Lines(saved);
    std::size_t next = 0;
    bool inRemoved = false;
    for (const std::string& line : Lines(old)) {
        std::string_view name;
        if (SectionHeader(line, name)) {
            inRemoved = false;
            for (const std::string_view section : removed)
                inRemoved = inRemoved || SameName(name, section);
        }
        if (inRemoved)
            continue;
        const std::size_t equals = line.find('=');
        bool reached = false;
        if (equals != std::string::npos) {
            const std::string_view key = Trim(std::string_view(line).substr(0, equals));
            for (const std::string_view written : writtenKeys)
                reached = reached || SameName(key, written);
        }
        if (reached)
            continue;
        while (next < after.size() && after[next] != line)
            ++next;
        Check(next < after.size());
        ++next;
    }
    return 0;
}
