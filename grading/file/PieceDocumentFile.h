// The piece file as the grading program's document opens it: the bytes of a ".pie" or ".ext" file
// into a new grading workspace. Knows no window, so that its fuzz harness reaches it without the
// program's widgets; the document shows what it answers and puts the workspace in place.
//
// A graded file (header "PF1.0" or "EF1.0" with the mark "EXT") brings its pieces in their
// workspace form, its piece groups, grading points and sizes; the pieces come out group-major and
// size-minor (the piece of group g and size k at g × S + k) and the grading points take their
// positions again from each group's base-size piece. A plain file (no mark) brings its pieces,
// the grading points of each group's first piece and the piece groups; the size step then gives
// the sizes, every group is filled in each size with a copy of its first piece (a plain file
// carries no grading rules, so each size starts as the base) and the grading points are
// numbered.
//
// Nothing is kept from a file that is refused: the caller's workspace is only ever replaced by a
// whole one.
#pragma once

#include "GradingSpace.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Why a file gave no workspace.
enum class PieceDocumentFault {
    none,
    notPieceFile, // the header text is neither "PF1.0" nor "EF1.0"
    damaged,      // short, cut or damaged anywhere after the header
    noSizes,      // a graded file without sizes, or more than a workspace takes
    incomplete,   // the pieces do not fill groups × sizes: a piece count no multiple of the sizes,
                  // a group lacking a size, or two pieces for one group and size
};

// The size step of a plain file: the workspace holds the file's pieces (file order), their groups
// and grading points; the answer is the size table to grade them to. The step may grade the
// workspace itself (the size dialog's OK does): when the workspace has sizes after it, they and
// its pieces stand and the answer is not used. An empty answer, or a table that a workspace cannot
// take (more than kMaxGradingSizes sizes, no base size or not exactly one, a name given twice),
// gives way to the stand-in: one base size named by the first piece's size.
using PlainFileSizeStep = std::function<std::vector<PieceSizeRecord>(GradingSpace& space)>;

struct PieceDocumentRead {
    std::unique_ptr<GradingSpace> space; // null when the file was refused
    bool graded = false;                  // the file carried the grading mark
    PieceDocumentFault fault = PieceDocumentFault::none;
    std::string error; // why it was refused, in words (UTF-8)
};

// Reads a whole piece file. The largest file read is piecefile::kMaxFileSize.
PieceDocumentRead ReadPieceDocument(std::vector<uint8_t> bytes, const PlainFileSizeStep& sizeStep);

// The stand-in size table of a plain file: one base size named by the first piece's size name
// ("1" when the workspace has no piece or the name is empty), colour black.
std::vector<PieceSizeRecord> StandInSizeTable(const GradingSpace& space);
