/*
 * Reads each maker's catalogue file into a block-allocated record store, then builds the slot
 * array in catalogue order. Each record gets a rank, the slots are heap-sorted by rank, and runs
 * of equal rank are merged: the earlier slot of each equal pair is emptied and its source numbers
 * pass to the later one. All of it lives in one Storage behind a pointer. Until LoadCatalogue
 * moves a Storage in, every accessor reports zero slots, zero records, null records and zero
 * masks.
 */
#include "catalogue/Catalogue.h"

#include <array>
#include <limits>
#include <vector>

#include "StringTable.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueOrder.h"
#include "catalogue/StatusFormat.h"
#include "core/Feedback.h"

namespace {

// File-name prefixes of makers 0 to 6: "<prefix>atl1.dat".
constexpr std::array<const char*, CSongData::kMakerCount> kFilePrefix { "x", "u", "g", "j", "bt",
    "p", "d" };

// Catalogue indexes are ints; lines beyond this many are not read.
constexpr std::uint32_t kMaxRecords = std::numeric_limits<int>::max();

// The loading text is shown for every 17th record.
constexpr int kLoadingTextInterval = 17;

} // namespace

// The file buffers stay alive for as long as the catalogue does. makerMasks runs parallel to
// slots, and recordCount counts only the slots that are not empty after the merge.
struct Catalogue::Storage {
    std::array<std::unique_ptr<char[]>, CSongData::kMakerCount> files;
    RecordStore records;
    std::vector<CatalogueSlot> slots;
    std::vector<std::uint8_t> makerMasks;
    int recordCount = 0;
};

Catalogue::Catalogue() = default;
Catalogue::~Catalogue() = default;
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
    return slot.record == CatalogueSlot::kEmpty ? nullptr : &m_pStorage->records[slot.record];
}

std::uint8_t Catalogue::MakerMask(int index) const
{
    if (index < 0 || index >= SlotCount())
        return 0;
    return m_pStorage->makerMasks[static_cast<std::size_t>(index)];
}

int Catalogue::RecordCount() const
{
    return m_pStorage ? m_pStorage->recordCount : 0;
}

void LoadCatalogue(const std::string& dataDir, Feedback& feedback, Catalogue& catalogue)
{
    auto storage = std::make_unique<Catalogue::Storage>();
    std::uint32_t count = 0;
    std::string status;

    // The first file that cannot be read ends the loop. Later makers are skipped, but the records
    // already read are still sorted and kept.
    for (int maker = 0; maker < CSongData::kMakerCount; ++maker) {
        const auto index = static_cast<std::size_t>(maker);
        const std::string path = dataDir + "/" + kFilePrefix[index] + "atl1.dat";
        std::size_t size = 0;
        if (!ReadWholeFile(path, storage->files[index], size)) {
            FormatStatus(status, Text::kMsgCannotOpenFile, {}, path);
            feedback.ShowMessage(status);
            break;
        }

        CatalogueFileReader reader(storage->files[index].get(), size);
        // When ReadRecord fails, count does not advance, so the record slot already made at that
        // index is reused by the next maker's file.
        while (count < kMaxRecords
            && storage->records.Slot(count).ReadRecord(reader, maker, storage->records)) {
            // The count is tested before it is incremented, so the text appears at 0, 17, 34 and
            // so on, showing the records read so far.
            if (count % kLoadingTextInterval == 0) {
                FormatStatus(status, Text::kStatusLoading, { static_cast<int>(count) });
                feedback.SetStatusText(status);
            }
            ++count;
        }
    }

    // The slot array is made once, at its final size: records are read into
    // blocks first, so nothing grows by a fixed step.
    storage->slots = RankedSlots(storage->records, count);
    HeapSort(storage->slots.data(), count);
    MergeEqualNeighbours(storage->slots.data(), count, storage->records);

    // resize zero-fills, so an empty slot keeps mask 0.
    storage->makerMasks.resize(count);
    for (std::size_t slot = 0; slot < count; ++slot) {
        const std::uint32_t record = storage->slots[slot].record;
        if (record != CatalogueSlot::kEmpty) {
            storage->makerMasks[slot] = storage->records[record].MakerMask();
            ++storage->recordCount;
        }
    }
    // Any storage from an earlier load is replaced as a whole.
    catalogue.m_pStorage = std::move(storage);
}
