#pragma once

#include <array>
#include <cstddef>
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

// One slot of the catalogue array: a record and its rank in the catalogue
// order (records that compare equal share a rank). Comparing ranks gives
// every comparison of CompareSongs exactly, so the heap sort moves small
// slots and never touches the texts.
struct CatalogueSlot {
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
    std::uint32_t record = kEmpty;
    std::uint32_t rank = 0;
};

// Ranks records as they are read, while their texts are at hand: records
// that compare equal are found by a table of the distinct songs seen so far,
// and at the end only the distinct songs are sorted, on their order
// sequences eight bytes at a time.
class CatalogueRanker {
public:
    CatalogueRanker();
    ~CatalogueRanker();
    CatalogueRanker(const CatalogueRanker&) = delete;
    CatalogueRanker& operator=(const CatalogueRanker&) = delete;

    // The next record in reading order.
    void Add(const CSongData& song);
    // Slots 0 to n - 1 for the n records added, each with its rank. Ends
    // the ranking: called once, after the last Add.
    LargeVector<CatalogueSlot> Slots();

private:
    struct State;
    std::unique_ptr<State> m_pState;
};

// The heap step on positions counted from 1 (position p is slots[p - 1]):
// the larger child wins, the left one on a tie; the parent moves down only
// when it sorts strictly before that child.
void SiftDown(CatalogueSlot* slots, std::size_t k, std::size_t n);

// The heap sort that decides which of several equal records ends up last,
// and so which work title, singer and numbers survive the merge.
void HeapSort(CatalogueSlot* slots, std::size_t n);

// Each record equal to the one after it hands its numbers on and leaves an
// empty slot: a run of equal songs collapses into its last record, and for a
// maker that several records of the run have, the number nearest the start
// of the run wins.
void MergeEqualNeighbours(CatalogueSlot* slots, std::size_t n, RecordStore& records);
