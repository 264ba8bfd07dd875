// The resources of the piece layout window: its ids, the menu and title of resource 130, toolbar
// 276 with its button pictures, the names and tips of its commands, and the drag messages between
// its piece bar and its view.
#pragma once

#include "app/CommandTable.h"

#include <QIcon>

#include <cstdint>

#include <string>
#include <vector>

enum : unsigned {
    IDR_CLOTHPREVIEW = 130,
    IDR_CLOTHPREVIEW_TOOLBAR = 276,

    ID_LAYOUT_MOVE = 32820,
    ID_LAYOUT_ROTATE = 32821,
    ID_LAYOUT_PLOT = 33145,
    ID_LAYOUT_PREVIOUS_PAGE = 33200,
    ID_LAYOUT_NEXT_PAGE = 33201,
    ID_LAYOUT_NEW_PAGE = 33202,
    ID_LAYOUT_DELETE_PAGE = 33203,
    ID_LAYOUT_DELETE_PIECE = 33204,
    ID_LAYOUT_PIECE_BAR = 410,
};

// Sent by the piece bar to the view: wParam the cut piece, lParam the point in the view's client
// pixels (x in the low 16 bits, y in the high 16 bits, each signed).
enum : unsigned {
    WM_PIECEDRAG_MOVE = 0x400,
    WM_PIECEDRAG_DROP = 0x401,
    WM_PIECEDRAG_BEGIN = 0x402,
};

inline intptr_t MakePointParam(int x, int y)
{
    return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x));
}
inline int PointParamX(intptr_t param) { return static_cast<int16_t>(static_cast<uint16_t>(param & 0xFFFF)); }
inline int PointParamY(intptr_t param)
{
    return static_cast<int16_t>(static_cast<uint16_t>((static_cast<uintptr_t>(param) >> 16) & 0xFFFF));
}

// The template's string: "Cloth Print Preview\nDORUZOZ\nPreview\n…"; its first field is the
// frame's title.
extern const char* const kClothPreviewDocString;
// Told when the layout window cannot open in printer mode: no printer was chosen or set up.
inline constexpr const char* kLayoutNoPrinter =
    "没有可用的打印机，裁片排版窗口无法打开。请在打印对话框中选择一台打印机，或选择打印到文件(PDF)。";
// The menu bar of resource 130.
const std::vector<MenuEntry>& ClothPreviewMenu();
// Toolbar 276: its buttons in order (0 a separator); null for another id.
const ToolBarInfo* ClothPreviewToolBar(unsigned resourceId);
// The command's name as its menu item and the status line show it.
std::string LayoutCommandName(unsigned id);
// The tip of a toolbar button (what the frame answers for TTN_NEEDTEXT): for move and rotate the
// first line of the command's string resource, cut to the 80-character tip buffer; for the others
// the command's own tip.
std::string LayoutToolTip(unsigned id);
// The 16 × 16 picture of a button of toolbar 276.
QIcon LayoutButtonIcon(unsigned id);
