// Japanese literals in this file are compiled to Shift-JIS bytes.
//
// Every way a send can start and end leaves exactly one entry in the send
// history, with the message the user saw; the link runs on a scripted port
// under a virtual clock.

#include <algorithm>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "LinkFakes.h"
#include "document/CommandIds.h"
#include "store/HistoryStore.h"
#include "text/StringTable.h"

namespace {

// Drives a document built on temporary catalogue and settings files through key presses, direct
// sends, list choices, resends and guest requests, and checks what each of these leaves in the
// history store. SetUp creates the files, then the document, then attaches the fake windows and
// the store before loading the catalogue. Dialog answers are queued in m_windows before the action
// that opens the dialog, and port behaviour is set on m_script before the send. Entries() reads
// the store back, and the script's log and written bytes show what reached the unit.
constexpr const char* kSongTitle = "表題Ａ";

class DocHistoryTest : public testing::Test {
protected:
    // Writes a catalogue file for each of the seven prefixes, then a settings file mapping COM1 to
    // /dev/ttyUSB7, which is the device that entries for port 0 record. The document is made only
    // after both files exist.
    void SetUp() override
    {
        // One song, with numbers for X2000 and JOYSOUND.
        const char* const prefixes[] = { "x", "u", "g", "j", "bt", "p", "d" };
        for (int maker = 0; maker < 7; ++maker) {
            std::string text = "[catalogue]\r\n";
            // Only makers 0 and 3 get the song row, and the other files hold just the header, so
            // the song's number depends on the maker: 1001 for 0 and 3001 for 3.
            if (maker == 0)
                text += "あ\t曲Ａ\tOP\t表題Ａ\t歌手Ａ\t1001\r\n";
            if (maker == 3)
                text += "あ\t曲Ａ\tOP\t表題Ａ\t歌手Ａ\t3001\r\n";
            TempDir::Write(m_dir.File(std::string(prefixes[maker]) + "atl1.dat"), text);
        }
        TempDir::Write(m_dir.File("kavix.INI"),
            "[Global]\r\nDataDir=" + m_dir.File("") + "\r\n[Ports]\r\nCOM1=/dev/ttyUSB7\r\n");
        m_settings = std::make_unique<ProfileFile>(m_dir.File("kavix.INI"));
        m_doc = std::make_unique<CKavixDoc>(
            *m_settings, "/opt/kavix/bin/kavix", m_feedback, m_opener, m_clock);
        m_doc->SetWindows(&m_windows);
        m_doc->SetHistory(m_store.get());
        m_doc->LoadCatalogue();
    }

    CKavixDoc& Doc() { return *m_doc; }

    // Finds the song by the text in shown column 2. It returns -1 if the song was not loaded, and
    // callers pass that index on without checking it.
    int SongIndex() const
    {
        for (int index = 0; index < m_doc->m_nSongCount; ++index) {
            if (m_doc->m_songs.ShownText(index, 2) == kSongTitle)
                return index;
        }
        return -1;
    }

    // The tests read entries[0] as the first send and entries[1] as the later one, so this list
    // comes back in sending order.
    std::vector<HistoryEntry> Entries()
    {
        std::vector<HistoryEntry> entries;
        m_store->VisitNewer(0, [&](HistoryEntry&& entry) {
            entries.push_back(std::move(entry));
            return true;
        });
        return entries;
    }

