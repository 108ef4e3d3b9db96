// Japanese literals in this file are compiled to Shift-JIS bytes.

#include <gtest/gtest.h>

#include "text/ShiftJis.h"

namespace {

// A path and the directory that DirectoryOf must cut it to.
struct DirectoryCase {
    const char* name;
    const char* path;
    const char* directory;
};

void PrintTo(const DirectoryCase& row, std::ostream* out)
{
    *out << row.name;
}

class DirectoryOfTest : public testing::TestWithParam<DirectoryCase> { };

TEST_P(DirectoryOfTest, CutsAtTheLastSeparatorOfItsOwn)
{
    EXPECT_EQ(ShiftJis::DirectoryOf(GetParam().path), GetParam().directory);
}

// Backslash and slash both separate, but a 0x5C that is the second byte of 表 or ソ does not. The
// cut is at the last separator, even a trailing one. A path with no separator is kept whole, and a
// file right under / gives the empty string.
INSTANTIATE_TEST_SUITE_P(Paths, DirectoryOfTest,
    testing::Values(
        DirectoryCase { "CatalogueFileOnADrive", "D:\\カラオケ\\xatl1.dat", "D:\\カラオケ" },
        DirectoryCase { "NoSeparatorTakenWhole", "data", "data" },
        DirectoryCase { "SecondByte5CInLastPart", "D:\\曲\\表.dat", "D:\\曲" },
        DirectoryCase { "SecondByte5CLastByte", "D:\\ソ", "D:" },
        DirectoryCase { "OnlyASecondByte5C", "表ソ", "表ソ" },
        DirectoryCase { "DirectoryWithLongName", "D:\\曲データ\\a.dat", "D:\\曲データ" },
        DirectoryCase { "NativeAbsolute", "/home/user/karaoke/xatl1.dat", "/home/user/karaoke" },
        DirectoryCase { "NativeRelative", "songs/list/xatl1.dat", "songs/list" },
        DirectoryCase { "MixedSeparators", "C:\\data/sub\\x.dat", "C:\\data/sub" },
        DirectoryCase { "FileInRoot", "/kavix", "" },
        DirectoryCase { "TrailingSeparator", "D:\\曲\\", "D:\\曲" },
        DirectoryCase { "LoneLeadByteAtEnd", "abc\\\x95", "abc" },
        DirectoryCase { "Empty", "", "" }),
    [](const testing::TestParamInfo<DirectoryCase>& row) { return row.param.name; });

TEST(FindLastCharTest, SkipsSecondBytes)
{
    // ゾ's second byte equals ']', so none is found; in the next call the real ']' is at index 3,
    // after '[' and the two bytes of ゾ.
    EXPECT_EQ(ShiftJis::FindLastChar("[ゾ", ']'), std::string_view::npos);
    EXPECT_EQ(ShiftJis::FindLastChar("[ゾ]x", ']'), 3u);
    // The two bytes of 表 follow the last '.', which is at index 3.
    EXPECT_EQ(ShiftJis::FindLastChar("a.b.表", '.'), 3u);
}

} // namespace
