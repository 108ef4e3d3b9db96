#include "settings/ProfileFile.h"

#include <cerrno>
#include <cstdint>
#include <utility>

#include "settings/SettingsFileIo.h"
#include "text/ShiftJis.h"
#include "text/SystemError.h"

namespace {

std::string_view OneLine(std::string_view value)
{
    return value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));
}

std::string Value(std::string_view value)
{
    return std::string(ShiftJis::PrefixWithin(value, ProfileFile::kMaxValueLength));
}

} // namespace

struct ProfileFile::Cache {
    bool valid = false;
    std::optional<SettingsFileIo::Stamp> stamp; // none: the file could not be looked at
    ProfileText text;
};

ProfileFile::ProfileFile(std::string path)
    : m_path(std::move(path))
    , m_pCache(std::make_unique<Cache>())
{
}

ProfileFile::~ProfileFile() = default;

const ProfileText& ProfileFile::OnDisk() const
{
    const std::optional<SettingsFileIo::Stamp> now = SettingsFileIo::CurrentStamp(m_path);
    if (m_pCache->valid && m_pCache->stamp == now)
        return m_pCache->text;
    // A file that cannot be read reads as empty here; Flush will not
    // replace it.
    SettingsFileIo::ReadResult file = SettingsFileIo::ReadRegularFile(m_path);
    const bool read = file.kind == SettingsFileIo::ReadResult::Kind::Read;
    m_pCache->text = ProfileText(std::move(file.bytes));
    m_pCache->stamp = read ? SettingsFileIo::StampOf(file.info) : now;
    m_pCache->valid = true;
    return m_pCache->text;
}

// The pending writes come first, the latest of them deciding; they read as
// the file would once they were written into it.
std::optional<std::string> ProfileFile::Find(std::string_view section, std::string_view key) const
{
    section = ProfileBlanksTrimmed(section);
    key = ProfileBlanksTrimmed(key);
    for (auto change = m_changes.rbegin(); change != m_changes.rend(); ++change) {
        if (!ShiftJis::EqualIgnoringAsciiCase(change->section, section))
            continue;
        if (!change->key)
            return std::nullopt;
        if (ShiftJis::EqualIgnoringAsciiCase(*change->key, key))
            return Value(ProfileBlanksTrimmed(change->value));
    }
    const auto value = OnDisk().Find(section, key);
    if (!value)
        return std::nullopt;
    return Value(*value);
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
    m_changes.push_back({ std::string(ProfileBlanksTrimmed(section)),
        std::string(ProfileBlanksTrimmed(key)), std::string(OneLine(value)) });
}

void ProfileFile::RemoveSection(std::string_view section)
{
    m_changes.push_back({ std::string(ProfileBlanksTrimmed(section)), std::nullopt, {} });
}

bool ProfileFile::Flush()
{
    m_lastError.clear();
    if (m_changes.empty())
        return true;
    const std::vector<ProfileChange> changes = std::move(m_changes);
    m_changes.clear();
    const auto fail = [this](const std::string& file, const std::string& reason) {
        m_lastError = file + ": " + reason;
        return false;
    };

    // A link (to a shop-wide file, say) stays a link: its target is written.
    const std::optional<std::string> target = SettingsFileIo::FollowLinks(m_path);
    if (!target)
        return fail(m_path, "cannot be read: " + SystemErrorText(ELOOP));
    // Only a file that does not exist is empty; one that cannot be read
    // holds settings that a replacement would lose.
    SettingsFileIo::ReadResult current = SettingsFileIo::ReadRegularFile(*target);
    const bool exists = current.kind == SettingsFileIo::ReadResult::Kind::Read;
    if (current.kind == SettingsFileIo::ReadResult::Kind::Failed)
        return fail(*target, "cannot be read: " + current.error);
    // The permission bits decide, not whether the system would let this
    // process write: a superuser must leave a read-only file alone too.
    if (exists && !SettingsFileIo::WriteBitsAllow(current.info))
        return fail(*target, "the file is read-only");

    ProfileText text(std::move(current.bytes));
    for (const ProfileChange& change : changes)
        text.Apply(change);
    SettingsFileIo::SweepStaleTemporaries(*target);
    std::string error;
    SettingsFileIo::Stamp written;
    if (!SettingsFileIo::ReplaceFile(
            *target, text.Bytes(), exists ? &current.info : nullptr, error, written))
        return fail(*target, error);
    m_pCache->text = std::move(text);
    m_pCache->stamp = written;
    m_pCache->valid = true;
    return true;
}

int ProfileFile::ParseInt(std::string_view value, int defaultValue)
{
    value = ProfileBlanksTrimmed(value);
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
