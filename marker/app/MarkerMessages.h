// The window messages that the marker program's bars, dialogs, document and view send or post to
// the main frame, which passes each on to the part that acts (CMainFrame::SendMessage holds the
// whole table). Each is WM_USER (0x400) plus its number.
#pragma once

enum : unsigned {
    WM_FABRIC_NAME_CHANGED = 0x400 + 0x0F,     // wParam the record, lParam its name
    WM_MAKE_MATERIAL_FABRICS = 0x400 + 0x13,   // posted; wParam the document's record, lParam the view
    WM_LOAD_PIECE_FILE = 0x400 + 0x14,         // posted
    WM_ADD_PIECE_FILE = 0x400 + 0x15,          // posted
    WM_TAKE_DOWN_ALL_PIECES = 0x400 + 0x16,    // sent
    WM_FABRIC_LABEL_EDITED = 0x400 + 0x17,     // the tree's label edit; the frame leaves it
    WM_FABRIC_SELECTED = 0x400 + 0x18,         // wParam the record selected
    WM_FABRIC_STRIPES_CHANGED = 0x400 + 0x19,  // wParam the record, lParam its name
    WM_FABRIC_EDITED = 0x400 + 0x1A,           // wParam the record, lParam 1
    WM_SHOW_PIECE_PROPERTIES = 0x400 + 0x1B,   // wParam the piece, lParam 1 clicked in the bar, 0 else
    WM_PIECE_PROPERTIES_EDITED = 0x400 + 0x1D, // wParam the piece, lParam its name
    WM_CLEAR_PIECE_BAR = 0x400 + 0x1E,         // posted
    WM_DELETE_BAR_PIECE = 0x400 + 0x1F,        // posted
    WM_SHOW_PIECE_INFO = 0x400 + 0x20,         // posted
    WM_SHOW_FABRIC_INFO = 0x400 + 0x21,        // posted
    WM_SWITCH_FABRIC = 0x400 + 0x23,           // wParam the record left, lParam the record selected
    WM_CONFIRM_FABRIC = 0x400 + 0x24,          // posted
    WM_RESET_BARS = 0x400 + 0x25,
    WM_ADD_FABRIC_ITEM = 0x400 + 0x26,       // wParam the record
    WM_SET_LOADED = 0x400 + 0x27,            // wParam 1: the fabrics are confirmed
    WM_SHOW_MOUSE_POS = 0x400 + 0x28,        // posted; wParam x, lParam y (model mm, signed)
    WM_FULL_SCREEN = 0x400 + 0x29,           // wParam 1 on, 0 off
    WM_UPDATE_BAR_PIECE = 0x400 + 0x2A,      // wParam the piece
    WM_LIBRARY_FABRIC_CHOSEN = 0x400 + 0x2B, // wParam the chosen record, lParam 0
    WM_CHECK_PLAID_STATE = 0x400 + 0x2C,
    WM_COPY_MATCH_POINT = 0x400 + 0x2D,      // wParam the piece
    WM_COPY_MAIN_MATCH_POINT = 0x400 + 0x2E, // wParam the piece
    WM_CLEAR_MATCH_POINTS = 0x400 + 0x2F,
    WM_SHOW_USED_LENGTH = 0x400 + 0x31,    // wParam millimetres
    WM_SHOW_UTILISATION = 0x400 + 0x32,    // wParam whole percent
    WM_SHOW_PLACED_COUNT = 0x400 + 0x33,   // wParam the count
    WM_SHOW_UNPLACED_COUNT = 0x400 + 0x34, // wParam the count
    WM_SHOW_LAY_TIME = 0x400 + 0x35,       // wParam minutes, lParam seconds
    WM_SELECT_BAR_PIECE = 0x400 + 0x36,    // wParam the piece; no sender in the program
    WM_SHOW_LAY_STATS = 0x400 + 0x37,      // wParam 1 show, 0 hide
    WM_SET_ALL_SHRINKAGE = 0x400 + 0x38,   // wParam X, lParam Y (percent); no sender in the program
    WM_FREE_REGIONS = 0x400 + 0x39,
};
