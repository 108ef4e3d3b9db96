#include <gtest/gtest.h>

#include "text/Utf8.h"

namespace {

// "カラオケ♪ ABC" and the half-width katakana "ｶﾗｵｹ" in Shift-JIS and UTF-8.
constexpr char kSjis[] = "\x83\x4a\x83\x89\x83\x49\x83\x50\x81\xf4 ABC";
constexpr char kUtf8[] = "カラオケ♪ ABC";

TEST(Utf8Test, ShiftJisAndUtf8TurnIntoEachOther)
{
    EXPECT_EQ(Utf8::FromShiftJis(kSjis), kUtf8);
    EXPECT_EQ(Utf8::ToShiftJis(kUtf8), kSjis);
    EXPECT_EQ(Utf8::FromShiftJis("\xb6\xd7\xb5\xb9"), "ｶﾗｵｹ");
    // Code page 932's own characters: the circled digit and the wave dash
    // as Windows maps it.
    EXPECT_EQ(Utf8::FromShiftJis("\x87\x40\x81\x60"), "①～");
    EXPECT_EQ(Utf8::FromShiftJis(""), "");
}

TEST(Utf8Test, WhatTheOtherSideCannotHoldGivesNothing)
{
    EXPECT_FALSE(Utf8::ToShiftJis("🎤"));
    EXPECT_FALSE(Utf8::ToShiftJis("\xff"));
    EXPECT_FALSE(Utf8::FromShiftJis("\x83")); // a lead byte alone
}

TEST(Utf8Test, CharacterCountCountsCodePointsOfValidText)
{
    EXPECT_EQ(Utf8::CharacterCount(kUtf8), 9u);
    EXPECT_EQ(Utf8::CharacterCount("🎤a"), 2u);
    EXPECT_FALSE(Utf8::CharacterCount("\xe3\x81"));
    EXPECT_FALSE(Utf8::CharacterCount("\xc0\xaf"));
}

} // namespace