    // Declaration order is construction order: m_dir must come before m_store, whose initializer
    // asks it for a path, and m_script and m_clock must come before m_opener. Destruction runs in
    // reverse, so the document goes before the settings and store it uses.
    TempDir m_dir;
    VirtualClock m_clock;
    RecordingFeedback m_feedback;
    PortScript m_script;
    ScriptedOpener m_opener { m_script, m_clock };
    ScriptedWindows m_windows;
    std::unique_ptr<HistoryStore> m_store
        = std::make_unique<HistoryStore>(m_dir.File("data/kavix/kavix.sqlite"));
    std::unique_ptr<ProfileFile> m_settings;
    std::unique_ptr<CKavixDoc> m_doc;
};

// The row's name becomes the test name, so it must be a valid identifier.
struct SendPathCase {
    const char* name;
    int maker; // the machine selection
    void (*script)(PortScript& script); // how the port and the unit behave
    void (*act)(DocHistoryTest& test, CKavixDoc& doc); // what the user does
    SendOrigin origin;
    const char* machineCode;
    const char* text;
    const char* message; // the start of the message shown; null: sent
    bool song; // the song's texts go with the entry
};

void PrintTo(const SendPathCase& row, std::ostream* out)
{
    *out << row.name;
}

// Makes the fixture's windows and song lookup reachable from the free act functions, which receive
// the base fixture and cast down to this class.
class DocSendPaths : public DocHistoryTest, public testing::WithParamInterface<SendPathCase> {
public:
    ScriptedWindows& Windows() { return m_windows; }
    int Song() const { return SongIndex(); }
};

TEST_P(DocSendPaths, RecordOneEntryWithTheOutcomeTheUserSaw)
{
    const SendPathCase& row = GetParam();
    Doc().m_nMaker = row.maker;
    // The port must be scripted before the act, which performs the send.
    if (row.script)
        row.script(m_script);
    row.act(*this, Doc());

    const std::vector<HistoryEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    const HistoryEntry& entry = entries[0];
    EXPECT_EQ(entry.origin, row.origin);
    EXPECT_EQ(entry.machineSelection, row.maker);
    EXPECT_EQ(entry.machineCode, row.machineCode);
    EXPECT_EQ(entry.text, row.text);
    EXPECT_EQ(entry.port, 0);
    EXPECT_EQ(entry.device, "/dev/ttyUSB7");
    // A null expected message means success, and only then is the entry marked sent.
    EXPECT_EQ(entry.sent, row.message == nullptr);
    EXPECT_EQ(entry.title, row.song ? kSongTitle : "");
    EXPECT_EQ(entry.singer, row.song ? "歌手Ａ" : "");
    EXPECT_EQ(entry.work, row.song ? "曲Ａ" : "");
    EXPECT_EQ(entry.category, row.song ? "OP" : "");
    // On failure, the stored message must be exactly the text last shown to the user; only its
    // start is compared with the row.
    if (row.message) {
        ASSERT_FALSE(m_feedback.messages.empty());
        EXPECT_EQ(entry.message, m_feedback.messages.back());
        EXPECT_EQ(entry.message.rfind(row.message, 0), 0u) << entry.message;
    } else {
        EXPECT_TRUE(entry.message.empty());
        EXPECT_TRUE(m_feedback.messages.empty());
        EXPECT_FALSE(m_script.written.empty());
    }
    EXPECT_EQ(m_store->TakeProblem(), HistoryStore::Problem::None);
}

void KeyDown(DocHistoryTest&, CKavixDoc& doc)
{
    doc.OnCommand(Cmd::KeyDown);
}

// The text travels as a template argument so the function fits SendPathCase's plain function
// pointer. Its answer is queued before the command opens the dialog.
template <const char* number> void DirectSend(DocHistoryTest& test, CKavixDoc& doc)
{
    // This downcast is valid only because the act is used in DocSendPaths rows alone.
    static_cast<DocSendPaths&>(test).Windows().m_answers.push_back(Ok(-1, number));
    doc.OnCommand(Cmd::DirectSend);
}

void ChooseTheSong(DocHistoryTest& test, CKavixDoc& doc)
{
    auto& paths = static_cast<DocSendPaths&>(test);
    // The OK answer carries the current machine selection, for the dialog that ChooseSongs opens.
    paths.Windows().m_answers.push_back(Ok(doc.m_nMaker));
    const int index = paths.Song();
    doc.ChooseSongs(std::span<const int>(&index, 1));
}

void PortMissing(PortScript& script)
{
    script.openFails = true;
}

void UnitNeverReady(PortScript& script)
{
    script.cts = [](int, std::int64_t) { return false; };
}

// The unit takes the frame of KD (five bytes) and then never reports ready.
void UnitStuckAfterTheFrame(PortScript& script)
{
    // The lambda captures the very script it is stored in, so each readiness check sees the live
    // written buffer. It returns true for the first five bytes and false from then on.
    script.cts = [&script](int, std::int64_t) { return script.written.size() < 5; };
}

// These are named arrays with static storage, because a string literal cannot be a template
// argument.
constexpr char k1234[] = "1234";
constexpr char kBadNumber[] = "12x4";
constexpr char kBadFunction[] = "ZZ";

// Selection 0 gives code X and 3 gives J, with that maker's song number. Failure rows still record
// the code and text that were tried, and selection -1 records an empty code. Port 0 is shown to
// the user as COM1.
INSTANTIATE_TEST_SUITE_P(Outcomes, DocSendPaths,
    testing::Values(
        SendPathCase { "KeySent", 0, nullptr, KeyDown, SendOrigin::Key, "X", "KD", nullptr, false },
        SendPathCase { "DirectSendSent", 0, nullptr, DirectSend<k1234>, SendOrigin::DirectSend, "X",
            "1234", nullptr, false },
        SendPathCase { "SongFromTheListSent", 3, nullptr, ChooseTheSong, SendOrigin::List, "J",
            "3001", nullptr, true },
        SendPathCase { "NoMachineChosen", -1, nullptr, KeyDown, SendOrigin::Key, "", "KD",
            "メーカー名が不正です。", false },
        SendPathCase { "BadSongNumber", 0, nullptr, DirectSend<kBadNumber>, SendOrigin::DirectSend,
            "X", "12x4", "曲番号が不正です。", false },
        SendPathCase { "BadFunctionCode", 0, nullptr, DirectSend<kBadFunction>,
            SendOrigin::DirectSend, "X", "ZZ", "機能コードが不正です。", false },
        SendPathCase { "PortCannotBeUsed", 0, PortMissing, KeyDown, SendOrigin::Key, "X", "KD",
            "COM1 を使用できません。", false },
        SendPathCase { "UnitNotReady", 3, UnitNeverReady, ChooseTheSong, SendOrigin::List, "J",
            "3001", "『Kavix』の初期化に失敗しました。", true },
        SendPathCase { "AbnormalStateAfterTheFrame", 0, UnitStuckAfterTheFrame, KeyDown,
            SendOrigin::Key, "X", "KD", "『Kavix』の状態が異常です。", false }),
    [](const testing::TestParamInfo<SendPathCase>& row) { return row.param.name; });

// The first cancel closes the direct send dialog and the second closes the song dialog. Neither
// records an entry or touches the port, not even to open it.
TEST_F(DocHistoryTest, CancelSendsAndRecordsNothing)
{
    Doc().m_nMaker = 0;
    m_windows.m_answers = { Cancel(), Cancel() };
    Doc().OnCommand(Cmd::DirectSend);
    const int index = SongIndex();
    Doc().ChooseSongs(std::span<const int>(&index, 1));

    EXPECT_EQ(m_windows.m_opened.size(), 2u);
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(m_script.log.empty());
}

// The ports the link opened, in order.
std::vector<std::string> Opened(const PortScript& script)
{
    std::vector<std::string> opened;
    std::copy_if(script.log.begin(), script.log.end(), std::back_inserter(opened),
        [](const std::string& step) { return step.rfind("open ", 0) == 0; });
    return opened;
}

// Each controller of an integrated system may have a port of its own: a
// resend goes where the entry went, whatever is selected now.
TEST_F(DocHistoryTest, ResendOfAKeyGoesAtOnceToItsMachineAndPort)
{
    Doc().m_nMaker = 0;
    Doc().OnCommand(Cmd::KeyDown);
    // The selection moves to maker 3 on port 2 after the first send; the resend must ignore it and
    // leave it unchanged.
    Doc().m_nMaker = 3;
    Doc().m_nComPort = 2;

    Doc().Resend(Entries().at(0));

    // A key resend opens no dialog.
    EXPECT_TRUE(m_windows.m_opened.empty());
    EXPECT_EQ(Doc().m_nMaker, 3);
    EXPECT_EQ(Doc().m_nComPort, 2);
    const std::vector<HistoryEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].origin, SendOrigin::Resend);
    EXPECT_EQ(entries[1].machineCode, "X");
    EXPECT_EQ(entries[1].text, "KD");
    EXPECT_EQ(entries[1].port, 0);
    EXPECT_EQ(entries[1].device, "/dev/ttyUSB7");
    EXPECT_TRUE(entries[1].sent);
    // The link keeps its port open from one send to the next.
    EXPECT_EQ(Opened(m_script), std::vector<std::string>({ "open 0" }));
    const std::vector<std::uint8_t> once = FrameBytes("X", "KD");
    std::vector<std::uint8_t> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(m_script.written, twice);
}

