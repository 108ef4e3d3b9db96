// Japanese literals in this file are compiled to Shift-JIS bytes.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "machine/MachineCode.h"
#include "text/StringTable.h"

namespace {

// Four songs: A has numbers for X2000 and DAM, B for JOYSOUND only, C for
// X2000 and JOYSOUND, D for X2000 only.
class DocChooseSongsTest : public DocTest {
protected:
    // Writes one catalogue file per maker into the temporary directory and points DataDir at it.
    // It then starts the document and loads, so every test begins with the four songs in place.
    void SetUp() override
    {
        // Prefixes follow maker order 0 to 6. Each file is named prefix plus atl1.dat and starts
        // with a [catalogue] line, with CRLF line ends.
        const char* const prefixes[] = { "x", "u", "g", "j", "bt", "p", "d" };
        const std::vector<std::string> lines[] = { { "あ\t曲Ａ\tOP\t表題Ａ\t歌手Ａ\t1001",
                                                       "う\t曲Ｃ\tED\t表題Ｃ\t歌手Ｃ\t1003",
                                                       "え\t曲Ｄ\tIS\t表題Ｄ\t歌手Ｄ\t1004" },
            {}, {}, { "い\t曲Ｂ\tOP\t表題Ｂ\t歌手Ｂ\t3002", "う\t曲Ｃ\tED\t表題Ｃ\t歌手Ｃ\t3003" },
            {}, {}, { "あ\t曲Ａ\tOP\t表題Ａ\t歌手Ａ\t6001" } };
        for (int maker = 0; maker < 7; ++maker) {
            std::string text = "[catalogue]\r\n";
            for (const std::string& line : lines[maker])
                text += line + "\r\n";
            TempDir::Write(m_dir.File(std::string(prefixes[maker]) + "atl1.dat"), text);
        }
        TempDir::Write(SettingsPath(), "[Global]\r\nDataDir=" + m_dir.File("") + "\r\n");
        CKavixDoc& doc = Start();
        doc.LoadCatalogue();
    }

    // The catalogue index of the song with this title.
    int IndexOf(const std::string& title)
    {
        CSongData::Fields fields;
        // Scans every slot and skips empty ones, comparing fields[2] against the title.
        for (int i = 0; i < Doc().m_nSongCount; ++i) {
            if (const CSongData* song = Doc().m_songs.At(i)) {
                song->GetFields(fields);
                if (fields[2] == title)
                    return i;
            }
        }
        // The failure is recorded but -1 is still returned so the test goes on; ChooseSongs opens
        // no dialog for -1.
        ADD_FAILURE() << "no song " << title;
        return -1;
    }

    void Choose(const std::vector<std::string>& titles)
    {
        std::vector<int> indexes;
        for (const std::string& title : titles)
            indexes.push_back(IndexOf(title));
        Doc().ChooseSongs(indexes);
    }

    std::vector<std::string> OpenedNumbers() const
    {
        std::vector<std::string> numbers;
        for (const SendDialogData& data : m_windows.m_opened)
            numbers.push_back(data.m_strNumber);
        return numbers;
    }

