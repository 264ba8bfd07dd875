// The resource ids that every program shares with the document framework: the standard commands
// of the application and the document, and the prompts of the document base. Each program's own
// resource header adds its commands, bars, dialogs and strings above these.
#pragma once

#include <string>

// Commands of the application and the document (the framework's ids).
enum : unsigned {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608, // the print job with the options as they stand
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616, // … ID_FILE_MRU_FILE1 + 3
    ID_EDIT_CLEAR = 57633,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_SELECT_ALL = 57642,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_VIEW_TOOLBAR = 59392, // also the bar id of the standard toolbar
    ID_PRINT_AFTER_PREVIEW = 1049, // the print job asked for from the print preview
    ID_PREVIEW_PRINT = 58113,      // the print preview's print button
    ID_PREVIEW_NEXT = 58114,
    ID_PREVIEW_PREV = 58115,
    ID_PREVIEW_CLOSE = 58116,
};

// The document base's prompts.
enum : unsigned {
    IDS_NOT_SAVED_SAVE = 61500, // the document's close prompt, no path yet
    IDS_SAVE_CHANGES_TO = 61501, // the document's close prompt with a path: text, path, "吗？"
    IDS_SAVE_CHANGES_END = 61502,
    IDS_OPEN_FAILED = 61503,
    IDS_SAVE_FAILED = 61504,
    IDS_UNTITLED = 61506,
    IDS_COMMAND_FAILURE = 61705, // a command the framework could not carry out (the print preview)
};

// The text (UTF-8) of one of the prompts above, or an empty text for any other id. A program's
// string table answers these ids through it.
std::string FrameworkString(unsigned id);
