/*
 * Reads, checks and replaces the settings file with POSIX calls. A save follows symbolic links to
 * the real file and checks its mode bits. It then clears old temporaries of the same name pattern,
 * writes the bytes to a new temporary beside the target with the old owner and mode, syncs it and
 * renames it over the target. Stamps of device, inode, size and modification time let a reader see
 * whether the file changed since it last read it.
 */
#include "settings/SettingsFileIo.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "text/SystemError.h"

namespace SettingsFileIo {

namespace {

// A temporary file is the target's name, "." and the six letters or digits
// that mkstemps makes of XXXXXX, and ".saving": a name that a user's own
// copy (kavix.INI.backup) does not have, so the sweep cannot take it.
constexpr const char kTemporaryPattern[] = ".XXXXXX.saving";
// Its length is also the suffix length that mkstemps is told to leave after the XXXXXX.
constexpr std::string_view kTemporaryEnd = ".saving";
constexpr std::size_t kRandomLength = 6;
constexpr int kMaxLinks = 40;
// Temporaries younger than this are left alone, because a save may still be writing them.
constexpr std::time_t kStaleSeconds = 60;

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // A bare name lies in the current folder; "/a.ini" gives "/", and "/etc/x/a.ini" gives
    // "/etc/x".
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsTemporaryName(const std::string& name, const std::string& base)
{
    // The exact length is checked first: for base "a.ini" a temporary has 5 + 1 + 6 + 7 = 19
    // bytes, such as "a.ini.Ab3xY9.saving".
    if (name.size() != base.size() + 1 + kRandomLength + kTemporaryEnd.size()
        || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.'
        || name.compare(name.size() - kTemporaryEnd.size(), kTemporaryEnd.size(), kTemporaryEnd)
            != 0)
        return false;
    for (std::size_t i = base.size() + 1; i < base.size() + 1 + kRandomLength; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool InGroup(gid_t group)
{
    if (::getegid() == group)
        return true;
    // getgroups with size 0 returns the number of supplementary groups; the second call may return
    // fewer, so only the first got entries are checked.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<std::size_t>(i)] == group)
            return true;
    }
    return false;
}

mode_t CurrentUmask()
{
    // umask can be read only by setting it, so the old mask is put straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked or be interrupted; the loop resumes until every
        // byte is written.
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

void SyncFolder(const std::string& folder)
{
    // Syncing the folder makes the rename itself durable; a folder that cannot be opened is
    // skipped.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

Stamp StampOf(const struct stat& info)
{
    return { static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
        static_cast<std::int64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
        static_cast<std::int64_t>(info.st_mtim.tv_nsec) };
}

ReadResult ReadRegularFile(const std::string& path)
{
    ReadResult result;
    // O_NONBLOCK keeps the open from waiting on a FIFO, which the S_ISREG check then refuses.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is not a failure: the result keeps its initial kind and holds no bytes.
        if (errno == ENOENT)
            return result;
        result.kind = ReadResult::Kind::Failed;
        result.error = SystemErrorText(errno);
        return result;
    }
    result.kind = ReadResult::Kind::Failed;
    if (::fstat(fd, &result.info) != 0) {
        result.error = SystemErrorText(errno);
    } else if (!S_ISREG(result.info.st_mode)) {
        result.error = "not a regular file";
    } else {
        // The buffer starts at the reported size and grows by 4096 bytes whenever it is full, so a
        // file that reports size 0, or grows while being read, is still read to its end.
        result.bytes.resize(static_cast<std::size_t>(result.info.st_size));
        std::size_t size = 0;
        for (;;) {
            if (size == result.bytes.size())
                result.bytes.resize(size + 4096);
            const ssize_t got = ::read(fd, result.bytes.data() + size, result.bytes.size() - size);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                result.error = SystemErrorText(errno);
                break;
            }
            if (got == 0) {
                result.bytes.resize(size);
                result.kind = ReadResult::Kind::Read;
                break;
            }
            size += static_cast<std::size_t>(got);
        }
    }
    ::close(fd);
    if (result.kind != ReadResult::Kind::Read)
        result.bytes.clear();
    return result;
}

std::optional<Stamp> CurrentStamp(const std::string& path)
{
    struct stat info { };
    // stat follows links, so the stamp is that of the file a link leads to.
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return StampOf(info);
}

std::optional<std::string> FollowLinks(const std::string& path)
{
    std::string current = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat info { };
        // A path that is not a link, or cannot be looked at, is the file itself; a missing file is
        // returned as it is, for ReplaceFile to create.
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        std::string target(
            static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0)
            return current;
        target.resize(static_cast<std::size_t>(length));
        current
            = !target.empty() && target.front() == '/' ? target : FolderOf(current) + "/" + target;
    }
    return std::nullopt;
}

bool WriteBitsAllow(const struct stat& info)
{
    const uid_t user = ::geteuid();
    // For the superuser any write bit is enough. Otherwise only the class that applies counts, so
    // an owner without S_IWUSR is refused even when others may write.
    if (user == 0)
        return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (info.st_uid == user)
        return (info.st_mode & S_IWUSR) != 0;
    if (InGroup(info.st_gid))
        return (info.st_mode & S_IWGRP) != 0;
    return (info.st_mode & S_IWOTH) != 0;
}

bool ReplaceFile(const std::string& target, const std::string& bytes, const struct stat* old,
    std::string& error, Stamp& written)
{
    const std::string folder = FolderOf(target);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);

