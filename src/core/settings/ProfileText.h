#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// text without the spaces and tabs at either end, which a profile file
// ignores around section names, keys and values.
std::string_view ProfileBlanksTrimmed(std::string_view text);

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
//
// The lines are views into the file's bytes as read, and into lines the
// program has written; where each section starts is kept, so that a read
// looks only at the lines of its section, however large the file.
class ProfileText {
public:
    explicit ProfileText(std::string bytes = {});
    ProfileText(ProfileText&&) noexcept = default;
    ProfileText& operator=(ProfileText&&) noexcept = default;
    ProfileText(const ProfileText&) = delete;
    ProfileText& operator=(const ProfileText&) = delete;

    // The value of a key, blanks around it trimmed.
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

    // Writing a key replaces its value, or appends it after the last entry
    // of its section, or appends the section at the end.
    void Apply(const ProfileChange& change);

    std::string Bytes() const;

private:
    struct Line {
        std::string_view text;
        std::string_view end; // "\r\n", "\n", or empty on a last line without one
    };

    std::size_t FindSection(std::string_view section) const;
    std::size_t NextSection(std::string_view section, std::size_t after) const;
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t FindKey(std::size_t header, std::string_view key) const;
    void Write(std::string_view section, std::string_view key, std::string_view value);
    void Insert(std::size_t at, std::string text);
    void Remove(std::string_view section);
    std::string_view Own(std::string text);
    // The first header line of each section name, made at the first look
    // after a change that moved lines.
    void IndexSections() const;

    std::unique_ptr<const std::string> m_pBytes; // stays in place when the text moves
    std::deque<std::string> m_written; // the lines the program wrote
    std::vector<Line> m_lines;
    mutable std::unordered_map<std::string, std::size_t> m_sections; // folded name -> header
    mutable bool m_bIndexed = false;
};
