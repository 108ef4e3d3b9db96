/*
 * Checks how a machine selection and the four system settings produce the code sent with a frame,
 * using a fixed system table and one case per rule. Selections 0 to 6 are plain makers. Above
 * that, the cases read the tens digit as the system, counted from 1, and the units digit as the
 * maker: 13 is system 1, type 0 giving A, with maker 3 in slot 1, so the code is "A1".
 */
#include <gtest/gtest.h>

#include <climits>

#include "machine/MachineCode.h"

namespace {

constexpr int U = CMltsysInfo::kUnassigned;

CMltsysInfo System(int type, std::array<int, 8> slots)
{
    CMltsysInfo system;
    system.m_nType = type;
    system.m_nSlot = slots;
    return system;
}

// System 1: ALISA3 (A) with JOYSOUND in slot 1 and X2000 in slot 8.
// System 2: ALISA3 (Z) with DAM in slots 2 and 8, GIGA in slot 8 only.
// System 3: Toei system with U-Kara in slot 8.
// System 4: a type no controller has.
const MltsysArray kSystems = {
    System(0, { 3, U, U, U, U, U, U, 0 }),
    System(1, { U, 6, U, U, U, U, U, 2 }),
    System(2, { U, U, U, U, U, U, U, 1 }),
    System(5, { 0, 1, 2, 3, 4, 5, 6, U }),
};

struct CodeCase {
    const char* name;
    int selection;
    const char* expected;
};

void PrintTo(const CodeCase& row, std::ostream* out)
{
    *out << row.name;
}

class MachineCodeTable : public ::testing::TestWithParam<CodeCase> { };

TEST_P(MachineCodeTable, DerivesCode)
{
    EXPECT_EQ(GetMachineCode(GetParam().selection, kSystems), GetParam().expected);
}

// A maker held in several slots takes the first one: in 26, maker 6 sits in slots 2 and 8 of
// system 2, giving Z2. Slot 8 is written as 0 on the A and Z systems but as 8 on the Toei one.
// Case 43 gives nothing even though maker 3 sits in slot 4.
const CodeCase kCodeCases[] = {
    { "NothingSelected", -1, "" },
    { "NegativeOutOfRange", INT_MIN, "" },
    { "MakerX2000", 0, "X" },
    { "MakerUKara", 1, "U" },
    { "MakerGiga", 2, "G" },
    { "MakerJoysound", 3, "J" },
    { "MakerBemax", 4, "B" },
    { "MakerPrologue21", 5, "P" },
    { "MakerDam", 6, "D" },
    { "SevenIsNoMaker", 7, "" },
    { "NineIsNoMaker", 9, "" },
    { "AlisaAMakerInSlot1", 13, "A1" },
    { "AlisaAMakerInSlot8", 10, "A0" },
    { "AlisaAMakerInNoSlot", 11, "A" },
    { "AlisaZFirstSlotWins", 26, "Z2" },
    { "AlisaZMakerInSlot8", 22, "Z0" },
    { "AlisaZMakerInNoSlot", 20, "Z" },
    { "ToeiMakerInSlot8", 31, "T8" },
    { "ToeiMakerInNoSlot", 35, "T" },
    { "TypeOutOfRange", 43, "" },
    { "UnassignedIsNoMaker", 17, "" },
    { "MakerDigitNine", 19, "" },
    { "SystemFive", 50, "" },
    { "HugeSelection", INT_MAX, "" },
};

INSTANTIATE_TEST_SUITE_P(Selections, MachineCodeTable, ::testing::ValuesIn(kCodeCases),
    [](const auto& row) { return std::string(row.param.name); });

// Only the type differs from the A1 case, so the empty result comes from the negative type.
TEST(MachineCode, NegativeTypeIsNoSystem)
{
    MltsysArray systems = kSystems;
    systems[0].m_nType = -1;
    EXPECT_EQ(GetMachineCode(13, systems), "");
}

} // namespace
