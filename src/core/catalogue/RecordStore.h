#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "catalogue/LargeArray.h"
#include "catalogue/SongData.h"

// The song records of a catalogue, in the order their lines were read,
// allocated in blocks rather than one by one, and the numbers that merged
// records have gathered from others.
class RecordStore {
public:
    // 2^17 records of 48 bytes fill three huge pages.
    static constexpr std::uint32_t kBlockBits = 17;
    static constexpr std::uint32_t kNoSource = 0xFFFFFFFF;
    // Per maker, the record whose own number a merged record carries.
    using Sources = std::array<std::uint32_t, CSongData::kMakerCount>;

    CSongData& operator[](std::uint32_t index)
    {
        return m_blocks[index >> kBlockBits][index & kMask];
    }
    const CSongData& operator[](std::uint32_t index) const
    {
        return m_blocks[index >> kBlockBits][index & kMask];
    }
    // Record index, made on demand when it is the one after the last record
    // handed out so far; index must not lie beyond that one.
    CSongData& Slot(std::uint32_t index);

    // Record `into` takes every number that record `from` has, replacing its
    // own for the same maker.
    void TakeNumbers(std::uint32_t from, std::uint32_t into);
    const Sources& MergedSources(std::uint32_t merged) const { return m_merged[merged]; }
    // Room for this many lists of merged numbers, made before the merge.
    void ReserveMerged(std::size_t lists) { m_merged.reserve(lists); }

private:
    static constexpr std::uint32_t kMask = (1u << kBlockBits) - 1;
    Sources SourcesOf(std::uint32_t index) const;

    struct BlockDeleter {
        void operator()(CSongData* block) const noexcept;
    };
    std::vector<std::unique_ptr<CSongData[], BlockDeleter>> m_blocks;
    std::uint32_t m_nMade = 0; // records made so far
    std::vector<Sources> m_merged;
};
