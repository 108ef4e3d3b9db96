#pragma once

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
class ProfileFile {
public:
    explicit ProfileFile(std::string path);

    const std::string& Path() const { return m_path; }

    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue) const;

    void WriteInt(std::string_view section, std::string_view key, int value);
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void RemoveSection(std::string_view section);

    // Writes the pending changes; false when the file could not be
    // replaced (the old file stays as it was). The pending changes are
    // dropped either way.
    bool Flush();

private:
    struct Change;  // TODO(core): pending writes
    std::string m_path;
};
