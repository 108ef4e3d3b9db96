// The catalogue order, the heap sort's tie rules and the merge: which record
// survives, which texts it shows and which number wins.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "CatalogueFixture.h"
#include "catalogue/CatalogueOrder.h"

namespace {

// One row of the rank table: the test is named after `name`, `category` goes into CategoryRank and
// `rank` is the expected result.
struct RankCase {
    const char* name;
    const char* category;
    int rank;
};

// GoogleTest calls this overload to print a failing parameter, and it prints only the row name, so
// the raw bytes of the category are never written out.
void PrintTo(const RankCase& row, std::ostream* out)
{
    *out << row.name;
}

class CategoryRanks : public testing::TestWithParam<RankCase> { };

TEST_P(CategoryRanks, FollowTheFirstTwoBytes)
{
    // Only a category's first two bytes choose its rank: "OP2" gets 0 like "OP" and "EDX" gets 1
    // like "ED". Lower case, a lone "O", an empty category and any other pair all get 3.
    EXPECT_EQ(CategoryRank(GetParam().category), GetParam().rank);
}

// Each instance is named after its row, so row names must stay unique and be valid test-name
// characters.
INSTANTIATE_TEST_SUITE_P(Catalogue, CategoryRanks,
    testing::Values(RankCase { "Op", "OP", 0 }, RankCase { "Op2", "OP2", 0 },
        RankCase { "Ed", "ED", 1 }, RankCase { "EdLonger", "EDX", 1 }, RankCase { "Is", "IS", 2 },
        RankCase { "LowerCaseOp", "op", 3 }, RankCase { "LoneO", "O", 3 },
        RankCase { "Empty", "", 3 }, RankCase { "Cm", "CM", 3 },
        RankCase { "Japanese", "\x91\x7D\x93\xFC\x89\xCC", 3 }),
    [](const testing::TestParamInfo<RankCase>& row) { return row.param.name; });

// Collects one text field of every record in the order RecordsOf returns them: index 0 is the key,
// 2 the category and 3 the title, as laid out in the tab-separated lines below.
std::vector<std::string> Column(const Catalogue& catalogue, int field)
{
    std::vector<std::string> column;
    for (const SongTexts& song : RecordsOf(catalogue))
        column.push_back(song.text[static_cast<std::size_t>(field)]);
    return column;
}

// Each of the seven strings becomes one maker's file, with the array index as the maker, and the
// whole directory is loaded. The feedback is copied out only when the caller asks for it.
Catalogue Load(const std::array<std::string, 7>& files, RecordingFeedback* feedbackOut = nullptr)
{
    CatalogueDir dir;
    dir.WriteAll(files);
    RecordingFeedback feedback;
    Catalogue catalogue;
    LoadCatalogue(dir.Path(), feedback, catalogue);
    if (feedbackOut)
        *feedbackOut = feedback;
    return catalogue;
}

TEST(CatalogueOrder, OpBeforeEdBeforeIsBeforeOthersThenBytes)
{
    // Key, title and everything else are equal here, so only the category decides. Rank comes
    // first (OP, then ED, then IS, then the rest). Within a rank the bytes decide, so "OP" < "OP1"
    // < "OP2", and "CM" (0x43) comes before "op" (0x6F).
    const Catalogue catalogue = Load({ "k\tw\tCM\tt\ts\t1\n"
                                       "k\tw\tIS\tt\ts\t2\n"
                                       "k\tw\top\tt\ts\t3\n"
                                       "k\tw\tED\tt\ts\t4\n"
                                       "k\tw\tOP2\tt\ts\t5\n"
                                       "k\tw\tOP1\tt\ts\t6\n"
                                       "k\tw\tOP\tt\ts\t7\n" });
    EXPECT_EQ(Column(catalogue, 2),
        (std::vector<std::string> { "OP", "OP1", "OP2", "ED", "IS", "CM", "op" }));
}

TEST(CatalogueOrder, SortKeyFirstInUnsignedBytesShorterFirst)
{
    // The key decides before the category rank, so "ab" IS comes before "b" OP. Key bytes compare
    // unsigned, which puts 0x82 after 'b' (0x62). A prefix sorts first, so "ab" < "abc". Among the
    // three "ab" keys, OP comes before IS and then title "a" before "z", giving titles a, z, t, t,
    // t, t.
    const Catalogue catalogue = Load({ "\x82\xA0\tw\tOP\tt\ts\t1\n" // above every ASCII byte
                                       "abc\tw\tIS\tt\ts\t2\n"
                                       "ab\tw\tIS\tt\ts\t3\n"
                                       "b\tw\tOP\tt\ts\t4\n"
                                       "ab\tw\tOP\tz\ts\t5\n"
                                       "ab\tw\tOP\ta\ts\t6\n" });
    EXPECT_EQ(Column(catalogue, 0),
        (std::vector<std::string> { "ab", "ab", "ab", "abc", "b", "\x82\xA0" }));
    EXPECT_EQ(Column(catalogue, 3), (std::vector<std::string> { "a", "z", "t", "t", "t", "t" }));
}

TEST(CatalogueOrder, LongKeysEqualInTheirFirstBytesStillOrdered)
{
    const std::string shared = "\x83\x4A\x83\x89\x83\x49\x83\x50"; // eight bytes alike
    // All four keys share their first eight bytes, and the comparison still goes on past them. The
    // bare `shared` keys are shorter, so their ED lines come before the longer OP keys; between
    // the two of them the titles "a" < "b" decide.
    const Catalogue catalogue
        = Load({ shared + "\x83\x50\tw\tOP\tt\ts\t1\n" + shared + "\x83\x4A\tw\tOP\tt\ts\t2\n"
            + shared + "\tw\tED\tb\ts\t3\n" + shared + "\tw\tED\ta\ts\t4\n" });
    EXPECT_EQ(Column(catalogue, 0),
        (std::vector<std::string> { shared, shared, shared + "\x83\x4A", shared + "\x83\x50" }));
    EXPECT_EQ(Column(catalogue, 3), (std::vector<std::string> { "a", "b", "t", "t" }));
}

TEST(CatalogueMerge, TwoLinesOfOneFileKeepTheFirstLinesTextsAndTheSecondsNumber)
{
    // Traced through the heap sort: with two equal lines, building the heap moves nothing, and the
    // one swap leaves them as second, first. The merge then empties slot 0 and copies its
    // non-empty number 222 into the first line's record in slot 1. That record keeps "first" and
    // "singer1".
    const Catalogue catalogue = Load({ "",
        "k\tfirst\tOP\tt\tsinger1\t111\n"
        "k\tsecond\tOP\tt\tsinger2\t222\n" });
    ASSERT_EQ(catalogue.SlotCount(), 2);
    EXPECT_EQ(catalogue.At(0), nullptr);
    ASSERT_NE(catalogue.At(1), nullptr);
    CSongData::Fields fields;
    catalogue.At(1)->GetFields(fields);
    EXPECT_EQ(fields[0], "first");
    EXPECT_EQ(fields[3], "singer1");
    // GetFields holds work, category, title and singer at indexes 0 to 3 and then one number per
    // maker, so maker 1's number is at 4 + 1.
    EXPECT_EQ(fields[4 + 1], "222");
    EXPECT_EQ(catalogue.RecordCount(), 1);
}

TEST(CatalogueMerge, SameSongOfTwoMakersBecomesOneRecordWithBothNumbers)
{
    // Makers 0 and 3 each give one line with the same key, category and title. As in the two-line
    // case, the later slot holds maker 0's texts, and maker 3's number is copied into it. The mask
    // has bits 0 and 3 set.
    const Catalogue catalogue
        = Load({ "k\tworkX\tED\tt\tsingerX\t100\n", "", "", "k\tworkJ\tED\tt\tsingerJ\t3-5\n" });
    const std::vector<SongTexts> records = RecordsOf(catalogue);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text[1], "workX");
    EXPECT_EQ(records[0].text[4], "singerX");
    EXPECT_EQ(records[0].number, (std::array<std::string, 7> { "100", "", "", "3-5", "", "", "" }));
    EXPECT_EQ(catalogue.SlotCount(), 2);
    EXPECT_EQ(catalogue.At(0), nullptr);
    EXPECT_EQ(catalogue.MakerMask(1), 0b0001001);
}

