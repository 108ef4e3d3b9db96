#include <gtest/gtest.h>

#include "text/StringTable.h"
#include "text/Utf8.h"

namespace {

// The table is written in UTF-8 and turned into Shift-JIS when it is built;
// these are the bytes the program shows, stores and compares.
TEST(StringTableTest, TextsAreShiftJisBytes)
{
    // メーカー名が不正です。 and a half-width katakana caption.
    EXPECT_EQ(std::string(Text::kMsgBadMaker),
        "\x83\x81\x81\x5B\x83\x4A\x81\x5B\x96\xBC\x82\xAA\x95\x73\x90\xB3\x82\xC5\x82\xB7"
        "\x81\x42");
    EXPECT_EQ(std::string(Text::kCancel), "\xB7\xAC\xDD\xBE\xD9");
    EXPECT_EQ(Utf8::FromShiftJis(Text::kStatusSending), "『Kavix』送信中... %s %s");
    EXPECT_EQ(Utf8::FromShiftJis(Text::kPromptKeyUp), "キーUP\n♯");
}

} // namespace
