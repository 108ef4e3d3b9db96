#include "catalogue/CatalogueOrder.h"

#include "catalogue/CatalogueFile.h"
#include "catalogue/RecordStore.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string_view>
#include <type_traits>
#include <utility>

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
        // The hash reads its last word past the end: zeros there.
        std::memset(m_bytes.data() + m_nSize, 0, kSlack);
    }

    const char* Data() const { return m_bytes.data(); }
    std::size_t Size() const { return m_nSize; }

    // Eight bytes a step, the last step padded with zeros and mixed with the
    // size, starting from seed.
    std::uint64_t Hash(std::uint64_t seed) const
    {
        auto mix = [](std::uint64_t hash, std::uint64_t word) {
            hash = (hash ^ word) * 0x9E3779B97F4A7C15;
            return hash ^ (hash >> 29);
        };
        std::uint64_t hash = seed;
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
    static constexpr std::size_t kSlack = 8;

    void Append(std::string_view text)
    {
        std::memcpy(m_bytes.data() + m_nSize, text.data(), text.size());
        m_nSize += text.size();
    }

    std::array<char, kMaxSize + kSlack> m_bytes;
    std::size_t m_nSize = 0;
};

// The distinct songs of a catalogue, each sequence kept once and numbered
// in order of first sight. Records are looked up in reading order, so their
// texts are read front to back; the table and the kept sequences are reached
// at random, and a lookup can be asked for ahead of time. The hashes start
// from a seed drawn for each catalogue, so that no file can be made to
// crowd the table.
class DistinctSongs {
public:
    std::uint64_t Hash(const OrderSequence& sequence) const { return sequence.Hash(m_nSeed); }

    // Ask for the table slot of a sequence with this hash, and later for
    // the sequence kept there, so that Find finds both at hand.
    void AskForSlot(std::uint64_t hash) const { AskForLine(&m_table[SlotOf(hash)]); }
    void AskForKept(std::uint64_t hash) const
    {
        const Entry& entry = m_table[SlotOf(hash)];
        if (entry.song != kFree) {
            const char* const kept = Kept(entry.place);
            AskForLine(kept);
            AskForLine(kept + entry.size - 1);
        }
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
                && std::memcmp(Kept(entry.place), sequence.Data(), entry.size) == 0)
                return entry.song;
        }
    }

    // Per song number, the song's rank: its position in catalogue order.
    // Ends the lookups and lets the kept sequences go.
    LargeVector<std::uint32_t> Ranks()
    {
        m_table = LargeVector<Entry>();
        // The kept sequences, walked in order of first sight, are the songs.
        LargeVector<Song> songs;
        songs.reserve(m_nSongs);
        for (std::size_t block = 0; block < m_blocks.size(); ++block) {
            const char* kept = m_blocks[block].get();
            const char* const end
                = kept + (block + 1 < m_blocks.size() ? m_blocks[block].size() : m_nUsed);
            while (end - kept >= kSizeBytes) {
                std::uint16_t size;
                std::memcpy(&size, kept, kSizeBytes);
                if (size == 0)
                    break; // the rest of the block was left unused
                kept += kSizeBytes;
                const auto song = static_cast<std::uint32_t>(songs.size());
                songs.push_back({ 0, kept, size, song });
                kept += size;
            }
        }
        SortSongs(songs.data(), songs.data() + songs.size());
        LargeVector<std::uint32_t> rankOf(songs.size());
        for (std::size_t rank = 0; rank < songs.size(); ++rank)
            rankOf[songs[rank].song] = static_cast<std::uint32_t>(rank);
        m_blocks.clear();
        return rankOf;
    }

