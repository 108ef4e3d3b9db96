#include "catalogue/CatalogueOrder.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

CSongData& RecordStore::Slot(std::uint32_t index)
{
    if ((index >> kBlockBits) >= m_blocks.size())
        m_blocks.push_back(std::make_unique<CSongData[]>(std::size_t { 1 } << kBlockBits));
    return (*this)[index];
}

namespace {

// The bytes of the order sequence: sort key, 0, category rank, category, 0,
// song title, 0.
struct OrderSequence {
    std::array<std::string_view, 7> parts;
    std::array<char, 1> rank;

    explicit OrderSequence(const CSongData& song)
    {
        const std::string_view category = song.Text(2);
        rank[0] = static_cast<char>(CategoryRank(category));
        static constexpr char kZero[1] = { 0 };
        const std::string_view zero(kZero, 1);
        parts = { song.Text(0), zero, std::string_view(rank.data(), 1), category, zero,
            song.Text(3), zero };
    }
    // parts[2] points into this object.
    OrderSequence(const OrderSequence&) = delete;
    OrderSequence& operator=(const OrderSequence&) = delete;

    std::size_t Size() const
    {
        std::size_t size = 0;
        for (const std::string_view part : parts)
            size += part.size();
        return size;
    }

    // Bytes offset to offset + 7, big-endian, 0 beyond the end.
    std::uint64_t Word(std::size_t offset) const
    {
        std::uint64_t word = 0;
        int filled = 0;
        for (const std::string_view part : parts) {
            if (offset >= part.size()) {
                offset -= part.size();
                continue;
            }
            for (std::size_t i = offset; i < part.size() && filled < 8; ++i, ++filled)
                word = word << 8 | static_cast<unsigned char>(part[i]);
            offset = 0;
            if (filled == 8)
                return word;
        }
        return word << (8 * (8 - filled));
    }
};

struct Keyed {
    std::uint64_t word;
    std::uint32_t record;
};

// Sorts order[begin, end), whose sequences agree in their first 8 * depth
// bytes, eight bytes at a time, and gives each group of equal sequences the
// next rank.
void RankRange(const RecordStore& records, std::vector<Keyed>& order, std::size_t begin,
    std::size_t end, std::size_t depth, std::uint32_t& rank, std::vector<CatalogueSlot>& slots)
{
    if (depth > 0) {
        for (std::size_t i = begin; i < end; ++i)
            order[i].word = OrderSequence(records[order[i].record]).Word(8 * depth);
    }
    std::sort(order.begin() + static_cast<std::ptrdiff_t>(begin),
        order.begin() + static_cast<std::ptrdiff_t>(end),
        [](const Keyed& a, const Keyed& b) { return a.word < b.word; });
    for (std::size_t run = begin; run < end;) {
        std::size_t runEnd = run + 1;
        while (runEnd < end && order[runEnd].word == order[run].word)
            ++runEnd;
        // Equal so far: equal throughout once the sequences have ended.
        const bool ended = runEnd - run == 1
            || OrderSequence(records[order[run].record]).Size() <= 8 * (depth + 1);
        if (ended) {
            for (std::size_t i = run; i < runEnd; ++i)
                slots[order[i].record] = { order[i].record, rank };
            ++rank;
        } else {
            RankRange(records, order, run, runEnd, depth + 1, rank, slots);
        }
        run = runEnd;
    }
}

} // namespace

RecordStore::Sources RecordStore::SourcesOf(std::uint32_t index) const
{
    const CSongData& song = (*this)[index];
    if (song.m_nMerged != CSongData::kNotMerged)
        return m_merged[song.m_nMerged];
    Sources sources;
    sources.fill(kNoSource);
    if (song.m_nMaker != CSongData::kNoMaker)
        sources[song.m_nMaker] = index;
    return sources;
}

void RecordStore::TakeNumbers(std::uint32_t from, std::uint32_t into)
{
    CSongData& giver = (*this)[from];
    CSongData& taker = (*this)[into];
    if (giver.m_nMerged == CSongData::kNotMerged && giver.m_nMaker == CSongData::kNoMaker)
        return;
    const Sources own = SourcesOf(into);
    // The giver leaves the catalogue: its list passes on, one list a run.
    if (giver.m_nMerged != CSongData::kNotMerged) {
        taker.m_nMerged = giver.m_nMerged;
        giver.m_nMerged = CSongData::kNotMerged;
    } else {
        m_merged.push_back(SourcesOf(from));
        taker.m_nMerged = static_cast<std::uint32_t>(m_merged.size() - 1);
    }
    Sources& sources = m_merged[taker.m_nMerged];
    for (std::size_t maker = 0; maker < sources.size(); ++maker) {
        if (sources[maker] == kNoSource)
            sources[maker] = own[maker];
    }
}

std::uint64_t OrderPrefix(const CSongData& song)
{
    return OrderSequence(song).Word(0);
}

std::vector<CatalogueSlot> RankedSlots(const RecordStore& records, std::uint32_t count)
{
    std::vector<Keyed> order(count);
    for (std::uint32_t index = 0; index < count; ++index)
        order[index] = { OrderPrefix(records[index]), index };
    std::vector<CatalogueSlot> slots(count);
    std::uint32_t rank = 0;
    RankRange(records, order, 0, count, 0, rank, slots);
    return slots;
}

void SiftDown(CatalogueSlot* slots, std::size_t k, std::size_t n)
{
    auto rank = [slots](std::size_t position) { return slots[position - 1].rank; };
    const CatalogueSlot moving = slots[k - 1];
    for (std::size_t c = 2 * k; c <= n; c *= 2) {
        if (4 * k <= n)
            __builtin_prefetch(&slots[4 * k - 1]);
        if (c < n && rank(c + 1) > rank(c))
            ++c;
        if (moving.rank >= rank(c))
            break;
        slots[k - 1] = slots[c - 1];
        k = c;
    }
    slots[k - 1] = moving;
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

void MergeEqualNeighbours(CatalogueSlot* slots, std::size_t n, RecordStore& records)
{
    for (std::size_t k = 1; k < n; ++k) {
        CatalogueSlot& earlier = slots[k - 1];
        const CatalogueSlot& later = slots[k];
        if (earlier.rank != later.rank)
            continue;
        records.TakeNumbers(earlier.record, later.record);
        earlier.record = CatalogueSlot::kEmpty;
    }
}
