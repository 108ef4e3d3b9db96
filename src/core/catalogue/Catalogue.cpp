#include "catalogue/Catalogue.h"

#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueOrder.h"
#include "catalogue/StopRequest.h"
#include "text/Feedback.h"
#include "text/StatusFormat.h"
#include "text/StringTable.h"

namespace {

// Catalogue indexes are ints; lines beyond this many are not read.
constexpr std::uint32_t kMaxRecords = std::numeric_limits<int>::max();

// The loading text is shown for every 17th record.
constexpr int kLoadingTextInterval = 17;

// The shown texts of the records, appended in catalogue order: per record the
// lengths of work title, category, song title and singer, two bytes each,
// then the four texts. A record's texts never straddle two blocks; where a
// record starts is its block number and offset in one 32-bit value.
class ShownTextBlocks {
public:
    static constexpr int kColumnCount = 4;
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    // Where the record's texts start; kNone once the positions have run out,
    // and the texts are then read from the record itself.
    std::uint32_t Append(const CSongData& song)
    {
        std::array<std::string_view, kColumnCount> texts;
        std::size_t size = kHeaderSize;
        for (int column = 0; column < kColumnCount; ++column) {
            texts[static_cast<std::size_t>(column)] = song.Text(column + 1);
            size += texts[static_cast<std::size_t>(column)].size();
        }
        if (m_nUsed + size > kBlockSize) {
            if (m_blocks.size() >= kMaxBlocks)
                return kNone;
            m_blocks.emplace_back(kBlockSize);
            m_nUsed = 0;
        }
        const auto start
            = static_cast<std::uint32_t>(((m_blocks.size() - 1) << kBlockBits) | m_nUsed);
        char* out = m_blocks.back().get() + m_nUsed;
        for (const std::string_view text : texts) {
            const auto length = static_cast<std::uint16_t>(text.size());
            std::memcpy(out, &length, sizeof length);
            out += sizeof length;
        }
        for (const std::string_view text : texts) {
            std::memcpy(out, text.data(), text.size());
            out += text.size();
        }
        m_nUsed += size;
        return start;
    }

    std::string_view Text(std::uint32_t start, int column) const
    {
        const char* record = m_blocks[start >> kBlockBits].get() + (start & kMask);
        std::array<std::uint16_t, kColumnCount> lengths;
        std::memcpy(lengths.data(), record, kHeaderSize);
        std::size_t offset = kHeaderSize;
        for (int before = 0; before < column; ++before)
            offset += lengths[static_cast<std::size_t>(before)];
        return { record + offset, lengths[static_cast<std::size_t>(column)] };
    }

    void Texts(std::uint32_t start, std::array<std::string_view, kColumnCount>& out) const
    {
        const char* record = m_blocks[start >> kBlockBits].get() + (start & kMask);
        std::array<std::uint16_t, kColumnCount> lengths;
        std::memcpy(lengths.data(), record, kHeaderSize);
        const char* text = record + kHeaderSize;
        for (std::size_t column = 0; column < kColumnCount; ++column) {
            out[column] = { text, lengths[column] };
            text += lengths[column];
        }
    }

private:
    // A record's texts lie within its line of at most 1022 bytes, far below
    // a block.
    static constexpr std::uint32_t kBlockBits = 21;
    static constexpr std::size_t kBlockSize = std::size_t { 1 } << kBlockBits;
    static constexpr std::uint32_t kMask = (1u << kBlockBits) - 1;
    static constexpr std::size_t kMaxBlocks = std::size_t { 1 } << (32 - kBlockBits);
    static constexpr std::size_t kHeaderSize = kColumnCount * sizeof(std::uint16_t);

    std::vector<LargeBuffer> m_blocks;
    std::size_t m_nUsed = kBlockSize; // in the last block
};

// How many slots ahead the walk in catalogue order asks for a record.
constexpr std::size_t kRecordsAhead = 16;

} // namespace

// Once the catalogue is made, a slot that holds a record keeps in place of
// its rank where the record's shown texts start.
struct Catalogue::Storage {
    std::array<LargeBuffer, CSongData::kMakerCount> files;
    RecordStore records;
    LargeVector<CatalogueSlot> slots;
    std::vector<std::uint8_t> makerMasks;
    ShownTextBlocks shown;
    int recordCount = 0;
};

Catalogue::Catalogue() = default;
Catalogue::~Catalogue() = default;
Catalogue::Catalogue(const Catalogue&) = default;
Catalogue& Catalogue::operator=(const Catalogue&) = default;
Catalogue::Catalogue(Catalogue&&) noexcept = default;
Catalogue& Catalogue::operator=(Catalogue&&) noexcept = default;

int Catalogue::SlotCount() const
{
    return m_pStorage ? static_cast<int>(m_pStorage->slots.size()) : 0;
}

const CSongData* Catalogue::At(int index) const
{
    if (index < 0 || index >= SlotCount())
        return nullptr;
    const CatalogueSlot& slot = m_pStorage->slots[static_cast<std::size_t>(index)];
    return slot.HoldsRecord() ? &m_pStorage->records[slot.record] : nullptr;
}