private:
    static constexpr std::uint32_t kFree = 0xFFFFFFFF;
    // Where a sequence is kept: its block and the offset in the block.
    static constexpr std::uint32_t kBlockBits = 21;
    static constexpr std::size_t kBlockSize = std::size_t { 1 } << kBlockBits;
    // Each kept sequence follows its size.
    static constexpr std::ptrdiff_t kSizeBytes = sizeof(std::uint16_t);
    static_assert(
        OrderSequence::kMaxSize <= 0xFFFF && OrderSequence::kMaxSize + kSizeBytes < kBlockSize);

    struct Entry {
        std::uint64_t place : 48 = 0; // of the kept sequence
        std::uint64_t size : 16 = 0;
        std::uint32_t tag = 0; // the upper half of the hash
        std::uint32_t song = kFree;
    };
    struct Song {
        std::uint64_t word; // eight bytes of the sequence, while sorting
        const char* kept;
        std::uint32_t size;
        std::uint32_t song;
    };

    // Bytes offset to offset + 7 of a kept sequence as a big-endian number,
    // 0 beyond its end.
    static std::uint64_t WordAt(const char* kept, std::size_t size, std::size_t offset)
    {
        std::array<unsigned char, 8> bytes {};
        if (offset < size)
            std::memcpy(bytes.data(), kept + offset, std::min<std::size_t>(8, size - offset));
        std::uint64_t word = 0;
        for (const unsigned char byte : bytes)
            word = word << 8 | byte;
        return word;
    }

    // Sorts the songs on their first eight bytes, then each group that
    // agrees on those on the next eight, and so on: the bytes are read once
    // per song and step, not once per comparison. Kept sequences differ, so
    // every group comes down to one song.
    static void SortSongs(Song* begin, Song* end)
    {
        struct Group {
            Song* begin;
            Song* end;
            std::size_t offset; // the songs agree on their bytes before it
        };
        std::vector<Group> pending { { begin, end, 0 } };
        while (!pending.empty()) {
            const Group group = pending.back();
            pending.pop_back();
            for (Song* song = group.begin; song != group.end; ++song)
                song->word = WordAt(song->kept, song->size, group.offset);
            std::sort(group.begin, group.end,
                [](const Song& a, const Song& b) { return a.word < b.word; });
            for (Song* first = group.begin; first != group.end;) {
                Song* last = first + 1;
                while (last != group.end && last->word == first->word)
                    ++last;
                if (last - first > 1 && group.offset < OrderSequence::kMaxSize)
                    pending.push_back({ first, last, group.offset + 8 });
                first = last;
            }
        }
    }

    std::size_t SlotOf(std::uint64_t hash) const { return (hash >> 32) & m_nMask; }
    const char* Kept(std::uint64_t place) const
    {
        return m_blocks[place >> kBlockBits].get() + (place & (kBlockSize - 1));
    }

    std::uint32_t Add(const OrderSequence& sequence, std::uint32_t tag, std::size_t slot)
    {
        const auto size = static_cast<std::uint16_t>(sequence.Size());
        if (m_blocks.empty() || m_nUsed + kSizeBytes + size > kBlockSize) {
            if (!m_blocks.empty() && kBlockSize - m_nUsed >= kSizeBytes)
                std::memset(m_blocks.back().get() + m_nUsed, 0, kSizeBytes);
            m_blocks.emplace_back(kBlockSize);
            m_nUsed = 0;
        }
        char* const kept = m_blocks.back().get() + m_nUsed;
        std::memcpy(kept, &size, kSizeBytes);
        std::memcpy(kept + kSizeBytes, sequence.Data(), size);
        const std::uint64_t place = (m_blocks.size() - 1) << kBlockBits | (m_nUsed + kSizeBytes);
        m_nUsed += kSizeBytes + size;

        const std::uint32_t number = m_nSongs++;
        m_table[slot] = { place, size, tag, number };
        // At most half full, so that a lookup probes a slot or two.
        if (2 * std::size_t { m_nSongs } > m_table.size())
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

    static std::uint64_t DrawSeed()
    {
        std::random_device device;
        return std::uint64_t { device() } << 32 | device();
    }

    const std::uint64_t m_nSeed = DrawSeed();
    static constexpr std::size_t kFirstTableSize = 1024;
    LargeVector<Entry> m_table = LargeVector<Entry>(kFirstTableSize);
    std::size_t m_nMask = kFirstTableSize - 1;
    std::uint32_t m_nSongs = 0;
    std::vector<LargeBuffer> m_blocks; // of kept sequences
    std::size_t m_nUsed = 0; // in the last block
};

// How many records ahead of its lookup a record's table slot is asked for,
// and the sequence kept there.
constexpr std::uint32_t kSlotAhead = 16;
constexpr std::uint32_t kKeptAhead = 8;

} // namespace

