// Seam lines that name no element of the outline (members of the seam outline that no seam-line
// row ties to an outline element), as a piece file from elsewhere may hold them.
//
// A loose seam line lies beside a run of consecutive outline elements (one element, or several
// that one seam line runs along, as two halves of a straight edge) when, the elements' points
// taken in order as one path run on straight beyond its two ends:
//   - every element of the run names no seam line of its own;
//   - the line lies on the outer side of the run, or on it, nowhere farther than kMaxWidth;
//   - it runs along the run at a roughly constant distance: its nearest and its farthest point
//     differ by at most kWidthSpread of the farthest, or kWidthSlack, whichever is more (a seam
//     line tapered from 10 to 20 lies beside its edge; one drawn across it does not);
//   - it runs one way along the run, and its two ends lie within kEndReach (or kEndReachPerWidth
//     times its largest width, whichever is more) of the normals at the run's two ends, before
//     or beyond them (a seam line run on at a convex corner or cut back at a concave one);
//   - at least half of its points lie beside the run itself (not beside the run-on of its ends),
//     some beside each element of it, and along a run of several elements it runs along at least
//     half of each.
// Of all the runs a loose line lies beside, it is given to the one it lies nearest: its mean
// distance, plus half of how far its two ends lie from the normals at the run's ends (a run of
// fewer elements first where that is the same); each element takes one line, the nearest first. A loose line given to a run bounds the allowance of every element
// of it; one beside no run is drawn and not cut.
#pragma once

#include "base/DrawObj.h"

#include <vector>

class CDrawComposite;
class CDrawPiece;
class CEntityRelationTable;

namespace loose_seam_lines {

constexpr double kMaxWidth = 80.0;
constexpr double kWidthSpread = 0.6;
constexpr double kWidthSlack = 2.0;
constexpr double kEndReach = 5.0;
constexpr double kEndReachPerWidth = 4.0;

// Gives each loose line to the run of elements it lies beside (see above): of[k] is set to the
// line for each element k of its run (only where of[k] is null). The lines beside no run stay in
// loose, in their order; the others are taken out of it.
void GiveToElements(const CDrawComposite* outline, std::vector<const CDrawObj*>& of,
                    std::vector<const CDrawObj*>& loose);

// The seam line each outline element is sewn on (null for none): the one it names, else the
// loose line it lies beside; and the loose lines that lie beside no element (drawn, not cut).
struct PieceSeamLines {
    std::vector<const CDrawObj*> of;
    std::vector<const CDrawObj*> besideNone;
};
PieceSeamLines Find(const CDrawComposite* outline, const CDrawComposite* seam, const CEntityRelationTable* relations);

// A loose seam line follows the elements it lies beside as they are graded: each loose line of
// piece (a size of base's group) is put where base's line of the same place in the seam outline
// stands to base's run of elements, on the piece's run of the same elements: each point at the
// same share of the run's length, at the same distance across it (beyond an end, as far on along
// the run's end). Nothing changes for a piece whose outline or seam outline holds another number
// of members than base's, or for a line the piece ties to an element or shapes otherwise.
void Follow(const CDrawPiece& base, CDrawPiece& piece);

} // namespace loose_seam_lines
