#pragma once

#include <QIcon>
#include <QKeyCombination>

#include <span>

// The main window's resources as data: the menu bar, the strings of the
// commands (status prompt, then after '\n' the tool tip), the tool bar and
// the accelerators. Texts are Shift-JIS.
namespace FrameResources {

struct MenuEntry {
    enum Kind { Popup, Item, Separator, End };
    Kind kind;
    int id; // Item only
    const char* text; // Popup and Item
};

// The menu bar in the order of a menu script: a Popup opens a menu that
// the matching End closes.
std::span<const MenuEntry> MenuBar();

// The command's string, or nullptr for a command that has none.
const char* CommandString(int id);

struct ToolBarEntry {
    int id; // 0: separator
    int image; // position of the button's image in the strip
};

std::span<const ToolBarEntry> ToolBar();

// Width and height of one button image in the strip.
constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;

struct Accelerator {
    QKeyCombination keys;
    int id;
};

std::span<const Accelerator> Accelerators();

// The program icon, in the sizes the window system asks for.
QIcon ProgramIcon();

// Where the strip of button images lies among the program's resources.
inline constexpr char kToolBarImages[] = ":/toolbar/buttons.xpm";

} // namespace FrameResources
