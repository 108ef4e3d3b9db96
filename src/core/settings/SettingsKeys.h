#pragma once

#include <climits>
#include <string>
#include <string_view>

// Every section and key of the settings file, with its default, in one
// place. The document reads and writes most of them; the main window and
// the song list read their own at start.
namespace Settings {

// A numbered key or section: "Width" and 1 make "Width1".
inline std::string Numbered(std::string_view name, int number)
{
    return std::string(name) + std::to_string(number);
}

// Section "Global".
inline constexpr char kGlobal[] = "Global";
inline constexpr char kPort[] = "Port"; // transmitter's port, 0 = COM1 to 3 = COM4
inline constexpr int kDefaultPort = 0;
inline constexpr char kMaker[] = "Maker"; // the machine selection
inline constexpr int kDefaultMaker = -1;
inline constexpr char kDataDir[] = "DataDir"; // empty: the program's directory
// The main window's outer rectangle, written by the document's save and
// read by the main window as it is made. kUseDefault (the window system's
// CW_USEDEFAULT) leaves a coordinate or size to the window system.
inline constexpr char kWindowX[] = "Wnd_x";
inline constexpr char kWindowY[] = "Wnd_y";
inline constexpr char kWindowWidth[] = "Wnd_cx";
inline constexpr char kWindowHeight[] = "Wnd_cy";
inline constexpr int kUseDefault = INT_MIN;
// The list's column widths: "Width" 1 to 5, in pixels.
inline constexpr char kColumnWidth[] = "Width";
inline constexpr int kDefaultColumnWidths[] = { 135, 40, 200, 150, 70 };
inline constexpr int kColumnCount = 5;
// 0 hides the song-number column (column 5); any other number shows it.
inline constexpr char kShowNumberColumn[] = "ShowNumberColumn";
inline constexpr int kDefaultShowNumberColumn = 1;
// Written by the main window at its close: 0 hides the bar at the next
// start, any other number shows it.
inline constexpr char kShowToolBar[] = "ShowToolBar";
inline constexpr char kShowStatusBar[] = "ShowStatusBar";
inline constexpr int kDefaultShowBar = 1;
// The send history's dock, written by the main window at its close: shown
// (0 hides it), its side of the window (Qt's dock area numbers: 1 left,
// 2 right, 4 top, 8 bottom) and its size in pixels (0: as the window
// system lays it out).
inline constexpr char kShowHistory[] = "ShowHistory";
inline constexpr int kDefaultShowHistory = 1;
inline constexpr char kHistoryArea[] = "HistoryArea";
inline constexpr int kDefaultHistoryArea = 8;
inline constexpr char kHistoryWidth[] = "HistoryWidth";
inline constexpr int kDefaultHistoryWidth = 0;
inline constexpr char kHistoryHeight[] = "HistoryHeight";
inline constexpr int kDefaultHistoryHeight = 160;

// Sections "Mltsys" 1 to 4, one per integrated system.
inline constexpr char kSystemSection[] = "Mltsys";
inline constexpr char kSystemType[] = "Type";
inline constexpr int kDefaultSystemType = 0;
inline constexpr char kSystemName[] = "Name";
inline constexpr char kSystemSlot[] = "Maker"; // "Maker" 1 to 8; default: unassigned (7)

// Section "Recent File List": "File" 1 to 4, the paths opened most
// recently, most recent first.
inline constexpr char kRecentFiles[] = "Recent File List";
inline constexpr char kRecentFile[] = "File";
inline constexpr int kMaxRecentFiles = 4;

// Section "Ports": "COM" 1 to 4, the device behind each port.
inline constexpr char kPorts[] = "Ports";
inline constexpr char kPortKey[] = "COM";

// Section "Songbook": the guests' song book on the shop's network. Rooms
// live in sections "Room" 1 to RoomCount.
inline constexpr char kSongbook[] = "Songbook";
inline constexpr char kSongbookEnabled[] = "Enabled"; // 1: the server runs from the start
inline constexpr int kDefaultSongbookEnabled = 0;
inline constexpr char kSongbookPort[] = "Port"; // TCP port of the server
inline constexpr int kDefaultSongbookPort = 8080;
inline constexpr char kSongbookAddress[] = "Address"; // bind address; empty: all addresses
inline constexpr char kSongbookRoomCount[] = "RoomCount";
// The id the next room added takes. Ids only grow: a removed room's waiting
// requests keep its id, and a room added later must not take them over.
// A file without the key starts above the largest id of its rooms.
inline constexpr char kSongbookNextRoomId[] = "NextRoomId";
inline constexpr char kRoomSection[] = "Room";
inline constexpr char kRoomId[] = "Id"; // a room's own number, never reused
inline constexpr char kRoomName[] = "Name"; // Shift-JIS, like a store name
inline constexpr char kRoomMaker[] = "Maker"; // the machine selection it sends to
inline constexpr char kRoomPort[] = "Port"; // 0 = COM1 to 3 = COM4
inline constexpr char kRoomToken[] = "Token"; // the room's secret, 32 hex digits

} // namespace Settings