TEST(CatalogueMerge, RunOfThreeCollapsesIntoItsLastRecordNumberNearestTheStartWins)
{
    // The heap sort leaves the three equal lines A, B, C as B, C, A.
    const Catalogue catalogue = Load({ "k\tA\tOP\tt\tsA\t1\n"
                                       "k\tB\tOP\tt\tsB\t2\n"
                                       "k\tC\tOP\tt\tsC\t3\n" });
    // The merge walks B, C, A from the start. B's number 2 is copied into C and B's slot is
    // emptied; then C's number, now 2, is copied into A and C's slot is emptied. So A's texts
    // survive in the last slot and carry B's number.
    const std::vector<SongTexts> records = RecordsOf(catalogue);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text[1], "A");
    EXPECT_EQ(records[0].number[0], "2");
    EXPECT_NE(catalogue.At(2), nullptr);
}

TEST(CatalogueMerge, WorkTitleAndSingerTakeNoPartInTheOrder)
{
    // Only the key, category and title order or merge records. The first two lines differ only in
    // work and singer, so they merge; "u" keeps the third line apart. That gives two records in
    // three slots.
    const Catalogue catalogue = Load({ "k\tzzz\tOP\tt\tzzz\t1\n"
                                       "k\taaa\tOP\tt\taaa\t2\n"
                                       "k\tmmm\tOP\tu\tmmm\t3\n" });
    EXPECT_EQ(catalogue.RecordCount(), 2);
    EXPECT_EQ(catalogue.SlotCount(), 3);
}

