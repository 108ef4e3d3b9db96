#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <sys/stat.h>

// Reading and replacing the settings file on disk. Paths are file-system
// bytes.
namespace SettingsFileIo {

// What tells one version of a file from the next: a hand edit changes
// the size or the modification time, a replacement the inode.
struct Stamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const struct stat& info);

struct ReadResult {
    enum class Kind { Read, Missing, Failed } kind = Kind::Missing;
    std::string bytes;
    struct stat info { };
    std::string error; // for Failed: the system's reason
};

// Reads a regular file whole, without waiting on a FIFO or a device, which
// count as files that cannot be read. Only a file that does not exist is
// Missing; every other failure is Failed.
ReadResult ReadRegularFile(const std::string& path);

// The stamp of the file at path as it is now; nullopt when it cannot be
// looked at (most often: it does not exist).
std::optional<Stamp> CurrentStamp(const std::string& path);

// The file that path names once every symbolic link on the way is
// followed (the link's target, made absolute or relative to the link's
// folder); nullopt after too many links.
std::optional<std::string> FollowLinks(const std::string& path);

// Whether this process may write the file by its permission bits: the
// owner's, the group's or the others' bit as they apply to it; for the
// superuser, any of the three.
bool WriteBitsAllow(const struct stat& info);

// Replaces the file at target with bytes in one rename, through a
// temporary file in the same folder, so that the file on disk is always
// either the old or the new one whole. With old (the file as it is) the
// new file keeps its mode, owner and group; without, it is created with
// the umask applied. A missing folder is created. False, with the reason
// in error, when anything fails; the temporary file is then removed.
bool ReplaceFile(const std::string& target, const std::string& bytes, const struct stat* old,
    std::string& error, Stamp& written);

// Removes temporary files that earlier replacements of target left behind
// when the process was killed: regular files named like target with ".",
// six letters or digits and ".saving", owned by this user and not changed
// for a minute (a replacement in progress is younger).
void SweepStaleTemporaries(const std::string& target);

} // namespace SettingsFileIo