// The sequences of the records between a lookup and the ones asked for
// ahead of it wait in a ring.
struct CatalogueRanker::State {
    static constexpr std::uint32_t kRing = 32;
    static_assert(kRing > kSlotAhead && kSlotAhead > kKeptAhead);

    DistinctSongs songs;
    std::array<OrderSequence, kRing> ring;
    std::array<std::uint64_t, kRing> hashes {};
    std::uint64_t added = 0; // records
    LargeVector<std::uint32_t> songOf; // per record whose lookup is done

    void Ask(std::uint64_t step)
    {
        if (step >= kKeptAhead && step - kKeptAhead < added)
            songs.AskForKept(hashes[(step - kKeptAhead) % kRing]);
    }

    void Look(std::uint64_t step)
    {
        if (step >= kSlotAhead && step - kSlotAhead < added) {
            const std::uint64_t index = step - kSlotAhead;
            songOf.push_back(songs.Find(ring[index % kRing], hashes[index % kRing]));
        }
    }
};

CatalogueRanker::CatalogueRanker()
    : m_pState(std::make_unique<State>())
{
}

CatalogueRanker::~CatalogueRanker() = default;

void CatalogueRanker::Add(const CSongData& song)
{
    State& state = *m_pState;
    const std::uint64_t step = state.added++;
    OrderSequence& sequence = state.ring[step % State::kRing];
    sequence.Read(song);
    state.hashes[step % State::kRing] = state.songs.Hash(sequence);
    state.songs.AskForSlot(state.hashes[step % State::kRing]);
    state.Ask(step);
    state.Look(step);
}

LargeVector<CatalogueSlot> CatalogueRanker::Slots()
{
    State& state = *m_pState;
    for (std::uint64_t step = state.added; step < state.added + kSlotAhead; ++step) {
        state.Ask(step);
        state.Look(step);
    }
    // Each record's song number, then its rank.
    const LargeVector<std::uint32_t> rankOf = state.songs.Ranks();
    LargeVector<CatalogueSlot> slots(state.songOf.size());
    for (std::size_t index = 0; index < slots.size(); ++index)
        slots[index] = { static_cast<std::uint32_t>(index), rankOf[state.songOf[index]] };
    return slots;
}

namespace {

// The heap step, done another way with the same result: the hole left by
// the moving slot first runs down to a leaf, always to the child the step
// would pick, and the slot then climbs back above every slot of that path
// that sorts with or before it. Along the path ranks never rise, so it stops
// exactly where the step would have, but the way down needs no test that
// depends on the moving slot, and the way back is short: a slot taken from
// the end of the heap belongs near the bottom.
void SiftDownFromLeaf(CatalogueSlot* slots, std::size_t k, std::size_t n)
{
    CatalogueSlot* const p = slots - 1; // p[position]
    const CatalogueSlot moving = p[k];
    std::size_t hole = k;
    std::size_t c = 2 * k;
    for (; c < n; c *= 2) {
        // The grandchildren of both children, two levels ahead.
        if (4 * c + 7 <= n) {
            AskForLine(&p[4 * c]);
            AskForLine(&p[4 * c + 7]);
        }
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
    // A run of equal songs makes one list of numbers, which passes from
    // record to record along the run.
    std::size_t runs = 0;
    for (std::size_t k = 1; k < n; ++k)
        runs += slots[k - 1].rank == slots[k].rank
            && (k == 1 || slots[k - 2].rank != slots[k - 1].rank);
    records.ReserveMerged(runs);

    // Records lie in reading order, scattered across memory in catalogue
    // order: each is asked for some slots ahead.
    constexpr std::size_t kAhead = 8;
    for (std::size_t k = 1; k < n; ++k) {
        if (k + kAhead < n && slots[k + kAhead].record != CatalogueSlot::kEmpty)
            AskForLine(&records[slots[k + kAhead].record]);
        CatalogueSlot& earlier = slots[k - 1];
        const CatalogueSlot& later = slots[k];
        if (earlier.rank != later.rank)
            continue;
        records.TakeNumbers(earlier.record, later.record);
        earlier.record = CatalogueSlot::kEmpty;
    }
}
