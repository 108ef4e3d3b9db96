#pragma once

// Command numbers of the menus, the tool bar and the accelerators.
namespace Cmd {
enum : int {
    Stop = 32773,
    Start = 32774,
    KeyDown = 32775,
    KeyUp = 32776,
    DirectSend = 32777,
    // The integrated systems' settings dialogs, systems 1 to 4.
    EditSystem1 = 32783,
    EditSystem2 = 32784,
    EditSystem3 = 32785,
    EditSystem4 = 32786,
    Directory = 32788,
    SaveSettings = 32791,
    ChangeMaker = 32792,
    // The machine menu: makers 0 to 6, then integrated systems 1 to 4.
    MakerX2000 = 32793,
    MakerUKara = 32794,
    MakerGiga = 32795,
    MakerJoysound = 32796,
    MakerBemax = 32797,
    MakerPrologue21 = 32798,
    MakerDam = 32799,
    System1 = 32800,
    System2 = 32801,
    System3 = 32802,
    System4 = 32803,
    // The port menu: COM1 to COM4.
    Com1 = 32804,
    Com2 = 32805,
    Com3 = 32806,
    Com4 = 32807,
    Find = 32808,
    // 表示 › 送信履歴: shows or hides the send history's dock.
    History = 32809,
    // The guests' song book: the rooms dialog, the server on or off.
    Rooms = 32810,
    Songbook = 32811,
    // The filter field (its accelerator) and the song-number column's
    // toggle: numbers apart from the others', left free for neighbours.
    Filter = 32830,
    NumberColumn = 32831,
    About = 57664,
    Exit = 57665,
    ToolBar = 59392,
    StatusBar = 59393,
};
} // namespace Cmd
