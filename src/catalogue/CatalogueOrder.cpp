#include "catalogue/CatalogueOrder.h"

#include "catalogue/CatalogueFile.h"

#include <algorithm>
#include <new>
#include <type_traits>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr std::size_t kRecordBlockSize = std::size_t { 1 } << RecordStore::kBlockBits;

} // namespace

CSongData& RecordStore::Slot(std::uint32_t index)
{
    if (index == m_nMade) {
        if ((index >> kBlockBits) >= m_blocks.size()) {
            LargeAllocator<CSongData> allocator;
            m_blocks.emplace_back(allocator.allocate(kRecordBlockSize));
        }
        // Records are made one by one, so a small catalogue touches little
        // of its first block.
        new (&(*this)[index]) CSongData;
        ++m_nMade;
    }
    return (*this)[index];
}

void RecordStore::BlockDeleter::operator()(CSongData* block) const noexcept
{
    static_assert(std::is_trivially_destructible_v<CSongData>);
    LargeAllocator<CSongData>().deallocate(block, kRecordBlockSize);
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
        return filled == 0 ? 0 : word << (8 * (8 - filled));
    }
};

// How many entries ahead ranking asks for a record.
constexpr std::ptrdiff_t kRecordsAhead = 16;

struct Keyed {
    std::uint64_t first; // bytes 0 to 7 of the sequence
    std::uint64_t second; // bytes 8 to 15
    std::uint64_t hash; // of the whole sequence
    std::uint32_t record;
    std::uint32_t size; // of the whole sequence
};

// Eight bytes a step, part by part: equal sequences have equal parts, as no
// text holds a NUL byte.
std::uint64_t SequenceHash(const OrderSequence& sequence)
{
    auto mix = [](std::uint64_t hash, std::uint64_t word) {
        hash = (hash ^ word) * 0x9E3779B97F4A7C15;
        return hash ^ (hash >> 29);
    };
    std::uint64_t hash = 0;
    for (const std::string_view part : sequence.parts) {
        std::size_t offset = 0;
        for (; offset + 8 <= part.size(); offset += 8) {
            std::uint64_t word;
            std::memcpy(&word, part.data() + offset, 8);
            hash = mix(hash, word);
        }
        std::uint64_t tail = part.size();
        if (offset != part.size())
            std::memcpy(&tail, part.data() + offset, part.size() - offset);
        hash = mix(hash, tail);
    }
    return hash;
}

bool SameSequence(const Keyed& a, const Keyed& b)
{
    return a.hash == b.hash && a.size == b.size;
}

