#include "catalogue/CatalogueFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "text/FilePath.h"

namespace {

constexpr char kEndOfFile = 0x1A;
constexpr std::size_t kMaxKept = std::size_t { 1 } << 62;

// Makers 0 to 6: X2000, U-Kara, GIGA, JOYSOUND, BeMax's, Prologue21, DAM.
constexpr const char* kFilePrefixes[] = { "x", "u", "g", "j", "bt", "p", "d" };

} // namespace

std::string CatalogueFileName(int maker)
{
    if (maker < 0 || maker >= static_cast<int>(std::size(kFilePrefixes)))
        return {};
    return std::string(kFilePrefixes[maker]) + "atl1.dat";
}

std::string CatalogueFilePath(std::string_view dataDir, int maker)
{
    return std::string(dataDir) + "/" + CatalogueFileName(maker);
}

CatalogueFileReader::CatalogueFileReader(char* data, std::size_t size)
    : m_pData(data)
    , m_nSize(size)
{
    if (size == 0)
        return;
    if (const void* end = std::memchr(data, kEndOfFile, size))
        m_nSize = static_cast<std::size_t>(static_cast<const char*>(end) - data);
}

bool CatalogueFileReader::NextPiece(std::span<char>& piece)
{
    if (m_nPos >= m_nSize)
        return false;
    // A CR LF pair can only end a line, so the text a piece reads as differs
    // from the file's bytes in its last byte at most: the pair reads as the
    // LF written over its CR, and the file's LF is stepped over. The limit
    // counts the text, in which the pair is one byte.
    char* const start = m_pData + m_nPos;
    const std::size_t left = m_nSize - m_nPos;
    const std::size_t window = left < kMaxPiece + 1 ? left : kMaxPiece + 1;
    std::size_t length = left < kMaxPiece ? left : kMaxPiece;
    if (const void* lf = std::memchr(start, '\n', window)) {
        const auto at = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
        if (at > 0 && start[at - 1] == '\r') {
            start[at - 1] = '\n';
            piece = std::span<char>(start, at);
            m_nPos += at + 1;
            return true;
        }
        if (at < kMaxPiece)
            length = at + 1;
    }
    m_nPos += length;
    piece = std::span<char>(start, length);
    return true;
}

bool ReadWholeFile(std::string_view path, LargeBuffer& data, std::size_t& size)
{
    // Opening does not wait for a FIFO's writer; a FIFO, a device (a link
    // to /dev/zero never ends) or a directory is no catalogue file.
    const int fd = ::open(FilePath::ToFileSystem(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }

    // A buffer of the file's size, grown should the file grow meanwhile.
    std::size_t capacity = 64 * 1024;
    if (info.st_size > 0)
        capacity = std::min(static_cast<std::size_t>(info.st_size), kMaxKept);
    data = LargeBuffer(capacity);
    size = 0;
    for (;;) {
        if (size == capacity) {
            if (capacity == kMaxKept)
                break;
            // A regular file may have grown since fstat: probe before growing.
            char probe;
            const ssize_t got = ::read(fd, &probe, 1);
            if (got <= 0)
                break;
            const std::size_t grown = capacity > kMaxKept / 2 ? kMaxKept : capacity * 2;
            LargeBuffer bigger(grown);
            std::memcpy(bigger.get(), data.get(), size);
            data = std::move(bigger);
            capacity = grown;
            data.get()[size++] = probe;
            continue;
        }
        const ssize_t got = ::read(fd, data.get() + size, capacity - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return true;
}
