// The measuring behind the checks across sizes: a picked line of a group's base-size piece is
// found again by its part number in the group's piece of every size and measured there. The seam
// length check adds up the net lengths of the lines of each group (darts sewn into a seam do not
// count); the notch check collects the notch spacings of each group as one run of distances along
// all its lines, a spacing carrying on from the last notch of the line before. No widgets: the
// checks of the grading view and the check dialog use these, and the tests call them alone.
#pragma once

#include "base/FloatPoint.h"

#include <array>
#include <string>
#include <vector>

class CDrawButtons;
class CDrawCutPiece;
class CDrawNotches;
class CDrawObj;
class CDrawPiece;
struct GradingSpace;

// The whole length of a line-like entity; 0 for any other entity or none.
float CheckWholeLength(const CDrawObj* line);
// The length that is sewn: a chain's length without the dart legs and caps (and pleat openings)
// that are members of it; any other line's whole length. 0 without a piece or a line.
float CheckNetLength(const CDrawPiece* piece, const CDrawObj* line);
// The line's notch group (relation 16) and button row (relation 17) in the piece; null when none
// (and for a row whose button count is outside 1 to CDrawButtons::kMostButtons).
CDrawNotches* CheckNotchGroupOf(const CDrawPiece* piece, const CDrawObj* line);
CDrawButtons* CheckButtonRowOf(const CDrawPiece* piece, const CDrawObj* line);

// The line of the piece under p (the piece's own coordinates): the first outline element hit
// within tol; when none is and inner is set, the first inner entity of line type hit. Null when
// none is hit.
CDrawObj* PickCheckLine(CDrawPiece* piece, FloatPoint p, float tol, bool inner);
// The part number of a member of the piece (its place in the entity order); -1 for none.
int CheckPartNumber(const CDrawPiece* piece, const CDrawObj* member);

// The picked line in one size: the group's piece of that size and the member with the picked
// part number. Either may be null: a size without the piece, or whose piece lacks the part.
struct CheckSizeLine {
    CDrawCutPiece* piece = nullptr;
    CDrawObj* line = nullptr;
};
// The line with that part number in the group's piece of every size of the size table, in the
// table's order.
std::vector<CheckSizeLine> FindLineInSizes(const std::string& name, const std::string& material, int part,
                                           GradingSpace* space);
// The same in the size of that name (both null when the workspace has no such size any more).
CheckSizeLine FindLineOfSize(const std::string& name, const std::string& material, int part, const std::string& size,
                             GradingSpace* space);

// Adds each size's net line length to its total (a size without the line adds 0).
void AddSeamLine(std::vector<float>& totals, const std::vector<CheckSizeLine>& lines);

// The notch values of one group of lines of the notch check, per size.
struct NotchCheckGroup {
    // Notch values a group holds per size: later ones are not collected.
    static constexpr int kCapacity = 50;
    // Spacings read from one notch group.
    static constexpr int kSpacingsRead = 5;
    using Values = std::array<float, kCapacity>;

    std::vector<Values> values; // per size: the distances from notch to notch along the lines
    std::vector<float> totals;  // per size: the lines' lengths
    std::vector<float> carries; // per size: from the last notch to the end of the last line
    int columns = 0;            // values filled per size
    int lines = 0;              // lines added

    // Empty, for the sizes.
    void Reset(int sizes);
    // The next line of the group, measured in every size (lines[i] is size i).
    void AddLine(const std::vector<CheckSizeLine>& lines);
};

// The first spacings of a notch group in millimetres on a line of length len (in ratio mode the
// ratios times len): at most kSpacingsRead, ending at the first that is not above 0. Answers the
// count.
int ReadCheckSpacings(const CDrawNotches* group, float len, float* out);
