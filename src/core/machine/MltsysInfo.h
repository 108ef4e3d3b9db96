#pragma once

#include <array>
#include <string>

// One integrated system: a controller in front of up to eight karaoke
// machines. Slot n (1 to 8) is m_nSlot[n - 1].
struct CMltsysInfo {
    static constexpr int kUnassigned = 7;

    int m_nType = 0; // 0 ALISA3 (A), 1 ALISA3 (Z), 2 Toei system
    std::string m_strName; // store name, Shift-JIS
    std::array<int, 8> m_nSlot { kUnassigned, kUnassigned, kUnassigned, kUnassigned, kUnassigned,
        kUnassigned, kUnassigned, kUnassigned };

    bool operator==(const CMltsysInfo&) const = default;
};

using MltsysArray = std::array<CMltsysInfo, 4>;
