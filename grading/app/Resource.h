// Resource ids of the grading program: commands, bars, strings and the program's own window
// messages. The texts that belong to them are in CommandTable.cpp.
#pragma once

#include "document/FrameworkResources.h"

// Menus, bars and the document type.
enum : unsigned {
    IDR_MAINFRAME = 128,      // the menu bar without a document, the main toolbar, the accelerators
    IDR_PIECETYPE = 132,      // the menu bar of an open document, the document template
    IDR_FULLSCREEN_BAR = 259, // the full-screen toolbar
};

// Commands of the program.
enum : unsigned {
    ID_PIECES_ADD = 32929,        // 添加裁片
    ID_FILE_PLOT = 32933,         // 打印到绘图仪
    ID_GRADE_EDIT_SIZES = 32844,  // 编辑推码号型
    ID_GRADE_POINT = 32845,       // 点推码
    ID_GRADE_LINE = 32883,        // 线推码
    ID_GRADE_EQUAL = 32888,       // 等分放缩
    ID_EDIT_DELETE = 32887,       // Delete
    ID_MODIFY_CURVE = 32938,      // 修改曲线
    ID_SPLIT_PIECE = 32944,       // 裁片分割
    ID_CHECK_DIALOG = 32919,      // 检查对话框
    ID_CHECK_NOTCHES = 32920,     // 刀口检查
    ID_CHECK_SEAMS = 32921,       // 拼合检查
    ID_VIEW_ZOOM_WINDOW = 32894,  // 放大
    ID_VIEW_ZOOM_OUT = 32895,
    ID_VIEW_FULL_SCREEN = 32907,  // toolbar 128, toolbar 259, Esc
    ID_APP_TITLE_ITEM = 32915,    // the one item of menu 132, handled by nobody
    ID_VIEW_PIECE_BAR = 32951,    // 裁片管理器, also the bar's control id
    // Keys of the accelerator table that the framework's commands answer.
    ID_CONTEXT_HELP = 57669,      // Shift+F1
    ID_HELP = 57670,              // F1
    ID_NEXT_PANE = 57680,         // F6
    ID_PREV_PANE = 57681,         // Shift+F6
};

// Status bar panes.
enum : unsigned {
    ID_INDICATOR_POSITION = 501,
};
constexpr int kPositionPaneWidth = 150;

// Strings.
enum : unsigned {
    IDS_APP_TITLE = 128,          // "Orvane服装CAD--推码"
    IDS_PIECE_DOCUMENT = 132,     // the document template's texts
    IDS_ALREADY_RUNNING = 130,    // "已有推码程序在运行 "
    IDS_UNEXPECTED_FORMAT = 61728, // the framework's message for a file of another format
};

// The program's own window messages.
enum : unsigned {
    WM_USER = 0x400,
    // The piece manager bar's click on a piece (wParam the CDrawCutPiece, lParam the main
    // window): sent on to the active view, which brings the piece's group into view.
    WM_SHOWPIECENEST = WM_USER + 21,
};
