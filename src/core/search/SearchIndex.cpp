#include "search/SearchIndex.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <thread>

#include "catalogue/Catalogue.h"
#include "catalogue/LargeArray.h"
#include "catalogue/StopRequest.h"
#include "search/Fold.h"
#include "search/SearchQuery.h"

namespace {

constexpr char kTextTag = 0x01;
constexpr char kNumberTag = 0x10; // + maker
// How often a long walk looks at the stop flag.
constexpr std::size_t kStopCheckInterval = 1024;
// How many slots ahead the build asks for a record.
constexpr int kRecordsAhead = 16;
// Rows among which a scan is cheaper than looking at each row on its own:
// one in this many slots of their stretch.
constexpr std::size_t kDenseRows = 8;
// Every how many bytes the index is sampled for the frequency of each byte.
constexpr std::size_t kFrequencySample = 16;

struct FreeDeleter {
    void operator()(char* data) const noexcept { std::free(data); }
};

// A block that grows with realloc: a large block is moved by remapping its
// pages, never copied through a second one of twice the size.
class GrowingBlock {
public:
    char* Data() const { return m_pData.get(); }
    std::size_t Size() const { return m_nSize; }
    std::size_t Capacity() const { return m_nCapacity; }

    // Room for at least more bytes after Size(); false when memory ran out.
    bool Reserve(std::size_t more)
    {
        if (m_nSize + more <= m_nCapacity)
            return true;
        const std::size_t capacity = std::max(m_nSize + more, m_nCapacity + m_nCapacity / 2);
        return Resize(capacity);
    }
    char* End() const { return m_pData.get() + m_nSize; }
    void SetEnd(char* end) { m_nSize = static_cast<std::size_t>(end - m_pData.get()); }
    void ShrinkToFit() { Resize(m_nSize); }

private:
    bool Resize(std::size_t capacity)
    {
        void* data = std::realloc(m_pData.get(), std::max<std::size_t>(capacity, 1));
        if (data == nullptr)
            return false;
        (void)m_pData.release();
        m_pData.reset(static_cast<char*>(data));
        // The pages not yet written become huge pages: a few dozen faults
        // for the whole index instead of thousands.
        if (capacity > m_nCapacity && capacity >= kHugePageSize)
            AdviseHugePages(data, capacity);
        m_nCapacity = capacity;
        return true;
    }

    std::unique_ptr<char, FreeDeleter> m_pData;
    std::size_t m_nSize = 0;
    std::size_t m_nCapacity = 0;
};

} // namespace

struct SearchIndex::Storage {
    GrowingBlock text;
    std::vector<std::uint32_t> starts; // per slot, and the end
    // How often each byte value occurs: a word is looked for by its rarest
    // byte.
    std::array<std::uint32_t, 256> frequency {};

    std::string_view Row(std::size_t slot) const
    {
        return { text.Data() + starts[slot], starts[slot + 1] - starts[slot] };
    }
};

namespace {

// A word and the byte of it that is looked for first.
struct Needle {
    std::string_view word;
    std::size_t rare = 0; // position in word

    Needle(std::string_view w, const std::array<std::uint32_t, 256>& frequency)
        : word(w)
    {
        for (std::size_t i = 1; i < w.size(); ++i) {
            if (frequency[static_cast<unsigned char>(w[i])]
                < frequency[static_cast<unsigned char>(w[rare])])
                rare = i;
        }
    }

    // The first place in [from, end) where word starts, or null. from must
    // not lie before the start of the row it is in.
    const char* Find(const char* from, const char* end) const
    {
        if (static_cast<std::size_t>(end - from) < word.size())
            return nullptr;
        const char* p = from + rare;
        const char* last = end - (word.size() - rare); // last place of the rare byte
        const char rareByte = word[rare];
        while (p <= last) {
            p = static_cast<const char*>(
                std::memchr(p, rareByte, static_cast<std::size_t>(last - p) + 1));
            if (p == nullptr)
                return nullptr;
            const char* start = p - rare;
            if (std::memcmp(start, word.data(), word.size()) == 0)
                return start;
            ++p;
        }
        return nullptr;
    }
};

// Whether a word found at p lies in a text that counts: one of the record's
// texts, or the number of a maker of makers. The tag of the text is the
// nearest byte below 0x20 before p.
bool CountsAt(const char* p, MakerSet makers)
{
    const char* tag = p - 1;
    while (static_cast<unsigned char>(*tag) >= 0x20)
        --tag;
    if (*tag == kTextTag)
        return true;
    const int maker = *tag - kNumberTag;
    return maker >= 0 && maker < CSongData::kMakerCount && (makers & (1u << maker)) != 0;
}

bool RowHas(std::string_view row, const Needle& needle, MakerSet makers)
{
    const char* end = row.data() + row.size();
    for (const char* p = row.data(); (p = needle.Find(p, end)) != nullptr; ++p) {
        if (CountsAt(p, makers))
            return true;
    }
    return false;
}

} // namespace

SearchIndex::SearchIndex() = default;
SearchIndex::~SearchIndex() = default;
SearchIndex::SearchIndex(SearchIndex&&) noexcept = default;
SearchIndex& SearchIndex::operator=(SearchIndex&&) noexcept = default;

