// The marker program's string table: the labels and choices of its property grids. The program
// installs MarkerString as the string resource loader at start-up; its own code reads it directly.
#pragma once

#include <string>

enum : unsigned {
    IDS_GRAIN_NO_NAP = 40000,
    IDS_GRAIN_SAME_SIZE_TURN = 40001,
    IDS_GRAIN_FREE = 40002,
    IDS_FABRIC_NAME = 40003,
    IDS_FABRIC_COMMENT = 40004,
    IDS_FABRIC_WIDTH = 40005,
    IDS_FABRIC_LENGTH = 40006,
    IDS_FABRIC_PRESET_USAGE = 40007,
    IDS_FABRIC_X_SHRINKAGE = 40008,
    IDS_FABRIC_Y_SHRINKAGE = 40009,
    IDS_FABRIC_Y_MARGIN = 40010,
    IDS_FABRIC_GRAIN_LIMIT = 40011,
    IDS_FABRIC_GRAIN_ANGLE = 40012,
    IDS_FABRIC_STRIPES = 40013,
    IDS_FABRIC_H_START = 40014,
    IDS_FABRIC_V_START = 40015,
    IDS_FABRIC_H_SPACING = 40016,
    IDS_FABRIC_V_SPACING = 40017,
    IDS_GRAIN_FIXED = 40045,
    IDS_FABRIC_DOUBLE_WIDTH = 40046,
    IDS_FABRIC_COLOR = 40047,
};

// The UTF-8 text of a string of the table; empty for an id it does not hold.
std::string MarkerString(unsigned id);