const CSongData* Catalogue::RecordTouchedAt(int index) const
{
    if (index < 0 || index >= SlotCount())
        return nullptr;
    const std::uint32_t record = m_pStorage->slots[static_cast<std::size_t>(index)].record;
    if (record == CatalogueSlot::kEmpty)
        return nullptr;
    return &m_pStorage->records[record & ~CatalogueSlot::kNumberSource];
}

std::uint8_t Catalogue::MakerMask(int index) const
{
    if (index < 0 || index >= SlotCount())
        return 0;
    return m_pStorage->makerMasks[static_cast<std::size_t>(index)];
}

std::string_view Catalogue::ShownText(int index, int column) const
{
    if (index < 0 || index >= SlotCount() || column < 0 || column >= ShownTextBlocks::kColumnCount)
        return {};
    const CatalogueSlot& slot = m_pStorage->slots[static_cast<std::size_t>(index)];
    if (!slot.HoldsRecord())
        return {};
    if (slot.rank != ShownTextBlocks::kNone)
        return m_pStorage->shown.Text(slot.rank, column);
    return m_pStorage->records[slot.record].Text(column + 1);
}

void Catalogue::ShownTexts(int index, std::array<std::string_view, 4>& out) const
{
    if (index >= 0 && index < SlotCount()) {
        const CatalogueSlot& slot = m_pStorage->slots[static_cast<std::size_t>(index)];
        if (slot.HoldsRecord() && slot.rank != ShownTextBlocks::kNone) {
            m_pStorage->shown.Texts(slot.rank, out);
            return;
        }
    }
    for (int column = 0; column < ShownTextBlocks::kColumnCount; ++column)
        out[static_cast<std::size_t>(column)] = ShownText(index, column);
}

int Catalogue::RecordCount() const
{
    return m_pStorage ? m_pStorage->recordCount : 0;
}

bool LoadCatalogue(const std::string& dataDir, Feedback& feedback, Catalogue& catalogue,
    const std::atomic<bool>* stop)
{
    auto storage = std::make_unique<Catalogue::Storage>();
    CatalogueRanker ranker;
    std::uint32_t count = 0;
    std::string status;

    for (int maker = 0; maker < CSongData::kMakerCount; ++maker) {
        if (StopRequested(stop))
            return false;
        const auto index = static_cast<std::size_t>(maker);
        const std::string path = CatalogueFilePath(dataDir, maker);
        std::size_t size = 0;
        if (!ReadWholeFile(path, storage->files[index], size)) {
            FormatStatus(status, Text::kMsgCannotOpenFile, {}, path);
            feedback.ShowMessage(status);
            break;
        }

        ranker.BeginFile(storage->files[index].get());
        CatalogueFileReader reader(storage->files[index].get(), size);
        while (count < kMaxRecords
            && storage->records.Slot(count).ReadRecord(reader, maker, storage->records)) {
            ranker.Add(storage->records[count]);
            // The flag is looked at before each progress text, so that a
            // stop asked for by the one before ends the load at once.
            if (count % kLoadingTextInterval == 0) {
                if (StopRequested(stop))
                    return false;
                FormatStatus(status, Text::kStatusLoading, { static_cast<int>(count) });
                feedback.SetStatusText(status);
            }
            ++count;
        }
    }

    // The slot array is made once, at its final size, when every record has
    // been read and ranked: nothing grows by a fixed step. A step cut short
    // leaves its work unfinished, which the next one must not start on.
    storage->slots = ranker.Slots(stop);
    if (StopRequested(stop))
        return false;
    HeapSort(storage->slots.data(), count, stop);
    if (StopRequested(stop))
        return false;
    MergeEqualNeighbours(storage->slots.data(), count, storage->records, stop);
    if (StopRequested(stop))
        return false;

    storage->makerMasks.resize(count);
    // Records and their lines lie in file order, scattered across memory in
    // catalogue order: a record is asked for well ahead, its line once the
    // record has had time to arrive.
    const auto recordAt = [&](std::size_t slot) -> const CSongData* {
        return slot < count && storage->slots[slot].HoldsRecord()
            ? &storage->records[storage->slots[slot].record]
            : nullptr;
    };
    for (std::size_t slot = 0; slot < count; ++slot) {
        if (slot % kStopCheckSteps == 0 && StopRequested(stop))
            return false;
        if (const CSongData* ahead = recordAt(slot + kRecordsAhead))
            AskForLine(ahead);
        if (const CSongData* ahead = recordAt(slot + kRecordsAhead / 2))
            AskForLine(ahead->Text(1).data());
        CatalogueSlot& here = storage->slots[slot];
        if (here.HoldsRecord()) {
            const CSongData& song = storage->records[here.record];
            storage->makerMasks[slot] = song.MakerMask();
            here.rank = storage->shown.Append(song);
            ++storage->recordCount;
        }
    }
    catalogue.m_pStorage = std::move(storage);
    return true;
}
