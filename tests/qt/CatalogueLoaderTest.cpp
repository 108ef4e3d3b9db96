// The catalogue read on a worker thread is the one read on the caller's,
// with the same texts and messages; a loader that goes away ends its load.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "CatalogueLoader.h"
#include "RecordingFeedback.h"
#include "SharedSongsCatalogue.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueFile.h"

namespace {

void ExpectSameCatalogue(const Catalogue& loaded, const Catalogue& expected)
{
    ASSERT_EQ(loaded.SlotCount(), expected.SlotCount());
    EXPECT_EQ(loaded.RecordCount(), expected.RecordCount());
    for (int i = 0; i < expected.SlotCount(); ++i) {
        ASSERT_EQ(loaded.At(i) == nullptr, expected.At(i) == nullptr) << i;
        EXPECT_EQ(loaded.MakerMask(i), expected.MakerMask(i)) << i;
        if (expected.At(i) == nullptr)
            continue;
        CSongData::Fields got;
        CSongData::Fields want;
        loaded.At(i)->GetFields(got);
        expected.At(i)->GetFields(want);
        EXPECT_EQ(got, want) << i;
        std::array<std::string_view, 4> gotShown;
        std::array<std::string_view, 4> wantShown;
        loaded.ShownTexts(i, gotShown);
        expected.ShownTexts(i, wantShown);
        EXPECT_EQ(gotShown, wantShown) << i;
    }
}

struct LoadResult {
    Catalogue catalogue;
    RecordingFeedback feedback;
};

void LoadOnAWorker(const std::string& dir, LoadResult& result)
{
    std::optional<Catalogue> loaded;
    CatalogueLoader loader(result.feedback);
    loader.Start(dir, [&loaded](Catalogue&& songs) { loaded = std::move(songs); });
    ASSERT_TRUE(QTest::qWaitFor([&loaded] { return loaded.has_value(); }, 10000));
    result.catalogue = std::move(*loaded);
}

class CatalogueLoaderTest : public ::testing::Test {
protected:
    void Check(const std::string& dir)
    {
        LoadResult onWorker;
        LoadOnAWorker(dir, onWorker);
        LoadResult here;
        LoadCatalogue(dir, here.feedback, here.catalogue);

        ExpectSameCatalogue(onWorker.catalogue, here.catalogue);
        EXPECT_EQ(onWorker.feedback.messages, here.feedback.messages);
        EXPECT_EQ(onWorker.feedback.Status(), here.feedback.Status());
    }
};

TEST_F(CatalogueLoaderTest, SampleCatalogue)
{
    Check(KAVIX_SAMPLES);
}

// Songs shared between makers, in an order the sort has to change.
TEST_F(CatalogueLoaderTest, MergedCatalogueOfSevenFiles)
{
    QTemporaryDir dir;
    for (int maker = 0; maker < CSongData::kMakerCount; ++maker) {
        std::ofstream file(CatalogueFilePath(dir.path().toStdString(), maker), std::ios::binary);
        file << "[heading]\r\n";
        for (int song = 0; song < 300; ++song) {
            const int key = (song * 7919 + maker * 13) % 400;
            file << "k" << key << "\tWork" << key % 17 << "\tOP\tSong" << key << "\tSinger\t"
                 << maker << "-" << song << "\r\n";
        }
    }
    Check(dir.path().toStdString());
}

// The load stops at the first file it cannot open, after its message.
TEST_F(CatalogueLoaderTest, MissingFileGivesTheSameMessage)
{
    QTemporaryDir dir;
    std::ofstream(CatalogueFilePath(dir.path().toStdString(), 0), std::ios::binary)
        << "a\tW\tOP\tS\tP\t1\r\n";
    LoadResult onWorker;
    LoadOnAWorker(dir.path().toStdString(), onWorker);
    ASSERT_EQ(onWorker.feedback.messages.size(), 1u);
    Check(dir.path().toStdString());
}

// Destroyed while it loads (the program is ending), the loader hands
// nothing more on: neither a text nor the catalogue. That the load itself
// stops at the flag is the core's to show, without a clock.
TEST_F(CatalogueLoaderTest, DestroyedDuringTheLoadHandsNothingOn)
{
    QTemporaryDir dir;
    WriteSharedSongsCatalogue(dir.path().toStdString(), 100000);
    RecordingFeedback feedback;
    bool done = false;
    auto loader = std::make_unique<CatalogueLoader>(feedback);
    loader->Start(dir.path().toStdString(), [&done](Catalogue&&) { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&feedback] { return !feedback.statusTexts.empty(); }, 10000));
    const std::size_t shown = feedback.statusTexts.size();
    loader.reset();
    QCoreApplication::processEvents();

    EXPECT_FALSE(done);
    EXPECT_EQ(feedback.statusTexts.size(), shown);
}

} // namespace
