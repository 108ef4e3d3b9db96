// Japanese literals in this file are compiled to Shift-JIS bytes.

#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "document/CommandIds.h"
#include "text/FilePath.h"
#include "text/StringTable.h"

namespace {

// Builds the text of a system section when nothing was set: type 0, an empty name and 7 in all
// eight maker slots. The expected files below contain four of these, [Mltsys1] to [Mltsys4].
std::string DefaultSystemSection(int system)
{
    std::string text = "[Mltsys" + std::to_string(system) + "]\r\nType=0\r\nName=\r\n";
    for (int slot = 1; slot <= 8; ++slot)
        text += "Maker" + std::to_string(slot) + "=7\r\n";
    return text;
}

using DocSettingsTest = DocTest;

TEST_F(DocSettingsTest, FirstRunTakesTheDefaults)
{
    CKavixDoc& doc = Start();
    // With no settings file, the selection is -1, the port is 0 and the data directory is the
    // program's directory.
    EXPECT_EQ(doc.m_nMaker, -1);
    EXPECT_EQ(doc.m_nComPort, 0);
    EXPECT_EQ(doc.m_strDataDir, "/opt/kavix/bin");
    EXPECT_EQ(doc.m_nSongCount, 0);
    EXPECT_EQ(doc.m_mltsys, MltsysArray {});
    EXPECT_EQ(doc.m_pSongView, nullptr);
}

TEST_F(DocSettingsTest, FirstExitWritesEveryKeyInOrder)
{
    CKavixDoc& doc = Start();
    doc.m_pSongView = &m_view;
    m_view.m_widths = { 135, 0, 200, 150, 70 };
    m_view.m_bNumberShown = false;
    doc.OnOpenDocument("/srv/カラオケ/xatl1.dat");

    // The frame's close writes the bars first, into the same pending save.
    doc.Settings().WriteInt("Global", "ShowToolBar", 1);
    doc.Settings().WriteInt("Global", "ShowStatusBar", 0);
    doc.OnCloseDocument();

    // The bars come first, then Port, Maker, DataDir, the window rectangle, the five widths, the
    // number-column flag, the four system sections and the recent list. DataDir is the directory
    // of the opened file.
    EXPECT_EQ(TempDir::Read(SettingsPath()),
        "[Global]\r\n"
        "ShowToolBar=1\r\n"
        "ShowStatusBar=0\r\n"
        "Port=0\r\n"
        "Maker=-1\r\n"
        "DataDir=/srv/カラオケ\r\n"
        "Wnd_x=10\r\n"
        "Wnd_y=20\r\n"
        "Wnd_cx=800\r\n"
        "Wnd_cy=600\r\n"
        "Width1=135\r\n"
        "Width2=0\r\n"
        "Width3=200\r\n"
        "Width4=150\r\n"
        "Width5=70\r\n"
        "ShowNumberColumn=0\r\n"
            + DefaultSystemSection(1) + DefaultSystemSection(2) + DefaultSystemSection(3)
            + DefaultSystemSection(4)
            + "[Recent File List]\r\n"
              "File1=/srv/カラオケ/xatl1.dat\r\n");
}

TEST_F(DocSettingsTest, NoRecentListWithoutAnOpenedPath)
{
    // Closing without having opened a file leaves the recent-file section out.
    Start().OnCloseDocument();
    EXPECT_EQ(TempDir::Read(SettingsPath()).find("Recent"), std::string::npos);
}

class DocRoundTripTest : public DocTest, public testing::WithParamInterface<int> { };

TEST_P(DocRoundTripTest, SecondRunReadsBackWhatTheFirstSaved)
{
    CKavixDoc& first = Start();
    first.m_nMaker = GetParam();
    first.m_nComPort = 3;
    first.m_strDataDir = "D:\\曲データ";
    // m_mltsys[1] is written as section [Mltsys2], since the index is one less than the section
    // number.
    first.m_mltsys[1] = { 1, "店ゼ表", { 3, 0, 6, 7, 7, 7, 7, 1 } };
    first.m_mltsys[3].m_nType = 2;
    first.SaveSettings();
    const MltsysArray saved = first.m_mltsys;

    CKavixDoc& second = Start();
    EXPECT_EQ(second.m_nMaker, GetParam());
    EXPECT_EQ(second.m_nComPort, 3);
    EXPECT_EQ(second.m_strDataDir, "D:\\曲データ");
    EXPECT_EQ(second.m_mltsys, saved);
}

// Selections above the single-digit makers, such as 23 and 40, go through the file unchanged.
INSTANTIATE_TEST_SUITE_P(Selections, DocRoundTripTest, testing::Values(-1, 0, 6, 23, 40));

TEST_F(DocSettingsTest, EmptyDataDirFallsBackToTheProgramDirectory)
{
    // An existing file fixes the order: DataDir is replaced where it stood, Maker stays after it,
    // and missing keys, starting with Port, are appended.
    TempDir::Write(SettingsPath(), "[Global]\r\nDataDir=\r\nMaker=3\r\n");
    Start().SaveSettings();
    EXPECT_EQ(Doc().m_strDataDir, "/opt/kavix/bin");
    EXPECT_THAT(TempDir::Read(SettingsPath()),
        testing::StartsWith("[Global]\r\nDataDir=/opt/kavix/bin\r\nMaker=3\r\nPort=0\r\n"));
}

TEST_F(DocSettingsTest, LaterExitReplacesValuesInPlaceAndMovesTheRecentList)
{
    TempDir::Write(SettingsPath(),
        "; mine\r\n"
        "[Recent File List]\r\n"
        "File1=/a/x.dat\r\n"
        "File2=/b/x.dat\r\n"
        "File4=/c/x.dat\r\n"
        "[Global]\r\n"
        "ShowToolBar=0\r\n"
        "Maker=2\r\n"
        "Extra=kept\r\n");
    CKavixDoc& doc = Start();
    doc.m_pSongView = &m_view;
    // /b/x.dat is already second in the list, and opening it moves it to the top.
    doc.OnOpenDocument("/b/x.dat");
    doc.m_nMaker = 5;
    // A session end closes the document without the frame's writes.
    doc.OnCloseDocument();

    const std::string file = TempDir::Read(SettingsPath());
    // The comment line is kept, Global keys are replaced in place, the unknown Extra survives, and
    // new keys follow. The recent list is moved after the system sections and renumbered from 1
    // without the gap, so File4 becomes File3.
    EXPECT_THAT(file,
        testing::StartsWith(
            "; mine\r\n[Global]\r\nShowToolBar=0\r\nMaker=5\r\nExtra=kept\r\nPort=0\r\n"));
    EXPECT_NE(file.find(DefaultSystemSection(4)
                  + "[Recent File List]\r\n"
                    "File1=/b/x.dat\r\nFile2=/a/x.dat\r\nFile3=/c/x.dat\r\n"),
        std::string::npos);
    EXPECT_EQ(file.find("File4"), std::string::npos);
}

TEST_F(DocSettingsTest, WithoutWindowOrViewTheirKeysStayAsTheyWere)
{
    TempDir::Write(SettingsPath(), "[Global]\r\nWnd_x=5\r\nWidth1=77\r\n");
    CKavixDoc& doc = Start();
    // With no windows and no view, the Wnd and Width keys already present stay as they are, and
    // missing ones are not added.
    doc.SetWindows(nullptr);
    doc.SaveSettings();
    const std::string file = TempDir::Read(SettingsPath());
    EXPECT_THAT(file, testing::StartsWith("[Global]\r\nWnd_x=5\r\nWidth1=77\r\nPort=0\r\n"));
    EXPECT_EQ(file.find("Wnd_y"), std::string::npos);
    EXPECT_EQ(file.find("Width2"), std::string::npos);
}

TEST_F(DocSettingsTest, UnwritableSettingsKeepTheValuesInMemoryAndSaySo)
{
    // A plain file named plain makes plain/kavix.INI impossible to write.
    TempDir::Write(m_dir.File("plain"), "");
    ProfileFile settings(m_dir.File("plain/kavix.INI"));
    CKavixDoc doc(settings, kProgram, m_feedback, m_ports, m_clock);
    doc.m_nMaker = 4;
    testing::internal::CaptureStderr();
    doc.SaveSettings();
    doc.OnCloseDocument();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(doc.m_nMaker, 4);
    EXPECT_TRUE(m_feedback.messages.empty());
    // There is one status note per failed save, from SaveSettings and from OnCloseDocument, and no
    // message box.
    EXPECT_EQ(
        m_feedback.statusTexts, std::vector<std::string>(2, std::string(Text::kStatusSaveFailed)));
    const std::string line
        = "kavix: the settings were not saved: " + m_dir.File("plain/kavix.INI") + ": ";
    EXPECT_THAT(errors, testing::StartsWith(line));
    // The error line appears twice: once at the start, and once more when searching from the end
    // of the first copy.
    EXPECT_NE(errors.find(line, line.size()), std::string::npos);
}

TEST_F(DocSettingsTest, SavedSettingsSayNothing)
{
    CKavixDoc& doc = Start();
    doc.SaveSettings();
    doc.OnCloseDocument();
    EXPECT_TRUE(m_feedback.statusTexts.empty());
}

TEST_F(DocSettingsTest, OpenedPathGivesTheDataDirectory)
{
    CKavixDoc& doc = Start();
    // The part before the last backslash becomes the directory, and a name with no separator is
    // taken whole.
    EXPECT_TRUE(doc.OnOpenDocument("D:\\曲\\表.dat"));
    EXPECT_EQ(doc.m_strDataDir, "D:\\曲");
    EXPECT_TRUE(doc.OnOpenDocument("data"));
    EXPECT_EQ(doc.m_strDataDir, "data");
}

// The directory stays as given; the recent-file list names the file in full.
TEST_F(DocSettingsTest, RecentFileListHoldsTheFullPath)
{
    CKavixDoc& doc = Start();
    doc.OnOpenDocument("曲/./xatl1.dat");
    EXPECT_EQ(doc.m_strDataDir, "曲/.");
    doc.OnCloseDocument();
    const std::string full
        = FilePath::FromFileSystem(std::filesystem::current_path().string()) + "/曲/xatl1.dat";
    EXPECT_THAT(TempDir::Read(SettingsPath()),
        testing::EndsWith("[Recent File List]\r\nFile1=" + full + "\r\n"));
}

// Values no writer of the program produces: taken as they are, never used
// as an index.
TEST_F(DocSettingsTest, OutOfRangeValuesAreKeptAndHarmless)
{
    // Section [Mltsys2] fills m_mltsys[1], so its Maker3 of INT_MAX lands in m_nSlot[2].
    TempDir::Write(SettingsPath(),
        "[Global]\r\nMaker=57\r\nPort=9\r\n"
        "[Mltsys2]\r\nType=9\r\nMaker1=-3\r\nMaker2=12\r\n"
        "Maker3=2147483647\r\n");
    CKavixDoc& doc = Start();
    EXPECT_EQ(doc.m_nMaker, 57);
    EXPECT_EQ(doc.m_nComPort, 9);
    EXPECT_EQ(doc.m_mltsys[1].m_nType, 9);
    EXPECT_EQ(doc.m_mltsys[1].m_nSlot[2], 2147483647);
    // No command from Stop to Find shows as checked, whatever the stored values are.
    for (int id = Cmd::Stop; id <= Cmd::Find; ++id)
        EXPECT_EQ(doc.IsChecked(id), false) << id;
    EXPECT_EQ(doc.SystemItemText(0), "");
    EXPECT_EQ(doc.SystemItemText(5), "");
    // Systems outside 0 to 3 open no editor.
    doc.EditMltsys(-1);
    doc.EditMltsys(4);
    EXPECT_TRUE(m_windows.m_mltsysOpened.empty());
    EXPECT_EQ(doc.GetMachineCode(), "");
}

} // namespace
