// Japanese literals in this file are compiled to Shift-JIS bytes.

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "TempDir.h"
#include "settings/ProfileFile.h"

namespace {

// Default passed to GetString to show a missing key; it begins with a control byte, so no value in
// the sample file can equal it.
constexpr const char* kMissing = "\x01missing";

// A hand-edited file: a comment before the first section, odd spacing,
// mixed case, an unknown key, a duplicate section, Shift-JIS names whose
// second bytes are 0x5B, 0x5C and 0x5D, and LF-only line ends at the end.
const char kHandEdited[] = "; Kavix settings\r\n"
                           "[global]\r\n"
                           "  PORT =  2  \r\n"
                           ";Maker=5\r\n"
                           "maker=-1\r\n"
                           "Maker=6\r\n"
                           "Unknown=x=y\r\n"
                           "\r\n"
                           "[ Mltsys1 ]\r\n"
                           "Name= 店ゼ \r\n"
                           "[ゾ]\r\n"
                           "表=ソ\r\n"
                           "[ア]\r\n"
                           "k=a\r\n"
                           "[GLOBAL]\r\n"
                           "Port=3\n"
                           "DataDir=D:\\曲\n";

struct ReadCase {
    const char* name;
    const char* section;
    const char* key;
    // expected is compared byte for byte with GetString's result.
    std::string expected; // kMissing: the key is absent
};

void PrintTo(const ReadCase& row, std::ostream* out)
{
    *out << row.name;
}

class ProfileReadTest : public testing::TestWithParam<ReadCase> {
protected:
    TempDir m_dir;
};

// Each row writes the sample file afresh and reads it with a new ProfileFile.
TEST_P(ProfileReadTest, ReadsAsTheWindowsProfileFunctions)
{
    const std::string path = m_dir.File("KAVIX.INI");
    TempDir::Write(path, kHandEdited);
    const ProfileFile file(path);
    EXPECT_EQ(file.GetString(GetParam().section, GetParam().key, kMissing), GetParam().expected);
}

// Traced: [global] holds ";Maker=5" as a comment, then maker=-1 before Maker=6, so -1 wins;
// DataDir appears only under the later [GLOBAL], so it is missing; "[ Mltsys1 ]" matches MLTSYS1
// and " 店ゼ " is trimmed; the case-insensitive match does not fold the second byte of a double-byte
// name, so ヂ finds no section.
INSTANTIATE_TEST_SUITE_P(HandEditedFile, ProfileReadTest,
    testing::Values(ReadCase { "BlanksAroundNameAndValueTrimmed", "Global", "Port", "2" },
        ReadCase { "FirstOfDuplicateKeysWins", "Global", "Maker", "-1" },
        ReadCase { "CommentIsNoKey", "Global", ";Maker", kMissing },
        ReadCase { "ValueKeepsLaterEqualsSigns", "Global", "Unknown", "x=y" },
        ReadCase { "FirstOfDuplicateSectionsWins", "Global", "DataDir", kMissing },
        ReadCase { "BlanksInsideBracketsTrimmed", "MLTSYS1", "Name", "店ゼ" },
        ReadCase { "SectionNameEndingInSecondByte5D", "ゾ", "表", "ソ" },
        ReadCase { "SecondByteNotCaseFolded", "ヂ", "k", kMissing },
        ReadCase { "DoubleByteSectionMatched", "ア", "K", "a" },
        ReadCase { "MissingSection", "Mltsys2", "Name", kMissing },
        ReadCase { "MissingKey", "Global", "Wnd_x", kMissing }),
    [](const testing::TestParamInfo<ReadCase>& row) { return row.param.name; });

struct IntCase {
    const char* name;
    const char* value;
    int expected; // with the default 42
};

void PrintTo(const IntCase& row, std::ostream* out)
{
    *out << row.name;
}

class ProfileIntTest : public testing::TestWithParam<IntCase> { };

TEST_P(ProfileIntTest, ParsesLikeTheWindowsFunction)
{
    // Every row uses 42 as the default.
    EXPECT_EQ(ProfileFile::ParseInt(GetParam().value, 42), GetParam().expected);
}

// Traced: an empty or blanks-only value gives the default, but text with no digits gives 0;
// "12abc" stops at the first letter; "0x10" stops at x, leaving 0; 4294967297 is 2^32 + 1 and
// wraps to 1.
INSTANTIATE_TEST_SUITE_P(Values, ProfileIntTest,
    testing::Values(IntCase { "Plain", "135", 135 }, IntCase { "Negative", "-1", -1 },
        IntCase { "PlusSign", "+7", 7 }, IntCase { "LeadingBlanks", " \t 23", 23 },
        IntCase { "StopsAtFirstNonDigit", "12abc", 12 }, IntCase { "NoDigitsIsZero", "abc", 0 },
        IntCase { "SignOnlyIsZero", "-", 0 }, IntCase { "EmptyIsDefault", "", 42 },
        IntCase { "BlanksOnlyIsDefault", "  ", 42 }, IntCase { "NoHexadecimal", "0x10", 0 },
        IntCase { "SmallestInt", "-2147483648", -2147483648 },
        IntCase { "WrapsAt32Bits", "4294967297", 1 }),
    [](const testing::TestParamInfo<IntCase>& row) { return row.param.name; });

// With a null key the row calls RemoveSection and value is not used.
struct Write {
    const char* section;
    const char* key; // null: remove the section
    const char* value;
};

// before is the file's content at the start, with no file when it is absent; after is the exact
// content Flush must leave.
struct WriteCase {
    const char* name;
    std::optional<std::string> before; // none: no file
    std::vector<Write> writes;
    std::string after;
};

void PrintTo(const WriteCase& row, std::ostream* out)
{
    *out << row.name;
}

class ProfileWriteTest : public testing::TestWithParam<WriteCase> {
protected:
    TempDir m_dir;
};

// Applies every write in order to one ProfileFile, then flushes once and compares the file's
// bytes.
TEST_P(ProfileWriteTest, ChangesOnlyWhatIsWritten)
{
    const std::string path = m_dir.File("KAVIX.INI");
    if (GetParam().before)
        TempDir::Write(path, *GetParam().before);
    ProfileFile file(path);
    for (const Write& write : GetParam().writes) {
        if (write.key != nullptr)
            file.WriteString(write.section, write.key, write.value);
        else
            file.RemoveSection(write.section);
    }
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(TempDir::Read(path), GetParam().after);
}

// Traced: a replaced value rewrites only the text after '=' and keeps the blanks before it, the
// comment and the other lines; a new key goes after the section's last entry, before the blank
// line and the comment; an unterminated last line gets CRLF before a new section; a value is cut
// at its first line break; removal drops every section whose name differs only in case, and a
// later write appends a fresh section at the end.
INSTANTIATE_TEST_SUITE_P(Files, ProfileWriteTest,
    testing::Values(WriteCase { "MissingFileCreated", std::nullopt,
                        { { "Global", "Port", "1" }, { "Mltsys1", "Type", "0" } },
                        "[Global]\r\nPort=1\r\n[Mltsys1]\r\nType=0\r\n" },
        WriteCase { "ReplacedInPlaceOthersKept",
            "; c\r\n[global]\r\n  port = 1  \r\nodd  =  x \r\n\r\n[Other]\n a=b\n",
            { { "Global", "Port", "3" } },
            "; c\r\n[global]\r\n  port =3\r\nodd  =  x \r\n\r\n[Other]\n a=b\n" },
        WriteCase { "NewKeyAfterLastEntryOfSection",
            "[Global]\r\nPort=1\r\n\r\n; next section\r\n[Mltsys1]\r\nType=1\r\n",
            { { "global", "Maker", "2" } },
            "[Global]\r\nPort=1\r\nMaker=2\r\n\r\n; next section\r\n[Mltsys1]\r\nType=1\r\n" },
        WriteCase { "NewKeyInEmptySection", "[Global]\r\n\r\n[B]\r\n",
            { { "Global", "Port", "0" } }, "[Global]\r\nPort=0\r\n\r\n[B]\r\n" },
        WriteCase { "NewSectionAtEndAfterLineWithoutEnd", "[A]\r\nx=1", { { "B", "y", "2" } },
            "[A]\r\nx=1\r\n[B]\r\ny=2\r\n" },
        WriteCase { "FirstOfDuplicatesWritten", "[A]\r\nx=1\r\nX=9\r\n[a]\r\nx=2\r\ny=3\r\n",
            { { "A", "x", "5" }, { "A", "y", "4" } },
            "[A]\r\nx=5\r\nX=9\r\ny=4\r\n[a]\r\nx=2\r\ny=3\r\n" },
        WriteCase { "ShiftJisNamesAndValues", "[ゾ]\r\n表=1\r\n",
            { { "ゾ", "表", "店ゼ" }, { "ゼ", "ソ", "]" } },
            "[ゾ]\r\n表=店ゼ\r\n[ゼ]\r\nソ=]\r\n" },
        WriteCase { "LineBreaksCannotInjectLines", "[Mltsys1]\r\nName=old\r\n",
            { { "Mltsys1", "Name", "Shop\r\n[Global]\r\nMaker=5" }, { "Mltsys1", "Type", "1\n2" } },
            "[Mltsys1]\r\nName=Shop\r\nType=1\r\n" },
        WriteCase { "AllSectionsOfTheNameRemoved",
            "[Recent File List]\r\nFile1=a\r\n[Global]\r\nPort=1\r\n[recent file list]\r\n",
            { { "Recent File List", nullptr, nullptr }, { "Recent File List", "File1", "b" } },
            "[Global]\r\nPort=1\r\n[Recent File List]\r\nFile1=b\r\n" },
        WriteCase { "RemovingAMissingSectionChangesNothing", "[Global]\nPort=1\n",
            { { "Recent File List", nullptr, nullptr } }, "[Global]\nPort=1\n" }),
    [](const testing::TestParamInfo<WriteCase>& row) { return row.param.name; });

class ProfileFileTest : public testing::Test {
protected:
    TempDir m_dir;
};

// Writes stay in memory until Flush: reads and HasKey see them, but the file is not created yet.
TEST_F(ProfileFileTest, ReadsSeePendingWritesBeforeFlush)
{
    const std::string path = m_dir.File("KAVIX.INI");
    ProfileFile file(path);
    file.WriteInt("Global", "Maker", 23);
    EXPECT_EQ(file.GetInt("Global", "Maker", -1), 23);
    EXPECT_TRUE(file.HasKey("global", "maker"));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Flush applies the pending write to the file as it is on disk, so the line added after
// construction survives.
TEST_F(ProfileFileTest, FlushAppliesToTheFileAsItIsThen)
{
    const std::string path = m_dir.File("KAVIX.INI");
    TempDir::Write(path, "[Global]\r\nPort=1\r\n");
    ProfileFile file(path);
    file.WriteInt("Global", "Port", 2);
    TempDir::Write(path, "[Global]\r\nPort=1\r\nShowToolBar=0\r\n");
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(TempDir::Read(path), "[Global]\r\nPort=2\r\nShowToolBar=0\r\n");
}

// Values are cut to 4095 bytes; a cut that would split a double-byte character drops the whole
// character: 4094 letters plus the two bytes of 表 make 4096 bytes, so 表 goes and 4094 bytes
// remain.
TEST_F(ProfileFileTest, LongValuesReadAsWholeCharactersUpTo4095Bytes)
{
    const std::string path = m_dir.File("KAVIX.INI");
    const std::string ascii(5000, 'a');
    const std::string split = std::string(4094, 'a') + "表";
    TempDir::Write(path, "[A]\r\nascii=" + ascii + "\r\nsplit=" + split + "\r\n");
    const ProfileFile file(path);
    EXPECT_EQ(file.GetString("A", "ascii", ""), ascii.substr(0, 4095));
    EXPECT_EQ(file.GetString("A", "split", ""), split.substr(0, 4094));
}

TEST_F(ProfileFileTest, MissingDirectoryCreatedOnFlush)
{
    // Both missing folders in the path are created when the file is flushed.
    const std::string path = m_dir.File("config/sub/KAVIX.INI");
    ProfileFile file(path);
    EXPECT_EQ(file.GetInt("Global", "Port", 7), 7);
    file.WriteInt("Global", "Port", 1);
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(TempDir::Read(path), "[Global]\r\nPort=1\r\n");
}

TEST_F(ProfileFileTest, UnwritableDirectoryFailsQuietly)
{
    // "plain" is a file, so the settings path cannot have a folder: reads give the defaults, Flush
    // returns false, and "plain" is left as it was.
    TempDir::Write(m_dir.File("plain"), "not a directory");
    ProfileFile file(m_dir.File("plain/KAVIX.INI"));
    EXPECT_EQ(file.GetString("Global", "DataDir", "none"), "none");
    file.WriteInt("Global", "Port", 1);
    EXPECT_FALSE(file.Flush());
    EXPECT_EQ(TempDir::Read(m_dir.File("plain")), "not a directory");
}

TEST_F(ProfileFileTest, FailedWriteLeavesTheOldFileWhole)
{
    const std::string path = m_dir.File("KAVIX.INI");
    const std::string old = "[Global]\r\nPort=1\r\n";
    TempDir::Write(path, old);
    ProfileFile file(path);
    // A 10000-byte value makes the new file larger than the 4096-byte limit set below.
    file.WriteString("Global", "DataDir", std::string(10000, 'd'));

    // A file size limit makes the write fail even for root.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which would end the process; with the signal
    // ignored, the write fails with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool flushed = file.Flush();
    // The limit and the handler are restored before any check, so a failing check cannot leave
    // them in place.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(flushed);
    EXPECT_EQ(TempDir::Read(path), old);
    // The folder still holds only the original file, so no temporary file is left behind by the
    // failed save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.File("")),
                  std::filesystem::directory_iterator()),
        1);
}

} // namespace
