#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "catalogue/LargeArray.h"
#include "catalogue/RecordStore.h"
#include "catalogue/SongData.h"

// Ranks records as they are read, while their texts are at hand: records
// that compare equal are found by a table of the distinct songs seen so far,
// which points at the first line of each, and at the end only the distinct
// songs are sorted, on their order bytes eight bytes at a time.
class CatalogueRanker {
public:
    CatalogueRanker();
    ~CatalogueRanker();
    CatalogueRanker(const CatalogueRanker&) = delete;
    CatalogueRanker& operator=(const CatalogueRanker&) = delete;

    // The records added from now on were read from this file text, which
    // must stay where it is until Slots has returned. At most eight files.
    void BeginFile(const char* text);
    // The next record in reading order.
    void Add(const CSongData& song);
    // Slots 0 to n - 1 for the n records added, each with its rank. Ends
    // the ranking: called once, after the last Add. When stop is set before
    // the end (StopRequest.h), the slots are left unfinished.
    LargeVector<CatalogueSlot> Slots(const std::atomic<bool>* stop = nullptr);

private:
    struct State;
    std::unique_ptr<State> m_pState;
};

// The heap sort that decides which of several equal records ends up last,
// and so which work title, singer and numbers survive the merge. Positions
// count from 1 (position p is slots[p - 1]). Its heap step: the larger child
// wins, the left one on a tie; the parent moves down only when it sorts
// strictly before that child. Build from position n / 2 down to 1, then
// swap the top with the last and sift the top down in the smaller heap.
// When stop is set before the end, returns early with the slots unsorted.
void HeapSort(CatalogueSlot* slots, std::size_t n, const std::atomic<bool>* stop = nullptr);

// Each record equal to the one after it hands its numbers on and leaves an
// empty slot: a run of equal songs collapses into its last record, and for a
// maker that several records of the run have, the number nearest the start
// of the run wins. The slots must stay where they are for as long as the
// records (see RecordStore::MergeRun). When stop is set before the end,
// returns early with only some runs merged.
void MergeEqualNeighbours(CatalogueSlot* slots, std::size_t n, RecordStore& records,
    const std::atomic<bool>* stop = nullptr);
