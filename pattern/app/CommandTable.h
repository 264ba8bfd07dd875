// The menus, toolbars and string resources of the pattern design program as tables.
//
// A command's string resource holds its name and then one prompt per step of its tool, separated
// by line feeds; the name is what a toolbar button, a tooltip and the command bar show. Tools that
// later work builds keep their place in the menus and toolbars; they stay disabled until a window
// handles them.
#pragma once

#include <string>
#include <vector>

// One line of the menu bar: level 0 is a pop-up of the bar, deeper levels belong to the pop-up
// above them. id 0 with a text is a pop-up, id 0 without one a separator.
struct MenuEntry {
    int level;
    unsigned id;
    const char* text; // UTF-8; a tab separates the shortcut ("新建(&N)\tCtrl+N")
};

struct ToolBarInfo {
    unsigned barId;
    unsigned resourceId;
    const char* title;              // UTF-8, shown when the bar floats
    std::vector<unsigned> buttons; // command ids; 0 is a separator
};

// The menu bar of the main frame.
const std::vector<MenuEntry>& MainMenu();

// The ten toolbars of the main frame, in the order the frame creates them: standard, piece,
// dart, pleat, measure, check, seam allowance, annotation, drawing, snap.
const std::vector<ToolBarInfo>& MainToolBars();

// The full-screen toolbar (resource 259): one button, command 32992.
const ToolBarInfo& FullScreenToolBar();

// The pop-up menus of the pattern view (IDR_MODIFY_LINE_MENU, IDR_CURVE_MENU, IDR_TEXT_MENU,
// IDR_BLOCK_MENU, IDR_FILL_MENU): as a menu resource, a bar of one pop-up (level 0) whose items follow at level 1.
// Null for an id that names none.
const std::vector<MenuEntry>* PopupMenuTable(unsigned id);
// The menu resource loaded into menu (emptied first); false, menu empty, for an id that names none.
bool LoadPopupMenu(unsigned id, class CMenu& menu);

// The string resource id (UTF-8), or an empty text when there is none.
std::string LoadString(unsigned id);

// The part of the string resource before its first line feed: the command's name.
std::string CommandName(unsigned id);
