#include "catalogue/CatalogueOrder.h"

#include "catalogue/CatalogueFile.h"
#include "catalogue/RecordStore.h"
#include "catalogue/StopRequest.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string_view>
#include <utility>

namespace {

// A song's order bytes with its category rank put in after the sort key's
// NUL (and that NUL too where the line has no category): at most two bytes
// longer than a piece.
constexpr std::size_t kMaxRankedSize = CatalogueFileReader::kMaxPiece + 2;

// Up to eight bytes as a big-endian number, zeros after them.
std::uint64_t BigEndianWord(const char* bytes, std::size_t count)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, std::min<std::size_t>(count, 8));
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap64(word);
    return word;
}

// Eight bytes a step, the last step padded with zeros and mixed with the
// size, starting from seed.
std::uint64_t HashBytes(std::string_view bytes, std::uint64_t seed)
{
    auto mix = [](std::uint64_t hash, std::uint64_t word) {
        hash = (hash ^ word) * 0x9E3779B97F4A7C15;
        return hash ^ (hash >> 29);
    };
    std::uint64_t hash = seed;
    std::size_t offset = 0;
    for (; offset + 8 <= bytes.size(); offset += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + offset, sizeof word);
        hash = mix(hash, word);
    }
    // The last bytes in loads of four, two and one, not a call to memcpy.
    std::uint64_t tail = 0;
    const char* rest = bytes.data() + offset;
    const std::size_t left = bytes.size() - offset;
    unsigned shift = 0;
    if (left & 4) {
        std::uint32_t part;
        std::memcpy(&part, rest, sizeof part);
        tail = part;
        rest += sizeof part;
        shift = 32;
    }
    if (left & 2) {
        std::uint16_t part;
        std::memcpy(&part, rest, sizeof part);
        tail |= std::uint64_t { part } << shift;
        rest += sizeof part;
        shift += 16;
    }
    if (left & 1)
        tail |= std::uint64_t { static_cast<unsigned char>(*rest) } << shift;
    return mix(mix(hash, tail), bytes.size());
}

// The distinct songs of a catalogue, numbered in order of first sight, each
// found again through the order bytes of its first record, which stay in
// that record's line. Records are looked up in reading order, so their
// lines are read front to back; the table and the first lines are reached
// at random, and a lookup can be asked for ahead of time. The hashes start
// from a seed drawn for each catalogue, so that no file can be made to
// crowd the table.
class DistinctSongs {
public:
    // The bits of a place that hold the offset within a file text: far more
    // than a file that fits in memory needs. The rest tell the file, of at
    // most eight.
    static constexpr unsigned kOffsetBits = 45;

    void BeginFile(const char* text) { m_files.push_back(text); }
    // Where bytes of the file text begun last lie.
    std::uint64_t PlaceOf(const char* bytes) const
    {
        return std::uint64_t { m_files.size() - 1 } << kOffsetBits
            | static_cast<std::uint64_t>(bytes - m_files.back());
    }
    std::uint64_t Hash(std::string_view order) const { return HashBytes(order, m_nSeed); }

