// Japanese literals in this file are compiled to Shift-JIS bytes; u8
// literals stay UTF-8, the file system's encoding.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

#include "TempDir.h"
#include "text/FilePath.h"
#include "text/ShiftJis.h"

namespace {

// Copies a u8 literal's UTF-8 bytes unchanged into a plain string, the form that file system names
// take here.
std::string Utf8(std::u8string_view text)
{
    return std::string(text.begin(), text.end());
}

// Encodes one code point as UTF-8 without checks; 0x3042 falls in the three-byte branch and gives
// E3 81 82. Surrogates are not rejected, so callers must skip them.
std::string Utf8Of(char32_t code)
{
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// One path in both forms; each row must convert exactly, in both directions.
struct PathCase {
    const char* name;
    std::string fileSystem; // UTF-8 bytes
    std::string sjis; // the form kept in the program and the settings file
};

// Failure messages show the row's name instead of a byte dump.
void PrintTo(const PathCase& row, std::ostream* out)
{
    *out << row.name;
}

class FilePathFormTest : public testing::TestWithParam<PathCase> { };

TEST_P(FilePathFormTest, KeptInShiftJisAndLeadsBack)
{
    EXPECT_EQ(FilePath::FromFileSystem(GetParam().fileSystem), GetParam().sjis);
    EXPECT_EQ(FilePath::ToFileSystem(GetParam().sjis), GetParam().fileSystem);
}

// Characters that Shift-JIS can hold are converted, and ASCII and backslash stay. Anything else, a
// literal percent sign included, becomes %XX of its UTF-8 bytes, so an escape in the Shift-JIS
// form can only come from conversion. The yen sign and the wave dash are escaped rather than
// mapped to a backslash or to the full-width tilde.
INSTANTIATE_TEST_SUITE_P(Paths, FilePathFormTest,
    testing::Values(PathCase { "AsciiAsItIs", "/srv/karaoke/xatl1.dat", "/srv/karaoke/xatl1.dat" },
        PathCase {
            "JapaneseFolder", Utf8(u8"/tmp/x/カラオケ/xatl1.dat"), "/tmp/x/カラオケ/xatl1.dat" },
        PathCase { "SecondByte5C", Utf8(u8"/曲/表ソ.dat"), "/曲/表ソ.dat" },
        PathCase { "HalfWidthKatakana", Utf8(u8"/ｶﾗｵｹ"), "/ｶﾗｵｹ" },
        PathCase { "NecSpecialCharacter", Utf8(u8"/①"), "/①" },
        PathCase { "FullWidthTilde", Utf8(u8"/～"), "/～" },
        PathCase { "EmojiEscaped", Utf8(u8"/srv/🎤/x"), "/srv/%F0%9F%8E%A4/x" },
        PathCase { "HangulEscaped", Utf8(u8"/한"), "/%ED%95%9C" },
        PathCase { "YenSignIsNoBackslash", Utf8(u8"/¥100"), "/%C2%A5100" },
        PathCase { "WaveDashComesBackAsAnother", Utf8(u8"/〜"), "/%E3%80%9C" },
        PathCase { "PercentSignEscaped", "/100%/a%41", "/100%25/a%2541" },
        PathCase { "LineBreakEscaped", "/a\nb\r", "/a%0Ab%0D" },
        PathCase { "BytesThatAreNoUtf8", "/\xFF\xC3/\xE3\x81", "/%FF%C3/%E3%81" },
        PathCase { "BackslashAsItIs", "a\\b", "a\\b" }),
    [](const testing::TestParamInfo<PathCase>& row) { return row.param.name; });

// A Shift-JIS path typed by hand rather than made by FromFileSystem, so only the way to the file
// system is checked.
struct HandWrittenCase {
    const char* name;
    std::string sjis;
    std::string fileSystem;
};

void PrintTo(const HandWrittenCase& row, std::ostream* out)
{
    *out << row.name;
}

class FilePathHandWrittenTest : public testing::TestWithParam<HandWrittenCase> { };

TEST_P(FilePathHandWrittenTest, LeadsToTheFileMeant)
{
    EXPECT_EQ(FilePath::ToFileSystem(GetParam().sjis), GetParam().fileSystem);
}

// A percent sign not followed by two hex digits stays as it is, lower-case hex digits are still
// decoded, and bytes that form no Shift-JIS character pass through unchanged.
INSTANTIATE_TEST_SUITE_P(Paths, FilePathHandWrittenTest,
    testing::Values(HandWrittenCase { "PercentWithoutDigits", "/50%off/%", "/50%off/%" },
        HandWrittenCase { "PercentWithOneDigit", "/a%4", "/a%4" },
        HandWrittenCase { "LowerCaseDigits", "/%e3%80%9c", Utf8(u8"/〜") },
        HandWrittenCase { "LoneLeadByteAtEnd", "/a\x81", "/a\x81" },
        HandWrittenCase { "UndefinedByte", "/\xA0x", "/\xA0x" }),
    [](const testing::TestParamInfo<HandWrittenCase>& row) { return row.param.name; });

// Every character of Unicode and random bytes come back as they were, so
// no two file names share a Shift-JIS form.
TEST(FilePath, EveryNameLeadsBackToItself)
{
    std::string all;
    // Takes every code point of the Basic Multilingual Plane, then every 97th code point above it
    // to keep the string short, each followed by a slash.
    for (char32_t code = 1; code <= 0x10FFFF; code += code < 0x10000 ? 1 : 97) {
        // Surrogates D800 to DFFF have no UTF-8 form.
        if (code < 0xD800 || code > 0xDFFF)
            all += Utf8Of(code) + "/";
    }
    EXPECT_EQ(FilePath::ToFileSystem(FilePath::FromFileSystem(all)), all);

    // Fixed seed, so the random names are the same on each run.
    std::mt19937 random(14);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(32, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(1 + random() % 255);
        EXPECT_EQ(FilePath::ToFileSystem(FilePath::FromFileSystem(bytes)), bytes);
    }
}

TEST(FilePath, DirectoryIsTheSameInEitherForm)
{
    const std::string directory = Utf8(u8"/srv/¥/🎤 表");
    // The cut made on the Shift-JIS form must land where the cut on the file system form would,
    // past the escaped yen sign and emoji and past the 0x5C second byte of 表.
    EXPECT_EQ(ShiftJis::DirectoryOf(FilePath::FromFileSystem(directory + "/xatl1.dat")),
        FilePath::FromFileSystem(directory));
}

class FilePathAbsoluteTest : public testing::Test {
protected:
    // The current directory is process-wide, so the old one is saved and TearDown restores it; the
    // new directory's name mixes convertible and escaped characters.
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        m_cwd = m_dir.File(Utf8(u8"カラオケ🎤"));
        std::filesystem::create_directory(m_cwd);
        std::filesystem::current_path(m_cwd);
    }
    void TearDown() override { std::filesystem::current_path(m_previous); }

    TempDir m_dir;
    std::filesystem::path m_previous;
    std::string m_cwd;
};

TEST_F(FilePathAbsoluteTest, RelativePathTakenFromTheCurrentDirectory)
{
    // Absolute works on Shift-JIS forms, so the expected prefix is the current directory converted
    // the same way.
    const std::string cwd = FilePath::FromFileSystem(m_cwd);
    // "./" segments are dropped but ".." is kept as written, and an absolute path comes back
    // unchanged.
    EXPECT_EQ(FilePath::Absolute("曲/./xatl1.dat"), cwd + "/曲/xatl1.dat");
    EXPECT_EQ(FilePath::Absolute("./xatl1.dat"), cwd + "/xatl1.dat");
    EXPECT_EQ(FilePath::Absolute("../xatl1.dat"), cwd + "/../xatl1.dat");
    EXPECT_EQ(FilePath::Absolute("/srv/曲/xatl1.dat"), "/srv/曲/xatl1.dat");
    // Converted back, the result names the real directory byte for byte.
    EXPECT_EQ(FilePath::ToFileSystem(FilePath::Absolute("x")), m_cwd + "/x");
}

} // namespace
