// The menus, toolbars and string resources of the marker program as tables.
//
// A command's string resource holds its name, then after a line feed its short name for the
// tooltip. Commands that later work builds keep their place; they stay disabled until a window
// handles them.
#pragma once

#include <string>
#include <vector>

// One line of a menu bar: level 0 is a pop-up of the bar, deeper levels belong to the pop-up
// above them. id 0 with a text is a pop-up, id 0 without one a separator.
struct MenuEntry {
    int level;
    unsigned id;
    const char* text; // UTF-8
};

struct ToolBarInfo {
    unsigned resourceId;
    const char* title;             // UTF-8, shown when the bar floats
    std::vector<unsigned> buttons; // command ids; 0 is a separator
};

// Menu 128.
const std::vector<MenuEntry>& MainMenu();
// Toolbar 128 (file and display) and toolbar 524 (the pieces and fabrics of the marker).
const ToolBarInfo& FirstToolBar();
const ToolBarInfo& SecondToolBar();

// The string resource id (UTF-8), or an empty text when there is none.
std::string LoadString(unsigned id);
// The part of the string resource before its first line feed: the command's name.
std::string CommandName(unsigned id);
