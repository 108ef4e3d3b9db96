/*
 * Tests the conversion between Shift-JIS bytes and Qt strings in both directions. The first test
 * round-trips double-byte characters whose second byte equals a backslash. Invalid bytes must come
 * out as a visible replacement character rather than vanish, and characters the code page lacks
 * must make ToSjis return nullopt. A table of cases fixes the escaped UTF-8 form, where bytes that
 * form no character are written out as text.
 */
#include <gtest/gtest.h>

#include "ScreenText.h"

namespace {

TEST(ScreenTextTest, RoundTripsCharactersWithBackslashSecondByte)
{
    const std::string sjis = "\x95\x5C\x83\x5C\x83\x5B\x83\x5D"; // 表ソゼゾ
    const QString screen = ScreenText::FromSjis(sjis);
    EXPECT_EQ(screen, QString::fromUtf8("表ソゼゾ"));
    EXPECT_EQ(ScreenText::ToSjis(screen), sjis);
}

TEST(ScreenTextTest, InvalidBytesAreVisibleNotDropped)
{
    EXPECT_EQ(ScreenText::FromSjis("a\x80"
                                   "b"),
        QString::fromUtf8("a\uFFFDb"));
    // A lead byte with no trail byte after it still yields exactly one replacement character.
    EXPECT_EQ(ScreenText::FromSjis("\x82"), QString(QChar::ReplacementCharacter));
}

TEST(ScreenTextTest, RefusesCharactersOutsideCp932)
{
    EXPECT_EQ(ScreenText::ToSjis(QString::fromUtf8("曲😀")), std::nullopt);
    EXPECT_EQ(ScreenText::ToSjis(QString::fromUtf8("한")), std::nullopt);
}

struct EscapeCase {
    const char* name;
    std::string sjis;
    std::string utf8;
    friend void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }
};

class EscapedUtf8Test : public testing::TestWithParam<EscapeCase> { };

TEST_P(EscapedUtf8Test, Converts)
{
    EXPECT_EQ(ScreenText::ToEscapedUtf8(GetParam().sjis), GetParam().utf8);
}

// The cases fix the escape rules. Backslash, tab, CR and LF become two-character escapes. A byte
// that starts no character becomes \x with two uppercase hex digits. A lead byte followed by a
// byte that cannot be its trail is escaped alone, and that next byte is then read as a character
// of its own.
INSTANTIATE_TEST_SUITE_P(Cases, EscapedUtf8Test,
    testing::Values(EscapeCase { "plain", "abc", "abc" },
        EscapeCase { "controls", "a\\b\tc\rd\n", "a\\\\b\\tc\\rd\\n" },
        EscapeCase { "double_byte", "\x95\x5C", "表" },
        EscapeCase { "lone_lead_at_end", "a\x82", "a\\x82" },
        EscapeCase { "lead_with_bad_trail", "\x81\x20z", "\\x81 z" },
        EscapeCase { "undefined_bytes", "\x80\xA0\xFD", "\\x80\\xA0\\xFD" },
        EscapeCase { "half_width_kana", "\xB6\xC5", "ｶﾅ" }),
    [](const testing::TestParamInfo<EscapeCase>& row) { return row.param.name; });

} // namespace