    std::string temporary = target + kTemporaryPattern;
    // The temporary lies in the target's folder, so the rename stays on one file system.
    const int fd = ::mkstemps(temporary.data(), static_cast<int>(kTemporaryEnd.size()));
    if (fd < 0) {
        error = SystemErrorText(errno);
        return false;
    }
    const auto fail = [&](std::string reason) {
        ::close(fd);
        ::unlink(temporary.c_str());
        error = std::move(reason);
        return false;
    };

    struct stat made { };
    if (::fstat(fd, &made) != 0)
        return fail(SystemErrorText(errno));
    // An existing file's owner, group and mode are copied. A new file gets 0666 less the umask, as
    // a plain create would, instead of the 0600 that mkstemps gives.
    if (old != nullptr) {
        // The owner first: a change of owner clears the set-id bits that the
        // mode then puts back.
        if ((made.st_uid != old->st_uid || made.st_gid != old->st_gid)
            && ::fchown(fd, old->st_uid, old->st_gid) != 0)
            return fail("cannot keep the file's owner and group: " + SystemErrorText(errno));
        // The mask 07777 keeps the set-id and sticky bits along with the permissions.
        if (::fchmod(fd, old->st_mode & 07777) != 0)
            return fail(SystemErrorText(errno));
    } else if (::fchmod(fd, 0666 & ~CurrentUmask()) != 0) {
        return fail(SystemErrorText(errno));
    }
    // The fstat after fsync records the final size and time of this inode, which becomes the
    // target after the rename, so the next read finds the stamp unchanged.
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0 || ::fstat(fd, &made) != 0)
        return fail(SystemErrorText(errno));
    // close can report a deferred write error, so its result counts too.
    if (::close(fd) != 0) {
        error = SystemErrorText(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = SystemErrorText(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    written = StampOf(made);
    return true;
}

void SweepStaleTemporaries(const std::string& target)
{
    const std::string folder = FolderOf(target);
    const std::string base = NameOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const int dirFd = ::dirfd(dir);
    const uid_t user = ::geteuid();
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsTemporaryName(name, base))
            continue;
        struct stat info { };
        // Only regular files owned by this user and at least 60 seconds old are removed;
        // AT_SYMLINK_NOFOLLOW keeps a link with such a name from being judged by its target.
        if (::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(info.st_mode) || info.st_uid != user
            || now - info.st_mtim.tv_sec < kStaleSeconds)
            continue;
        ::unlinkat(dirFd, name.c_str(), 0);
    }
    ::closedir(dir);
}

} // namespace SettingsFileIo
