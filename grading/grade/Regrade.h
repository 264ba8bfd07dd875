// Re-grading the grading workspace after its size table changed: every piece group is rebuilt for
// the new sizes, grading points whose rules are formulas of the sizes' part measurements are moved
// again with the new measurements, and the grading lines' amounts are evaluated per size.
//
// The grading program's size records carry the part measurements behind their fixed 36 bytes:
// part count p at byte 32, then p entries of 24 bytes, each the part heading (char[20], the
// variable, then its meaning in parentheses: "%s(%s)") and its value (float, millimetres: the base
// size's net measurement, every other size's difference from it). A library record of 60 bytes
// holds no part entries.
#pragma once

#include "GradingSpace.h"
#include "SizeTableFile.h"

#include <string>
#include <utility>
#include <vector>

// ---- Size records with part entries ----

struct SizePart {
    std::string heading; // "variable(meaning)", at most 19 bytes
    float value = 0.0f;  // millimetres
};

// A size record of 36 + 24 × parts bytes: the name (at most 19 bytes), the colour, the base flag,
// the shown flag clear, the part entries in order.
PieceSizeRecord MakeGradeSizeRecord(const std::string& name, COLORREF colour, bool base,
                                    const std::vector<SizePart>& parts);
// The part entries the record holds: as many as its part count says and its bytes hold.
std::vector<SizePart> GetSizeParts(const PieceSizeRecord& size);
// The variable of a part heading: the text before its first "(".
std::string PartVariable(const std::string& heading);
// The size table the records hold: the first record's part headings, each size's name, colour and
// values (0 for a part its record lacks), and the first size flagged as base (none without one).
CSizeTableFile SizeTableOfRecords(const std::vector<PieceSizeRecord>& sizes);

// ---- Checked access ----

// Element i of the list; null outside it.
template <typename T> T* ListGetAt(const std::vector<T*>& list, int i)
{
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : nullptr;
}
// Cut piece i of the workspace's piece list (null: DefaultGradingSpace); null outside the list.
CDrawCutPiece* GetWorkspacePieceAt(int i, GradingSpace* space);

// ---- Re-grading ----

// Why RegradeAllPieces refused a size table (the workspace is unchanged then).
enum class RegradeRefusal {
    none,
    noSizes,      // an empty table would leave no piece at all
    tooManySizes, // more than kMaxGradingSizes: the grading lines hold 60 amounts
    piecesLeftOut, // without old sizes, a group holds a piece in a size the table lacks beside
                   // the one the table's sizes are copied from: it would be lost
    outlineOpened, // a formula point would open an outline where it was closed (a record that
                   // leaves a part at a joint unlinked): the grader is told which piece
};

// Rebuilds the workspace (null: DefaultGradingSpace) for the new size table, in table order.
// For each group and new size the source is the group's piece of the same size name, else the new
// piece just made for the size before, else the group's first piece; its passes run again (seam
// allowance, corners, marks, inner order, part numbers) and a copy takes the size's name, colour
// and grain-line label. Without old sizes each group of the pieces (piece name and material) is
// rebuilt from its piece of the size's name, else as above; a second piece of a group that no
// size takes refuses the table. The new records become the
// workspace's (their shown flag from the old record of the same name, else set) and newSizes is
// emptied. Then, when the old sizes carried part entries, each grading point of every size but
// the base is moved again where its formula (or, for a size that is new, its copied offset) gives
// a new displacement; last the grading lines' formulas are evaluated for every size. Formulas are
// read by the expression parser with each size's part variables, set by name; a formula the
// parser refuses leaves its point or amount as it was, and nothing is reported. Should a formula
// point open an outline at a joint where it was closed, the whole table is refused
// ("放码会使裁片“…”号型“…”的轮廓断开，未放码。"): every piece, group, size and grading point as it
// was, newSizes holding the table given.
RegradeRefusal RegradeAllPieces(std::vector<PieceSizeRecord>& newSizes, GradingSpace* space);
