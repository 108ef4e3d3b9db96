/*
 * Picks the number a selection sends for a song: a single maker's own, or the first slot in an
 * integrated system whose maker has one.
 */
#include "machine/MachineNumber.h"

#include "catalogue/SongData.h"
#include "machine/MachineSelection.h"

std::optional<MachineNumber> NumberForMachine(
    const CSongData& song, int selection, const MltsysArray& systems)
{
    const MachineSelection machine(selection);
    if (!machine.IsSystem())
        return MachineNumber { selection, song.Number(selection) };
    const int system = machine.System();
    if (system < 1 || system > static_cast<int>(systems.size()))
        return std::nullopt;
    for (const int maker : systems[static_cast<std::size_t>(system - 1)].m_nSlot) {
        const std::string_view number = song.Number(maker);
        if (!number.empty())
            return MachineNumber {
                // E.g. system 3 with maker 2 first to have a number yields dialogMaker 32.
                MachineSelection::OfSystem(system).WithDialogMaker(maker).Value(), number
            };
    }
    return std::nullopt;
}
