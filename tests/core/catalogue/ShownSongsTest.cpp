// Which songs a machine selection shows, the row a refill stays on, and the
// row scrolled into view.

#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "catalogue/ShownSongs.h"
#include "text/StringTable.h"

namespace {

// Four systems for the selection cases: index 0 is left at its default, and 7 pads the slots that
// name no maker.
MltsysArray Systems()
{
    MltsysArray systems;
    // Slots 3, 0 and 6 set bits 3, 0 and 6, so selection 20 yields 0b1001001.
    systems[1].m_nSlot = { 3, 0, 6, 7, 7, 7, 7, 7 };
    // Of -1, 8, 100 and 2, only 2 lies in 0 to 6, so selection 33 yields just bit 2.
    systems[2].m_nSlot = { -1, 8, 100, 2, 7, 7, 7, 7 };
    // The repeated 5 sets bit 5 only once, giving 0b0100000 for selection 40.
    systems[3].m_nSlot = { 5, 5, 7, 7, 7, 7, 7, 7 };
    return systems;
}

struct SelectionCase {
    const char* name;
    int selection;
    MakerSet makers;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const SelectionCase& row, std::ostream* out)
{
    *out << row.name;
}

class SelectionMakers : public testing::TestWithParam<SelectionCase> { };

TEST_P(SelectionMakers, AreThese)
{
    EXPECT_EQ(MakersOfSelection(GetParam().selection, Systems()), GetParam().makers);
}

// Selections 0 to 6 name one maker as a single bit, and anything else below 10 names none. From 10
// up, the tens digit picks the system (10 is index 0, 20 is index 1) and the units digit is
// ignored, so 26 matches 20. Selection 50 has no system and gives nothing.
INSTANTIATE_TEST_SUITE_P(Catalogue, SelectionMakers,
    testing::Values(SelectionCase { "FirstMaker", 0, 0b0000001 },
        SelectionCase { "LastMaker", 6, 0b1000000 }, SelectionCase { "NothingSelected", -1, 0 },
        SelectionCase { "NegativeBelowMinusOne", -25, 0 }, SelectionCase { "SevenIsNoMaker", 7, 0 },
        SelectionCase { "NineIsNoMaker", 9, 0 }, SelectionCase { "SystemWithSlots", 20, 0b1001001 },
        SelectionCase { "SystemLastDigitIgnored", 26, 0b1001001 },
        SelectionCase { "SystemAllUnassigned", 10, 0 },
        SelectionCase { "SlotValuesOutsideTheMakersAddNothing", 33, 0b0000100 },
        SelectionCase { "SystemFour", 40, 0b0100000 }, SelectionCase { "NoFifthSystem", 50, 0 }),
    [](const testing::TestParamInfo<SelectionCase>& row) { return row.param.name; });

// Slots after loading: 0 "a" (X2000), 1 empty, 2 "b" (X2000 and U-Kara),
// 3 "c" (X2000), 4 "d" (U-Kara), 5 "e" (JOYSOUND). GIGA's file is empty.
class ShownRowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir.WriteAll({ "a\tw\tOP\tt\ts\t1\nb\tw\tOP\tt\ts\t2\nc\tw\tOP\tt\ts\t3\n",
            "b\tw\tOP\tt\ts\t20\nd\tw\tOP\tt\ts\t40\n", "", "e\tw\tOP\tt\ts\t50\n", "", "", "" });
        RecordingFeedback loading;
        LoadCatalogue(m_dir.Path(), loading, m_catalogue);
        // These asserts pin the slot layout the cases below assume: six slots, with slot 1 empty
        // and never shown.
        ASSERT_EQ(m_catalogue.SlotCount(), 6);
        ASSERT_EQ(m_catalogue.At(1), nullptr);
    }

    CatalogueDir m_dir;
    Catalogue m_catalogue;
};

struct RowsCase {
    const char* name;
    MakerSet makers;
    int remembered;
    std::vector<std::int32_t> rows;
    int targetRow;
};

void PrintTo(const RowsCase& row, std::ostream* out)
{
    *out << row.name;
}

class ShownRowsCases : public ShownRowsTest, public testing::WithParamInterface<RowsCase> { };

