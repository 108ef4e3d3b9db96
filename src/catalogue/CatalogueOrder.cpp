#include "catalogue/CatalogueOrder.h"

#include <string_view>
#include <utility>

#include "catalogue/SongData.h"

std::uint64_t OrderPrefix(const CSongData& song)
{
    std::uint64_t key = 0;
    int filled = 0;
    auto put = [&key, &filled](unsigned char byte) {
        if (filled < 8) {
            key |= std::uint64_t { byte } << (8 * (7 - filled));
            ++filled;
        }
    };
    auto putText = [&put, &filled](std::string_view text) {
        for (std::size_t i = 0; i < text.size() && filled < 8; ++i)
            put(static_cast<unsigned char>(text[i]));
        put(0);
    };
    putText(song.Text(0));
    const std::string_view category = song.Text(2);
    put(static_cast<unsigned char>(CategoryRank(category)));
    putText(category);
    putText(song.Text(3));
    return key;
}

int CompareSlots(const CatalogueSlot& a, const CatalogueSlot& b)
{
    if (a.key != b.key)
        return a.key < b.key ? -1 : 1;
    return CompareSongs(*a.record, *b.record);
}

void SiftDown(CatalogueSlot* slots, std::size_t k, std::size_t n)
{
    auto at = [slots](std::size_t position) -> CatalogueSlot& { return slots[position - 1]; };
    for (std::size_t c = 2 * k; c <= n; c *= 2) {
        if (c < n && CompareSlots(at(c + 1), at(c)) > 0)
            ++c;
        if (CompareSlots(at(k), at(c)) >= 0)
            return;
        std::swap(at(k), at(c));
        k = c;
    }
}

void HeapSort(CatalogueSlot* slots, std::size_t n)
{
    for (std::size_t k = n / 2; k >= 1; --k)
        SiftDown(slots, k, n);
    for (std::size_t m = n; m >= 2; --m) {
        std::swap(slots[0], slots[m - 1]);
        SiftDown(slots, 1, m - 1);
    }
}

void MergeEqualNeighbours(CatalogueSlot* slots, std::size_t n)
{
    for (std::size_t k = 1; k < n; ++k) {
        CatalogueSlot& earlier = slots[k - 1];
        CatalogueSlot& later = slots[k];
        if (CompareSlots(earlier, later) != 0)
            continue;
        later.record->TakeNumbersOf(*earlier.record);
        earlier.record = nullptr;
    }
}
