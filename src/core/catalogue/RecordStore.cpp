#include "catalogue/RecordStore.h"

#include <array>

void RecordStore::MergeRun(CatalogueSlot* slots, std::uint32_t first, std::uint32_t last)
{
    m_pSlots = slots;
    // The merge hands every number along the run, each replacing the one
    // before it: for a maker, the record nearest the start of the run wins.
    std::array<std::uint32_t, CSongData::kMakerCount> winner;
    winner.fill(CatalogueSlot::kEmpty);
    std::uint8_t mask = 0;
    for (std::uint32_t slot = first; slot <= last; ++slot) {
        const CSongData& song = (*this)[slots[slot].record];
        if (song.m_nMaker != CSongData::kNoMaker && winner[song.m_nMaker] == CatalogueSlot::kEmpty)
            winner[song.m_nMaker] = slots[slot].record;
        mask = static_cast<std::uint8_t>(mask | song.m_nMakerMask);
    }
    CSongData& survivor = (*this)[slots[last].record];
    std::uint32_t slot = first;
    for (const std::uint32_t record : winner) {
        if (record != CatalogueSlot::kEmpty && record != slots[last].record)
            slots[slot++].record = record | CatalogueSlot::kNumberSource;
    }
    if (slot != first) {
        survivor.m_nMerged = first;
        survivor.m_nMakerMask = mask;
    }
    for (; slot < last; ++slot)
        slots[slot].record = CatalogueSlot::kEmpty;
}

void RecordStore::GetNumberSources(
    std::uint32_t first, std::array<const CSongData*, CSongData::kMakerCount>& out) const
{
    for (std::uint32_t slot = first;; ++slot) {
        const std::uint32_t record = m_pSlots[slot].record;
        if (record == CatalogueSlot::kEmpty || (record & CatalogueSlot::kNumberSource) == 0)
            return;
        const CSongData& song = (*this)[record & ~CatalogueSlot::kNumberSource];
        // The record nearest the start of the run wins, as the merge decided.
        if (song.m_nMaker < CSongData::kMakerCount && out[song.m_nMaker] == nullptr)
            out[song.m_nMaker] = &song;
    }
}
