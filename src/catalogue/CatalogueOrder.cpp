#include "catalogue/CatalogueOrder.h"

#include "catalogue/CatalogueFile.h"

#include <algorithm>
#include <bit>
#include <new>
#include <type_traits>
#include <array>
#include <cstring>
#include <memory>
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

// A song's place in the catalogue order as one byte sequence: sort key, 0,
// category rank, category, 0, song title, 0. No text holds a NUL byte, so
// comparing two sequences byte by byte (memcmp, then the shorter first)
// gives exactly the order of CompareSongs, and equal sequences are exactly
// the songs it finds equal. The texts of a record lie within its piece of at
// most 1022 bytes.
class OrderSequence {
public:
    static constexpr std::size_t kMaxSize = CatalogueFileReader::kMaxPiece + 4;

    // The sequence of song, in place of the one held before.
    void Read(const CSongData& song)
    {
        m_nSize = 0;
        const std::string_view category = song.Text(2);
        Append(song.Text(0));
        m_bytes[m_nSize++] = 0;
        m_bytes[m_nSize++] = static_cast<char>(CategoryRank(category));
        Append(category);
        m_bytes[m_nSize++] = 0;
        Append(song.Text(3));
        m_bytes[m_nSize++] = 0;
        // Words read past the end see zeros.
        std::memset(m_bytes.data() + m_nSize, 0, kSlack);
    }

    const char* Data() const { return m_bytes.data(); }
    std::size_t Size() const { return m_nSize; }

    // Bytes offset to offset + 7 as a big-endian number, 0 beyond the end;
    // offset at most 8.
    std::uint64_t Word(std::size_t offset) const
    {
        std::uint64_t word;
        std::memcpy(&word, m_bytes.data() + offset, sizeof word);
        return BigEndian(word);
    }

    // Eight bytes a step, the last step padded with zeros and mixed with the
    // size.
    std::uint64_t Hash() const
    {
        auto mix = [](std::uint64_t hash, std::uint64_t word) {
            hash = (hash ^ word) * 0x9E3779B97F4A7C15;
            return hash ^ (hash >> 29);
        };
        std::uint64_t hash = 0;
        std::size_t offset = 0;
        for (; offset + 8 <= m_nSize; offset += 8) {
            std::uint64_t word;
            std::memcpy(&word, m_bytes.data() + offset, sizeof word);
            hash = mix(hash, word);
        }
        std::uint64_t tail;
        std::memcpy(&tail, m_bytes.data() + offset, sizeof tail);
        return mix(mix(hash, tail), m_nSize);
    }

private:
    static constexpr std::size_t kSlack = 16;

    static std::uint64_t BigEndian(std::uint64_t word)
    {
        if constexpr (std::endian::native == std::endian::little)
            return __builtin_bswap64(word);
        return word;
    }

    void Append(std::string_view text)
    {
        std::memcpy(m_bytes.data() + m_nSize, text.data(), text.size());
        m_nSize += text.size();
    }

    std::array<char, kMaxSize + kSlack> m_bytes;
    std::size_t m_nSize = 0;
};

int CompareSequences(const char* a, std::size_t aSize, const char* b, std::size_t bSize)
{
    if (const int order = std::memcmp(a, b, std::min(aSize, bSize)))
        return order;
    return aSize < bSize ? -1 : aSize > bSize ? 1 : 0;
}

// The distinct songs of a catalogue, each sequence kept once and numbered
// in order of first sight. Records are looked up in reading order, so their
// texts are read front to back; the table and the kept sequences are reached
// at random, and a lookup can be asked for ahead of time.
class DistinctSongs {
public:
    explicit DistinctSongs(std::uint32_t records) { m_songs.reserve(records / 2); }

    // Ask for the table slot of a sequence with this hash, and later for
    // the sequence kept there, so that Find finds both at hand.
    void AskForSlot(std::uint64_t hash) const { __builtin_prefetch(&m_table[SlotOf(hash)]); }
    void AskForKept(std::uint64_t hash) const
    {
        const Entry& entry = m_table[SlotOf(hash)];
        if (entry.song != kFree)
            __builtin_prefetch(m_bytes.data() + entry.start);
    }

