#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "catalogue/LargeArray.h"
#include "catalogue/SongData.h"

// One slot of the catalogue array: a record and its rank in the catalogue
// order (records that compare equal share a rank). Comparing ranks gives
// every comparison of CompareSongs exactly, so the heap sort moves small
// slots and never touches the texts.
struct CatalogueSlot {
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
    // After the merge, the first empty slots of a run name the records
    // whose own numbers the run's last record carries: their index with
    // this bit set. No record index reaches it.
    static constexpr std::uint32_t kNumberSource = 0x80000000;
    std::uint32_t record = kEmpty;
    std::uint32_t rank = 0;

    bool HoldsRecord() const { return record < kNumberSource; }
};

// The song records of a catalogue, in the order their lines were read,
// allocated in blocks rather than one by one.
class RecordStore {
public:
    CSongData& operator[](std::uint32_t index) { return m_records[index]; }
    const CSongData& operator[](std::uint32_t index) const { return m_records[index]; }
    // Record index, made on demand when it is the one after the last record
    // handed out so far; index must not lie beyond that one.
    CSongData& Slot(std::uint32_t index)
    {
        return index == m_records.size() ? m_records.push_back(CSongData()) : m_records[index];
    }

    // Merges the run of equal songs in slots[first] to slots[last] (first <
    // last) into its last record: it gains, for each maker, the number of
    // the record nearest the start of the run that has one. The slots
    // before it are left empty, the first of them naming the records whose
    // numbers it has gained. Every run of a catalogue is merged against the
    // same slots, which must stay where they are for as long as the records.
    void MergeRun(CatalogueSlot* slots, std::uint32_t first, std::uint32_t last);
    // For each maker, the record whose own number the run starting at slot
    // first has gained, or null.
    void GetNumberSources(
        std::uint32_t first, std::array<const CSongData*, CSongData::kMakerCount>& out) const;

private:
    // 2^17 records of 32 bytes fill two huge pages.
    BlockArray<CSongData, 17> m_records;
    const CatalogueSlot* m_pSlots = nullptr;
};
