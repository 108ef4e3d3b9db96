#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One change to a profile file: a key written, or a section removed.
struct ProfileChange {
    std::string section;
    std::optional<std::string> key; // none: remove the section
    std::string value;
};

// A profile file's text as lines, each with its own line end, so that every
// line the program does not write goes back to the disk byte for byte.
// Section and key names match without regard to ASCII case; the first
// matching section and, in it, the first matching key win.
class ProfileText {
public:
    explicit ProfileText(std::string_view bytes = {});

    // The value of a key, blanks around it trimmed.
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

    // Writing a key replaces its value, or appends it after the last entry
    // of its section, or appends the section at the end.
    void Apply(const ProfileChange& change);

    std::string Bytes() const;

private:
    struct Line {
        std::string text;
        std::string end; // "\r\n", "\n", or empty on a last line without one
    };

    std::size_t FindSection(std::string_view section, std::size_t from = 0) const;
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t FindKey(std::size_t header, std::string_view key) const;
    void Write(std::string_view section, std::string_view key, std::string_view value);
    void Insert(std::size_t at, std::string text);
    void Remove(std::string_view section);
    // Where each key of the first section of each name is, so that a read
    // costs the same in a file of any size. Made at the first read after a
    // change.
    void BuildIndex() const;

    std::vector<Line> m_lines;
    mutable std::unordered_map<std::string, std::size_t> m_index; // folded section '\0' key
    mutable bool m_bIndexed = false;
};
