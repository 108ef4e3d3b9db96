// The search bar's matching and its bounds, wrap and scroll rules.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "catalogue/FindText.h"

namespace {

// One CellContains case: `contains` is the expected result for finding `text` in `cell`.
struct ContainsCase {
    const char* name;
    std::string cell;
    std::string text;
    bool contains;
};

void PrintTo(const ContainsCase& row, std::ostream* out)
{
    *out << row.name;
}

class CellContainsCases : public testing::TestWithParam<ContainsCase> { };

TEST_P(CellContainsCases, Decide)
{
    // Besides plain byte matching, these rows fix the edge rules. An empty text is found in any
    // non-empty cell, and an empty cell contains nothing. A match must start on a character
    // boundary: with "\x81\x81\x81\x5C" the bytes pair as 81 81 and 81 5C, so 5C is a second byte
    // and refused. With one 0x81 fewer, 5C stands alone and is found. After a refused or partial
    // match, the search goes on to later boundaries.
    EXPECT_EQ(CellContains(GetParam().cell, GetParam().text), GetParam().contains);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CellContainsCases,
    testing::Values(ContainsCase { "Plain", "abcdef", "cde", true },
        ContainsCase { "Whole", "abc", "abc", true },
        ContainsCase { "Longer", "abc", "abcd", false },
        ContainsCase { "CaseMatters", "Kavix", "kavix", false },
        ContainsCase { "EmptyTextInNonEmptyCell", "a", "", true },
        ContainsCase { "EmptyCellContainsNothing", "", "", false },
        ContainsCase { "EmptyCellEvenForText", "", "a", false },
        // 表示 is 95 5C 8E A6: 5C 8E spans the boundary between the two.
        ContainsCase { "AcrossCharacterBoundaryRefused", "\x95\x5C\x8E\xA6", "\x5C\x8E", false },
        ContainsCase { "SecondByteBackslashRefused", "\x83\x5C", "\\", false },
        ContainsCase { "RealBackslashAfterDoubleByte", "\x83\x5C\\", "\\", true },
        ContainsCase { "LaterMatchOnABoundary", "\x83\x5C\x83\x83\x5C", "\x83\x5C", true },
        ContainsCase { "SecondOccurrenceOnABoundary",
            "\x83\x83\x5C"
            "a\x83\x5C",
            "\x83\x5C", true },
        ContainsCase { "OnlyOccurrenceInsideACharacter", "\x83\x83\x5C", "\x83\x5C", false },
        ContainsCase { "DoubleByteMatch", "\x83\x4A\x83\x89\x83\x49\x83\x50", "\x83\x49", true },
        ContainsCase { "FullWidthIsNotHalfWidth", "\x82\x60", "A", false },
        ContainsCase { "OddRunOfLeadRangeBytesHidesTheFind", "\x81\x81\x81\x5C", "\\", false },
        ContainsCase { "EvenRunOfLeadRangeBytesShowsTheFind", "\x81\x81\x5C", "\\", true },
        ContainsCase { "EverySecondByteRefused", "\x83\x5C\x83\x5C\x83\x5C", "\x5C", false },
        ContainsCase { "BoundaryKeptAcrossSeveralFinds", "\x83\x5C\x83\x83\x5C", "\x5C", true },
        ContainsCase { "LoneLeadByteAtTheEnd", "a\x83", "\x83", true },
        ContainsCase { "FirstTwoBytesAgreeButNotTheRest", "\x83\x5C\x83\x5D\x83\x5C\x83\x5E",
            "\x83\x5C\x83\x5E", true },
        ContainsCase { "OnlyTheFirstTwoBytesAgree", "\x83\x5C\x83\x5D", "\x83\x5C\x83\x5E", false },
        ContainsCase { "TextAtTheVeryEnd", "xyab", "ab", true }),
    [](const testing::TestParamInfo<ContainsCase>& row) { return row.param.name; });

using Row = std::array<std::string, 4>;

// Rows have four cells; focusedRow -1 means nothing is focused. As the cases show, the expected
// result is the found row, the row to scroll into view and the row left selected.
struct FindCase {
    const char* name;
    std::vector<Row> rows;
    int focusedRow;
    int rowsPerPage;
    std::string text;
    FindResult expected;
};

void PrintTo(const FindCase& row, std::ostream* out)
{
    *out << row.name;
}

// Ten rows that differ in work and title, all with category OP and an empty fourth cell.
std::vector<Row> TenRows()
{
    std::vector<Row> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back({ "work" + std::to_string(i), "OP", "title" + std::to_string(i), "" });
    return rows;
}

std::vector<FindCase> FindCases()
{
    const std::vector<Row> three = { { "Alpha", "OP", "one", "x" }, { "beta", "ED", "two", "" },
        { "\x95\x5C\x8E\xA6", "", "\x83\x5C", "" } };
    // Scrolling worked through from these rows. Finding title4 below focus 1 with six rows per
    // page gives 4 + 6/2 = 7. Finding work8 gives 8 + 3 = 11, held to the last row 9. A wrap to
    // title5 from focus 8 gives 5 - 3 = 2, and a wrap to row 0 with two rows per page is held at
    // 0. When nothing is found, the focus stays selected, or -1 with no focus. A focus outside the
    // list counts as none.
    return {
        { "EmptyList", {}, -1, 10, "a", { -1, -1, -1 } },
        { "OneFocusedRowIsNeverSearched", { { "Alpha", "", "", "" } }, 0, 10, "Alpha",
            { -1, -1, 0 } },
        { "MatchOnlyInTheFocusedRow", three, 1, 10, "beta", { -1, -1, 1 } },
        { "FoundBelowScrollsHalfAPageFurther", TenRows(), 1, 6, "title4", { 4, 7, 4 } },
        { "FoundBelowHeldToTheLastRow", TenRows(), 1, 6, "work8", { 8, 9, 8 } },
        { "FoundInALaterColumn", three, 0, 2, "two", { 1, 2, 1 } },
        { "WrapsToTheTop", three, 2, 2, "Alpha", { 0, 0, 0 } },
        { "WrapScrollsHalfAPageAbove", TenRows(), 8, 6, "title5", { 5, 2, 5 } },
        { "EmptyTextFindsTheNextRow", three, 0, 10, "", { 1, 2, 1 } },
        { "EmptyTextWrapsFromTheLastRow", three, 2, 10, "", { 0, 0, 0 } },
        { "EmptyTextSkipsRowsWithoutText",
            { { "a", "", "", "" }, { "", "", "", "" }, { "", "", "c", "" } }, 0, 2, "",
            { 2, 2, 2 } },
        { "MatchAcrossCharacterBoundaryRefused", three, 0, 10, "\x5C\x8E", { -1, -1, 0 } },
        { "NoFocusSearchesFromTheTop", three, -1, 2, "Alpha", { 0, 1, 0 } },
        { "NoFocusSearchesTheLastRowToo", three, -1, 2, "\x83\x5C", { 2, 2, 2 } },
        { "NoFocusNotFoundSelectsNothing", three, -1, 2, "zzz", { -1, -1, -1 } },
        { "FocusOutsideTheListCountsAsNone", three, 7, 2, "Alpha", { 0, 1, 0 } },
    };
}

class FindNextCases : public testing::TestWithParam<FindCase> { };

TEST_P(FindNextCases, GiveThisResult)
{
    const FindCase& row = GetParam();
    int rowsRead = 0;
    // The callback fills row r's cells on demand and counts each call.
    const FindResult result = FindNext(static_cast<int>(row.rows.size()), row.focusedRow,
        row.rowsPerPage, row.text, [&](int r, RowCells& cells) {
            ++rowsRead;
            for (std::size_t column = 0; column < cells.size(); ++column)
                cells[column] = row.rows[static_cast<std::size_t>(r)][column];
        });
    EXPECT_EQ(result.foundRow, row.expected.foundRow);
    EXPECT_EQ(result.visibleRow, row.expected.visibleRow);
    EXPECT_EQ(result.selectRow, row.expected.selectRow);
    // Each row at most once.
    EXPECT_LE(rowsRead, static_cast<int>(row.rows.size()));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FindNextCases, testing::ValuesIn(FindCases()),
    [](const testing::TestParamInfo<FindCase>& row) { return row.param.name; });

} // namespace
