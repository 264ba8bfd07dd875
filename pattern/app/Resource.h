// Resource ids of the pattern design program: commands, bars, dialogs, strings and the program's
// own window messages. The texts that belong to them are in CommandTable.cpp.
#pragma once

#include "document/FrameworkResources.h"

// Commands of the program.
enum : unsigned {
    ID_FILE_EXPORT_DXF = 32804,
    ID_FILE_DIGITIZER_INPUT = 32805,
    ID_FILE_PRINT_PIECES = 32814,
    ID_FILE_PLOT_PIECES = 33142,

    ID_DRAW_FIRST = 32772, // the drawing tool range
    ID_DRAW_LAST = 32801,
    ID_EDIT_FIRST = 32820, // the editing tool range
    ID_EDIT_LAST = 32836,
    ID_EDIT_COPY_MODE = 32819,
    ID_EDIT_DESELECT_ALL = 32837,

    ID_VIEW_ZOOM_OUT = 32982,
    ID_VIEW_ZOOM_ALL = 32983,
    ID_VIEW_ZOOM_IN = 32984,
    ID_VIEW_ZOOM_RESTORE = 32986,
    ID_VIEW_REFRESH = 32987,
    ID_VIEW_SEAM_ALLOWANCE = 32988,
    ID_VIEW_ANNOTATIONS = 32989,
    ID_VIEW_FULL_SCREEN = 32992,
    ID_VIEW_SKETCH = 32993,
    ID_VIEW_CALCULATOR = 32995,
    ID_SETTINGS_AUTOSAVE = 32996,
    ID_SETTINGS_UNITS = 33046,
    ID_VIEW_TOOLBAR_CHOOSER = 33079,
    ID_VIEW_ZOOM_PREVIOUS = 33168,
    ID_SETTINGS_MONITOR = 33164,
    ID_VIEW_ACTUAL_SIZE = 33166,
    ID_SETTINGS_PLOTTER = 33169,
    ID_SETTINGS_DOT_SHAPE = 33170,
    ID_SETTINGS_DIGITIZER_MODEL = 33112,

    // Toolbar toggles of the main frame: the command id is the bar id.
    ID_VIEW_PIECE_TOOLBAR = 400,
    ID_VIEW_DART_TOOLBAR = 401,
    ID_VIEW_PLEAT_TOOLBAR = 402,
    ID_VIEW_MEASURE_TOOLBAR = 403,
    ID_VIEW_CHECK_TOOLBAR = 405,
    ID_VIEW_SEAM_TOOLBAR = 406,
    ID_VIEW_DRAWING_TOOLBAR = 407,
    ID_VIEW_ANNOTATION_TOOLBAR = 408,
    ID_VIEW_SNAP_TOOLBAR = 409,
    ID_VIEW_PIECE_BAR = 410,
};

// Bars and their resources.
enum : unsigned {
    IDR_MAINFRAME = 128,
    IDR_PATTERNTYPE = 129,
    IDR_DRAWING_TOOLBAR = 257,
    IDR_FULLSCREEN_TOOLBAR = 259,
    IDR_PIECE_TOOLBAR = 292,
    IDR_DART_TOOLBAR = 294,
    IDR_PLEAT_TOOLBAR = 296,
    IDR_MEASURE_TOOLBAR = 298,
    IDR_CHECK_TOOLBAR = 300,
    IDR_SEAM_TOOLBAR = 302,
    IDR_ANNOTATION_TOOLBAR = 308,
    IDR_SNAP_TOOLBAR = 312,

    ID_STANDARD_TOOLBAR = 59392,
    IDC_COMMAND_BAR = 406,
    IDC_PIECE_BAR = 410,
    IDB_SPLASH = 511,
};

// Dialogs.
enum : unsigned {
    IDD_ABOUTBOX = 100,
    IDD_UNITS = 310,
    IDD_TOOLBAR_CHOOSER = 320,
    IDD_AUTOSAVE = 321,
    IDD_LINE_WEIGHT = 327,
    IDD_LINE_STYLE = 331,
    IDD_VALUE_PICK = 323,
    IDD_CALCULATOR = 135,
    IDD_MONITOR = 355,
    IDD_PLOTTER_CALIBRATION = 358,
    IDD_POINT_SHAPE = 359,
    IDD_DIGITIZER = 230,
    IDD_DIGITIZER_MODEL = 334,
    IDD_FILL_SETTINGS = 351,
};

// Strings that are not command strings (the document base's prompts are the framework's).
enum : unsigned {
    IDS_NAME_TOO_LONG = 414,
    IDS_SAVE_PIECE_FILE = 32807,
    IDS_ALREADY_RUNNING = 61505,
    IDS_AUTOSAVE_UNAVAILABLE = 61507, // followed by the cause
    IDS_AUTOSAVE_NOT_RECOVERED = 61509, // followed by the file's path
    IDS_NOT_AN_AUTOSAVE_FILE = 61508,
};

// Window messages of the program (above the user range). A message sent is a direct call of the
// receiver's handler; a posted one is a queued call.
enum : unsigned {
    WM_USER = 0x400,
    WM_TYPEDRELPOINT = 0x401,
    WM_TYPEDSNAPVALUE = 0x406,
    WM_SHOWPROMPT = 0x407,
    WM_SHOWVALUE = 0x408,
    WM_ADDCUTPIECE = 0x409,
    WM_TYPEDPOINT = 0x413,
    WM_DIGITIZERDATA = 0x414,
    WM_LINEWEIGHTCHANGED = 0x415,
    WM_TYPEDORTHOPOINT = 0x415,
    WM_LINESTYLECHANGED = 0x416,
    WM_SELECTCUTPIECE = 0x417,
    WM_REDRAWALL = 0x418,
};
