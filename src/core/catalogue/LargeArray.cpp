#include "catalogue/LargeArray.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Below this size the heap serves an array.
constexpr std::size_t kOwnPagesFrom = std::size_t { 256 } << 10;

void* MapPages(std::size_t bytes)
{
    void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        throw std::bad_alloc();
    return data;
}

} // namespace

void AdviseHugePages(void* data, std::size_t size)
{
    const auto start
        = (reinterpret_cast<std::uintptr_t>(data) + kHugePageSize - 1) & ~(kHugePageSize - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHugePageSize - 1);
#ifdef MADV_HUGEPAGE
    if (start < end)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

void* AllocateLarge(std::size_t bytes)
{
    if (bytes < kOwnPagesFrom)
        return ::operator new(bytes);
    if (bytes < kHugePageSize)
        return MapPages(bytes);
    // A 2 MiB boundary within a mapping 2 MiB longer; the pages before it
    // and after the array go back at once.
    auto* const mapped = static_cast<char*>(MapPages(bytes + kHugePageSize));
    const auto address = reinterpret_cast<std::uintptr_t>(mapped);
    char* const data = mapped + (((address + kHugePageSize - 1) & ~(kHugePageSize - 1)) - address);
    if (data != mapped)
        ::munmap(mapped, static_cast<std::size_t>(data - mapped));
    static const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto end
        = (reinterpret_cast<std::uintptr_t>(data) + bytes + pageSize - 1) & ~(pageSize - 1);
    const auto mappedEnd = address + bytes + kHugePageSize;
    if (end < mappedEnd)
        ::munmap(reinterpret_cast<void*>(end), mappedEnd - end);
    AdviseHugePages(data, bytes);
    return data;
}

void FreeLarge(void* data, std::size_t bytes)
{
    if (bytes < kOwnPagesFrom)
        ::operator delete(data);
    else
        ::munmap(data, bytes);
}
