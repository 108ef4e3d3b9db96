#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

// The catalogue's large arrays (file texts, records, the order's keys and
// slots) start on a 2 MiB boundary and ask the system for huge pages, so
// that a large catalogue costs a few hundred page faults instead of tens of
// thousands. Smaller ones are allocated as usual.
constexpr std::size_t kHugePageSize = std::size_t { 2 } << 20;

// Asks for huge pages behind the whole 2 MiB pages within [data, data +
// size), before they are first touched.
void AdviseHugePages(void* data, std::size_t size);

// Asks for the cache line that holds address, ahead of its use. Never
// faults, whatever the address. An instruction rather than
// __builtin_prefetch on x86, as GCC drops the builtin where the address
// is loaded from arrays in some inlined code.
inline void AskForLine(const void* address)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address);
#endif
}

void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* data, std::size_t bytes);

template <class T> struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <class U> LargeAllocator(const LargeAllocator<U>&) noexcept { }

    T* allocate(std::size_t count) { return static_cast<T*>(AllocateLarge(count * sizeof(T))); }
    void deallocate(T* data, std::size_t count) noexcept { FreeLarge(data, count * sizeof(T)); }

    template <class U> bool operator==(const LargeAllocator<U>&) const noexcept { return true; }
};

template <class T> using LargeVector = std::vector<T, LargeAllocator<T>>;

struct LargeBufferDeleter {
    std::size_t bytes = 0;
    void operator()(char* data) const noexcept { FreeLarge(data, bytes); }
};

// Bytes left uninitialised, as a file's text is read over them.
class LargeBuffer {
public:
    LargeBuffer() = default;
    explicit LargeBuffer(std::size_t bytes)
        : m_pData(static_cast<char*>(AllocateLarge(bytes)), LargeBufferDeleter { bytes })
    {
    }
    char* get() const { return m_pData.get(); }
    std::size_t size() const { return m_pData.get_deleter().bytes; }

private:
    std::unique_ptr<char[], LargeBufferDeleter> m_pData;
};
