#pragma once

#include <cstddef>
#include <cstdint>

class CSongData;

// One slot of the catalogue array while it is sorted: the record (null for
// an empty slot) and the first eight bytes of its order, big-endian, so that
// most comparisons never reach the texts.
struct CatalogueSlot {
    CSongData* record = nullptr;
    std::uint64_t key = 0;
};

// The first eight bytes of the sequence sort key, 0, category rank,
// category, 0, song title, 0. No text holds a NUL byte, so comparing such
// sequences byte by byte gives exactly the order of CompareSongs, and two
// different prefixes already decide it.
std::uint64_t OrderPrefix(const CSongData& song);

// CompareSongs, settled on the prefixes where they differ.
int CompareSlots(const CatalogueSlot& a, const CatalogueSlot& b);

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
void MergeEqualNeighbours(CatalogueSlot* slots, std::size_t n);
