#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ProfileText.h"

// The settings file: a Windows private-profile file of Shift-JIS bytes.
// Section and key names match without regard to ASCII case; the first
// matching section and key win; writes keep every other line as it was.
//
// Reads look at the file as it is on disk (with this object's pending
// writes applied): the parsed file is kept and read again only when the
// file has changed (its size, modification time or inode), so a hand edit
// between two reads is seen and a read costs the same in a file of any
// size. Writes are collected and reach the disk in one atomic replacement
// at Flush, applied to the file as it is at that moment.
//
// A value is one line: a written value ends at its first CR, LF or NUL, as
// text pasted into a one-line field does. Values read back are at most
// 4095 bytes, cut before a character that would not fit whole.
class ProfileFile {
public:
    static constexpr std::size_t kMaxValueLength = 4095;

    // path: file-system bytes.
    explicit ProfileFile(std::string path);
    ~ProfileFile();
    ProfileFile(const ProfileFile&) = delete;
    ProfileFile& operator=(const ProfileFile&) = delete;

    const std::string& Path() const { return m_path; }

    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    std::string GetString(
        std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // Whether the key is present (its value may be empty).
    bool HasKey(std::string_view section, std::string_view key) const;

    void WriteInt(std::string_view section, std::string_view key, int value);
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void RemoveSection(std::string_view section);

    // Writes the pending changes into the file, or into the file that a
    // symbolic link leads to, by one atomic replacement in that file's
    // folder, keeping its mode, owner and group; temporary files that an
    // earlier save left behind when it was killed are removed. A missing
    // file (and folder) is created. False when the file exists but could not
    // be read, its permission bits do not let this user write it, its owner
    // could not be kept, or it could not be replaced: it then stays as it
    // was, and LastError() says why. The pending changes are dropped either
    // way.
    bool Flush();
    // The file and the reason of the last failed Flush, in English.
    const std::string& LastError() const { return m_lastError; }

    // An integer value as the Windows profile functions read it: leading
    // blanks, an optional sign, decimal digits up to the first other
    // character (none: 0), wrapping at 32 bits; an empty value gives the
    // default.
    static int ParseInt(std::string_view value, int defaultValue);

private:
    struct Cache;

    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // The file as it is on disk now, read again only when it has changed.
    const ProfileText& OnDisk() const;

    std::string m_path;
    std::vector<ProfileChange> m_changes;
    std::unique_ptr<Cache> m_pCache;
    std::string m_lastError;
};
