// Resource ids of the marker program: its commands, bars, status panes, dialogs and strings. The
// texts that belong to them are in CommandTable.cpp.
#pragma once

#include "document/FrameworkResources.h"

// Menus, bars and the document type.
enum : unsigned {
    IDR_MAINFRAME = 128,   // the menu bar, the first toolbar, the document template
    IDR_TOOLBAR_LAY = 524, // the second toolbar
    IDD_ABOUTBOX = 100,
    ID_PIECE_BAR = 407,
    ID_TREE_BAR = 408,
    ID_GRID_BAR = 409,
    ID_STATUS_BAR = 0xE801,
};

// Commands of the view.
enum : unsigned {
    ID_ZOOM_FULL_SCREEN = 32702,    // 全屏显示
    ID_SHOW_ANNOTATIONS = 32707,    // 标注显示
    ID_LOAD_PIECES = 32720,         // 调入裁片
    ID_ADD_PIECES = 32721,          // 添加裁片
    ID_CLEAR_PIECES = 32722,        // 清除
    ID_DELETE_PIECE = 32723,        // 裁片删除
    ID_TAKE_DOWN_ALL = 32740,       // 取下所有裁片
    ID_CONFIRM_FABRIC = 32843,      // 布料确认
    ID_MAKE_FABRICS = 32953,        // 布料设置
    ID_PIECE_INFO = 32998,          // 裁片信息
    ID_FABRIC_INFO = 32999,         // 布料信息
    ID_KEY_POINTS = 33100,          // 关键点显示
    ID_PLAID_STATE = 33101,         // 条格排料状态
    ID_LOAD_LAY_FILE = 34000,       // 调入临时文件
    ID_SHOW_INNER_LINES = 34068,    // 内线显示
    ID_SHOW_SEAM_ALLOWANCE = 34069, // 缝边显示
    ID_SHOW_NET_EDGE = 34070,       // 净边显示
    ID_SHOW_STYLE_NUMBER = 34071,   // 款号
    ID_SHOW_PIECE_NAME = 34072,     // 裁片名
    ID_SHOW_MATERIAL_NAME = 34073,  // 物料名
    ID_SHOW_SIZE_NAME = 34074,      // 号型名
    ID_SHOW_PIECES_PER_SET = 34075, // 套内片数
};

// The view's operations on laid pieces: its context menu and keys. Ours; the menu bar has none.
enum : unsigned {
    ID_LAY_ROTATE_90 = 35201,   // 旋转90度
    ID_LAY_ROTATE_180 = 35202,  // 旋转180度
    ID_LAY_FLIP = 35203,        // 翻转
    ID_LAY_LOCK = 35204,        // 锁定 (checked while the selection is locked)
    ID_LAY_PUSH_LEFT = 35205,   // 向左靠拢
    ID_LAY_PUSH_RIGHT = 35206,  // 向右靠拢
    ID_LAY_PUSH_UP = 35207,     // 向上靠拢
    ID_LAY_PUSH_DOWN = 35208,   // 向下靠拢
    ID_LAY_MAKE_BLOCK = 35209,  // 组成块
    ID_LAY_BREAK_BLOCK = 35210, // 解散块
    ID_LAY_TAKE_BACK = 35211,   // 取回裁片
    ID_LAY_SPLIT = 35212,       // 分割裁片
    ID_LAY_PROPERTIES = 35213,  // 裁片属性
    ID_LAY_LENGTH_LINE = 35214, // 长度线
};

// Output of the marker: plotting (as the pattern program's command).
enum : unsigned {
    ID_FILE_PLOT = 33143, // 打印到绘图仪
};

// Status bar panes (indicator ids).
enum : unsigned {
    ID_INDICATOR_MOUSE = 41000,
    ID_INDICATOR_USED_LENGTH = 41001,
    ID_INDICATOR_UTILISATION = 41002,
    ID_INDICATOR_PLACED = 41003,
    ID_INDICATOR_UNPLACED = 41004,
    ID_INDICATOR_LAY_TIME = 41005,
};

// Strings.
enum : unsigned {
    IDS_MARK_DOCUMENT = 128, // the document template's texts
    IDS_APP_TITLE = 57344,   // "Layora"
    IDS_IDLE_MESSAGE = 0xE001,
};
