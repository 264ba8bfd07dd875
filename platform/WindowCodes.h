// Codes that the window system passes to window handlers: the scroll bar request codes of
// WM_HSCROLL and WM_VSCROLL and the size types of WM_SIZE.
#pragma once

enum ScrollBarCode : unsigned {
    SB_LINEUP = 0, // also line left
    SB_LINEDOWN = 1, // also line right
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};

enum SizeType : unsigned { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// Window styles that the programs pass when they create child windows.
enum WindowStyle : unsigned {
    WS_TABSTOP = 0x00010000,
    WS_BORDER = 0x00800000,
    WS_VISIBLE = 0x10000000,
    WS_CHILD = 0x40000000,
};
