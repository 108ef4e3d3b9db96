// libFuzzer target: arbitrary bytes as the seven catalogue files (split at
// each "\xFF\xFE"), read into records, ordered, merged and read back. The
// order must agree with CompareSongs, and every record left must carry, for
// each maker, the number of the record nearest the start of its run.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueOrder.h"
#include "catalogue/SongData.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

using Numbers = std::array<std::string, CSongData::kMakerCount>;

Numbers NumbersOf(const CSongData& song)
{
    Numbers numbers;
    for (int maker = 0; maker < CSongData::kMakerCount; ++maker)
        numbers[static_cast<std::size_t>(maker)] = std::string(song.Number(maker));
    return numbers;
}

} // namespace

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
        // An exact-size buffer, so that the sanitizer sees any access past it.
        files[maker] = std::make_unique<char[]>(length == 0 ? 1 : length);
        if (length != 0)
            std::memcpy(files[maker].get(), input.data() + start, length);
        ranker.BeginFile(files[maker].get());
        CatalogueFileReader reader(files[maker].get(), length);
        while (records.Slot(count).ReadRecord(reader, maker, records))
            ranker.Add(records[count++]);
        start = end + 2;
    }

    auto slots = ranker.Slots();
    Check(slots.size() == count);
    HeapSort(slots.data(), count);
    for (std::size_t k = 1; k < count; ++k) {
        const int order = CompareSongs(records[slots[k - 1].record], records[slots[k].record]);
        Check(order < 0 || (order == 0 && slots[k - 1].rank == slots[k].rank));
        Check(order == 0 || slots[k - 1].rank < slots[k].rank);
    }

    // What each record of a run should end with: walking the run, each
    // record's numbers replace those gathered so far where it has one.
    std::vector<Numbers> expected(count);
    Numbers gathered;
    for (std::size_t k = 0; k < count; ++k) {
        const Numbers own = NumbersOf(records[slots[k].record]);
        if (k == 0 || slots[k - 1].rank != slots[k].rank)
            gathered = Numbers();
        for (std::size_t maker = 0; maker < own.size(); ++maker) {
            if (gathered[maker].empty())
                gathered[maker] = own[maker];
        }
        expected[k] = gathered;
    }

    MergeEqualNeighbours(slots.data(), count, records);
    CSongData::Fields fields;
    for (std::size_t k = 0; k < count; ++k) {
        const bool last = k + 1 == count || slots[k + 1].rank != slots[k].rank;
        Check(slots[k].HoldsRecord() == last);
        if (!last)
            continue;
        const CSongData& song = records[slots[k].record];
        song.GetFields(fields);
        std::uint8_t mask = 0;
        for (int maker = 0; maker < CSongData::kMakerCount; ++maker) {
            const std::string_view number = fields[static_cast<std::size_t>(4 + maker)];
            Check(number == expected[k][static_cast<std::size_t>(maker)]);
            mask = static_cast<std::uint8_t>(mask | (number.empty() ? 0 : 1u << maker));
        }
        Check(song.MakerMask() == mask);
    }
    return 0;
}
