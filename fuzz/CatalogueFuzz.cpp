// libFuzzer target: arbitrary bytes as the seven catalogue files (split at
// each "\xFF\xFE"), read into records, ordered, merged and read back.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueOrder.h"
#include "catalogue/SongData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<char[]> files[CSongData::kMakerCount];
    RecordStore records;
    CatalogueRanker ranker;
    std::uint32_t count = 0;

    std::size_t start = 0;
    for (int maker = 0; maker < CSongData::kMakerCount && start <= input.size(); ++maker) {
        std::size_t end = input.find("\xFF\xFE", start);
        if (end == std::string_view::npos)
            end = input.size();
        const std::size_t length = end - start;
        // An exact-size buffer, so that the sanitizer sees any read past it.
        files[maker] = std::make_unique<char[]>(length == 0 ? 1 : length);
        if (length != 0)
            std::memcpy(files[maker].get(), input.data() + start, length);
        CatalogueFileReader reader(files[maker].get(), length);
        while (records.Slot(count).ReadRecord(reader, maker, records))
            ranker.Add(records[count++]);
        start = end + 2;
    }

    auto slots = ranker.Slots();
    HeapSort(slots.data(), count);
    for (std::size_t k = 1; k < count; ++k) {
        const int order = CompareSongs(records[slots[k - 1].record], records[slots[k].record]);
        if (order > 0 || (order == 0) != (slots[k - 1].rank == slots[k].rank))
            __builtin_trap();
    }
    MergeEqualNeighbours(slots.data(), count, records);

    std::size_t total = 0;
    CSongData::Fields fields;
    for (const CatalogueSlot& slot : slots) {
        if (slot.record == CatalogueSlot::kEmpty)
            continue;
        records[slot.record].GetFields(fields);
        for (const std::string_view field : fields)
            total += field.size();
    }
    return total == static_cast<std::size_t>(-1);
}
