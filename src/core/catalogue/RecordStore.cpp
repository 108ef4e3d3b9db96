#include "catalogue/RecordStore.h"

#include <new>
#include <type_traits>

namespace {

constexpr std::size_t kRecordBlockSize = std::size_t { 1 } << RecordStore::kBlockBits;

} // namespace

CSongData& RecordStore::Slot(std::uint32_t index)
{
    if (index == m_nMade) {
        if ((index >> kBlockBits) >= m_blocks.size()) {
            LargeAllocator<CSongData> allocator;
            m_blocks.emplace_back(allocator.allocate(kRecordBlockSize));
        }
        // Records are made one by one, so a small catalogue touches little
        // of its first block.
        new (&(*this)[index]) CSongData;
        ++m_nMade;
    }
    return (*this)[index];
}

void RecordStore::BlockDeleter::operator()(CSongData* block) const noexcept
{
    static_assert(std::is_trivially_destructible_v<CSongData>);
    LargeAllocator<CSongData>().deallocate(block, kRecordBlockSize);
}

RecordStore::Sources RecordStore::SourcesOf(std::uint32_t index) const
{
    const CSongData& song = (*this)[index];
    if (song.m_nMerged != CSongData::kNotMerged)
        return m_merged[song.m_nMerged];
    Sources sources;
    sources.fill(kNoSource);
    if (song.m_nMaker != CSongData::kNoMaker)
        sources[song.m_nMaker] = index;
    return sources;
}

void RecordStore::TakeNumbers(std::uint32_t from, std::uint32_t into)
{
    CSongData& giver = (*this)[from];
    CSongData& taker = (*this)[into];
    if (giver.m_nMerged == CSongData::kNotMerged && giver.m_nMaker == CSongData::kNoMaker)
        return;
    const Sources own = SourcesOf(into);
    // The giver leaves the catalogue: its list passes on, one list a run.
    if (giver.m_nMerged != CSongData::kNotMerged) {
        taker.m_nMerged = giver.m_nMerged;
        giver.m_nMerged = CSongData::kNotMerged;
    } else {
        m_merged.push_back(SourcesOf(from));
        taker.m_nMerged = static_cast<std::uint32_t>(m_merged.size() - 1);
    }
    Sources& sources = m_merged[taker.m_nMerged];
    for (std::size_t maker = 0; maker < sources.size(); ++maker) {
        if (sources[maker] == kNoSource)
            sources[maker] = own[maker];
    }
}
