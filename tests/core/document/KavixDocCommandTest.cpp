// Japanese literals in this file are compiled to Shift-JIS bytes.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "document/CommandIds.h"
#include "text/StringTable.h"

namespace {

std::vector<int> CheckedItems(const CKavixDoc& doc)
{
    std::vector<int> checked;
    // Stop to Find spans 32773 to 32808, which covers the key, maker, system and COM items;
    // ToolBar and the other window commands lie outside.
    for (int id = Cmd::Stop; id <= Cmd::Find; ++id) {
        if (doc.IsChecked(id))
            checked.push_back(id);
    }
    return checked;
}

struct CommandCase {
    const char* name;
    int makerBefore;
    int command;
    int makerAfter;
    std::vector<int> checked;
    int fills;
};

void PrintTo(const CommandCase& row, std::ostream* out)
{
    *out << row.name;
}

class DocCommandTest : public DocTest, public testing::WithParamInterface<CommandCase> { };

TEST_P(DocCommandTest, MachineSelectionChecksAndRefill)
{
    CKavixDoc& doc = Start();
    // The fixture's view is attached here so refills can be counted; Start leaves it unset.
    doc.m_pSongView = &m_view;
    doc.m_nMaker = GetParam().makerBefore;
    EXPECT_TRUE(doc.OnCommand(GetParam().command));
    EXPECT_EQ(doc.m_nMaker, GetParam().makerAfter);
    EXPECT_EQ(CheckedItems(doc), GetParam().checked);
    EXPECT_EQ(m_view.m_fills, GetParam().fills);
}

// A maker command selects that maker and refills even when it is unchanged. A system command
// selects ten times the system number, and choosing the current system again drops the maker digit
// (23 becomes 20). SaveSettings leaves the selection alone and does not refill, so those rows show
// the checks for the selection as given: 23 checks System2, and -1 checks no machine item. Com1
// stays checked throughout as the default port.
INSTANTIATE_TEST_SUITE_P(Commands, DocCommandTest,
    testing::Values(
        CommandCase { "X2000", -1, Cmd::MakerX2000, 0, { Cmd::MakerX2000, Cmd::Com1 }, 1 },
        CommandCase { "Dam", 0, Cmd::MakerDam, 6, { Cmd::MakerDam, Cmd::Com1 }, 1 },
        CommandCase { "Joysound", 6, Cmd::MakerJoysound, 3, { Cmd::MakerJoysound, Cmd::Com1 }, 1 },
        CommandCase { "SameMakerAgainRefills", 3, Cmd::MakerJoysound, 3,
            { Cmd::MakerJoysound, Cmd::Com1 }, 1 },
        CommandCase { "System1", 6, Cmd::System1, 10, { Cmd::System1, Cmd::Com1 }, 1 },
        CommandCase {
            "SameSystemAgainDropsTheMaker", 23, Cmd::System2, 20, { Cmd::System2, Cmd::Com1 }, 1 },
        CommandCase { "System4", 23, Cmd::System4, 40, { Cmd::System4, Cmd::Com1 }, 1 },
        CommandCase { "SystemWithMakerKeepsSystemChecked", 23, Cmd::SaveSettings, 23,
            { Cmd::System2, Cmd::Com1 }, 0 },
        CommandCase { "NothingSelected", -1, Cmd::SaveSettings, -1, { Cmd::Com1 }, 0 }),
    [](const testing::TestParamInfo<CommandCase>& row) { return row.param.name; });

TEST_F(DocTest, CommandsOfOtherWindowsAreNotTheDocuments)
{
    CKavixDoc& doc = Start();
    // 32778 lies in the gap between DirectSend and EditSystem1, and 0 is no command.
    for (const int id : { int(Cmd::ChangeMaker), int(Cmd::Find), int(Cmd::About), int(Cmd::Exit),
             int(Cmd::ToolBar), int(Cmd::StatusBar), 32778, 0 })
        EXPECT_FALSE(doc.OnCommand(id)) << id;
}

struct ItemTextCase {
    const char* name;
    int system;
    const char* storeName;
    const char* text;
};

void PrintTo(const ItemTextCase& row, std::ostream* out)
{
    *out << row.name;
}

class DocItemTextTest : public DocTest, public testing::WithParamInterface<ItemTextCase> { };

TEST_P(DocItemTextTest, SystemItemNamesTheStore)
{
    CKavixDoc& doc = Start();
    // system is one-based and the array is zero-based.
    doc.m_mltsys[std::size_t(GetParam().system - 1)].m_strName = GetParam().storeName;
    EXPECT_EQ(doc.SystemItemText(GetParam().system), GetParam().text);
}

// An unnamed system shows its number. A named one shows the name, copied as text even when it
// holds % signs.
INSTANTIATE_TEST_SUITE_P(Systems, DocItemTextTest,
    testing::Values(ItemTextCase { "Unnamed", 1, "", "&1 統合システム(1)" },
        ItemTextCase { "Named", 2, "カラオケ館", "&2 統合 : カラオケ館" },
        ItemTextCase { "NameIsNoFormat", 4, "表ゾ%s%d", "&4 統合 : 表ゾ%s%d" }),
    [](const testing::TestParamInfo<ItemTextCase>& row) { return row.param.name; });

struct KeyCase {
    const char* name;
    int command;
    const char* code;
};

void PrintTo(const KeyCase& row, std::ostream* out)
{
    *out << row.name;
}

class DocKeyTest : public DocTest, public testing::WithParamInterface<KeyCase> { };

TEST_P(DocKeyTest, KeySendsItsCodeForTheMachine)
{
    CKavixDoc& doc = Start();
    doc.m_nMaker = 0;
    const auto expected = FrameBytes("X", GetParam().code);
    // An empty expected frame would equal an untouched wire, so the test insists on some bytes.
    ASSERT_FALSE(expected.empty());
    doc.OnCommand(GetParam().command);
    EXPECT_EQ(m_ports.m_wire, expected);
    EXPECT_TRUE(m_feedback.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, DocKeyTest,
    testing::Values(KeyCase { "Stop", Cmd::Stop, "SP" }, KeyCase { "Start", Cmd::Start, "ST" },
        KeyCase { "KeyUp", Cmd::KeyUp, "KU" }, KeyCase { "KeyDown", Cmd::KeyDown, "KD" }),
    [](const testing::TestParamInfo<KeyCase>& row) { return row.param.name; });

TEST_F(DocTest, KeyWithNothingSelectedReachesNoPort)
{
    // The default selection names no machine, so the key is refused with a message and no port is
    // opened.
    Start().OnCommand(Cmd::KeyDown);
    EXPECT_EQ(m_feedback.messages, std::vector<std::string> { Text::kMsgBadMaker });
    EXPECT_EQ(m_ports.m_opens, 0);
}

class DocAlisaStartTest : public DocTest, public testing::WithParamInterface<int> { };

TEST_P(DocAlisaStartTest, StartIsNoFunctionOfAnAlisa3System)
{
    CKavixDoc& doc = Start();
    // For type 0 and type 1 alike, Start on system 1 is refused with kMsgBadFunction, and no port
    // is opened.
    doc.m_mltsys[0] = { GetParam(), "", { 0, 6, 7, 7, 7, 7, 7, 7 } };
    doc.OnCommand(Cmd::System1);
    doc.OnCommand(Cmd::Start);
    EXPECT_EQ(m_feedback.messages, std::vector<std::string> { Text::kMsgBadFunction });
    EXPECT_EQ(m_ports.m_opens, 0);
}

INSTANTIATE_TEST_SUITE_P(Types, DocAlisaStartTest, testing::Values(0, 1));

TEST_F(DocTest, DirectSendWithinASystemRecordsTheMaker)
{
    CKavixDoc& doc = Start();
    // System 2 holds DAM then JOYSOUND, and selecting it gives 20. The dialog opens with no song,
    // empty text and maker 20. Ok(3) makes the selection 23, System2 stays checked, and the number
    // goes out with code A2.
    doc.m_mltsys[1] = { 0, "", { 6, 3, 7, 7, 7, 7, 7, 7 } };
    doc.OnCommand(Cmd::System2);
    m_windows.m_answers = { Ok(3, "1234") };
    doc.OnCommand(Cmd::DirectSend);

    ASSERT_EQ(m_windows.m_opened.size(), 1u);
    const SendDialogData& opened = m_windows.m_opened[0];
    EXPECT_EQ(opened.m_pSong, nullptr);
    EXPECT_EQ(opened.m_nMaker, 20);
    EXPECT_EQ(opened.m_strNumber + opened.m_strWork + opened.m_strCategory + opened.m_strTitle
            + opened.m_strSinger,
        "");
    EXPECT_EQ(doc.m_nMaker, 23);
    EXPECT_EQ(CheckedItems(doc), (std::vector<int> { Cmd::System2, Cmd::Com1 }));
    EXPECT_EQ(m_ports.m_wire, FrameBytes("A2", "1234"));
    EXPECT_TRUE(m_feedback.messages.empty());
}

TEST_F(DocTest, DirectSendWithASingleMakerKeepsIt)
{
    CKavixDoc& doc = Start();
    doc.m_nMaker = 3;
    // With a single maker selected, the dialog's answer is taken as is: 3 stays 3 and the code is
    // J.
    m_windows.m_answers = { Ok(3, "5678") };
    doc.OnCommand(Cmd::DirectSend);
    EXPECT_EQ(doc.m_nMaker, 3);
    EXPECT_EQ(m_ports.m_wire, FrameBytes("J", "5678"));
}

TEST_F(DocTest, DirectSendWithNothingSelectedReachesNoPort)
{
    CKavixDoc& doc = Start();
    m_windows.m_answers = { Ok(-1, "1234") };
    doc.OnCommand(Cmd::DirectSend);
    EXPECT_EQ(doc.m_nMaker, -1);
    EXPECT_EQ(m_feedback.messages, std::vector<std::string> { Text::kMsgBadMaker });
    EXPECT_EQ(m_ports.m_opens, 0);
}

TEST_F(DocTest, DirectSendCancelChangesAndSendsNothing)
{
    CKavixDoc& doc = Start();
    doc.m_nMaker = 30;
    // The answer edits the data but cancels, so neither the new maker nor the number is used.
    m_windows.m_answers = { [](SendDialogData& data) {
        data.m_nMaker = 2;
        data.m_strNumber = "1234";
        return false;
    } };
    doc.OnCommand(Cmd::DirectSend);
    EXPECT_EQ(doc.m_nMaker, 30);
    EXPECT_EQ(m_ports.m_opens, 0);
}

TEST_F(DocTest, DialogMakerNeverOverflowsTheSelection)
{
    CKavixDoc& doc = Start();
    // The system part of INT_MAX is 2147483640. Adding 9 would pass INT_MAX, so that answer is
    // dropped and the selection stays; adding 1 gives 2147483641.
    doc.m_nMaker = 2147483647;
    m_windows.m_answers = { Ok(9, "1"), Ok(1, "1") };
    doc.OnDirectSend();
    EXPECT_EQ(doc.m_nMaker, 2147483647);
    doc.OnDirectSend();
    EXPECT_EQ(doc.m_nMaker, 2147483641);
}

TEST_F(DocTest, PortThatCannotBeOpenedKeepsThePreviousOne)
{
    CKavixDoc& doc = Start();
    // Com1 + 1 is COM2, index 1, which has a unit.
    doc.OnCommand(Cmd::Com1 + 1);
    ASSERT_EQ(doc.m_nComPort, 1);
    // Index 3 is COM4, where no unit answers. The failure leaves COM2 selected and checked, and
    // the message names the port.
    EXPECT_FALSE(doc.SelectPort(3));
    EXPECT_EQ(doc.m_nComPort, 1);
    EXPECT_EQ(m_feedback.messages,
        std::vector<std::string> { std::string("COM4") + Text::kMsgCannotUse });
    EXPECT_EQ(CheckedItems(doc), std::vector<int> { Cmd::Com1 + 1 });
}

TEST_F(DocTest, PortWithTheUnitIsTakenAndUsed)
{
    CKavixDoc& doc = Start();
    doc.m_nMaker = 6;
    // COM3 is index 2. Across selecting it and sending one key, ports are opened once, and the
    // bytes are DAM's code D with KU.
    doc.OnCommand(Cmd::Com1 + 2);
    EXPECT_EQ(doc.m_nComPort, 2);
    EXPECT_EQ(CheckedItems(doc), (std::vector<int> { Cmd::MakerDam, Cmd::Com1 + 2 }));
    doc.OnCommand(Cmd::KeyUp);
    EXPECT_EQ(m_ports.m_opens, 1);
    EXPECT_EQ(m_ports.m_wire, FrameBytes("D", "KU"));
    EXPECT_TRUE(m_feedback.messages.empty());
}

TEST_F(DocTest, SystemSettingsCopiedBackOnOkOnly)
{
    CKavixDoc& doc = Start();
    const CMltsysInfo edited { 1, "カラオケ館", { 0, 1, 2, 3, 4, 5, 6, 7 } };
    // No answer is queued, so the dialog for index 2 is cancelled and the record stays default.
    // The second run copies the edited record back, renames the menu item and leaves the selection
    // at -1.
    doc.OnCommand(Cmd::EditSystem1 + 2);
    EXPECT_EQ(doc.m_mltsys[2], CMltsysInfo {});
    m_windows.m_mltsysAnswer = edited;
    doc.OnCommand(Cmd::EditSystem1 + 2);
    EXPECT_EQ(m_windows.m_mltsysOpened, (std::vector<int> { 2, 2 }));
    EXPECT_EQ(doc.m_mltsys[2], edited);
    EXPECT_EQ(doc.SystemItemText(3), "&3 統合 : カラオケ館");
    EXPECT_EQ(doc.m_nMaker, -1);
}

TEST_F(DocTest, DirectoryCommandCutsTheChosenPath)
{
    CKavixDoc& doc = Start();
    // With no file chosen, the data directory stays the program's own directory. A chosen file's
    // path is cut at its last backslash, and both dialogs open in the directory in use before the
    // choice.
    doc.OnCommand(Cmd::Directory);
    EXPECT_EQ(doc.m_strDataDir, "/opt/kavix/bin");
    m_windows.m_chosenFile = "D:\\曲データ\\どれでも.dat";
    doc.OnCommand(Cmd::Directory);
    EXPECT_EQ(doc.m_strDataDir, "D:\\曲データ");
    // The dialog opens where the catalogue is read from.
    EXPECT_EQ(m_windows.m_chooseFileDirectories,
        (std::vector<std::string> { "/opt/kavix/bin", "/opt/kavix/bin" }));
}

} // namespace
