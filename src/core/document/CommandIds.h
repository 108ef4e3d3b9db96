#pragma once

// Command numbers of the menus, the tool bar and the accelerators.
namespace Cmd {
enum : int {
    Stop = 32773,
    Start = 32774,
    KeyDown = 32775,
    KeyUp = 32776,
    DirectSend = 32777,
    EditSystem1 = 32783, // to 32786
    EditSystem4 = 32786,
    Directory = 32788,
    SaveSettings = 32791,
    ChangeMaker = 32792,
    MakerX2000 = 32793, // to 32799, makers 0 to 6
    MakerDam = 32799,
    System1 = 32800, // to 32803, integrated systems 1 to 4
    System4 = 32803,
    Com1 = 32804, // to 32807
    Com4 = 32807,
    Find = 32808,
    About = 57664,
    Exit = 57665,
    ToolBar = 59392,
    StatusBar = 59393,
};
} // namespace Cmd
