// The menus, toolbars and string resources of the grading program as tables.
//
// A command's string resource holds its name, then after a line feed its short name for the
// tooltip. Commands that later work builds keep their place in the toolbar; they stay disabled
// until a window handles them.
#pragma once

#include <string>
#include <vector>

// One line of a menu bar: level 0 is a pop-up of the bar (or, with an id, an item of the bar
// itself), deeper levels belong to the pop-up above them. id 0 with a text is a pop-up, id 0
// without one a separator.
struct MenuEntry {
    int level;
    unsigned id;
    const char* text; // UTF-8; a tab separates the shortcut ("打开(&O)...\tCtrl+O")
};

struct ToolBarInfo {
    unsigned barId;
    unsigned resourceId;
    const char* title;             // UTF-8, shown when the bar floats
    std::vector<unsigned> buttons; // command ids; 0 is a separator
};

// Menu 128: the menu bar while no document is open.
const std::vector<MenuEntry>& MainMenu();
// Menu 132: the menu bar of an open document.
const std::vector<MenuEntry>& DocumentMenu();
// Toolbar 128.
const ToolBarInfo& MainToolBar();
// Toolbar 259: one button, command 32907.
const ToolBarInfo& FullScreenToolBar();

// Accelerator table 128 as command ids with their keys ("Ctrl+N").
struct Accelerator {
    unsigned id;
    const char* key;
};
const std::vector<Accelerator>& Accelerators();

// The string resource id (UTF-8), or an empty text when there is none.
std::string LoadString(unsigned id);
// The part of the string resource before its first line feed: the command's name.
std::string CommandName(unsigned id);
