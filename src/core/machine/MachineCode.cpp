/*
 * Turns a machine selection into its code: a single maker's letter, or an integrated system's type
 * letter plus the slot holding the addressed maker.
 */
#include "machine/MachineCode.h"

#include <string_view>

#include "machine/MachineSelection.h"

namespace {

constexpr std::string_view kMakerLetters = "XUGJBPD";
constexpr std::string_view kSystemLetters = "AZT"; // by system type
constexpr int kMakers = int(kMakerLetters.size());
constexpr int kSystems = 4;

} // namespace

std::string GetMachineCode(int selection, const MltsysArray& systems)
{
    const MachineSelection machine(selection);
    if (!machine.IsSystem()) {
        const int maker = machine.Maker();
        return maker >= 0 && maker < kMakers ? std::string(1, kMakerLetters[maker]) : std::string();
    }

    // Integrated system s, addressed for maker m.
    const int s = machine.System();
    const int m = machine.Maker();
    // s is at least 1 here; m is a last digit, so 7 to 9 fail.
    if (s > kSystems || m >= kMakers)
        return {};
    const CMltsysInfo& system = systems[s - 1];
    if (system.m_nType < 0 || system.m_nType >= int(kSystemLetters.size()))
        return {};

    std::string code(1, kSystemLetters[system.m_nType]);
    // E.g. selection 23, system 2 of type 1 with maker 3 in slot 5, gives Z5; no matching slot
    // leaves the letter alone.
    for (int slot = 1; slot <= 8; ++slot) {
        if (system.m_nSlot[slot - 1] != m)
            continue;
        // The ALISA3 controllers call their eighth machine 0.
        code += slot == 8 && code[0] != 'T' ? '0' : char('0' + slot);
        break;
    }
    return code;
}
