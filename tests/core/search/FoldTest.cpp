// The fold: which catalogue texts and typed queries are the same to the
// filter, and which are not. Catalogue texts are Shift-JIS literals; the
// queries are the code points a keyboard or an input method gives.

#include <gtest/gtest.h>

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <string>

#include "search/Fold.h"

namespace {

struct FoldPair {
    const char* name;
    const char* catalogue; // Shift-JIS
    const char32_t* query;
};

void PrintTo(const FoldPair& pair, std::ostream* out)
{
    *out << pair.name;
}

class FoldsAlike : public testing::TestWithParam<FoldPair> { };

TEST_P(FoldsAlike, CatalogueAndQuery)
{
    EXPECT_EQ(
        SearchFold::FoldSjis(GetParam().catalogue), SearchFold::FoldCodePoints(GetParam().query));
}

INSTANTIATE_TEST_SUITE_P(Search, FoldsAlike,
    testing::Values(FoldPair { "AsciiCase", "Days", U"DAYS" },
        FoldPair { "FullWidthUpperToLower", "ＡＢＣ", U"abc" },
        FoldPair { "FullWidthLowerToUpper", "ａｂｃ", U"ABC" },
        FoldPair { "FullWidthDigits", "３３８１－５３", U"3381-53" },
        FoldPair { "HalfWidthKatakana", "ｶﾀｶﾅ", U"カタカナ" },
        FoldPair { "HalfWidthVoicedMarkJoinsItsKana", "ｶﾞ", U"ガ" },
        FoldPair { "HalfWidthSemiVoicedMarkJoinsItsKana", "ﾊﾟﾝ", U"パン" },
        FoldPair { "HalfWidthVoicedTypedAsHalfWidth", "ガ", U"ｶﾞ" },
        FoldPair { "CombiningMarkTypedApart", "ガ", U"か\u3099" },
        FoldPair { "HalfWidthVuIsHiraganaVu", "ｳﾞｧ", U"ゔぁ" },
        FoldPair { "HiraganaAgainstKatakana", "ヒマワリ", U"ひまわり" },
        FoldPair { "KatakanaVuAgainstHiraganaVu", "ヴ", U"ゔ" },
        FoldPair { "ProlongedSoundMarkHalfWidth", "ラーメン", U"ﾗｰﾒﾝ" },
        FoldPair { "WaveDashAsJisMaps", "～", U"\u301C" },
        FoldPair { "WaveDashAsFullWidthTilde", "～", U"\uFF5E" },
        FoldPair { "WaveDashAsTilde", "～", U"~" },
        FoldPair { "MinusSignAsJisMaps", "－", U"\u2212" },
        FoldPair { "CircledDigit", "①②", U"12" }, FoldPair { "SquaredEra", "㍻", U"平成" },
        FoldPair { "SecondByte5CKanji", "表裏", U"表裏" },
        FoldPair { "SecondByte5CKatakana", "ソーダ", U"そーだ" },
        FoldPair { "SecondByte5CNextToAscii", "表\\", U"表\\" }),
    [](const testing::TestParamInfo<FoldPair>& row) { return row.param.name; });

class FoldsApart : public testing::TestWithParam<FoldPair> { };

TEST_P(FoldsApart, CatalogueAndQuery)
{
    EXPECT_NE(
        SearchFold::FoldSjis(GetParam().catalogue), SearchFold::FoldCodePoints(GetParam().query));
}

INSTANTIATE_TEST_SUITE_P(Search, FoldsApart,
    testing::Values(FoldPair { "VoicedSound", "か", U"が" },
        FoldPair { "SemiVoicedSound", "は", U"ぱ" },
        FoldPair { "VoicedAgainstSemiVoiced", "バ", U"パ" },
        FoldPair { "HalfWidthVoicedAgainstPlain", "ｶﾞ", U"か" },
        FoldPair { "SmallTsu", "つ", U"っ" }, FoldPair { "SmallYa", "ヤ", U"ゃ" },
        FoldPair { "KanjiAgainstReading", "空", U"そら" }, FoldPair { "OtherKanji", "表", U"裏" },
        FoldPair { "ProlongedSoundMarkAgainstHyphen", "ー", U"-" },
        FoldPair { "ProlongedSoundMarkAgainstWaveDash", "ー", U"〜" },
        FoldPair { "DigitAgainstKanjiNumeral", "1", U"一" }),
    [](const testing::TestParamInfo<FoldPair>& row) { return row.param.name; });

// Every CP932 character folds in the table as its code point folds in a
// query: the table is nothing but the query's rules, done ahead of time.
TEST(SearchFold, TableAgreesWithQueryFoldForEveryCharacter)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-932", &status);
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    int checked = 0;
    for (unsigned code = 0x20; code <= 0xFCFC; ++code) {
        std::string bytes;
        if (code >= 0x100)
            bytes += static_cast<char>(code >> 8);
        bytes += static_cast<char>(code & 0xFF);
        UErrorCode error = U_ZERO_ERROR;
        UChar units[4];
        ucnv_reset(converter);
        const int32_t count = ucnv_toUChars(
            converter, units, 4, bytes.data(), static_cast<int32_t>(bytes.size()), &error);
        if (U_FAILURE(error) || count <= 0 || (code >= 0x100 && (code >> 8) < 0x81))
            continue;
        const icu::UnicodeString decoded(units, count);
        if (decoded.countChar32() != 1 || decoded.char32At(0) < 0x20
            || (decoded.char32At(0) >= 0x7F && decoded.char32At(0) < 0xA0))
            continue;
        const std::u32string query(1, static_cast<char32_t>(decoded.char32At(0)));
        ASSERT_EQ(SearchFold::FoldSjis(bytes), SearchFold::FoldCodePoints(query))
            << "CP932 code " << std::hex << code;
        ++checked;
    }
    ucnv_close(converter);
    EXPECT_GT(checked, 7000);
}

TEST(SearchFold, BytesThatAreNoCharacterMatchNoQuery)
{
    // A lead byte with a second byte outside the code page, and a lead byte
    // at the end.
    EXPECT_EQ(SearchFold::FoldSjis("\x81\x20"), std::string(1, SearchFold::kUnknown));
    EXPECT_EQ(SearchFold::FoldSjis("a\x81"), std::string("a") + SearchFold::kUnknown);
}

TEST(SearchFold, QueryCharactersNoCatalogueHoldsMatchNothing)
{
    const std::string never(1, SearchFold::kNeverMatches);
    EXPECT_EQ(SearchFold::FoldCodePoints(U"\xD800"), never); // lone surrogate
    EXPECT_EQ(SearchFold::FoldCodePoints(U"\xFFFD"), never); // what invalid UTF-8 decodes to
    EXPECT_EQ(SearchFold::FoldCodePoints(U"\x0378"), never); // unassigned
    EXPECT_EQ(SearchFold::FoldCodePoints(U"\x110000"), never); // beyond Unicode
    EXPECT_EQ(SearchFold::FoldCodePoints(U"\x01"), never); // control
    // Emoji are characters, and simply in no catalogue.
    EXPECT_EQ(SearchFold::FoldCodePoints(U"\U0001F3A4"), "\xF0\x9F\x8E\xA4");
}

} // namespace
