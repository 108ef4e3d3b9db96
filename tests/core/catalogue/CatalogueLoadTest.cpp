// Loading as a whole: missing files, progress texts, slot numbering and
// input that is not a catalogue at all.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

#include "CatalogueFixture.h"
#include "SharedSongsCatalogue.h"
#include "text/FilePath.h"
#include "text/StringTable.h"

namespace {

std::string Lines(char key, int count, const char* number = "1")
{
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += std::string(1, key) + std::to_string(1000 + i) + "\tw\tOP\tt\ts\t" + number + "\n";
    return lines;
}

std::string CannotOpen(const std::string& path)
{
    std::string text = Text::kMsgCannotOpenFile;
    text.replace(text.find("%s"), 2, path);
    return text;
}

struct Loaded {
    RecordingFeedback feedback;
    Catalogue catalogue;
};

Loaded LoadFrom(const CatalogueDir& dir)
{
    Loaded loaded;
    LoadCatalogue(dir.Path(), loaded.feedback, loaded.catalogue);
    return loaded;
}

TEST(CatalogueLoad, MissingFirstFileGivesTheMessageAndAnEmptyCatalogue)
{
    CatalogueDir dir;
    for (int maker = 1; maker < 7; ++maker)
        dir.Write(maker, Lines('a', 3));
    const Loaded loaded = LoadFrom(dir);
    EXPECT_EQ(loaded.feedback.messages, std::vector<std::string> { CannotOpen(dir.FilePath(0)) });
    EXPECT_EQ(loaded.catalogue.SlotCount(), 0);
    EXPECT_EQ(loaded.catalogue.At(0), nullptr);
}

TEST(CatalogueLoad, MissingFourthFileStopsAfterTheThird)
{
    CatalogueDir dir;
    for (int maker : { 0, 1, 2, 4, 5, 6 })
        dir.Write(maker, Lines(static_cast<char>('a' + maker), 2, "77"));
    const Loaded loaded = LoadFrom(dir);
    EXPECT_EQ(loaded.feedback.messages, std::vector<std::string> { CannotOpen(dir.FilePath(3)) });
    EXPECT_EQ(dir.FilePath(3), dir.Path() + "/jatl1.dat");
    ASSERT_EQ(loaded.catalogue.SlotCount(), 6);
    std::uint8_t makers = 0;
    for (int index = 0; index < 6; ++index)
        makers |= loaded.catalogue.MakerMask(index);
    EXPECT_EQ(makers, 0b0000111);
}

TEST(CatalogueLoad, ProgressEverySeventeenthRecordAcrossFiles)
{
    CatalogueDir dir;
    dir.WriteAll({ Lines('a', 10), "[only a heading]\n", Lines('b', 30) });
    const Loaded loaded = LoadFrom(dir);
    EXPECT_EQ(loaded.catalogue.SlotCount(), 40);
    EXPECT_EQ(loaded.feedback.statusTexts,
        (std::vector<std::string> { Formatted(Text::kStatusLoading, { 0 }),
            Formatted(Text::kStatusLoading, { 17 }), Formatted(Text::kStatusLoading, { 34 }) }));
    EXPECT_TRUE(loaded.feedback.messages.empty());
}

struct NotAFileCase {
    const char* name;
    void (*make)(const std::string& path);
};

void PrintTo(const NotAFileCase& row, std::ostream* out)
{
    *out << row.name;
}

class CatalogueNotAFileTest : public testing::TestWithParam<NotAFileCase> { };

// What is not a regular file cannot be opened as a catalogue file, and is
// not waited for: a FIFO without a writer would block the open for ever, a
// link to /dev/zero would fill the memory.
TEST_P(CatalogueNotAFileTest, CannotBeOpened)
{
    CatalogueDir dir;
    dir.WriteAll({ Lines('a', 2), Lines('b', 2) });
    std::filesystem::remove(dir.FilePath(1));
    GetParam().make(dir.FilePath(1));
    const Loaded loaded = LoadFrom(dir);
    EXPECT_EQ(loaded.feedback.messages, std::vector<std::string> { CannotOpen(dir.FilePath(1)) });
    EXPECT_EQ(loaded.catalogue.SlotCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CatalogueNotAFileTest,
    testing::Values(NotAFileCase { "Directory",
                        [](const std::string& path) { std::filesystem::create_directory(path); } },
        NotAFileCase { "FifoWithoutWriter",
            [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); } },
        NotAFileCase { "LinkToDevZero",
            [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); } }),
    [](const testing::TestParamInfo<NotAFileCase>& row) { return row.param.name; });

