// 添加裁片 of the grading program: pieces of another piece file taken into the grading workspace
// as new piece groups, each filled to every size of the workspace's table. Knows no window: the
// view asks for the file and the marks and tells what this answers.
//
// The file is read whole first; the workspace changes only when it parsed, so a damaged file
// changes nothing. Groups already in the workspace keep their records, grading lines and points;
// only the grading points' numbers are given again, key points first.
#pragma once

#include "GradingSpace.h"

#include <cstdint>
#include <string>
#include <vector>

enum class AddPiecesFault {
    none,
    ignored, // not a plain piece file ("EF1.0" and any other header): nothing read
    damaged, // the file is short or damaged: nothing changed
};

struct AddPiecesResult {
    AddPiecesFault fault = AddPiecesFault::none;
    std::string error;                 // why a damaged file was refused, in words
    int added = 0;                     // new groups
    bool missingGrainLine = false;     // a piece taken has no grain line
    std::vector<std::string> names;    // the new groups' names and materials (GB bytes), in order
    std::vector<std::string> materials;
};

// Takes the marked pieces (indices in file order; all when none is marked) of the file's bytes.
// A piece is left out when its group is in the workspace already or its size is not in the table.
// title: the document's file title for the grain line labels (GB bytes).
AddPiecesResult AddPiecesFromFile(std::vector<uint8_t> bytes, const std::vector<int>& marks,
                                  const std::string& title, GradingSpace& space);
