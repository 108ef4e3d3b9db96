#include "catalogue/LargeArray.h"

#include <cstdint>

#include <sys/mman.h>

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
    if (bytes < kHugePageSize)
        return ::operator new(bytes);
    void* data = ::operator new (bytes, std::align_val_t { kHugePageSize });
    AdviseHugePages(data, bytes);
    return data;
}

void FreeLarge(void* data, std::size_t bytes)
{
    if (bytes < kHugePageSize)
        ::operator delete(data);
    else
        ::operator delete (data, std::align_val_t { kHugePageSize });
}