TEST_F(DocHistoryTest, ResendOfASongConfirmsItWithItsSongMachineAndPort)
{
    // The first send, chosen from the list with maker 0 on port 1, is the entry both resends
    // replay after the selection moves to maker 3 on port 3.
    const int index = SongIndex();
    Doc().m_nMaker = 0;
    Doc().m_nComPort = 1;
    m_windows.m_answers = { Ok(0) };
    Doc().ChooseSongs(std::span<const int>(&index, 1));
    const HistoryEntry sent = Entries().at(0);
    Doc().m_nMaker = 3;
    Doc().m_nComPort = 3;

    // The first resend is confirmed and the second cancelled, so three dialogs open in all but
    // only one new entry is stored.
    m_windows.m_answers = { Ok(0), Cancel() };
    Doc().Resend(sent);
    Doc().Resend(sent);

    ASSERT_EQ(m_windows.m_opened.size(), 3u);
    // Dialogs 1 and 2 are the resends, and both show the entry's song, number and machine rather
    // than the current selection.
    for (std::size_t opening : { 1u, 2u }) {
        const SendDialogData& shown = m_windows.m_opened[opening];
        EXPECT_EQ(shown.m_pSong, Doc().m_songs.At(index));
        EXPECT_EQ(shown.m_strNumber, "1001");
        EXPECT_EQ(shown.m_nMaker, 0);
        EXPECT_EQ(shown.m_strTitle, kSongTitle);
        EXPECT_EQ(shown.m_strWork, "曲Ａ");
    }
    EXPECT_EQ(Doc().m_nMaker, 3);
    const std::vector<HistoryEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].origin, SendOrigin::Resend);
    EXPECT_EQ(entries[1].machineCode, "X");
    EXPECT_EQ(entries[1].text, "1001");
    EXPECT_EQ(entries[1].title, kSongTitle);
    EXPECT_EQ(entries[1].port, 1);
    EXPECT_EQ(Doc().m_nComPort, 3);
    // Port 1 was opened by the first send and stays open for the resend.
    EXPECT_EQ(Opened(m_script), std::vector<std::string>({ "open 1" }));
}

