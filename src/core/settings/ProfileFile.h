#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The settings file: a Windows private-profile file of Shift-JIS bytes.
// Section and key names match without regard to ASCII case; the first
// matching section and key win; writes keep every other line as it was.
//
// Reads look at the file as it is on disk (with this object's pending
// writes applied). Writes are collected and reach the disk in one atomic
// replacement at Flush, applied to the file as it is at that moment.
//
// A value is one line: a written value ends at its first CR, LF or NUL, as
// text pasted into a one-line field does. Values read back are at most
// 4095 bytes, cut before a character that would not fit whole.
class ProfileFile {
public:
    static constexpr std::size_t kMaxValueLength = 4095;

    explicit ProfileFile(std::string path);

    const std::string& Path() const { return m_path; }

    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    std::string GetString(
        std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // Whether the key is present (its value may be empty).
    bool HasKey(std::string_view section, std::string_view key) const;

    void WriteInt(std::string_view section, std::string_view key, int value);
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void RemoveSection(std::string_view section);

    // Writes the pending changes; false when the file could not be
    // replaced (the old file stays as it was). The pending changes are
    // dropped either way. A missing directory is created.
    bool Flush();

    // An integer value as the Windows profile functions read it: leading
    // blanks, an optional sign, decimal digits up to the first other
    // character (none: 0), wrapping at 32 bits; an empty value gives the
    // default.
    static int ParseInt(std::string_view value, int defaultValue);

    struct Change {
        std::string section;
        std::optional<std::string> key; // none: remove the section
        std::string value;
    };

private:
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    std::string m_path;
    std::vector<Change> m_changes;
};
