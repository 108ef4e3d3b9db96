/*
 * Pins each document command to the number by which menus, tool bar and accelerators know it, and
 * checks that no two commands share a number.
 */
#include <gtest/gtest.h>

#include <set>

#include "document/CommandIds.h"

namespace {

// The numbers by which menus, tool bar and accelerators know each command.
TEST(CommandIds, AreTheResourcesNumbers)
{
    const struct {
        int id;
        int number;
    } rows[] = {
        { Cmd::Stop, 32773 },
        { Cmd::Start, 32774 },
        { Cmd::KeyDown, 32775 },
        { Cmd::KeyUp, 32776 },
        { Cmd::DirectSend, 32777 },
        { Cmd::EditSystem1, 32783 },
        { Cmd::EditSystem2, 32784 },
        { Cmd::EditSystem3, 32785 },
        { Cmd::EditSystem4, 32786 },
        { Cmd::Directory, 32788 },
        { Cmd::SaveSettings, 32791 },
        { Cmd::ChangeMaker, 32792 },
        { Cmd::MakerX2000, 32793 },
        { Cmd::MakerUKara, 32794 },
        { Cmd::MakerGiga, 32795 },
        { Cmd::MakerJoysound, 32796 },
        { Cmd::MakerBemax, 32797 },
        { Cmd::MakerPrologue21, 32798 },
        { Cmd::MakerDam, 32799 },
        { Cmd::System1, 32800 },
        { Cmd::System2, 32801 },
        { Cmd::System3, 32802 },
        { Cmd::System4, 32803 },
        { Cmd::Com1, 32804 },
        { Cmd::Com2, 32805 },
        { Cmd::Com3, 32806 },
        { Cmd::Com4, 32807 },
        { Cmd::Find, 32808 },
        { Cmd::History, 32809 },
        { Cmd::Rooms, 32810 },
        { Cmd::Songbook, 32811 },
        { Cmd::Filter, 32830 },
        { Cmd::NumberColumn, 32831 },
        { Cmd::About, 57664 },
        { Cmd::Exit, 57665 },
        { Cmd::ToolBar, 59392 },
        { Cmd::StatusBar, 59393 },
    };
    // insert reports false in .second when the id is already in the set, which is what the check
    // below relies on.
    std::set<int> numbers;
    for (const auto& row : rows) {
        // Literal numbers are used, so any change to a value in the header fails here even if the
        // identifiers still differ from each other.
        EXPECT_EQ(row.id, row.number);
        // Commands added on different branches must not share a number.
        EXPECT_TRUE(numbers.insert(row.id).second) << row.id;
    }
}

} // namespace