namespace {

// The folded texts of a stretch of slots, with where each slot starts
// within them.
struct IndexPart {
    GrowingBlock text;
    std::vector<std::uint32_t> starts;
};

bool FoldSlots(
    const Catalogue& catalogue, int first, int last, IndexPart& part, const std::atomic<bool>* stop)
{
    const SearchFold::Table& table = SearchFold::Table::Instance();
    part.starts.resize(static_cast<std::size_t>(last - first));
    // A first guess at the size: folded Japanese takes about one and a half
    // times its Shift-JIS bytes.
    if (!part.text.Reserve(static_cast<std::size_t>(last - first) * 64))
        return false;

    std::string withoutHyphens;
    std::array<std::string_view, 4> shown;
    CSongData::Numbers numbers;
    const auto append = [&](char tag, std::string_view sjis) {
        if (!part.text.Reserve(1 + sjis.size() * table.MaxExpansion() + table.kSlack))
            return false;
        char* out = part.text.End();
        *out++ = tag;
        part.text.SetEnd(table.Fold(sjis, out));
        return true;
    };

    for (int slot = first; slot < last; ++slot) {
        if (slot % kStopCheckInterval == 0 && StopRequested(stop))
            return false;
        if (part.text.Size() > std::numeric_limits<std::uint32_t>::max() / 2)
            return false;
        part.starts[static_cast<std::size_t>(slot - first)]
            = static_cast<std::uint32_t>(part.text.Size());
        // Records and their lines lie scattered: each is asked for ahead of
        // its turn, the record first, its line once the record is there.
        // A merged song's numbers lie in the records named by the empty
        // slots just before it, which are asked for the same way.
        if (const CSongData* ahead = catalogue.RecordTouchedAt(slot + kRecordsAhead))
            AskForLine(ahead);
        if (const CSongData* ahead = catalogue.RecordTouchedAt(slot + kRecordsAhead / 2)) {
            const char* line = ahead->Text(0).data();
            AskForLine(line);
            // The number ends the rearranged line, often in the next cache
            // line; asking never faults, wherever that lies.
            AskForLine(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(line) + 64));
        }
        const CSongData* song = catalogue.At(slot);
        if (song == nullptr)
            continue;
        // The shown texts lie in catalogue order, the rest in the records.
        catalogue.ShownTexts(slot, shown);
        bool ok = append(kTextTag, song->Text(0));
        for (const std::string_view text : shown)
            ok = ok && append(kTextTag, text);
        const std::uint8_t numbered = catalogue.MakerMask(slot);
        song->GetNumbers(numbers);
        for (int maker = 0; maker < CSongData::kMakerCount; ++maker) {
            if ((numbered & (1u << maker)) == 0)
                continue;
            const std::string_view number = numbers[static_cast<std::size_t>(maker)];
            if (number.empty())
                continue;
            const char tag = static_cast<char>(kNumberTag + maker);
            ok = ok && append(tag, number);
            if (number.find('-') != std::string_view::npos) {
                withoutHyphens.assign(number);
                std::erase(withoutHyphens, '-');
                ok = ok && append(tag, withoutHyphens);
            }
        }
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

bool SearchIndex::Build(const Catalogue& catalogue, const std::atomic<bool>* stop)
{
    m_pStorage.reset();
    SearchFold::Table::Instance();
    const int slots = catalogue.SlotCount();
    // The two halves of the catalogue are folded side by side, one of them
    // on a thread of its own, and then joined.
    const int half = slots / 2;
    IndexPart first;
    IndexPart second;
    bool secondDone = false;
    std::thread other([&] { secondDone = FoldSlots(catalogue, half, slots, second, stop); });
    const bool firstDone = FoldSlots(catalogue, 0, half, first, stop);
    other.join();
    if (!firstDone || !secondDone)
        return false;

    auto storage = std::make_unique<Storage>();
    const std::size_t firstSize = first.text.Size();
    const std::size_t secondSize = second.text.Size();
    storage->text = std::move(first.text);
    if (!storage->text.Reserve(secondSize))
        return false;
    if (secondSize > 0)
        std::memcpy(storage->text.End(), second.text.Data(), secondSize);
    storage->text.SetEnd(storage->text.End() + secondSize);
    storage->text.ShrinkToFit();
    storage->starts = std::move(first.starts);
    storage->starts.reserve(static_cast<std::size_t>(slots) + 1);
    for (const std::uint32_t start : second.starts)
        storage->starts.push_back(static_cast<std::uint32_t>(firstSize + start));
    storage->starts.push_back(static_cast<std::uint32_t>(firstSize + secondSize));

    const char* text = storage->text.Data();
    for (std::size_t i = 0; i < storage->text.Size(); i += kFrequencySample)
        ++storage->frequency[static_cast<unsigned char>(text[i])];
    m_pStorage = std::move(storage);
    return true;
}

int SearchIndex::SlotCount() const
{
    return m_pStorage ? static_cast<int>(m_pStorage->starts.size()) - 1 : 0;
}

std::size_t SearchIndex::MemoryBytes() const
{
    if (!m_pStorage)
        return 0;
    return m_pStorage->text.Capacity() + m_pStorage->starts.capacity() * sizeof(std::uint32_t);
}

bool SearchIndex::Matches(int index, const SearchQuery& query, MakerSet makers) const
{
    if (query.IsEmpty())
        return true;
    if (query.MatchesNothing() || index < 0 || index >= SlotCount())
        return false;
    const std::string_view row = m_pStorage->Row(static_cast<std::size_t>(index));
    return query.MatchedBy([&](std::string_view form) {
        return RowHas(row, Needle(form, m_pStorage->frequency), makers);
    });
}

bool SearchIndex::Filter(const SearchQuery& query, MakerSet makers,
    std::span<const std::int32_t> rows, std::vector<std::int32_t>& out,
    const std::atomic<bool>* stop) const
{
    out.clear();
    if (query.IsEmpty()) {
        out.assign(rows.begin(), rows.end());
        return true;
    }
    const int slots = SlotCount();
    if (query.MatchesNothing() || rows.empty() || slots == 0)
        return true;
    const Storage& storage = *m_pStorage;
    // Rows outside the catalogue or out of order are left out.
    std::vector<std::int32_t> checked;
    if (std::adjacent_find(rows.begin(), rows.end(), std::greater_equal<>()) != rows.end()
        || rows.front() < 0 || rows.back() >= slots) {
        for (const std::int32_t row : rows) {
            if (row >= 0 && row < slots)
                checked.push_back(row);
        }
        std::sort(checked.begin(), checked.end());
        checked.erase(std::unique(checked.begin(), checked.end()), checked.end());
        rows = checked;
        if (rows.empty())
            return true;
    }
    const char* text = storage.text.Data();
    const auto startOf = [&](std::int32_t slot) { return storage.starts[std::size_t(slot)]; };
    const auto endOf = [&](std::int32_t slot) { return storage.starts[std::size_t(slot) + 1]; };

    // Rows that lie close together: one scan through their whole stretch,
    // where a find in a row that is not among them skips ahead to the next
    // that is.
    const auto scan = [&](const Needle& needle, std::span<const std::int32_t> from,
                          std::vector<std::int32_t>& kept) {
        const char* end = text + endOf(from.back());
        std::size_t next = 0; // the first row not yet decided
        std::size_t steps = 0;
        while (next < from.size()) {
            if (++steps % kStopCheckInterval == 0 && StopRequested(stop))
                return false;
            const char* found = needle.Find(text + startOf(from[next]), end);
            if (found == nullptr)
                break;
            const auto offset = static_cast<std::uint32_t>(found - text);
            if (offset >= endOf(from[next])) {
                // On to the first row that does not end before the find.
                next = static_cast<std::size_t>(
                    std::upper_bound(from.begin() + std::ptrdiff_t(next), from.end(), offset,
                        [&](std::uint32_t at, std::int32_t slot) { return at < endOf(slot); })
                    - from.begin());
                if (next >= from.size())
                    break;
                if (offset < startOf(from[next]))
                    continue; // the find lies in a row that is not among them
            }
            // A find in another maker's number: the rest of the row may
            // still hold the word where it counts.
            const char* rowEnd = text + endOf(from[next]);
            if (CountsAt(found, makers)
                || RowHas(
                    { found + 1, static_cast<std::size_t>(rowEnd - found - 1) }, needle, makers))
                kept.push_back(from[next]);
            ++next;
        }
        return true;
    };
    // Rows far apart: each on its own.
    const auto check = [&](const Needle& needle, std::span<const std::int32_t> from,
                           std::vector<std::int32_t>& kept) {
        for (std::size_t i = 0; i < from.size(); ++i) {
            if (i % kStopCheckInterval == 0 && StopRequested(stop))
                return false;
            if (RowHas(storage.Row(std::size_t(from[i])), needle, makers))
                kept.push_back(from[i]);
        }
        return true;
    };

    // The longest word first; each further word among the rows left. A
    // word keeps the rows that hold any of its forms.
    std::vector<std::int32_t> left;
    std::vector<std::int32_t> ofForm;
    std::vector<std::int32_t> joined;
    for (std::size_t word = 0; word < query.Words().size(); ++word) {
        const std::span<const std::int32_t> from
            = word == 0 ? rows : std::span<const std::int32_t>(out);
        if (from.empty())
            break;
        // Close together: at least one row in kDenseRows of the slots they
        // span.
        const auto span = static_cast<std::size_t>(from.back() - from.front()) + 1;
        const bool dense = from.size() * kDenseRows >= span;
        left.clear();
        for (const std::string& form : query.Forms(word)) {
            const Needle needle(form, storage.frequency);
            ofForm.clear();
            if (!(dense ? scan(needle, from, ofForm) : check(needle, from, ofForm)))
                return false;
            if (left.empty()) {
                left.swap(ofForm);
                continue;
            }
            joined.clear();
            std::set_union(
                left.begin(), left.end(), ofForm.begin(), ofForm.end(), std::back_inserter(joined));
            left.swap(joined);
        }
        out.swap(left);
    }
    return true;
}
