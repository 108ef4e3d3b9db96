#include "catalogue/Catalogue.h"

#include <array>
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

// Records are allocated in blocks, never one by one.
constexpr std::size_t kRecordsPerBlock = 4096;

// The loading text is shown for every 17th record.
constexpr int kLoadingTextInterval = 17;

} // namespace

struct Catalogue::Storage {
    std::array<std::unique_ptr<char[]>, CSongData::kMakerCount> files;
    // Where each record finds maker j's numbers; never moves once loaded.
    std::array<const char*, CSongData::kMakerCount> fileBases {};
    std::vector<std::unique_ptr<CSongData[]>> recordBlocks;
    std::vector<CatalogueSlot> slots;
    std::vector<std::uint8_t> makerMasks;
    int recordCount = 0;

    CSongData& NextRecord(std::size_t index)
    {
        if (index / kRecordsPerBlock >= recordBlocks.size())
            recordBlocks.push_back(std::make_unique<CSongData[]>(kRecordsPerBlock));
        return recordBlocks[index / kRecordsPerBlock][index % kRecordsPerBlock];
    }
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
    return m_pStorage->slots[static_cast<std::size_t>(index)].record;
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
    // Grows geometrically: a fixed step would make loading quadratic.
    storage->slots.reserve(1000);
    std::string status;

    for (int maker = 0; maker < CSongData::kMakerCount; ++maker) {
        const auto index = static_cast<std::size_t>(maker);
        const std::string path = dataDir + "/" + kFilePrefix[index] + "atl1.dat";
        std::size_t size = 0;
        if (!ReadWholeFile(path, storage->files[index], size)) {
            FormatStatus(status, Text::kMsgCannotOpenFile, {}, path);
            feedback.ShowMessage(status);
            break;
        }
        storage->fileBases[index] = storage->files[index].get();

        CatalogueFileReader reader(storage->files[index].get(), size);
        for (;;) {
            const std::size_t slot = storage->slots.size();
            CSongData& record = storage->NextRecord(slot);
            if (!record.ReadRecord(reader, maker, storage->fileBases.data()))
                break;
            storage->slots.push_back({ &record, OrderPrefix(record) });
            if (slot % kLoadingTextInterval == 0) {
                FormatStatus(status, Text::kStatusLoading, { static_cast<int>(slot) });
                feedback.SetStatusText(status);
            }
        }
    }

    HeapSort(storage->slots.data(), storage->slots.size());
    MergeEqualNeighbours(storage->slots.data(), storage->slots.size());

    storage->makerMasks.resize(storage->slots.size());
    for (std::size_t slot = 0; slot < storage->slots.size(); ++slot) {
        if (const CSongData* record = storage->slots[slot].record) {
            storage->makerMasks[slot] = record->MakerMask();
            ++storage->recordCount;
        }
    }
    catalogue.m_pStorage = std::move(storage);
}