TEST(CatalogueLoad, LinkToARegularFileIsRead)
{
    CatalogueDir dir;
    dir.WriteAll({ Lines('a', 2), Lines('b', 2) });
    std::filesystem::rename(dir.FilePath(1), dir.Path() + "/elsewhere");
    std::filesystem::create_symlink("elsewhere", dir.FilePath(1));
    const Loaded loaded = LoadFrom(dir);
    EXPECT_TRUE(loaded.feedback.messages.empty());
    EXPECT_EQ(loaded.catalogue.SlotCount(), 4);
}

struct FolderCase {
    const char* name;
    std::string folder; // as the file system names it
};

void PrintTo(const FolderCase& row, std::ostream* out)
{
    *out << row.name;
}

class CatalogueFolderTest : public testing::TestWithParam<FolderCase> { };

// The program keeps the folder's path in Shift-JIS; the files are opened
// under their file-system names.
TEST_P(CatalogueFolderTest, ReadFromTheFolderItsPathNames)
{
    CatalogueDir dir(GetParam().folder);
    dir.WriteAll({ Lines('a', 2), Lines('b', 3) });
    RecordingFeedback feedback;
    Catalogue catalogue;
    LoadCatalogue(FilePath::FromFileSystem(dir.Path()), feedback, catalogue);
    EXPECT_EQ(feedback.messages, std::vector<std::string> {});
    EXPECT_EQ(catalogue.SlotCount(), 5);
}

std::string Utf8(std::u8string_view text)
{
    return std::string(text.begin(), text.end());
}

INSTANTIATE_TEST_SUITE_P(Folders, CatalogueFolderTest,
    testing::Values(FolderCase { "Japanese", Utf8(u8"カラオケ") },
        FolderCase { "SecondByte5C", Utf8(u8"表ソ") },
        FolderCase { "NotInCodePage932", Utf8(u8"🎤한") }, FolderCase { "YenSign", Utf8(u8"¥100") },
        FolderCase { "PercentSign", "100%41" }),
    [](const testing::TestParamInfo<FolderCase>& row) { return row.param.name; });

TEST(CatalogueLoad, UnreadableFileCannotBeOpened)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    CatalogueDir dir;
    dir.WriteAll({ Lines('a', 2), Lines('b', 2) });
    std::filesystem::permissions(dir.FilePath(1), std::filesystem::perms::none);
    const Loaded loaded = LoadFrom(dir);
    EXPECT_EQ(loaded.feedback.messages, std::vector<std::string> { CannotOpen(dir.FilePath(1)) });
    EXPECT_EQ(loaded.catalogue.SlotCount(), 2);
}

TEST(CatalogueLoad, BinaryFileLeavesTheRestIntact)
{
    std::mt19937 random(7);
    std::string binary(256 * 1024, '\0');
    for (char& byte : binary)
        byte = static_cast<char>(random());
    CatalogueDir dir;
    dir.WriteAll({ Lines('a', 5), binary, Lines('c', 5) });
    const Loaded loaded = LoadFrom(dir);
    EXPECT_TRUE(loaded.feedback.messages.empty());
    int fromOthers = 0;
    for (int index = 0; index < loaded.catalogue.SlotCount(); ++index) {
        const CSongData* song = loaded.catalogue.At(index);
        if (song && (!song->Number(0).empty() || !song->Number(2).empty()))
            ++fromOthers;
    }
    EXPECT_EQ(fromOthers, 10);
}

TEST(CatalogueLoad, MegabyteLineIsReadAsPiecesOfAtMost1022Bytes)
{
    CatalogueDir dir;
    std::string longLine = "key\twork\tOP\ttitle\tsinger\t" + std::string(1024 * 1024, '9') + "\n";
    dir.WriteAll({ longLine + Lines('b', 1) });
    const Loaded loaded = LoadFrom(dir);
    ASSERT_EQ(loaded.catalogue.SlotCount(), 2);
    const std::vector<SongTexts> records = RecordsOf(loaded.catalogue);
    EXPECT_EQ(records[1].number[0], std::string(1022 - 25, '9'));
}

TEST(CatalogueLoad, MegabyteLineOfTabsGivesARecordPerPiece)
{
    CatalogueDir dir;
    // 73 songs of 14 bytes fill a piece, so every piece begins with a song.
    const std::string piece = [] {
        std::string songs;
        for (int i = 0; i < 73; ++i)
            songs += "k\tw\tOP\tt\ts\t12\t";
        return songs;
    }();
    ASSERT_EQ(piece.size(), 1022u);
    std::string line;
    for (int i = 0; i < 1026; ++i)
        line += piece;
    dir.WriteAll({ line + "\n" });
    const Loaded loaded = LoadFrom(dir);
    EXPECT_EQ(loaded.catalogue.SlotCount(), 1026);
    EXPECT_EQ(loaded.catalogue.RecordCount(), 1);
}

