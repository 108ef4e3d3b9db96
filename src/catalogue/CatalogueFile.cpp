/*
 * Reads a whole file into one heap buffer and prepares that text for reading in pieces. The reader
 * cuts the text at the first 0x1A byte and turns each CR LF into LF in place. It then hands out
 * pieces that end just after an LF or at kMaxPiece bytes. ReadWholeFile sizes its buffer from
 * fstat when it can, and asks for huge pages on each buffer it makes.
 */
#include "catalogue/CatalogueFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kEndOfFile = 0x1A;
// Caps the buffer at 2^62 bytes; anything beyond that is left unread.
constexpr std::size_t kMaxKept = std::size_t { 1 } << 62;

} // namespace

CatalogueFileReader::CatalogueFileReader(char* data, std::size_t size)
    : m_pData(data)
    , m_nSize(0)
{
    if (size == 0)
        return;
    // Everything from the first 0x1A byte on is dropped.
    if (const void* end = std::memchr(data, kEndOfFile, size))
        size = static_cast<std::size_t>(static_cast<const char*>(end) - data);

    // CR LF -> LF, moving the text between pairs down in blocks.
    std::size_t write = 0;
    std::size_t read = 0;
    // Example: "a\r\nb\rc" (6 bytes). "a" stays where it is, and the pair becomes '\n' (write 2,
    // read 3). "b" moves down one place, and the lone CR is kept (write 4, read 5). "c" moves
    // down, leaving "a\nb\rc" with m_nSize 5.
    while (read < size) {
        const void* cr = std::memchr(data + read, '\r', size - read);
        const std::size_t blockEnd
            = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : size;
        if (write != read)
            std::memmove(data + write, data + read, blockEnd - read);
        write += blockEnd - read;
        read = blockEnd;
        if (read == size)
            break;
        // A CR at the very last byte, or one not followed by LF, is kept as it is.
        if (read + 1 < size && data[read + 1] == '\n') {
            data[write++] = '\n';
            read += 2;
        } else {
            data[write++] = '\r';
            ++read;
        }
    }
    m_nSize = write;
}

bool CatalogueFileReader::NextPiece(std::string_view& piece)
{
    if (m_nPos >= m_nSize)
        return false;
    const char* start = m_pData + m_nPos;
    // A line longer than kMaxPiece comes out as several pieces, and only the last of them ends in
    // LF. The final piece of the text may have no LF at all.
    std::size_t length = m_nSize - m_nPos < kMaxPiece ? m_nSize - m_nPos : kMaxPiece;
    if (const void* lf = std::memchr(start, '\n', length))
        length = static_cast<std::size_t>(static_cast<const char*>(lf) - start) + 1;
    m_nPos += length;
    piece = std::string_view(start, length);
    return true;
}

void AdviseHugePages(void* data, std::size_t size)
{
    constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
    // Start is rounded up and end rounded down to 2 MiB boundaries, so only whole aligned huge
    // pages inside the buffer are advised. A buffer that holds no such page gets no advice. Any
    // error from madvise is ignored.
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHugePage - 1);
#ifdef MADV_HUGEPAGE
    if (start < end)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

bool ReadWholeFile(const std::string& path, std::unique_ptr<char[]>& data, std::size_t& size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info { };
    // A failed fstat or a directory ends with the descriptor closed and false returned.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return false;
    }

    // Regular files are read into a buffer of their size; anything else
    // (a pipe, a device) into one that doubles as it fills.
    std::size_t capacity = S_ISREG(info.st_mode) && info.st_size > 0
        ? static_cast<std::size_t>(info.st_size) < kMaxKept ? static_cast<std::size_t>(info.st_size)
                                                            : kMaxKept
        : 64 * 1024;
    // The contents start uninitialised; only the first size bytes are ever valid.
    data = std::make_unique_for_overwrite<char[]>(capacity);
    AdviseHugePages(data.get(), capacity);
    size = 0;
    for (;;) {
        // A full buffer is grown only if a one-byte probe still returns data. A regular file that
        // has not grown therefore ends in a buffer of exactly its fstat size.
        if (size == capacity) {
            if (capacity == kMaxKept)
                break;
            // A regular file may have grown since fstat: probe before growing.
            char probe;
            const ssize_t got = ::read(fd, &probe, 1);
            if (got <= 0)
                break;
            // The buffer doubles, for example from 64 KiB to 128 KiB, and stops at kMaxKept.
            const std::size_t grown = capacity > kMaxKept / 2 ? kMaxKept : capacity * 2;
            auto bigger = std::make_unique_for_overwrite<char[]>(grown);
            AdviseHugePages(bigger.get(), grown);
            std::memcpy(bigger.get(), data.get(), size);
            data = std::move(bigger);
            capacity = grown;
            data[size++] = probe;
            continue;
        }
        const ssize_t got = ::read(fd, data.get() + size, capacity - size);
        // An interrupted read is retried. Any other error, or end of file, ends the loop, and the
        // function still returns true with the bytes read so far.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return true;
}