    static std::vector<std::uint8_t> Join(
        std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

TEST_F(DocChooseSongsTest, CatalogueLoadedOncePerRun)
{
    EXPECT_EQ(Doc().m_nSongCount, 6);
    // Removing the X2000 file and loading again changes neither the count nor the messages, so the
    // second LoadCatalogue does not reread the files.
    std::filesystem::remove(m_dir.File("xatl1.dat"));
    Doc().LoadCatalogue();
    EXPECT_EQ(Doc().m_nSongCount, 6);
    EXPECT_TRUE(m_feedback.messages.empty());
}

TEST_F(DocChooseSongsTest, OneDialogPerRowInOrderOkSendsCancelSkips)
{
    Doc().m_nMaker = 0;
    // Three rows give three dialogs. The second is cancelled, so only 1001 and 1004 reach the
    // wire, both with code X.
    m_windows.m_answers = { Ok(0), Cancel(), Ok(0) };
    Choose({ "表題Ａ", "表題Ｃ", "表題Ｄ" });

    ASSERT_EQ(m_windows.m_opened.size(), 3u);
    EXPECT_EQ(OpenedNumbers(), (std::vector<std::string> { "1001", "1003", "1004" }));
    const SendDialogData& first = m_windows.m_opened[0];
    EXPECT_EQ(first.m_pSong, Doc().m_songs.At(IndexOf("表題Ａ")));
    EXPECT_EQ(first.m_nMaker, 0);
    EXPECT_EQ(first.m_strWork, "曲Ａ");
    EXPECT_EQ(first.m_strCategory, "OP");
    EXPECT_EQ(first.m_strTitle, "表題Ａ");
    EXPECT_EQ(first.m_strSinger, "歌手Ａ");
    EXPECT_EQ(m_ports.m_wire, Join(FrameBytes("X", "1001"), FrameBytes("X", "1004")));
    EXPECT_EQ(Doc().m_nMaker, 0);
}

TEST_F(DocChooseSongsTest, SystemTakesTheFirstSlotWithANumber)
{
    // Slot order is 3, 0, 6. Song A has no JOYSOUND number, so the first slot with a number is
    // X2000 at position 1. That gives number 1001 and dialog maker 20, which is the system's 20
    // plus maker 0.
    Doc().m_mltsys[1] = { 0, "", { 3, 0, 6, 7, 7, 7, 7, 7 } };
    Doc().m_nMaker = 26;
    // The dialog shows the maker within the system and returns it so.
    m_windows.m_answers = { Ok(0) };
    Choose({ "表題Ａ" });

    ASSERT_EQ(m_windows.m_opened.size(), 1u);
    EXPECT_EQ(m_windows.m_opened[0].m_strNumber, "1001");
    // Ok(0) returned maker 0 within the system, and the document turned it back into 20.
    EXPECT_EQ(m_windows.m_opened[0].m_nMaker, 20);
    EXPECT_EQ(Doc().m_nMaker, 20);
    EXPECT_EQ(m_ports.m_wire, FrameBytes(GetMachineCode(20, Doc().m_mltsys), "1001"));
    EXPECT_EQ(GetMachineCode(20, Doc().m_mltsys), "A2");
}

TEST_F(DocChooseSongsTest, SlotValuesOutsideTheMakersAreUnassigned)
{
    // 12 and -3 count as unassigned and 7 names no maker. DAM (6) in the fourth slot is therefore
    // the first with a number for A, giving 6001 and maker 26, ahead of the X2000 in the last
    // slot.
    Doc().m_mltsys[1] = { 1, "", { 12, -3, 7, 6, 7, 7, 7, 0 } };
    Doc().m_nMaker = 20;
    Choose({ "表題Ａ" });
    ASSERT_EQ(m_windows.m_opened.size(), 1u);
    EXPECT_EQ(m_windows.m_opened[0].m_strNumber, "6001");
    EXPECT_EQ(m_windows.m_opened[0].m_nMaker, 26);
}

TEST_F(DocChooseSongsTest, NoQualifyingSlotKeepsWhatTheLastRowLeft)
{
    Doc().m_mltsys[1] = { 2, "", { 3, 7, 7, 7, 7, 7, 7, 7 } };
    Doc().m_nMaker = 20;
    // With JOYSOUND the only slot, A has no number, so the first dialog opens with an empty number
    // and maker -1. B gives 3002 and maker 23, and Ok(3) sends it. The third dialog shows A's
    // title but keeps the number 3002 and the maker 3 that the second row left.
    m_windows.m_answers = { Cancel(), Ok(3), Cancel() };
    Choose({ "表題Ａ", "表題Ｂ", "表題Ａ" });

    ASSERT_EQ(m_windows.m_opened.size(), 3u);
    EXPECT_EQ(OpenedNumbers(), (std::vector<std::string> { "", "3002", "3002" }));
    EXPECT_EQ(m_windows.m_opened[0].m_nMaker, -1);
    EXPECT_EQ(m_windows.m_opened[1].m_nMaker, 23);
    EXPECT_EQ(m_windows.m_opened[2].m_nMaker, 3);
    EXPECT_EQ(m_windows.m_opened[2].m_strTitle, "表題Ａ");
    EXPECT_EQ(m_ports.m_wire, FrameBytes("T1", "3002"));
}

TEST_F(DocChooseSongsTest, NothingSelectedSendsNothing)
{
    // No selection was made, and Ok(-1) keeps it that way, so the send is refused with a message
    // before any port is opened.
    m_windows.m_answers = { Ok(-1) };
    Choose({ "表題Ａ" });
    ASSERT_EQ(m_windows.m_opened.size(), 1u);
    EXPECT_EQ(m_windows.m_opened[0].m_strNumber, "");
    EXPECT_EQ(m_windows.m_opened[0].m_nMaker, -1);
    EXPECT_EQ(Doc().m_nMaker, -1);
    EXPECT_EQ(m_feedback.messages, std::vector<std::string> { Text::kMsgBadMaker });
    EXPECT_EQ(m_ports.m_opens, 0);
}

TEST_F(DocChooseSongsTest, IndexesWithoutASongOpenNoDialog)
{
    Doc().m_nMaker = 0;
    // Below zero, at the count and far beyond it: none of these names a song.
    const std::vector<int> indexes { -1, Doc().m_nSongCount, 1 << 30 };
    Doc().ChooseSongs(indexes);
    EXPECT_TRUE(m_windows.m_opened.empty());
}

TEST_F(DocChooseSongsTest, OutOfRangeSelectionsOpenTheDialogHarmlessly)
{
    // Negative, 9, a fifth system (57) and INT_MAX each still open the dialog with an empty
    // number. No answers are queued, so every dialog is cancelled and no port is opened.
    for (const int selection : { -7, 9, 57, 2147483647 }) {
        Doc().m_nMaker = selection;
        Choose({ "表題Ａ" });
    }
    EXPECT_EQ(OpenedNumbers(), (std::vector<std::string> { "", "", "", "" }));
    EXPECT_EQ(m_ports.m_opens, 0);
}

} // namespace
