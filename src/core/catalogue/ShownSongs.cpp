/*
 * Turns a machine selection into the makers it can play and walks the catalogue to pick the song
 * list's rows. MakersOfSelection builds the mask that ShownRows tests against each slot's maker
 * mask, and SendingMaker picks which maker's number one song sends under the same selection.
 * ShownRows also reports the row to land on after a refill, and ScrollRow then turns that row into
 * the row to scroll to.
 */
#include "catalogue/ShownSongs.h"

#include <string>

#include "catalogue/Catalogue.h"
#include "catalogue/SongData.h"
#include "machine/MachineSelection.h"
#include "text/Feedback.h"
#include "text/StatusFormat.h"
#include "text/StringTable.h"

namespace {

// Integrated systems are numbered from 1; a number above this count matches no system, so it
// yields no makers and no sending maker.
constexpr int kSystemCount = 4;
// Only shown records whose catalogue index is a multiple of this report progress, so hidden
// records never update the status.
constexpr int kFillingTextInterval = 10;

MakerSet MakerBit(int maker)
{
    // Any value outside 0 to 6 gives no bit, which is how an unassigned slot adds nothing to a
    // mask.
    return maker >= 0 && maker < CSongData::kMakerCount ? static_cast<MakerSet>(1u << maker) : 0;
}

} // namespace

MakerSet MakersOfSelection(int selection, const MltsysArray& systems)
{
    const MachineSelection machine(selection);
    if (!machine.IsSystem())
        return MakerBit(machine.Maker());
    const int system = machine.System();
    if (system > kSystemCount)
        return 0;
    MakerSet makers = 0;
    for (const int slot : systems[static_cast<std::size_t>(system - 1)].m_nSlot)
        makers |= MakerBit(slot);
    return makers;
}

int SendingMaker(const CSongData& song, int selection, const MltsysArray& systems)
{
    const MachineSelection machine(selection);
    if (!machine.IsSystem())
        return MakerBit(machine.Maker()) != 0 ? machine.Maker() : -1;
    const int system = machine.System();
    if (system > kSystemCount)
        return -1;
    for (const int maker : systems[static_cast<std::size_t>(system - 1)].m_nSlot) {
        // Slots are tried in order: with slots 3 then 6 and a number only for maker 6, maker 6 is
        // chosen.
        if (MakerBit(maker) != 0 && !song.Number(maker).empty())
            return maker;
    }
    return -1;
}

ShownRowsResult ShownRows(
    const Catalogue& catalogue, MakerSet makers, int rememberedIndex, Feedback& feedback)
{
    ShownRowsResult result;
    const int slotCount = catalogue.SlotCount();
    std::string status;
    if (makers != 0) {
        result.rows.reserve(static_cast<std::size_t>(slotCount));
        for (int index = 0; index < slotCount; ++index) {
            if ((catalogue.MakerMask(index) & makers) == 0)
                continue;
            // Set only once. With rememberedIndex 42, if index 42 is hidden and 43 is shown, the
            // row holding 43 becomes the target.
            if (result.targetRow < 0 && index >= rememberedIndex)
                result.targetRow = static_cast<int>(result.rows.size());
            if (index % kFillingTextInterval == 0) {
                FormatStatus(status, Text::kStatusFilling, { index, slotCount });
                feedback.SetStatusText(status);
            }
            result.rows.push_back(index);
        }
        // The reserve is sized for every slot, so the unused room is given back once the shown
        // count is known.
        result.rows.shrink_to_fit();
    }
    feedback.SetStatusText(Text::kStatusIdle);
    return result;
}

int ScrollRow(int rowsPerPage, int targetRow, int rowCount)
{
    const int halfPage = rowsPerPage > 0 ? rowsPerPage / 2 : 0;
    // With 20 rows per page, target row 5 and 100 rows this gives 15. With 8 rows in the list it
    // is held to 7.
    const int row = halfPage + targetRow;
    return row < rowCount ? row : rowCount - 1;
}