    // Ask for the table slot of order bytes with this hash, and later for
    // the first line of the song found there, so that Find finds both at
    // hand.
    void AskForSlot(std::uint64_t hash) const { AskForLine(&m_table[SlotOf(hash)]); }
    void AskForKept(std::uint64_t hash) const
    {
        // The entry with the same tag, most often in the slot itself or the
        // next few, which share its cache line.
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t slot = SlotOf(hash), probes = 0; probes < kProbesAsked;
             slot = (slot + 1) & m_nMask, ++probes) {
            const Entry& entry = m_table[slot];
            if (entry.song == kFree)
                return;
            if (entry.tag == tag) {
                const char* const kept = Kept(entry.place);
                AskForLine(kept);
                if ((reinterpret_cast<std::uintptr_t>(kept) & 63) + entry.size > 64)
                    AskForLine(kept + entry.size - 1);
                return;
            }
        }
    }

    // A record as the lookup sees it: its order bytes, where they lie, their
    // hash, and the size of its sort key.
    struct Sighting {
        std::string_view order;
        std::uint64_t place = 0;
        std::uint64_t hash = 0;
        std::size_t keySize = 0;
    };

    // The number of the song of this record.
    std::uint32_t Find(const Sighting& record)
    {
        const auto tag = static_cast<std::uint32_t>(record.hash >> 32);
        for (std::size_t slot = SlotOf(record.hash);; slot = (slot + 1) & m_nMask) {
            const Entry& entry = m_table[slot];
            if (entry.song == kFree)
                return Add(record, tag, slot);
            if (entry.tag == tag && entry.size == record.order.size()
                && std::memcmp(Kept(entry.place), record.order.data(), entry.size) == 0)
                return entry.song;
        }
    }

    // Per song number, the song's rank: its position in catalogue order.
    // Ends the lookups. Empty when stop is set before the end.
    LargeVector<std::uint32_t> Ranks(const std::atomic<bool>* stop)
    {
        m_table = LargeVector<Entry>();
        // The songs in one piece for the sort, their blocks let go as they
        // are copied.
        LargeVector<Song> songs;
        songs.reserve(m_songs.size());
        for (std::size_t song = 0; song < m_songs.size(); ++song) {
            if (song % kStopCheckSteps == 0 && StopRequested(stop))
                return {};
            songs.push_back(m_songs[song]);
            if ((song + 1) % decltype(m_songs)::kBlockSize == 0)
                m_songs.ReleaseBefore(song + 1);
        }
        m_songs = {};
        if (!SortSongs(songs.data(), songs.data() + songs.size(), stop))
            return {};
        LargeVector<std::uint32_t> rankOf(songs.size());
        for (std::size_t rank = 0; rank < songs.size(); ++rank)
            rankOf[songs[rank].song] = static_cast<std::uint32_t>(rank);
        return rankOf;
    }