// The catalogue's heap step as it is defined, one comparison at a time:
// the larger child wins, the left one on a tie; the parent moves down only
// when it sorts strictly before that child.
void SiftDown(CatalogueSlot* slots, std::size_t k, std::size_t n)
{
    // Heap positions count from 1 and the array from 0.
    auto rank = [slots](std::size_t position) { return slots[position - 1].rank; };
    // The moving slot is held aside while larger children shift up into the hole, and it is
    // written once where the hole ends up.
    const CatalogueSlot moving = slots[k - 1];
    // After k = c, doubling c gives the left child of the new position.
    for (std::size_t c = 2 * k; c <= n; c *= 2) {
        // The right child is taken only when its rank is strictly greater, so on a tie the left
        // child wins.
        if (c < n && rank(c + 1) > rank(c))
            ++c;
        // An equal rank stops the step, so a slot never sinks below a child that ties with it.
        if (moving.rank >= rank(c))
            break;
        slots[k - 1] = slots[c - 1];
        k = c;
    }
    slots[k - 1] = moving;
}

// The reference order comes from driving SiftDown by hand through the usual build and sort-down
// phases. HeapSort must leave the records in exactly that order, ties included.
TEST(CatalogueOrder, HeapSortLeavesTiesWhereSiftDownStepsLeaveThem)
{
    // Ranks from a small range, so that most slots tie with others and only
    // the exact stopping rule of each step puts their records in this order.
    std::mt19937 random(11);
    // n = 1 skips both loops. For n = 2, build runs k = 1 once and sort-down does a single swap.
    // The odd sizes and powers of two cover both a last parent with one child and one with two.
    for (const std::size_t n : { 1u, 2u, 3u, 7u, 64u, 1000u, 4097u }) {
        std::vector<CatalogueSlot> slots(n);
        for (std::size_t i = 0; i < n; ++i)
            slots[i] = { static_cast<std::uint32_t>(i),
                std::uniform_int_distribution<std::uint32_t>(0, 9)(random) };
        std::vector<CatalogueSlot> stepped = slots;
        // The loop stops once k goes from 1 to 0; when n is 1, k starts at 0 and the loop is
        // skipped.
        for (std::size_t k = n / 2; k >= 1; --k)
            SiftDown(stepped.data(), k, n);
        // Each round swaps the largest slot to the end and restores the heap over the m - 1 slots
        // in front of it.
        for (std::size_t m = n; m >= 2; --m) {
            std::swap(stepped[0], stepped[m - 1]);
            SiftDown(stepped.data(), 1, m - 1);
        }

        HeapSort(slots.data(), n);
        std::vector<std::uint32_t> sorted;
        std::vector<std::uint32_t> expected;
        for (std::size_t i = 0; i < n; ++i) {
            sorted.push_back(slots[i].record);
            expected.push_back(stepped[i].record);
        }
        EXPECT_EQ(sorted, expected) << n << " slots";
    }
}

