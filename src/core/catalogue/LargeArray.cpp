/*
 * Gives arrays of at least kOwnPagesFrom bytes their own anonymous mapping, aligned to 2 MiB and
 * advised for huge pages, and smaller ones heap memory. FreeLarge must get the byte count
 * AllocateLarge got, as that count alone picks the path and the size unmapped.
 */
#include "catalogue/LargeArray.h"

#include <cstdint>

#include <sys/mman.h>

namespace {

std::size_t MappedSize(std::size_t bytes)
{
    // Rounds up to a whole number of 2 MiB pages, e.g. 3 MiB becomes 4 MiB; the mask works because
    // the page size is a power of two.
    return (bytes + kHugePageSize - 1) & ~(kHugePageSize - 1);
}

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
    // Start rounds up and end rounds down, so only whole pages inside the range are advised; a
    // range holding none gives start >= end.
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
    // Whole 2 MiB pages from a 2 MiB boundary within a mapping 2 MiB longer;
    // the pages before and after them go back at once.
    const std::size_t size = MappedSize(bytes);
    auto* const mapped = static_cast<char*>(MapPages(size + kHugePageSize));
    const auto address = reinterpret_cast<std::uintptr_t>(mapped);
    // Bytes from the mapping's start up to the next 2 MiB boundary: a mapping that starts 0.5 MiB
    // past a boundary has a head of 1.5 MiB and leaves 0.5 MiB after the pages.
    const auto head = static_cast<std::size_t>(
        ((address + kHugePageSize - 1) & ~(kHugePageSize - 1)) - address);
    if (head != 0)
        ::munmap(mapped, head);
    if (head != kHugePageSize)
        ::munmap(mapped + head + size, kHugePageSize - head);
    char* const data = mapped + head;
    AdviseHugePages(data, size);
    return data;
}

void FreeLarge(void* data, std::size_t bytes)
{
    if (bytes < kOwnPagesFrom)
        ::operator delete(data);
    else
        ::munmap(data, MappedSize(bytes));
}
