#include "machine/MachineCode.h"

#include <string_view>

namespace {

constexpr std::string_view kMakerLetters = "XUGJBPD";
constexpr std::string_view kSystemLetters = "AZT"; // by system type
constexpr int kMakers = int(kMakerLetters.size());
constexpr int kSystems = 4;

} // namespace

std::string GetMachineCode(int selection, const MltsysArray& systems)
{
    if (selection < 0)
        return {};
    if (selection < 10)
        return selection < kMakers ? std::string(1, kMakerLetters[selection]) : std::string();

    // Integrated system s, addressed for maker m.
    const int s = selection / 10;
    const int m = selection % 10;
    if (s > kSystems || m >= kMakers)
        return {};
    const CMltsysInfo& system = systems[s - 1];
    if (system.m_nType < 0 || system.m_nType >= int(kSystemLetters.size()))
        return {};

    std::string code(1, kSystemLetters[system.m_nType]);
    for (int slot = 1; slot <= 8; ++slot) {
        if (system.m_nSlot[slot - 1] != m)
            continue;
        // The ALISA3 controllers call their eighth machine 0.
        code += slot == 8 && code[0] != 'T' ? '0' : char('0' + slot);
        break;
    }
    return code;
}