struct ResendPortCase {
    const char* name;
    int entryPort; // as the file holds it
    int selected; // the port selected now
    int used;
};

void PrintTo(const ResendPortCase& row, std::ostream* out)
{
    *out << row.name;
}

class DocResendPort : public DocHistoryTest, public testing::WithParamInterface<ResendPortCase> { };

// An entry whose port is none of COM1 to COM4 (a file written by hand or by
// another program) goes to the port selected now.
TEST_P(DocResendPort, KeyGoesToTheEntrysPortOrElseTheSelectedOne)
{
    const ResendPortCase& row = GetParam();
    // This entry is built by hand and never stored, so the resend's entry is the only one
    // afterwards.
    HistoryEntry entry;
    entry.port = row.entryPort;
    entry.machineSelection = 0;
    entry.machineCode = "X";
    entry.text = "KU";
    entry.origin = SendOrigin::Key;
    entry.sent = true;
    Doc().m_nComPort = row.selected;

    Doc().Resend(entry);

    EXPECT_EQ(Opened(m_script), std::vector<std::string>({ "open " + std::to_string(row.used) }));
    EXPECT_EQ(m_script.written, FrameBytes("X", "KU"));
    const std::vector<HistoryEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].port, row.used);
}

// In BeyondCom4 the entry holds 4, which is outside 0 to 3, so port 1, the one selected, is opened
// and recorded. Com4 keeps its own 3 even though port 0 is selected.
INSTANTIATE_TEST_SUITE_P(Ports, DocResendPort,
    testing::Values(ResendPortCase { "Com4", 3, 0, 3 }, ResendPortCase { "Com1", 0, 2, 0 },
        ResendPortCase { "BeyondCom4", 4, 1, 1 }, ResendPortCase { "Negative", -1, 2, 2 }),
    [](const testing::TestParamInfo<ResendPortCase>& row) { return row.param.name; });