// Orders a run of records whose sequences agree in their first 16 bytes and
// gives each group of equal ones the next rank. Equal sequences have equal
// hashes; that they really are equal is checked on the texts, once per
// record, and then only the first record of each group is compared with
// the others. On a hash collision the run is ordered on the texts alone.
void RankRun(const RecordStore& records, Keyed* begin, Keyed* end, std::uint32_t& rank,
    LargeVector<CatalogueSlot>& slots, std::vector<std::pair<Keyed*, Keyed*>>& groups)
{
    auto songOf
        = [&records](const Keyed& keyed) -> const CSongData& { return records[keyed.record]; };
    std::sort(begin, end, [](const Keyed& a, const Keyed& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.size < b.size;
    });
    groups.clear();
    bool hashesHold = true;
    for (Keyed* group = begin; group != end && hashesHold;) {
        Keyed* groupEnd = group + 1;
        for (; groupEnd != end && SameSequence(*groupEnd, *group); ++groupEnd)
            hashesHold = hashesHold && CompareSongs(songOf(*group), songOf(*groupEnd)) == 0;
        groups.emplace_back(group, groupEnd);
        group = groupEnd;
    }

    if (hashesHold) {
        std::sort(groups.begin(), groups.end(), [&songOf](const auto& a, const auto& b) {
            return CompareSongs(songOf(*a.first), songOf(*b.first)) < 0;
        });
        for (const auto& [first, last] : groups) {
            for (const Keyed* keyed = first; keyed != last; ++keyed)
                slots[keyed->record] = { keyed->record, rank };
            ++rank;
        }
        return;
    }

    std::sort(begin, end, [&songOf](const Keyed& a, const Keyed& b) {
        return CompareSongs(songOf(a), songOf(b)) < 0;
    });
    for (const Keyed* keyed = begin; keyed != end; ++keyed) {
        if (keyed != begin && CompareSongs(songOf(keyed[-1]), songOf(*keyed)) != 0)
            ++rank;
        slots[keyed->record] = { keyed->record, rank };
    }
    ++rank;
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

LargeVector<CatalogueSlot> RankedSlots(const RecordStore& records, std::uint32_t count)
{
    // One pass in reading order gathers what the order needs, so that only
    // records sharing their first 16 bytes are looked at again.
    LargeVector<Keyed> order;
    order.reserve(count);
    for (std::uint32_t index = 0; index < count; ++index) {
        const OrderSequence sequence(records[index]);
        order.push_back({ sequence.Word(0), sequence.Word(8), SequenceHash(sequence), index,
            static_cast<std::uint32_t>(sequence.Size()) });
    }
    std::sort(order.begin(), order.end(), [](const Keyed& a, const Keyed& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });

    LargeVector<CatalogueSlot> slots(count);
    std::vector<std::pair<Keyed*, Keyed*>> groups; // of one run, reused
    std::uint32_t rank = 0;
    Keyed* const orderEnd = order.data() + order.size();
    // Runs compare records, which lie in reading order, on their texts: a
    // record is asked for well ahead, its line once the record has arrived.
    auto askAhead = [&records, orderEnd](const Keyed* from, const Keyed* to) {
        for (const Keyed* keyed = from; keyed < to && orderEnd - keyed > kRecordsAhead; ++keyed) {
            __builtin_prefetch(&records[keyed[kRecordsAhead].record]);
            __builtin_prefetch(records[keyed[kRecordsAhead / 2].record].Text(0).data());
        }
    };
    for (Keyed* run = order.data(); run != orderEnd;) {
        Keyed* runEnd = run + 1;
        while (runEnd != orderEnd && runEnd->first == run->first && runEnd->second == run->second)
            ++runEnd;
        askAhead(run, runEnd);
        // Sequences within 16 bytes have ended there, and so are equal.
        if (runEnd - run == 1 || run->size <= 16) {
            for (Keyed* keyed = run; keyed != runEnd; ++keyed)
                slots[keyed->record] = { keyed->record, rank };
            ++rank;
        } else {
            RankRun(records, run, runEnd, rank, slots, groups);
        }
        run = runEnd;
    }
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

namespace {

// SiftDown with the same result, found another way: the hole left by the
// moving slot first runs down to a leaf, always to the child SiftDown would
// pick, and the slot then climbs back above every slot of that path that
// sorts with or before it. Along the path ranks never rise, so it stops
// exactly where SiftDown would have, but the way down needs no test that
// depends on the moving slot, and the way back is short: a slot taken from
// the end of the heap belongs near the bottom.
void SiftDownFromLeaf(CatalogueSlot* slots, std::size_t k, std::size_t n)
{
    CatalogueSlot* const p = slots - 1; // p[position]
    const CatalogueSlot moving = p[k];
    std::size_t hole = k;
    std::size_t c = 2 * k;
    for (; c < n; c *= 2) {
        if (4 * c <= n)
            __builtin_prefetch(&p[4 * c]);
        c += p[c + 1].rank > p[c].rank ? 1 : 0;
        p[hole] = p[c];
        hole = c;
    }
    if (c == n) {
        p[hole] = p[c];
        hole = c;
    }
    while (hole > k && p[hole / 2].rank <= moving.rank) {
        p[hole] = p[hole / 2];
        hole /= 2;
    }
    p[hole] = moving;
}

} // namespace

void HeapSort(CatalogueSlot* slots, std::size_t n)
{
    for (std::size_t k = n / 2; k >= 1; --k)
        SiftDownFromLeaf(slots, k, n);
    for (std::size_t m = n; m >= 2; --m) {
        std::swap(slots[0], slots[m - 1]);
        SiftDownFromLeaf(slots, 1, m - 1);
    }
}

void MergeEqualNeighbours(CatalogueSlot* slots, std::size_t n, RecordStore& records)
{
    // Records lie in reading order, scattered across memory in catalogue
    // order: each is asked for some slots ahead.
    constexpr std::size_t kAhead = 8;
    for (std::size_t k = 1; k < n; ++k) {
        if (k + kAhead < n && slots[k + kAhead].record != CatalogueSlot::kEmpty)
            __builtin_prefetch(&records[slots[k + kAhead].record]);
        CatalogueSlot& earlier = slots[k - 1];
        const CatalogueSlot& later = slots[k];
        if (earlier.rank != later.rank)
            continue;
        records.TakeNumbers(earlier.record, later.record);
        earlier.record = CatalogueSlot::kEmpty;
    }
}
