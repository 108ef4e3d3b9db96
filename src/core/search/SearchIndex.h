#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "catalogue/ShownSongs.h"

class Catalogue;
class SearchQuery;

// The folded texts of a whole catalogue, in catalogue order, in one block of
// memory, so that filtering the list is a scan of that block rather than a
// fold per row. Per record: its sort key (the reading), work title,
// category, song title and singer, then each maker's number, also without
// its hyphens. Each text starts with a tag byte below 0x20, which no folded
// text holds: 0x01 for the texts, 0x10 + maker for a number.
class SearchIndex {
public:
    SearchIndex();
    ~SearchIndex();
    SearchIndex(SearchIndex&&) noexcept;
    SearchIndex& operator=(SearchIndex&&) noexcept;

    // Folds every record of catalogue (search/Fold.h). Returns false, and
    // leaves the index empty, when stop was set before the end, when memory
    // ran out, or when the folded texts outgrow the index's 32-bit offsets.
    bool Build(const Catalogue& catalogue, const std::atomic<bool>* stop = nullptr);

    // Slots covered: the catalogue's SlotCount() once built, else 0.
    int SlotCount() const;
    // Bytes held: the folded texts and where each slot's start.
    std::size_t MemoryBytes() const;

    // The rows (catalogue indexes in ascending order) whose record matches
    // every word of query: in one of its texts, or in the number of a maker
    // of makers. An empty query keeps every row. Returns false, with out
    // incomplete, when stop was set before the end.
    bool Filter(const SearchQuery& query, MakerSet makers, std::span<const std::int32_t> rows,
        std::vector<std::int32_t>& out, const std::atomic<bool>* stop = nullptr) const;

    // Whether the record in slot index matches query, as Filter decides.
    bool Matches(int index, const SearchQuery& query, MakerSet makers) const;

private:
    struct Storage;
    std::unique_ptr<Storage> m_pStorage;
};