private:
    static constexpr std::uint32_t kFree = 0xFFFFFFFF;
    static constexpr std::size_t kProbesAsked = 4;

    struct Entry {
        std::uint64_t place : 48 = 0; // of the first record's order bytes
        std::uint64_t size : 16 = 0;
        std::uint32_t tag = 0; // the upper half of the hash
        std::uint32_t song = kFree;
    };
    // A distinct song while sorting: its order bytes read with the category
    // rank after the sort key and its NUL, which makes comparing them byte
    // by byte, shorter first, the order of CompareSongs.
    struct Song {
        std::uint64_t word; // eight of those bytes, while sorting
        const char* order;
        std::uint32_t song;
        std::uint32_t size : 11; // of the order bytes
        std::uint32_t keySize : 11;
        std::uint32_t rank : 2;
    };

    // Bytes offset to offset + 7 of a song's ranked order bytes (sort key,
    // NUL, rank, then category and song title as in the order bytes) as a
    // big-endian number, 0 beyond their end.
    static std::uint64_t WordAt(const Song& song, std::size_t offset)
    {
        const std::size_t key = song.keySize;
        if (offset + 8 <= key)
            return BigEndianWord(song.order + offset, 8);
        // The order bytes after the sort key's NUL.
        const std::size_t restSize = song.size > key ? song.size - key - 1 : 0;
        if (offset >= key + 2) {
            const std::size_t from = offset - key - 2;
            return from < restSize ? BigEndianWord(song.order + key + 1 + from, restSize - from)
                                   : 0;
        }
        std::array<char, 16> bytes {};
        std::size_t used = 0;
        if (offset < key) {
            used = key - offset;
            std::memcpy(bytes.data(), song.order + offset, used);
        }
        if (offset <= key)
            bytes[used++] = 0;
        bytes[used++] = static_cast<char>(song.rank);
        if (restSize != 0)
            std::memcpy(
                bytes.data() + used, song.order + key + 1, std::min(restSize, bytes.size() - used));
        return BigEndianWord(bytes.data(), 8);
    }

    // Sorts the songs on their first eight bytes, then each group that
    // agrees on those on the next eight, and so on: the bytes are read once
    // per song and step, not once per comparison. Distinct songs differ, so
    // every group comes down to one song. False when stop is set before the
    // end.
    static bool SortSongs(Song* begin, Song* end, const std::atomic<bool>* stop)
    {
        struct Group {
            Song* begin;
            Song* end;
            std::size_t offset; // the songs agree on their bytes before it
        };
        std::vector<Group> pending { { begin, end, 0 } };
        std::size_t steps = 0;
        while (!pending.empty()) {
            const Group group = pending.back();
            pending.pop_back();
            constexpr std::ptrdiff_t kAhead = 8;
            for (Song* song = group.begin; song != group.end; ++song) {
                if (++steps % kStopCheckSteps == 0 && StopRequested(stop))
                    return false;
                if (group.end - song > kAhead)
                    AskForLine(song[kAhead].order
                        + std::min<std::size_t>(group.offset, song[kAhead].size));
                song->word = WordAt(*song, group.offset);
            }
            std::sort(group.begin, group.end,
                [](const Song& a, const Song& b) { return a.word < b.word; });
            for (Song* first = group.begin; first != group.end;) {
                Song* last = first + 1;
                while (last != group.end && last->word == first->word)
                    ++last;
                if (last - first > 1 && group.offset < kMaxRankedSize)
                    pending.push_back({ first, last, group.offset + 8 });
                first = last;
            }
        }
        return true;
    }

    std::size_t SlotOf(std::uint64_t hash) const { return (hash >> 32) & m_nMask; }
    const char* Kept(std::uint64_t place) const
    {
        return m_files[place >> kOffsetBits] + (place & ((std::uint64_t { 1 } << kOffsetBits) - 1));
    }

    std::uint32_t Add(const Sighting& record, std::uint32_t tag, std::size_t slot)
    {
        const auto number = static_cast<std::uint32_t>(m_songs.size());
        const auto size = static_cast<std::uint16_t>(record.order.size());
        m_table[slot] = { record.place, size, tag, number };
        // What the sort needs of the song is at hand now, with the line: the
        // category's rank from its first two bytes, after the sort key's NUL.
        std::string_view category
            = record.order.substr(std::min(record.keySize + 1, record.order.size()));
        category = category.substr(0, std::min(category.find('\0'), std::size_t { 2 }));
        m_songs.push_back(
            { 0, record.order.data(), number, size, static_cast<std::uint32_t>(record.keySize),
                static_cast<std::uint32_t>(CategoryRank(category)) });
        // At most three quarters full: a lookup probes a few neighbouring
        // slots, mostly within one cache line, and the table costs less than
        // a tenth of the memory of a catalogue of shared songs.
        if (4 * m_songs.size() > 3 * m_table.size())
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
    static constexpr std::size_t kFirstTableSize = 256;
    LargeVector<Entry> m_table = LargeVector<Entry>(kFirstTableSize);
    std::size_t m_nMask = kFirstTableSize - 1;
    // 2^19 songs of 24 bytes fill six huge pages.
    BlockArray<Song, 19> m_songs; // by song number
    std::vector<const char*> m_files;
};

// How many records ahead of its lookup a record's table slot is asked for,
// and the first line of the song kept there.
constexpr std::uint32_t kSlotAhead = 16;
constexpr std::uint32_t kKeptAhead = 8;

} // namespace

// The order bytes of the records between a lookup and the ones asked for
// ahead of it wait in a ring.
struct CatalogueRanker::State {
    static constexpr std::uint32_t kRing = 32;
    static_assert(kRing > kSlotAhead && kSlotAhead > kKeptAhead);
    DistinctSongs songs;
    std::array<DistinctSongs::Sighting, kRing> ring;
    std::uint64_t added = 0; // records
    BlockArray<std::uint32_t, 19> songOf; // per record whose lookup is done

