/*
 * Holds the main window's menus, command strings, tool bar and accelerators as constant tables and
 * hands them out through accessor functions. The menu table is a flat script read in order: each
 * Popup opens a nested menu that a matching End closes, so Popup and End entries must balance.
 * Command strings are found by a linear search on the command id. Tool bar entries give each
 * button's position in the image strip, and the program icon is assembled from three image sizes.
 */
#include "mainwindow/FrameResources.h"

#include "document/CommandIds.h"
#include "text/StringTable.h"

namespace FrameResources {
namespace {

// Short aliases so the menu table below reads as a script.
constexpr auto Popup = MenuEntry::Popup;
constexpr auto Item = MenuEntry::Item;
constexpr auto Separator = MenuEntry::Separator;
constexpr auto End = MenuEntry::End;

// clang-format off
constexpr MenuEntry kMenuBar[] = {
    {Popup, 0, Text::kMenuFile},
        {Item, Cmd::Exit, Text::kMenuExit},
    {End, 0, nullptr},
    {Popup, 0, Text::kMenuControl},
        {Popup, 0, Text::kMenuMachine},
            {Item, Cmd::MakerX2000 + 0, Text::kMenuMakerX2000},
            {Item, Cmd::MakerX2000 + 1, Text::kMenuMakerUKara},
            {Item, Cmd::MakerX2000 + 2, Text::kMenuMakerGiga},
            {Item, Cmd::MakerX2000 + 3, Text::kMenuMakerJoysound},
            {Item, Cmd::MakerX2000 + 4, Text::kMenuMakerBemax},
            {Item, Cmd::MakerX2000 + 5, Text::kMenuMakerPrologue21},
            {Item, Cmd::MakerX2000 + 6, Text::kMenuMakerDam},
            {Item, Cmd::System1 + 0, Text::kMenuSystem1},
            {Item, Cmd::System1 + 1, Text::kMenuSystem2},
            {Item, Cmd::System1 + 2, Text::kMenuSystem3},
            {Item, Cmd::System1 + 3, Text::kMenuSystem4},
        {End, 0, nullptr},
        {Separator, 0, nullptr},
        {Item, Cmd::DirectSend, Text::kMenuDirectSend},
        {Item, Cmd::Stop, Text::kMenuStop},
        {Item, Cmd::Start, Text::kMenuStart},
        {Item, Cmd::KeyUp, Text::kMenuKeyUp},
        {Item, Cmd::KeyDown, Text::kMenuKeyDown},
    {End, 0, nullptr},
    {Popup, 0, Text::kMenuView},
        {Item, Cmd::Find, Text::kMenuFind},
        {Separator, 0, nullptr},
        {Item, Cmd::ToolBar, Text::kMenuToolBar},
        {Item, Cmd::StatusBar, Text::kMenuStatusBar},
        {Item, Cmd::NumberColumn, Text::kMenuNumberColumn},
        {Item, Cmd::History, Text::kMenuHistory},
    {End, 0, nullptr},
    {Popup, 0, Text::kMenuSettings},
        {Item, Cmd::EditSystem1 + 0, Text::kMenuSystem1},
        {Item, Cmd::EditSystem1 + 1, Text::kMenuSystem2},
        {Item, Cmd::EditSystem1 + 2, Text::kMenuSystem3},
        {Item, Cmd::EditSystem1 + 3, Text::kMenuSystem4},
        {Separator, 0, nullptr},
        {Item, Cmd::Directory, Text::kMenuDirectory},
        {Popup, 0, Text::kMenuPort},
            {Item, Cmd::Com1 + 0, Text::kMenuCom1},
            {Item, Cmd::Com1 + 1, Text::kMenuCom2},
            {Item, Cmd::Com1 + 2, Text::kMenuCom3},
            {Item, Cmd::Com1 + 3, Text::kMenuCom4},
        {End, 0, nullptr},
        {Separator, 0, nullptr},
        {Item, Cmd::Rooms, Text::kMenuRooms},
        {Item, Cmd::Songbook, Text::kMenuSongbook},
        {Separator, 0, nullptr},
        {Item, Cmd::SaveSettings, Text::kMenuSave},
    {End, 0, nullptr},
    {Popup, 0, Text::kMenuHelp},
        {Item, Cmd::About, Text::kMenuAbout},
    {End, 0, nullptr},
};
// clang-format on

struct CommandText {
    int id;
    const char* text;
};

// Not every menu command has an entry: Find and the machine, system and port items get nullptr
// from CommandString, while ChangeMaker, reached only by accelerator, has one.
constexpr CommandText kCommandStrings[] = {
    { Cmd::DirectSend, Text::kPromptDirectSend },
    { Cmd::Stop, Text::kPromptStop },
    { Cmd::Start, Text::kPromptStart },
    { Cmd::KeyDown, Text::kPromptKeyDown },
    { Cmd::KeyUp, Text::kPromptKeyUp },
    { Cmd::About, Text::kPromptAbout },
    { Cmd::Exit, Text::kPromptExit },
    { Cmd::EditSystem1 + 0, Text::kPromptSystem1 },
    { Cmd::EditSystem1 + 1, Text::kPromptSystem2 },
    { Cmd::EditSystem1 + 2, Text::kPromptSystem3 },
    { Cmd::EditSystem1 + 3, Text::kPromptSystem4 },
    { Cmd::Directory, Text::kPromptDirectory },
    { Cmd::SaveSettings, Text::kPromptSave },
    { Cmd::ToolBar, Text::kPromptToolBar },
    { Cmd::StatusBar, Text::kPromptStatusBar },
    { Cmd::History, Text::kPromptHistory },
    { Cmd::ChangeMaker, Text::kPromptChangeMaker },
    { Cmd::NumberColumn, Text::kPromptNumberColumn },
    { Cmd::Rooms, Text::kPromptRooms },
    { Cmd::Songbook, Text::kPromptSongbook },
};

// Buttons in order; the entry with id 0 puts a separator before About. Image numbers count strip
// positions, so image 5 starts at x = 5 * kImageWidth = 80.
constexpr ToolBarEntry kToolBar[] = {
    { Cmd::DirectSend, 0 },
    { Cmd::Stop, 1 },
    { Cmd::Start, 2 },
    { Cmd::KeyDown, 3 },
    { Cmd::KeyUp, 4 },
    { 0, -1 },
    { Cmd::About, 5 },
};

// Each key combination maps to a command id; Filter and ChangeMaker have no item in kMenuBar.
constexpr Accelerator kAccelerators[] = {
    { Qt::CTRL | Qt::Key_D, Cmd::DirectSend },
    { Qt::CTRL | Qt::Key_F, Cmd::Find },
    { Qt::CTRL | Qt::Key_I, Cmd::ChangeMaker },
    // The filter field; no accelerator of the system uses L.
    { Qt::CTRL | Qt::Key_L, Cmd::Filter },
};

} // namespace

// The span views a static table, so it stays valid for the whole program.
std::span<const MenuEntry> MenuBar()
{
    return kMenuBar;
}

const char* CommandString(int id)
{
    // Linear search in table order; the first entry with a matching id wins, and an id absent from
    // the table, 0 included, gives nullptr.
    for (const CommandText& entry : kCommandStrings) {
        if (entry.id == id)
            return entry.text;
    }
    return nullptr;
}

std::span<const ToolBarEntry> ToolBar()
{
    return kToolBar;
}

std::span<const Accelerator> Accelerators()
{
    return kAccelerators;
}

// Each call builds a new icon from three image files in the program's resources; QIcon picks the
// nearest size when a pixmap is asked for, such as the 32 by 32 the about box requests.
QIcon ProgramIcon()
{
    QIcon icon;
    for (const char* file :
        { ":/icons/kavix-16.png", ":/icons/kavix-32.png", ":/icons/kavix-48.png" })
        icon.addFile(QString::fromLatin1(file));
    return icon;
}

} // namespace FrameResources