// --- The fast comparison against a straightforward model of the order. ---

struct ModelSong {
    // Indexes 0 to 4 hold key, work, category, title and singer; indexes 5 to 11 hold one number
    // per maker.
    std::array<std::string, 12> field;
};

// Returns -1, 0 or 1 by comparing unsigned bytes. On a shared prefix the shorter string comes
// first: "ab" against "abc" gives -1.
int CompareStrings(const std::string& a, const std::string& b)
{
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int ModelRank(const std::string& category)
{
    // substr keeps a shorter string whole, so "O" and "" match no code and get rank 3.
    const std::string code = category.substr(0, 2);
    return code == "OP" ? 0 : code == "ED" ? 1 : code == "IS" ? 2 : 3;
}

// Compares key, then rank, then the category's bytes, then the title. Work and singer play no
// part, as in the catalogue.
int ModelCompare(const ModelSong& a, const ModelSong& b)
{
    if (int order = CompareStrings(a.field[0], b.field[0]))
        return order;
    if (int order = ModelRank(a.field[2]) - ModelRank(b.field[2]))
        return order;
    if (int order = CompareStrings(a.field[2], b.field[2]))
        return order;
    return CompareStrings(a.field[3], b.field[3]);
}

// The same tie rules as SiftDown: right child only when strictly after the left, and a swap only
// when the parent sorts strictly before the child. It keeps descending after a step that swaps
// nothing; below that point the subtree is already a heap, so no child sorts after its parent and
// later steps swap nothing.
void ModelSiftDown(std::vector<ModelSong*>& heap, std::size_t k, std::size_t n)
{
    std::size_t c = 2 * k;
    while (c <= n) {
        if (c < n && ModelCompare(*heap[c], *heap[c - 1]) > 0)
            c = c + 1;
        if (ModelCompare(*heap[k - 1], *heap[c - 1]) < 0)
            std::swap(heap[k - 1], heap[c - 1]);
        k = c;
        c = 2 * c;
    }
}

// The slots point into `songs`, which must outlive the result and not grow. The merge writes
// numbers into those songs.
std::vector<ModelSong*> ModelCatalogue(std::vector<ModelSong>& songs)
{
    std::vector<ModelSong*> slots;
    for (ModelSong& song : songs)
        slots.push_back(&song);
    const std::size_t n = slots.size();
    for (std::size_t k = n / 2; k >= 1; --k)
        ModelSiftDown(slots, k, n);
    for (std::size_t m = n; m >= 2; --m) {
        std::swap(slots[0], slots[m - 1]);
        ModelSiftDown(slots, 1, m - 1);
    }
    // For each adjacent equal pair, the earlier slot's non-empty numbers overwrite the later
    // slot's, and the earlier slot becomes null. In a run, numbers carry forward to its last slot,
    // which mirrors the catalogue's empty slots.
    for (std::size_t k = 1; k < n; ++k) {
        if (ModelCompare(*slots[k - 1], *slots[k]) == 0) {
            for (std::size_t f = 5; f < 12; ++f) {
                if (!slots[k - 1]->field[f].empty())
                    slots[k]->field[f] = slots[k - 1]->field[f];
            }
            slots[k - 1] = nullptr;
        }
    }
    return slots;
}

// Random records of seven makers with keys, categories and titles drawn
// from few pieces, so that keys share long prefixes and many songs tie;
// padding (up to padMax bytes of one repeated byte) lengthens titles.
struct RandomCatalogue {
    // Kept in file order, maker by maker and line by line, which is the slot order the model
    // starts from.
    std::vector<ModelSong> songs;
    std::array<std::string, 7> files;
};

// Keys are one to four pieces, so the eight-byte piece yields long shared prefixes. The padding is
// rounded down to a multiple of 64 bytes, so padded titles still tie. With padMax 900, the longest
// line is 32 + 4 + 3 + 900 + 2 + 5 bytes of fields, plus five tabs and CR LF, which is 953 and
// within one 1022-byte piece.
RandomCatalogue MakeRandomCatalogue(std::uint32_t seed, int linesPerMaker, std::size_t padMax)
{
    const std::vector<std::string> keyPieces = { "a", "b", "\x82\xA0", "\x82\xA2", "\x81\x5C",
        "\xE0\x40", "\x7F", "\xFC\xFC", "aaaaaaaa" };
    const std::vector<std::string> categories
        = { "OP", "OP1", "OP2", "ED", "ED1", "IS", "CM", "op", "O", "\x91\x7D" };
    const std::vector<std::string> titles = { "t", "u", "\x95\x5C", "tt", "\x83\x5C\x83\x93" };
    std::mt19937 random(seed);
    auto pick = [&random](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };

    RandomCatalogue catalogue;
    for (int maker = 0; maker < 7; ++maker) {
        for (int line = 0; line < linesPerMaker; ++line) {
            ModelSong song;
            const int pieces = std::uniform_int_distribution<int>(1, 4)(random);
            for (int piece = 0; piece < pieces; ++piece)
                song.field[0] += pick(keyPieces);
            song.field[1] = "w" + std::to_string(line);
            song.field[2] = pick(categories);
            song.field[3] = pick(titles);
            if (padMax != 0)
                song.field[3] += std::string(
                    std::uniform_int_distribution<std::size_t>(0, padMax)(random) / 64 * 64, 'p');
            song.field[4] = "s" + std::to_string(maker);
            // Each number is "maker-line" and unique, so a merged record shows which line's number
            // survived.
            song.field[static_cast<std::size_t>(5 + maker)]
                = std::to_string(maker) + "-" + std::to_string(line);
            std::string& file = catalogue.files[static_cast<std::size_t>(maker)];
            for (int field = 0; field < 5; ++field)
                file += song.field[static_cast<std::size_t>(field)] + "\t";
            // Only the maker's own number is written: five text fields, one tab each, then the
            // number and CR LF.
            file += song.field[static_cast<std::size_t>(5 + maker)] + "\r\n";
            catalogue.songs.push_back(song);
        }
    }
    return catalogue;
}

// Slots that differ between the catalogue and the model; the merged slots
// of the model.
std::pair<int, int> CompareWithModel(RandomCatalogue& random)
{
    // A slot is counted as a mismatch if the catalogue and the model disagree on whether it is
    // empty, or if a filled slot's texts or numbers differ. `merged` counts the slots the model
    // emptied.
    const Catalogue catalogue = Load(random.files);
    const std::vector<ModelSong*> model = ModelCatalogue(random.songs);

    // Every line keeps a slot, so both sides must have all 7 * linesPerMaker slots.
    EXPECT_EQ(catalogue.SlotCount(), static_cast<int>(model.size()));
    int mismatches = 0;
    int merged = 0;
    for (std::size_t slot = 0; slot < model.size(); ++slot) {
        const CSongData* song = catalogue.At(static_cast<int>(slot));
        if (!model[slot]) {
            ++merged;
            mismatches += song != nullptr;
            continue;
        }
        if (!song) {
            ++mismatches;
            continue;
        }
        SongTexts expected;
        for (std::size_t field = 0; field < 5; ++field)
            expected.text[field] = model[slot]->field[field];
        for (std::size_t maker = 0; maker < 7; ++maker)
            expected.number[maker] = model[slot]->field[5 + maker];
        mismatches += !(TextsOf(*song) == expected);
    }
    return { mismatches, merged };
}

TEST(CatalogueOrder, MatchesAStraightforwardHeapSortAndMergeOnRandomRecords)
{
    // 2800 lines with a fixed seed. The lower bound on merged slots keeps the test from passing on
    // a catalogue with too few ties.
    RandomCatalogue random = MakeRandomCatalogue(20240601, 400, 0);
    const auto [mismatches, merged] = CompareWithModel(random);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(merged, 100); // the fixture really exercises the tie rules
}

TEST(CatalogueOrder, MatchesTheModelOnMegabytesOfLongSongs)
{
    // Titles of up to 900 bytes: the distinct songs' order sequences, kept
    // in blocks of 2 MiB, fill more than one block.
    RandomCatalogue random = MakeRandomCatalogue(7, 1000, 900);
    // 7000 lines with padded titles, again from a fixed seed.
    const auto [mismatches, merged] = CompareWithModel(random);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(merged, 100);
}

} // namespace