    void Ask(std::uint64_t step)
    {
        if (step >= kKeptAhead && step - kKeptAhead < added)
            songs.AskForKept(ring[(step - kKeptAhead) % kRing].hash);
    }

    void Look(std::uint64_t step)
    {
        if (step >= kSlotAhead && step - kSlotAhead < added) {
            songOf.push_back(songs.Find(ring[(step - kSlotAhead) % kRing]));
        }
    }
};

CatalogueRanker::CatalogueRanker()
    : m_pState(std::make_unique<State>())
{
}

CatalogueRanker::~CatalogueRanker() = default;

void CatalogueRanker::BeginFile(const char* text)
{
    m_pState->songs.BeginFile(text);
}

void CatalogueRanker::Add(const CSongData& song)
{
    State& state = *m_pState;
    const std::uint64_t step = state.added++;
    DistinctSongs::Sighting& record = state.ring[step % State::kRing];
    record.order = song.OrderBytes();
    record.place = state.songs.PlaceOf(record.order.data());
    record.hash = state.songs.Hash(record.order);
    record.keySize = static_cast<std::uint16_t>(song.Text(0).size());
    state.songs.AskForSlot(record.hash);
    state.Ask(step);
    state.Look(step);
}

LargeVector<CatalogueSlot> CatalogueRanker::Slots(const std::atomic<bool>* stop)
{
    State& state = *m_pState;
    for (std::uint64_t step = state.added; step < state.added + kSlotAhead; ++step) {
        state.Ask(step);
        state.Look(step);
    }
    // Each record's song number, then its rank; the song numbers go as the
    // slots come, so that the two are never both whole.
    const LargeVector<std::uint32_t> rankOf = state.songs.Ranks(stop);
    LargeVector<CatalogueSlot> slots;
    if (StopRequested(stop))
        return slots;
    slots.reserve(state.songOf.size());
    for (std::size_t index = 0; index < state.songOf.size(); ++index) {
        if (index % kStopCheckSteps == 0 && StopRequested(stop))
            return slots;
        slots.push_back({ static_cast<std::uint32_t>(index), rankOf[state.songOf[index]] });
        if ((index + 1) % decltype(state.songOf)::kBlockSize == 0)
            state.songOf.ReleaseBefore(index + 1);
    }
    state.songOf = {};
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

void HeapSort(CatalogueSlot* slots, std::size_t n, const std::atomic<bool>* stop)
{
    for (std::size_t k = n / 2; k >= 1; --k) {
        if (k % kStopCheckSteps == 0 && StopRequested(stop))
            return;
        SiftDownFromLeaf(slots, k, n);
    }
    for (std::size_t m = n; m >= 2; --m) {
        if (m % kStopCheckSteps == 0 && StopRequested(stop))
            return;
        std::swap(slots[0], slots[m - 1]);
        SiftDownFromLeaf(slots, 1, m - 1);
    }
}

void MergeEqualNeighbours(
    CatalogueSlot* slots, std::size_t n, RecordStore& records, const std::atomic<bool>* stop)
{
    // Records lie in reading order, scattered across memory in catalogue
    // order: each is asked for some slots ahead.
    constexpr std::size_t kAhead = 8;
    std::size_t first = 0;
    for (std::size_t k = 1; k <= n; ++k) {
        if (k % kStopCheckSteps == 0 && StopRequested(stop))
            return;
        if (k + kAhead < n)
            AskForLine(&records[slots[k + kAhead].record]);
        if (k < n && slots[k].rank == slots[first].rank)
            continue;
        if (k - 1 > first)
            records.MergeRun(
                slots, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(k - 1));
        first = k;
    }
}
