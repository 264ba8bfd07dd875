// The records of the grid control: cell addresses and ranges, the cell record with its kinds and
// state bits, the blocks that list and owner-drawn cells own, the request record of
// CGridCtrl::GetCellRecord, and the notification the grid sends its owner.
#pragma once

#include "DC.h"
#include "Font.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A cell address; (-1, -1) is none.
struct GridCellId {
    int row = -1;
    int col = -1;
    friend bool operator==(const GridCellId&, const GridCellId&) = default;
};

// A rectangle of cells, minima and maxima included.
struct GridCellRange {
    int minRow = -1;
    int minCol = -1;
    int maxRow = -1;
    int maxCol = -1;
    friend bool operator==(const GridCellRange&, const GridCellRange&) = default;
};

// The value kinds of a cell: how its value becomes its text, how it is drawn and edited.
enum GridCellKind : unsigned {
    GCK_TEXT = 0,
    GCK_INTEGER = 1,
    GCK_REAL = 2,
    GCK_COMBO = 3,
    GCK_LIST = 4,
    GCK_BOOL = 5,
    GCK_FONT = 6,
    GCK_BITMAP = 7,
    GCK_COLOR = 8,
    GCK_CHECK = 9,
    GCK_USERDATA = 10,
    GCK_RADIO = 11,
};

enum GridCellState : unsigned {
    GCS_FOCUS = 0x1,
    GCS_SELECTED = 0x2,
    GCS_DROPTARGET = 0x4,
    GCS_READONLY = 0x8,
    GCS_CHANGED = 0x20,
};

// Which grid lines are drawn between body cells.
enum GridLineMode : int { GLM_NONE = 0, GLM_HORZ = 1, GLM_VERT = 2, GLM_BOTH = 3 };

// "Use the grid's default colour" in a cell's colour fields.
constexpr COLORREF kGridDefaultColor = 0xFF000000;

// The choices of a combo (kind 3) or list (kind 4) cell, owned by the cell: the chosen index
// (-1 none), the choices joined by TAB characters, and a string resource whose text is the
// choices instead when its id is not 0.
struct GridListChoices {
    int32_t index = 0;
    std::string choices;
    uint32_t stringId = 0;
};

// The choices of a list block in their order, one string each (from its string resource when it
// names one); empty items are skipped.
std::vector<std::string> SplitChoices(const GridListChoices& block);

// Draws an owner-drawn cell: the cell's interior rectangle, the device context, the block's user
// value.
using GridDrawCallback = void (*)(CRect rect, CDC* dc, uint32_t userValue);

// The block of an owner-drawn cell (kind 10), owned by the cell; the owner fills it in.
struct GridOwnerDraw {
    uint32_t userValue = 0;
    GridDrawCallback draw = nullptr;
};

// One cell. The value of the kind is kindValue (a whole number, the bits of a float, a colour,
// a resource id, 0 or non-zero) or, for kinds 3, 4 and 10, the block the cell owns: a cell of
// those kinds always owns one.
struct GridCellRecord {
    uint32_t state = 0;
    uint32_t format = 0; // DT_ flags of the text
    std::string text;    // UTF-8
    int32_t image = -1;
    COLORREF backColor = kGridDefaultColor;
    COLORREF textColor = kGridDefaultColor;
    LOGFONT font;
    uint32_t userData = 0;
    uint32_t editable = 1;
    uint32_t kind = GCK_TEXT;
    uint32_t kindValue = 0;
    std::unique_ptr<GridListChoices> choices;
    std::unique_ptr<GridOwnerDraw> ownerDraw;
};

// What GetCellRecord fills.
enum GridItemMask : unsigned {
    GIM_TEXT = 0x1,
    GIM_IMAGE = 0x2,
    GIM_USERDATA = 0x4,
    GIM_STATE = 0x8,
    GIM_BACKCOLOR = 0x10,
    GIM_TEXTCOLOR = 0x20,
    GIM_FORMAT = 0x40,
    GIM_FONT = 0x80,
    GIM_KIND = 0x100, // the kind, its value and the block of a list or owner-drawn cell
};

// The request record of CGridCtrl::GetCellRecord: the caller sets row, col and mask.
struct GridItemRecord {
    int row = 0;
    int col = 0;
    unsigned mask = 0;
    uint32_t state = 0;
    uint32_t format = 0;
    std::string text;
    int32_t image = -1;
    COLORREF backColor = kGridDefaultColor;
    COLORREF textColor = kGridDefaultColor;
    uint32_t userData = 0;
    LOGFONT font;
    uint32_t editable = 1;
    uint32_t kind = GCK_TEXT;
    uint32_t kindValue = 0;
    GridListChoices* choices = nullptr; // the cell's own block; it stays the cell's
    GridOwnerDraw* ownerDraw = nullptr;
};

// The header of every notification a control sends its owner.
struct NMHDR {
    const void* hwndFrom = nullptr; // the control
    unsigned idFrom = 0;            // its control id
    int code = 0;
};

// The notification of a grid: the header and the cell it concerns.
struct GridCellNotify {
    NMHDR hdr;
    int row = -1;
    int col = -1;
};

enum GridNotifyCode : int {
    LVN_ITEMCHANGING = -100,
    LVN_ITEMCHANGED = -101,
    LVN_BEGINLABELEDIT = -105,
    LVN_ENDLABELEDIT = -106,
    LVN_BEGINDRAG = -109,
    NM_CLICK = -2,
    GCN_FOCUS = 4,
};

// A window that takes posted messages: the handler runs later from the event loop, in posting
// order (the marker program's view, to which a focused grid passes key releases).
class CPostTarget {
public:
    virtual ~CPostTarget() = default;
    virtual void PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
};

// The key releases that the marker program's grids post to the active view: Shift (wParam
// VK_SHIFT) and Enter (wParam VK_RETURN), lParam the repeat count.
enum : unsigned { WM_GRID_KEY_UP = 0x400 + 0x3A, WM_GRID_ENTER_UP = 0x400 + 0x3B };

// A window that receives its controls' notifications (the WM_NOTIFY handler of a dialog).
// Sending a notification calls it directly.
class CNotifyTarget {
public:
    virtual ~CNotifyTarget() = default;
    virtual long OnNotify(unsigned id, const NMHDR* hdr) = 0;
};