    // The number of the song with this sequence and hash.
    std::uint32_t Find(const OrderSequence& sequence, std::uint64_t hash)
    {
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t slot = SlotOf(hash);; slot = (slot + 1) & m_nMask) {
            const Entry& entry = m_table[slot];
            if (entry.song == kFree)
                return Add(sequence, tag, slot);
            if (entry.tag == tag && entry.size == sequence.Size()
                && std::memcmp(m_bytes.data() + entry.start, sequence.Data(), entry.size) == 0)
                return entry.song;
        }
    }

    // Per song number, the song's rank: its position in catalogue order.
    LargeVector<std::uint32_t> Ranks()
    {
        std::sort(m_songs.begin(), m_songs.end(), [this](const Song& a, const Song& b) {
            if (a.first != b.first)
                return a.first < b.first;
            if (a.second != b.second)
                return a.second < b.second;
            return CompareSequences(m_bytes.data() + a.start, a.size, m_bytes.data() + b.start,
                       b.size)
                < 0;
        });
        LargeVector<std::uint32_t> rankOf(m_songs.size());
        for (std::size_t rank = 0; rank < m_songs.size(); ++rank)
            rankOf[m_songs[rank].song] = static_cast<std::uint32_t>(rank);
        return rankOf;
    }

private:
    static constexpr std::uint32_t kFree = 0xFFFFFFFF;
    struct Entry {
        std::uint64_t start : 48 = 0; // of the kept sequence
        std::uint64_t size : 16 = 0; // a sequence has at most kMaxSize bytes
        std::uint32_t tag = 0; // the upper half of the hash
        std::uint32_t song = kFree;
    };
    struct Song {
        std::uint64_t first; // bytes 0 to 7 of the sequence
        std::uint64_t second; // bytes 8 to 15
        std::uint64_t start;
        std::uint32_t size;
        std::uint32_t song;
    };

    std::size_t SlotOf(std::uint64_t hash) const { return (hash >> 32) & m_nMask; }

    std::uint32_t Add(const OrderSequence& sequence, std::uint32_t tag, std::size_t slot)
    {
        const auto number = static_cast<std::uint32_t>(m_songs.size());
        const std::uint64_t start = m_bytes.size();
        const auto size = static_cast<std::uint32_t>(sequence.Size());
        m_songs.push_back({ sequence.Word(0), sequence.Word(8), start, size, number });
        m_bytes.insert(m_bytes.end(), sequence.Data(), sequence.Data() + size);
        m_table[slot] = { start, size, tag, number };
        // At most half full, so that a lookup probes a slot or two.
        if (2 * m_songs.size() > m_table.size())
            Grow();
        return number;
    }

    void Grow()
    {
        LargeVector<Entry> table(2 * m_table.size());
        const std::size_t mask = table.size() - 1;
        for (const Entry& entry : m_table) {
            if (entry.song == kFree)
                continue;
            std::size_t slot = entry.tag & mask;
            while (table[slot].song != kFree)
                slot = (slot + 1) & mask;
            table[slot] = entry;
        }
        m_table = std::move(table);
        m_nMask = mask;
    }

    static constexpr std::size_t kFirstTableSize = 1024;
    LargeVector<Entry> m_table = LargeVector<Entry>(kFirstTableSize);
    std::size_t m_nMask = kFirstTableSize - 1;
    LargeVector<Song> m_songs;
    LargeVector<char> m_bytes;
};

// How many records ahead of its lookup a record's table slot is asked for,
// and the sequence kept there.
constexpr std::uint32_t kSlotAhead = 16;
constexpr std::uint32_t kKeptAhead = 8;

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

LargeVector<CatalogueSlot> RankedSlots(const RecordStore& records, std::uint32_t count)
{
    // Each record's song number first, then its rank in place of it. The
    // sequences of the records between a lookup and the ones asked for
    // ahead of it wait in a ring.
    LargeVector<CatalogueSlot> slots(count);
    DistinctSongs songs(count);
    constexpr std::uint32_t kRing = 32;
    static_assert(kRing > kSlotAhead && kSlotAhead > kKeptAhead);
    auto ring = std::make_unique<std::array<OrderSequence, kRing>>();
    std::array<std::uint64_t, kRing> hashes {};
    for (std::uint64_t step = 0; step < std::uint64_t { count } + kSlotAhead; ++step) {
        if (step < count) {
            OrderSequence& sequence = (*ring)[step % kRing];
            sequence.Read(records[static_cast<std::uint32_t>(step)]);
            hashes[step % kRing] = sequence.Hash();
            songs.AskForSlot(hashes[step % kRing]);
        }
        if (step >= kKeptAhead && step - kKeptAhead < count)
            songs.AskForKept(hashes[(step - kKeptAhead) % kRing]);
        if (step >= kSlotAhead) {
            const auto index = static_cast<std::uint32_t>(step - kSlotAhead);
            slots[index] = { index, songs.Find((*ring)[index % kRing], hashes[index % kRing]) };
        }
    }
    const LargeVector<std::uint32_t> rankOf = songs.Ranks();
    for (CatalogueSlot& slot : slots)
        slot.rank = rankOf[slot.rank];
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