// remembered is a catalogue slot, while targetRow is an index into rows: the first shown slot at
// or after remembered, or -1 when none follows. For example, U-Kara shows slots 2 and 4, and
// remembering slot 3 finds slot 4, which is row 1.
TEST_P(ShownRowsCases, GiveTheseRowsAndTarget)
{
    RecordingFeedback feedback;
    const ShownRowsResult shown
        = ShownRows(m_catalogue, GetParam().makers, GetParam().remembered, feedback);
    EXPECT_EQ(shown.rows, GetParam().rows);
    EXPECT_EQ(shown.targetRow, GetParam().targetRow);
    // Every fill, even an empty one, ends by setting the status text to a single space.
    ASSERT_FALSE(feedback.statusTexts.empty());
    EXPECT_EQ(feedback.statusTexts.back(), " ");
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ShownRowsCases,
    testing::Values(RowsCase { "FirstFillSelectsFirstRow", 0b0000001, 0, { 0, 2, 3 }, 0 },
        RowsCase { "SameSongStillShown", 0b0001001, 2, { 0, 2, 3, 5 }, 1 },
        RowsCase { "NextShownSong", 0b0000010, 3, { 2, 4 }, 1 },
        RowsCase { "NoShownSongFollows", 0b0000001, 4, { 0, 2, 3 }, -1 },
        RowsCase { "MergedSongShownForEitherMaker", 0b0000010, 0, { 2, 4 }, 0 },
        RowsCase { "MakerWithEmptyFile", 0b0000100, 0, {}, -1 },
        RowsCase { "NoMakers", 0, 0, {}, -1 },
        RowsCase { "AllMakers", 0b1111111, 0, { 0, 2, 3, 4, 5 }, 0 }),
    [](const testing::TestParamInfo<RowsCase>& row) { return row.param.name; });

// Maker 3's file is never written.
TEST(ShownRows, MakerWhoseFileWasMissingShowsNothing)
{
    CatalogueDir dir;
    for (int maker : { 0, 1, 2, 4, 5, 6 })
        dir.Write(maker, "k" + std::to_string(maker) + "\tw\tOP\tt\ts\t1\n");
    RecordingFeedback feedback;
    Catalogue catalogue;
    LoadCatalogue(dir.Path(), feedback, catalogue);
    // Maker 4's file is written, yet its song is not shown either, while maker 2's single song is.
    EXPECT_TRUE(ShownRows(catalogue, 0b0001000, 0, feedback).rows.empty());
    EXPECT_TRUE(ShownRows(catalogue, 0b0010000, 0, feedback).rows.empty());
    EXPECT_EQ(ShownRows(catalogue, 0b0000100, 0, feedback).rows.size(), 1u);
}

TEST(ShownRows, FillingTextOnlyForShownSongsAtMultiplesOfTen)
{
    std::string lines;
    for (int i = 0; i < 25; ++i) {
        lines += "k" + std::to_string(100 + i) + "\tw\tOP\tt\ts";
        lines += i == 10 ? "\n" : "\t" + std::to_string(i) + "\n"; // line 10 has no number
    }
    CatalogueDir dir;
    dir.WriteAll({ lines });
    RecordingFeedback loading;
    Catalogue catalogue;
    LoadCatalogue(dir.Path(), loading, catalogue);

    RecordingFeedback feedback;
    // Slot 10 has no number, so it is not shown and gets no filling text. Only slots 0 and 20
    // report progress, each out of the 25 slots.
    const ShownRowsResult shown = ShownRows(catalogue, 0b0000001, 0, feedback);
    EXPECT_EQ(shown.rows.size(), 24u);
    EXPECT_EQ(feedback.statusTexts,
        (std::vector<std::string> { Formatted(Text::kStatusFilling, { 0, 25 }),
            Formatted(Text::kStatusFilling, { 20, 25 }), " " }));
}

struct ScrollCase {
    const char* name;
    int rowsPerPage;
    int targetRow;
    int rowCount;
    int visibleRow;
};

void PrintTo(const ScrollCase& row, std::ostream* out)
{
    *out << row.name;
}

class ScrollRows : public testing::TestWithParam<ScrollCase> { };

TEST_P(ScrollRows, MakeThisRowVisible)
{
    const ScrollCase& row = GetParam();
    EXPECT_EQ(ScrollRow(row.rowsPerPage, row.targetRow, row.rowCount), row.visibleRow);
}

// The visible row is the target plus half a page (integer division), held to the last row, and a
// missing target counts as -1. For example, 30 + 21/2 = 40, 95 + 10 = 105 held to 99, and -1 + 10
// = 9. A page height of zero or less adds nothing, and an empty list gives -1.
INSTANTIATE_TEST_SUITE_P(Catalogue, ScrollRows,
    testing::Values(ScrollCase { "HalfAPageBelowTheTarget", 20, 30, 100, 40 },
        ScrollCase { "OddPageDropsTheRemainder", 21, 30, 100, 40 },
        ScrollCase { "HeldToTheLastRow", 20, 95, 100, 99 }, ScrollCase { "ShortList", 20, 3, 5, 4 },
        ScrollCase { "NoTargetShowsTheTop", 20, -1, 100, 9 },
        ScrollCase { "NoTargetOnePageRow", 1, -1, 100, -1 },
        ScrollCase { "EmptyList", 20, -1, 0, -1 }, ScrollCase { "NoPageHeightYet", 0, 7, 100, 7 },
        ScrollCase { "NegativePageHeightCountsAsNone", -6, 7, 100, 7 }),
    [](const testing::TestParamInfo<ScrollCase>& row) { return row.param.name; });

} // namespace
