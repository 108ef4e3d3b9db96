// The dock "送信履歴": Enter and a double click hand the entry on to be sent
// again, typing filters, and its place and size come from the settings.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMainWindow>
#include <QTableView>
#include <QTest>

#include <vector>

#include "HistoryTestSupport.h"
#include "history/HistoryDock.h"
#include "settings/ProfileFile.h"

namespace {

// Each test starts with K0, K1 and K2 recorded and the dock at the bottom of a shown window; every
// entry handed on to be sent again leaves its text in m_resent, in the order it was handed on.
class HistoryDockTest : public testing::Test, public HistoryFixture {
protected:
    void SetUp() override
    {
        RecordKeys(3);
        m_dock = new HistoryDock(Store(), &m_window);
        m_window.addDockWidget(Qt::BottomDockWidgetArea, m_dock);
        m_dock->SetResend([this](const HistoryEntry& entry) { m_resent.push_back(entry.text); });
        m_window.resize(640, 480);
        m_window.show();
        // Mouse clicks aim at visualRect positions, so the window must really be on screen before
        // any test runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // Gives the rectangle of the row's first cell in viewport coordinates, the target for the
    // mouse clicks.
    QRect RowRect(int row) const
    {
        QTableView* list = m_dock->List();
        return list->visualRect(list->model()->index(row, 0));
    }

    QMainWindow m_window;
    HistoryDock* m_dock = nullptr;
    std::vector<std::string> m_resent;
};

TEST_F(HistoryDockTest, EnterAndDoubleClickSendTheEntryAgain)
{
    QTableView* list = m_dock->List();
    list->setFocus();
    // The list is newest first, so row 1 holds K1 and row 2 holds K0.
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // A double click comes after the press and release of its first click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowRect(2).center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowRect(2).center());

    // The single click before the double click hands nothing on, so exactly two texts are
    // expected.
    EXPECT_EQ(m_resent, std::vector<std::string>({ "K1", "K0" }));
}

TEST_F(HistoryDockTest, TypingFiltersTheList)
{
    // Letter case is ignored, so "k2" leaves only the K2 row; clearing the filter brings back all
    // three.
    QTest::keyClicks(m_dock->Filter(), "k2");
    EXPECT_EQ(m_dock->List()->model()->rowCount(), 1);
    m_dock->Filter()->clear();
    EXPECT_EQ(m_dock->List()->model()->rowCount(), 3);
}

struct LayoutCase {
    const char* name;
    // Appended as is after the "[Global]" header, each key ending in "\r\n"; an empty string
    // leaves the header alone.
    const char* keys; // of section Global
    bool shown;
    Qt::DockWidgetArea area;
};

// Prints the case name only, so failure messages name the case.
void PrintTo(const LayoutCase& row, std::ostream* out)
{
    *out << row.name;
}

class HistoryDockLayout : public testing::TestWithParam<LayoutCase>, public HistoryFixture { };

TEST_P(HistoryDockLayout, ComesFromTheSettingsAndGoesBack)
{
    TempDir::Write(m_dir.File("kavix.INI"), std::string("[Global]\r\n") + GetParam().keys);
    ProfileFile settings(m_dir.File("kavix.INI"));
    QMainWindow window;
    window.resize(800, 600);
    auto* dock = new HistoryDock(Store(), &window);
    // Restore runs before show, so the window appears with the saved visibility and area already
    // applied.
    dock->Restore(window, settings);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(dock->isHidden(), !GetParam().shown);
    EXPECT_EQ(window.dockWidgetArea(dock), GetParam().area);
    dock->WriteLayout(settings);
    // The default of -1 makes a key that WriteLayout did not write fail the check.
    EXPECT_EQ(settings.GetInt("Global", "ShowHistory", -1), GetParam().shown ? 1 : 0);
    EXPECT_EQ(settings.GetInt("Global", "HistoryArea", -1), int(GetParam().area));
    EXPECT_EQ(settings.GetInt("Global", "HistoryWidth", -1), dock->width());
    EXPECT_EQ(settings.GetInt("Global", "HistoryHeight", -1), dock->height());
}

// HistoryArea=2 is Qt::RightDockWidgetArea; 3 matches no single area, so the dock goes to the
// bottom.
INSTANTIATE_TEST_SUITE_P(Keys, HistoryDockLayout,
    testing::Values(LayoutCase { "FirstStart", "", true, Qt::BottomDockWidgetArea },
        LayoutCase { "HiddenOnTheRight", "ShowHistory=0\r\nHistoryArea=2\r\nHistoryWidth=300\r\n",
            false, Qt::RightDockWidgetArea },
        LayoutCase {
            "UnknownAreaIsTheBottom", "HistoryArea=3\r\n", true, Qt::BottomDockWidgetArea }),
    [](const testing::TestParamInfo<LayoutCase>& row) { return row.param.name; });

TEST(HistoryDockSize, HeightKeptAcrossARestart)
{
    HistoryFixture history;
    TempDir dir;
    TempDir::Write(dir.File("kavix.INI"), "[Global]\r\nHistoryHeight=210\r\n");
    ProfileFile settings(dir.File("kavix.INI"));
    QMainWindow window;
    // With a central widget, the dock does not have to fill the window, so the saved height of 210
    // can show.
    window.setCentralWidget(new QWidget);
    window.resize(800, 600);
    auto* dock = new HistoryDock(history.Store(), &window);
    dock->Restore(window, settings);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(dock->height(), 210);
}

} // namespace