TEST_F(DocHistoryTest, HistoryThatCannotBeOpenedCostsOneNoteAndSendsGoOn)
{
    // A plain file where a directory is needed makes the store's path impossible to create.
    TempDir::Write(m_dir.File("not-a-directory"), "x");
    m_store = std::make_unique<HistoryStore>(m_dir.File("not-a-directory/kavix.sqlite"));
    Doc().SetHistory(m_store.get());
    Doc().m_nMaker = 0;

    Doc().OnCommand(Cmd::KeyDown);
    Doc().OnCommand(Cmd::KeyUp);

    const std::vector<std::uint8_t> down = FrameBytes("X", "KD");
    const std::vector<std::uint8_t> up = FrameBytes("X", "KU");
    std::vector<std::uint8_t> both = down;
    both.insert(both.end(), up.begin(), up.end());
    EXPECT_EQ(m_script.written, both);
    // There are two sends but only one status note, so the failure to open is reported just once.
    EXPECT_EQ(std::count(m_feedback.statusTexts.begin(), m_feedback.statusTexts.end(),
                  Text::kHistoryCannotOpen),
        1);
    EXPECT_TRUE(m_feedback.messages.empty());
}

// A guest's request for the song in a JOYSOUND room on COM2, while the
// document has X2000 on COM1.
GuestRequestSend GuestRequestFor(int catalogueIndex)
{
    GuestRequestSend request;
    // Selection 3 sends with code J, and port 1 is shown to the user as COM2.
    request.machine = 3;
    request.port = 1;
    request.catalogueIndex = catalogueIndex;
    request.work = "曲Ａ";
    request.category = "OP";
    request.title = kSongTitle;
    request.singer = "歌手Ａ";
    request.number = "3001";
    return request;
}

TEST_F(DocHistoryTest, GuestRequestGoesOutOnTheRoomsPortAndMachineAndIsRecordedAsAGuests)
{
    // The document's selection differs from the request's in both machine and port, so the test
    // can tell which one the send used.
    Doc().m_nMaker = 0;
    Doc().m_nComPort = 0;
    m_windows.m_answers = { Ok(3) };

    EXPECT_EQ(
        Doc().SendGuestRequest(GuestRequestFor(SongIndex())), CKavixDoc::GuestSendResult::Sent);

    ASSERT_EQ(m_windows.m_opened.size(), 1u);
    EXPECT_EQ(m_windows.m_opened[0].m_strNumber, "3001");
    EXPECT_EQ(m_windows.m_opened[0].m_nMaker, 3);
    ASSERT_FALSE(m_script.log.empty());
    EXPECT_EQ(m_script.log.front(), "open 1");
    EXPECT_EQ(m_script.written, FrameBytes("J", "3001"));
    // The request's machine and port serve this send only, and the selection is left as it was.
    EXPECT_EQ(Doc().m_nMaker, 0);
    EXPECT_EQ(Doc().m_nComPort, 0);
    const std::vector<HistoryEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].origin, SendOrigin::GuestRequest);
    EXPECT_EQ(entries[0].port, 1);
    EXPECT_EQ(entries[0].machineSelection, 3);
    EXPECT_EQ(entries[0].machineCode, "J");
    EXPECT_EQ(entries[0].text, "3001");
    EXPECT_EQ(entries[0].title, kSongTitle);
    EXPECT_TRUE(entries[0].sent);
}

TEST_F(DocHistoryTest, GuestRequestThatCannotGoOutIsRecordedWithItsMessage)
{
    // The open fails on the request's port 1, so the message names COM2.
    m_script.openFails = true;
    m_windows.m_answers = { Ok(3) };

    EXPECT_EQ(
        Doc().SendGuestRequest(GuestRequestFor(SongIndex())), CKavixDoc::GuestSendResult::Failed);

    const std::vector<HistoryEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].origin, SendOrigin::GuestRequest);
    EXPECT_FALSE(entries[0].sent);
    EXPECT_EQ(entries[0].message.rfind("COM2 を使用できません。", 0), 0u) << entries[0].message;
}

} // namespace
