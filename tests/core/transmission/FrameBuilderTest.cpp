/*
 * Checks that FrameBuilder turns a machine code and a text, either a song number or a two-letter
 * function, into a frame of byte entries, comparing Build's text output against exact hex strings.
 * Table rows cover each machine's song numbers and function keys, its capacity limits and its
 * refusals. Among the refusals, -1 marks a bad machine code or slot, -2 a bad number and -3 a bad
 * function. Separate tests check the select-key state that a builder keeps between calls, that
 * hyphens make no difference, that every length of number either fits the frame or is refused, and
 * the message for each error code.
 */
#include <gtest/gtest.h>

#include <string>

#include "FrameTestUtil.h"
#include "text/StringTable.h"
#include "transmission/FrameBuilder.h"

namespace {

// The machine code is a letter, for some machines followed by a slot digit; expected holds the
// frame as hex bytes, or "error" with MakeCode's code.
struct FrameCase {
    const char* name;
    const char* code;
    const char* text;
    const char* expected;
};

// Printed in place of the struct, so a failing row shows its code and text.
std::ostream& operator<<(std::ostream& out, const FrameCase& c)
{
    return out << c.code << " " << c.text;
}

// In every frame in these tables, the first byte is 80. The low nibble of the second byte counts
// the bytes after the first two, and its high nibble is set per machine. The next two bytes are
// fixed per machine. For example, "80 38 2E D1 10 14 17 18 11 17" has ten bytes, so the nibble is
// 8.
class FrameTable : public ::testing::TestWithParam<FrameCase> { };

// The machine code and slot are checked first, so "A7" with "12*4" gives -1. A text starting with
// a digit is a song number; any other text must as a whole, in upper or lower case, be one of the
// machine's two-letter functions, so "KD " gives -3 and "1KD" gives -2.
TEST_P(FrameTable, BuildsExactFrame)
{
    // A fresh builder for each row, because the A systems' SE key depends on earlier song numbers
    // and a shared builder would tie the rows to their order.
    FrameBuilder builder;
    // Layouts differ by machine. DAM puts four right-aligned digits, padded with 30, before 3C and
    // the last two digits after it, so "7" gives 30 30 30 30 3C 30 37. Giga pads numbers of under
    // six keys to six with F0. Prologue21 sends its four number bytes twice.
    EXPECT_EQ(Build(builder, GetParam().code, GetParam().text), GetParam().expected);
}

// clang-format off
const FrameCase kFrameCases[] = {
    // Song number 1234, song number 1234-56 and "KD" for every machine.
    {"X2000_1234", "X", "1234", "80 38 2E D1 10 14 17 18 11 17"},
    {"X2000_1234_56", "X", "1234-56", "80 3A 2E D1 10 14 18 11 17 15 19 17"},
    {"X2000_KD", "X", "KD", "80 33 2E D1 03"},
    {"UKara_1234", "U", "1234", "80 37 98 67 00 01 02 03 0C"},
    {"UKara_1234_56", "U", "1234-56", "80 39 98 67 00 01 02 03 04 05 0C"},
    {"UKara_KD", "U", "KD", "80 33 98 67 12"},
    {"Giga_1234", "G", "1234", "80 18 84 10 60 70 80 90 F0 F0"},
    {"Giga_1234_56", "G", "1234-56", "80 18 84 10 60 70 80 90 A0 B0"},
    {"Giga_KD", "G", "KD", "80 13 84 10 05"},
    {"Joysound_1234", "J", "1234", "80 47 81 16 07 0A 58 03 1F"},
    {"Joysound_1234_56", "J", "1234-56", "80 49 81 16 07 0A 58 03 06 50 1F"},
    {"Joysound_KD", "J", "KD", "80 43 81 16 0B"},
    {"Bemax_1234", "B", "1234", "80 27 AC 53 81 82 83 84 9D"},
    {"Bemax_1234_56", "B", "1234-56", "80 29 AC 53 81 82 83 84 85 86 9D"},
    {"Bemax_KD", "B", "KD", "80 23 AC 53 CA"},
    {"Prologue21_1234", "P", "1234", "80 1A 81 B0 00 48 2C 33 00 48 2C 33"},
    {"Prologue21_1234_56", "P", "1234-56", "80 1A 81 B0 48 2C 6A 33 48 2C 6A 33"},
    {"Prologue21_KD", "P", "KD", "80 13 81 B0 B3"},
    {"Dam_1234", "D", "1234", "80 1B D1 2D 08 30 30 31 32 3C 33 34 09"},
    {"Dam_1234_56", "D", "1234-56", "80 1B D1 2D 08 31 32 33 34 3C 35 36 09"},
    {"Dam_KD", "D", "KD", "80 13 D1 2D 05"},
    {"AlisaASlot1_1234", "A1", "1234", "80 37 87 56 04 05 06 07 13"},
    {"AlisaASlot1_1234_56", "A1", "1234-56", "80 39 87 56 04 05 06 07 08 09 13"},
    {"AlisaASlot1_KD", "A1", "KD", "80 33 87 56 47"},
    {"AlisaASlot8_1234", "A0", "1234", "80 37 87 56 04 05 06 07 12"},
    {"AlisaASlot8_1234_56", "A0", "1234-56", "80 39 87 56 04 05 06 07 08 09 12"},
    {"AlisaASlot8_KD", "A0", "KD", "80 33 87 56 47"},
    {"AlisaZSlot1_1234", "Z1", "1234", "80 38 87 56 13 04 05 06 07 12"},
    {"AlisaZSlot1_1234_56", "Z1", "1234-56", "80 3A 87 56 13 04 05 06 07 08 09 12"},
    {"AlisaZSlot1_KD", "Z1", "KD", "80 33 87 56 47"},
    {"ToeiSlot1_1234", "T1", "1234", "80 38 00 FF 00 0F 4F 4E 07 41"},
    {"ToeiSlot1_1234_56", "T1", "1234-56", "80 3A 00 FF 00 0F 4F 4E 07 47 46 41"},
    {"ToeiSlot1_KD", "T1", "KD", "80 33 00 FF 09"},
    {"ToeiSlot8_1234", "T8", "1234", "80 38 00 FF 11 0F 4F 4E 07 41"},
    {"ToeiSlot8_1234_56", "T8", "1234-56", "80 3A 00 FF 11 0F 4F 4E 07 47 46 41"},
    {"ToeiSlot8_KD", "T8", "KD", "80 33 00 FF 09"},

    // Layouts at their edges.
    {"DamFiveDigits", "D", "12-345", "80 1B D1 2D 08 30 31 32 33 3C 34 35 09"},
    {"DamLetterThirdFromEndTakesSeparatorPlace", "D", "123A56", "80 1B D1 2D 08 30 31 32 33 3A 35 36 09"},
    {"DamLetterKeys", "D", "12ab", "80 1B D1 2D 08 30 30 31 32 3C 3A 3B 09"},
    {"DamOneDigit", "D", "7", "80 1B D1 2D 08 30 30 30 30 3C 30 37 09"},
    {"GigaSevenDigitsNoFill", "G", "1234567", "80 19 84 10 60 70 80 90 A0 B0 C0"},
    {"GigaTwoDigitsFilled", "G", "12", "80 18 84 10 60 70 F0 F0 F0 F0"},
    {"Prologue21ThreeDigits", "P", "123", "80 1A 81 B0 00 80 C4 33 00 80 C4 33"},
    {"Prologue21SixDigits", "P", "987654", "80 1A 81 B0 19 6E 2A 33 19 6E 2A 33"},
    {"X2000TwoDigits", "X", "12", "80 36 2E D1 17 10 14 17"},
    {"ToeiLetterKeys", "T3", "1A2B", "80 38 00 FF 0C 0F 53 4F 52 41"},
    {"AlisaALetterKeys", "A2", "1a2b", "80 37 87 56 04 0E 05 0F 14"},

    // Capacities: the longest number that fits, and one more key.
    {"X2000TenKeysFit", "X", "1234567890", "80 3E 2E D1 10 14 18 11 15 19 12 16 17 1A 13 17"},
    {"X2000ElevenKeysRefused", "X", "12345678901", "error -2"},
    {"X2000OneKeyRefused", "X", "1", "error -2"},
    {"X2000OneKeyWithHyphenRefused", "X", "1-", "error -2"},
    {"UKaraElevenKeysFit", "U", "12345678901", "80 3E 98 67 00 01 02 03 04 05 06 07 08 09 00 0C"},
    {"UKaraTwelveKeysRefused", "U", "123456789012", "error -2"},
    {"JoysoundTwelveKeysRefused", "J", "123456789012", "error -2"},
    {"BemaxTwelveKeysRefused", "B", "123456789012", "error -2"},
    {"GigaTwelveKeysFit", "G", "123456789012", "80 1E 84 10 60 70 80 90 A0 B0 C0 D0 E0 F0 60 70"},
    {"GigaThirteenKeysRefused", "G", "1234567890123", "error -2"},
    {"Prologue21SevenKeysRefused", "P", "1234567", "error -2"},
    {"DamSixKeysFit", "D", "123456", "80 1B D1 2D 08 31 32 33 34 3C 35 36 09"},
    {"DamSevenKeysRefused", "D", "1234567", "error -2"},
    {"AlisaAElevenKeysFit", "A1", "12345678901", "80 3E 87 56 04 05 06 07 08 09 0A 0B 0C 0D 04 13"},
    {"AlisaATwelveKeysRefused", "A1", "123456789012", "error -2"},
    {"AlisaZTenKeysFit", "Z4", "1234567890", "80 3E 87 56 16 04 05 06 07 08 09 0A 0B 0C 0D 12"},
    {"AlisaZElevenKeysRefused", "Z4", "12345678901", "error -2"},
    {"ToeiTenKeysFit", "T2", "1234567890", "80 3E 00 FF 04 0F 4F 4E 07 47 46 03 43 42 13 41"},
    {"ToeiElevenKeysRefused", "T2", "12345678901", "error -2"},
    {"HyphensDoNotCount", "X", "1-2-3-4-5-6-7-8-9-0", "80 3E 2E D1 10 14 18 11 15 19 12 16 17 1A 13 17"},

    // Texts.
    {"LowerCaseFunction", "X", "kd", "80 33 2E D1 03"},
    {"LowerCaseMachineLetter", "x", "1234", "80 38 2E D1 10 14 17 18 11 17"},
    {"FunctionWithTrailingBlankRefused", "X", "KD ", "error -3"},
    {"DigitFirstIsSongNumber", "X", "1KD", "error -2"},
    {"UnknownCharacterInNumber", "U", "12*4", "error -2"},
    {"LetterKeyMissingOnMachine", "X", "12A4", "error -2"},
    {"EmptyTextIsFunction", "X", "", "error -3"},
    {"UnknownFunction", "X", "PLAY", "error -3"},
    {"EveryFunctionOfX2000", "X", "CL", "80 33 2E D1 0D"},
    {"ToeiStart", "T5", "ST", "80 33 00 FF 45"},

    // Machines that lack a function.
    {"AlisaAHasNoStart", "A1", "ST", "error -3"},
    {"AlisaZHasNoStart", "Z1", "ST", "error -3"},
    {"GigaHasNoClear", "G", "CL", "error -3"},
    {"Prologue21HasNoClear", "P", "CL", "error -3"},
    {"GigaHasNoSelect", "G", "SE", "error -3"},

    // Machine codes and slots.
    {"NoMachineSong", "", "1234", "error -1"},
    {"NoMachineFunction", "", "KD", "error -1"},
    {"UnknownLetter", "Q", "1234", "error -1"},
    {"AlisaASlot5RefusesNumbers", "A5", "1234", "error -1"},
    {"AlisaASlot5TakesFunctions", "A5", "KD", "80 33 87 56 47"},
    {"AlisaAWithoutSlotRefusesNumbers", "A", "1234", "error -1"},
    {"AlisaZSlot8Refused", "Z0", "1234", "error -1"},
    {"AlisaZSlot5Refused", "Z5", "1234", "error -1"},
    {"ToeiWithoutSlotRefusesNumbers", "T", "1234", "error -1"},
    {"ToeiWithoutSlotTakesFunctions", "T", "KD", "80 33 00 FF 09"},
    {"ToeiSlot9Refused", "T9", "1234", "error -1"},
    {"BadSlotBeforeBadNumber", "A7", "12*4", "error -1"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Frames, FrameTable, ::testing::ValuesIn(kFrameCases),
    [](const auto& row) { return std::string(row.param.name); });

// clang-format off
// Every function key and every digit and letter key of every machine.
const FrameCase kKeyCases[] = {
    {"X2000_SE", "X", "SE", "80 33 2E D1 17"},
    {"X2000_KU", "X", "KU", "80 33 2E D1 02"},
    {"X2000_KD", "X", "KD", "80 33 2E D1 03"},
    {"X2000_SP", "X", "SP", "80 33 2E D1 0C"},
    {"X2000_ST", "X", "ST", "80 33 2E D1 1C"},
    {"X2000_CL", "X", "CL", "80 33 2E D1 0D"},
    {"UKara_SE", "U", "SE", "80 33 98 67 0C"},
    {"UKara_KU", "U", "KU", "80 33 98 67 13"},
    {"UKara_KD", "U", "KD", "80 33 98 67 12"},
    {"UKara_SP", "U", "SP", "80 33 98 67 0F"},
    {"UKara_ST", "U", "ST", "80 33 98 67 0E"},
    {"UKara_CL", "U", "CL", "80 33 98 67 0D"},
    {"Giga_SE", "G", "SE", "error -3"},
    {"Giga_KU", "G", "KU", "80 13 84 10 04"},
    {"Giga_KD", "G", "KD", "80 13 84 10 05"},
    {"Giga_SP", "G", "SP", "80 13 84 10 0F"},
    {"Giga_ST", "G", "ST", "80 13 84 10 01"},
    {"Giga_CL", "G", "CL", "error -3"},
    {"Joysound_SE", "J", "SE", "80 43 81 16 1F"},
    {"Joysound_KU", "J", "KU", "80 43 81 16 54"},
    {"Joysound_KD", "J", "KD", "80 43 81 16 0B"},
    {"Joysound_SP", "J", "SP", "80 43 81 16 1D"},
    {"Joysound_ST", "J", "ST", "80 43 81 16 5C"},
    {"Joysound_CL", "J", "CL", "80 43 81 16 1C"},
    {"Bemax_SE", "B", "SE", "80 23 AC 53 9D"},
    {"Bemax_KU", "B", "KU", "80 23 AC 53 CC"},
    {"Bemax_KD", "B", "KD", "80 23 AC 53 CA"},
    {"Bemax_SP", "B", "SP", "80 23 AC 53 96"},
    {"Bemax_ST", "B", "ST", "80 23 AC 53 DC"},
    {"Bemax_CL", "B", "CL", "80 23 AC 53 9A"},
    {"Prologue21_SE", "P", "SE", "80 13 81 B0 33"},
    {"Prologue21_KU", "P", "KU", "80 13 81 B0 D3"},
    {"Prologue21_KD", "P", "KD", "80 13 81 B0 B3"},
    {"Prologue21_SP", "P", "SP", "80 13 81 B0 93"},
    {"Prologue21_ST", "P", "ST", "80 13 81 B0 13"},
    {"Prologue21_CL", "P", "CL", "error -3"},
    {"Dam_SE", "D", "SE", "80 13 D1 2D 09"},
    {"Dam_KU", "D", "KU", "80 13 D1 2D 04"},
    {"Dam_KD", "D", "KD", "80 13 D1 2D 05"},
    {"Dam_SP", "D", "SP", "80 13 D1 2D 00"},
    {"Dam_ST", "D", "ST", "80 13 D1 2D 01"},
    {"Dam_CL", "D", "CL", "80 13 D1 2D 07"},
    {"AlisaASlot4_KU", "A4", "KU", "80 33 87 56 43"},
    {"AlisaASlot4_KD", "A4", "KD", "80 33 87 56 47"},
    {"AlisaASlot4_SP", "A4", "SP", "80 33 87 56 11"},
    {"AlisaASlot4_ST", "A4", "ST", "error -3"},
    {"AlisaASlot4_CL", "A4", "CL", "80 33 87 56 42"},
    {"AlisaZSlot2_SE", "Z2", "SE", "80 33 87 56 12"},
    {"AlisaZSlot2_KU", "Z2", "KU", "80 33 87 56 43"},
    {"AlisaZSlot2_KD", "Z2", "KD", "80 33 87 56 47"},
    {"AlisaZSlot2_SP", "Z2", "SP", "80 33 87 56 11"},
    {"AlisaZSlot2_ST", "Z2", "ST", "error -3"},
    {"AlisaZSlot2_CL", "Z2", "CL", "80 33 87 56 42"},
    {"ToeiSlot6_SE", "T6", "SE", "80 33 00 FF 41"},
    {"ToeiSlot6_KU", "T6", "KU", "80 33 00 FF 08"},
    {"ToeiSlot6_KD", "T6", "KD", "80 33 00 FF 09"},
    {"ToeiSlot6_SP", "T6", "SP", "80 33 00 FF 4C"},
    {"ToeiSlot6_ST", "T6", "ST", "80 33 00 FF 45"},
    {"ToeiSlot6_CL", "T6", "CL", "80 33 00 FF 44"},
    {"X2000_Keys1234567890", "X", "1234567890", "80 3E 2E D1 10 14 18 11 15 19 12 16 17 1A 13 17"},
    {"UKara_Keys1234567890", "U", "1234567890", "80 3D 98 67 00 01 02 03 04 05 06 07 08 09 0C"},
    {"Giga_Keys789", "G", "789", "80 18 84 10 C0 D0 E0 F0 F0 F0"},
    {"Giga_Keys1234567890", "G", "1234567890", "80 1C 84 10 60 70 80 90 A0 B0 C0 D0 E0 F0"},
    {"Joysound_Keys1234567890", "J", "1234567890", "80 4D 81 16 07 0A 58 03 06 50 01 0E 5D 00 1F"},
    {"Bemax_Keys1234567890", "B", "1234567890", "80 2D AC 53 81 82 83 84 85 86 87 88 89 80 9D"},
    {"Prologue21_Keys567890", "P", "567890", "80 1A 81 B0 6A 1E 09 33 6A 1E 09 33"},
    {"Prologue21_Keys123", "P", "123", "80 1A 81 B0 00 80 C4 33 00 80 C4 33"},
    {"Dam_Keys567890", "D", "567890", "80 1B D1 2D 08 35 36 37 38 3C 39 30 09"},
    {"Dam_Keys9AB", "D", "9AB", "80 1B D1 2D 08 30 30 30 39 3C 3A 3B 09"},
    {"Dam_Keys12AB", "D", "12AB", "80 1B D1 2D 08 30 30 31 32 3C 3A 3B 09"},
    {"AlisaASlot4_Keys1234567890", "A4", "1234567890", "80 3D 87 56 04 05 06 07 08 09 0A 0B 0C 0D 16"},
    {"AlisaASlot4_Keys1AB", "A4", "1AB", "80 36 87 56 04 0E 0F 16"},
    {"AlisaZSlot2_Keys1234567890", "Z2", "1234567890", "80 3E 87 56 14 04 05 06 07 08 09 0A 0B 0C 0D 12"},
    {"AlisaZSlot2_Keys1AB", "Z2", "1AB", "80 37 87 56 14 04 0E 0F 12"},
    {"ToeiSlot6_Keys1234567890", "T6", "1234567890", "80 3E 00 FF 05 0F 4F 4E 07 47 46 03 43 42 13 41"},
    {"ToeiSlot6_Keys1AB", "T6", "1AB", "80 37 00 FF 05 0F 53 52 41"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Keys, FrameTable, ::testing::ValuesIn(kKeyCases),
    [](const auto& row) { return std::string(row.param.name); });

// The "SE" key of ALISA3 (A) systems follows the slot of the last song
// number sent to such a system, for as long as the builder lives.
TEST(FrameBuilder, AlisaASelectKeyFollowsLastSongNumber)
{
    // One builder serves every call below; before any A song number, SE sends 12.
    FrameBuilder builder;
    EXPECT_EQ(Build(builder, "A1", "SE"), "80 33 87 56 12");
    // The A3 song number ends in 15, the byte for slot A3, and SE follows it from here on.
    EXPECT_EQ(Build(builder, "A3", "1234"), "80 37 87 56 04 05 06 07 15");
    EXPECT_EQ(Build(builder, "A1", "SE"), "80 33 87 56 15");
    // SE on Z systems does not follow it and stays 12.
    EXPECT_EQ(Build(builder, "Z1", "SE"), "80 33 87 56 12");
    // Accepted slot, refused number: the key has changed all the same.
    EXPECT_EQ(Build(builder, "A4", "12*"), "error -2");
    // A4's slot was stored before its number was refused, so SE now sends A4's 16; lower-case "se"
    // is accepted.
    EXPECT_EQ(Build(builder, "A2", "se"), "80 33 87 56 16");
    // A refused slot leaves it.
    EXPECT_EQ(Build(builder, "A5", "12"), "error -1");
    // A5 is refused before its slot is stored, so SE keeps 16, even when sent through A0.
    EXPECT_EQ(Build(builder, "A0", "SE"), "80 33 87 56 16");

    // The state lives in the builder, so a new builder starts again at 12.
    FrameBuilder other;
    EXPECT_EQ(Build(other, "A1", "SE"), "80 33 87 56 12");
}

TEST(FrameBuilder, HyphensAreIgnoredForEveryMachine)
{
    // Both texts go to the same builder and are song numbers for the same slot, so any state they
    // change is the same for both.
    for (const char* code : { "X", "U", "G", "J", "B", "P", "D", "A1", "A0", "Z1", "T1", "T8" }) {
        FrameBuilder builder;
        EXPECT_EQ(Build(builder, code, "12-34"), Build(builder, code, "1234")) << code;
    }
}

// Every length of number for every machine: either refused, or a frame
// that fits its 16 entries and whose length nibble counts what follows.
TEST(FrameBuilder, NumbersOfEveryLengthFitOrAreRefused)
{
    // Lengths 1 to 20 reach past every machine's capacity; the largest in the tables is Giga's 12
    // keys.
    const std::string digits = "12345678901234567890";
    for (const char* code : { "X", "U", "G", "J", "B", "P", "D", "A1", "Z1", "T1" }) {
        for (std::size_t length = 1; length <= digits.size(); ++length) {
            FrameBuilder builder;
            Frame frame;
            // 0x7777 is no byte value, so an entry up to n that is left unwritten fails the byte
            // check below.
            frame.fill(0x7777);
            const int n = builder.MakeCode(frame, code, digits.substr(0, length));
            // Only -2 is skipped; any other negative result fails the range check below.
            if (n == -2)
                continue;
            // Five entries is the shortest frame in the tables, a single function key such as 80
            // 33 2E D1 03.
            ASSERT_GE(n, 5) << code << " " << length;
            ASSERT_LE(n, 16) << code << " " << length;
            // The low nibble of entry 1 counts the entries after the first two: 10 entries give 8.
            EXPECT_EQ(frame[1] & 0x0F, n - 2) << code << " " << length;
            // Every written entry must lie in 0 to 255; a leftover 0x7777 has bits above that.
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(frame[i] & ~0xFF, 0) << code << " " << length << " entry " << i;
        }
    }
}

TEST(FrameBuilder, MessagesOfTheErrorCodes)
{
    // Codes -1 to -3 map to their messages, while -4 and 5 give an empty string.
    EXPECT_STREQ(MakeCodeMessage(-1), Text::kMsgBadMaker);
    EXPECT_STREQ(MakeCodeMessage(-2), Text::kMsgBadNumber);
    EXPECT_STREQ(MakeCodeMessage(-3), Text::kMsgBadFunction);
    EXPECT_STREQ(MakeCodeMessage(-4), "");
    EXPECT_STREQ(MakeCodeMessage(5), "");
}

} // namespace
