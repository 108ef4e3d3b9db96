#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// The catalogue's large arrays (file texts, records, the order's keys and
// slots) get pages of their own from the system, which go back to it the
// moment an array is freed; the heap would keep them, and a later phase of
// the load would find them still counted. An array of its own pages takes
// whole 2 MiB pages from a 2 MiB boundary and asks for huge pages, so that
// a large catalogue costs a few hundred page faults instead of tens of
// thousands. Pages never written are never counted, so an array may be made
// at the largest size it can reach. Small arrays come from the heap as
// usual.
constexpr std::size_t kHugePageSize = std::size_t { 2 } << 20;
constexpr std::size_t kOwnPagesFrom = std::size_t { 256 } << 10;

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

// Uninitialised bytes; throws std::bad_alloc when there is no room.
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

// Elements appended one by one into blocks of 2^kBlockBits, whole huge
// pages each, so that growing never copies a full array and never needs
// room for it twice. The first block starts small and doubles while the
// heap serves it, then takes full size, so that a small catalogue allocates
// little. Elements stay where they are once their block is full; only the
// first block moves while it grows.
template <class T, unsigned kBlockBits> class BlockArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    static constexpr std::size_t kBlockSize = std::size_t { 1 } << kBlockBits;
    static_assert(kBlockSize * sizeof(T) % kHugePageSize == 0);

    T& operator[](std::size_t index) { return Block(index >> kBlockBits)[index & kMask]; }
    const T& operator[](std::size_t index) const
    {
        return Block(index >> kBlockBits)[index & kMask];
    }
    std::size_t size() const { return m_nSize; }

    T& push_back(const T& value)
    {
        if (m_nSize == m_nCapacity)
            Grow();
        T* const element = &(*this)[m_nSize++];
        ::new (element) T(value);
        return *element;
    }

    // Frees every block that holds only elements before index; those
    // elements must not be read again.
    void ReleaseBefore(std::size_t index)
    {
        for (std::size_t block = 0; block < m_blocks.size() && (block + 1) << kBlockBits <= index;
             ++block)
            m_blocks[block] = LargeBuffer();
    }

private:
    static constexpr std::size_t kMask = kBlockSize - 1;
    static constexpr std::size_t kFirstSize = 256;

    T* Block(std::size_t block) const { return reinterpret_cast<T*>(m_blocks[block].get()); }

    void Grow()
    {
        if (m_blocks.empty() || m_nCapacity >= kBlockSize) {
            m_blocks.emplace_back((m_blocks.empty() ? kFirstSize : kBlockSize) * sizeof(T));
            m_nCapacity += m_blocks.size() == 1 ? kFirstSize : kBlockSize;
            return;
        }
        const std::size_t capacity
            = 2 * m_nCapacity * sizeof(T) < kOwnPagesFrom ? 2 * m_nCapacity : kBlockSize;
        LargeBuffer bigger(capacity * sizeof(T));
        std::memcpy(bigger.get(), m_blocks[0].get(), m_nSize * sizeof(T));
        m_blocks[0] = std::move(bigger);
        m_nCapacity = capacity;
    }

    std::vector<LargeBuffer> m_blocks;
    std::size_t m_nSize = 0;
    std::size_t m_nCapacity = 0;
};