// Records are kept in blocks of 131,072 (the first one growing from 256)
// and each record's song number in blocks of 65,536 while the order is
// made: two makers' files of the same 70,000 songs, the second in reverse,
// cross both, and every song keeps its texts and both numbers.
TEST(CatalogueLoad, SongsBeyondTheFirstBlocksKeepTheirTextsAndNumbers)
{
    constexpr int kSongs = 70000;
    std::array<std::string, 7> files;
    for (int i = 0; i < kSongs; ++i) {
        const std::string song
            = "k" + std::to_string(i) + "\tw\tOP\tt" + std::to_string(i) + "\ts\t";
        files[0] += song + std::to_string(i) + "\n";
        const int reversed = kSongs - 1 - i;
        files[1] += "k" + std::to_string(reversed) + "\tw\tOP\tt" + std::to_string(reversed)
            + "\ts\tb" + std::to_string(reversed) + "\n";
    }
    CatalogueDir dir;
    dir.WriteAll(files);
    const Loaded loaded = LoadFrom(dir);
    ASSERT_EQ(loaded.catalogue.SlotCount(), 2 * kSongs);
    ASSERT_EQ(loaded.catalogue.RecordCount(), kSongs);
    int wrong = 0;
    for (const SongTexts& song : RecordsOf(loaded.catalogue)) {
        const std::string i = song.text[0].substr(1);
        wrong += song.text[3] != "t" + i || song.number[0] != i || song.number[1] != "b" + i;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(CatalogueLoad, ReloadingReplacesTheCatalogue)
{
    CatalogueDir dir;
    dir.WriteAll({ Lines('a', 3) });
    Loaded loaded = LoadFrom(dir);
    dir.WriteAll({ Lines('a', 1) });
    LoadCatalogue(dir.Path(), loaded.feedback, loaded.catalogue);
    EXPECT_EQ(loaded.catalogue.SlotCount(), 1);
}

// Sets the stop flag from progress text number stopAt (from 1), as the
// window's thread would at any moment; 0 never.
class StoppingFeedback final : public Feedback {
public:
    StoppingFeedback(std::atomic<bool>& stop, std::size_t stopAt)
        : m_stop(stop)
        , m_nStopAt(stopAt)
    {
    }
    void SetStatusText(std::string_view text) override
    {
        texts.SetStatusText(text);
        if (texts.statusTexts.size() == m_nStopAt)
            m_stop = true;
    }
    void ShowMessage(std::string_view text) override { texts.ShowMessage(text); }

    RecordingFeedback texts;

private:
    std::atomic<bool>& m_stop;
    std::size_t m_nStopAt;
};

struct StopCase {
    const char* name;
    bool stopBefore; // the flag is set before the load starts
    // The progress text that sets it: a number, or -1 for the load's last.
    int stopAtText;
};

void PrintTo(const StopCase& row, std::ostream* out)
{
    *out << row.name;
}

class CatalogueStopTest : public testing::TestWithParam<StopCase> { };

// A load that the program no longer wants (it is ending) ends as soon as it
// sees the flag: before the next progress text, so within 17 lines, or in
// the steps after the last line. It returns false, leaves the catalogue it
// was to replace as it was, and says nothing more.
TEST_P(CatalogueStopTest, EndsWhereTheFlagIsSeen)
{
    CatalogueDir dir;
    WriteSharedSongsCatalogue(dir.Path(), 2000);
    const Loaded whole = LoadFrom(dir);
    ASSERT_EQ(whole.catalogue.SlotCount(), 14000);

    CatalogueDir earlier;
    earlier.WriteAll({ Lines('a', 3) });
    Loaded loaded = LoadFrom(earlier);
    const std::vector<SongTexts> before = RecordsOf(loaded.catalogue);

    const int stopAt = GetParam().stopAtText < 0
        ? static_cast<int>(whole.feedback.statusTexts.size())
        : GetParam().stopAtText;
    std::atomic<bool> stop { GetParam().stopBefore };
    StoppingFeedback feedback(stop, static_cast<std::size_t>(stopAt));
    EXPECT_FALSE(LoadCatalogue(dir.Path(), feedback, loaded.catalogue, &stop));

    EXPECT_EQ(RecordsOf(loaded.catalogue), before);
    const std::vector<std::string> shown(
        whole.feedback.statusTexts.begin(), whole.feedback.statusTexts.begin() + stopAt);
    EXPECT_EQ(feedback.texts.statusTexts, shown);
    EXPECT_TRUE(feedback.texts.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Moments, CatalogueStopTest,
    testing::Values(StopCase { "BeforeTheLoad", true, 0 }, StopCase { "AtTheFirstText", false, 1 },
        // A text every 17 lines: this one comes at line 6,783, in the fourth file.
        StopCase { "InTheFourthFile", false, 400 }, StopCase { "AtTheLastText", false, -1 }),
    [](const testing::TestParamInfo<StopCase>& row) { return row.param.name; });

TEST(CatalogueLoad, FlagNeverSetLoadsTheWholeCatalogue)
{
    CatalogueDir dir;
    dir.WriteAll({ Lines('a', 40), Lines('a', 40, "2") });
    const Loaded expected = LoadFrom(dir);
    std::atomic<bool> stop { false };
    Loaded loaded;
    EXPECT_TRUE(LoadCatalogue(dir.Path(), loaded.feedback, loaded.catalogue, &stop));
    EXPECT_EQ(RecordsOf(loaded.catalogue), RecordsOf(expected.catalogue));
    EXPECT_EQ(loaded.feedback.statusTexts, expected.feedback.statusTexts);
}

TEST(CatalogueLoad, OutOfRangeIndexesAreEmpty)
{
    CatalogueDir dir;
    dir.WriteAll({ Lines('a', 3) });
    const Loaded loaded = LoadFrom(dir);
    EXPECT_EQ(loaded.catalogue.At(-1), nullptr);
    EXPECT_EQ(loaded.catalogue.At(3), nullptr);
    EXPECT_EQ(loaded.catalogue.MakerMask(3), 0);
    EXPECT_EQ(loaded.catalogue.At(0)->Number(7), "");
    EXPECT_EQ(loaded.catalogue.At(0)->Number(-1), "");
    EXPECT_EQ(Catalogue().SlotCount(), 0);
    EXPECT_EQ(Catalogue().At(0), nullptr);
}

// The shown texts are kept apart from the records, in blocks of a megabyte.
// They read back unchanged with merged songs (empty slots), empty fields and
// about 2 MB of texts of up to a thousand bytes a record, which fill blocks.
TEST(CatalogueLoad, ShownTextsAreTheRecordsTexts)
{
    std::array<std::string, 7> files;
    for (int maker = 0; maker < 3; ++maker) {
        for (int i = 0; i < 3000; ++i) {
            const std::string key = "k" + std::to_string(i % 1000);
            const std::string work(static_cast<std::size_t>((i * 7 + maker) % 500), 'w');
            const std::string singer(static_cast<std::size_t>((i * 13) % 450), char('a' + maker));
            files[static_cast<std::size_t>(maker)] += key + "\t" + work + "\t" + (i % 5 ? "OP" : "")
                + "\t\x95\x5C" + std::to_string(i) + "\t" + singer + "\t" + std::to_string(i)
                + "\n";
        }
    }
    CatalogueDir dir;
    dir.WriteAll(files);
    const Loaded loaded = LoadFrom(dir);
    const Catalogue& catalogue = loaded.catalogue;
    ASSERT_EQ(catalogue.SlotCount(), 9000);
    ASSERT_LT(catalogue.RecordCount(), 9000);
    std::array<std::string_view, 4> row;
    for (int index = 0; index < catalogue.SlotCount(); ++index) {
        const CSongData* song = catalogue.At(index);
        catalogue.ShownTexts(index, row);
        for (int column = 0; column < 4; ++column) {
            const std::string_view expected = song ? song->Text(column + 1) : std::string_view();
            ASSERT_EQ(catalogue.ShownText(index, column), expected) << index << " " << column;
            ASSERT_EQ(row[static_cast<std::size_t>(column)], expected) << index << " " << column;
        }
    }
    EXPECT_EQ(catalogue.ShownText(0, -1), "");
    EXPECT_EQ(catalogue.ShownText(0, 4), "");
    EXPECT_EQ(catalogue.ShownText(-1, 0), "");
    EXPECT_EQ(catalogue.ShownText(9000, 0), "");
    EXPECT_EQ(Catalogue().ShownText(0, 0), "");
    catalogue.ShownTexts(9000, row);
    EXPECT_EQ(row, (std::array<std::string_view, 4> {}));
}

} // namespace
