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
// fewer elements first where that is the same); each element takes one line, the nearest first.
//
// A loose line beside no run as a whole (a closed line round the piece, a line that turns round a
// corner and ends mid-edge, as the halves of a seam outline split mid-edge) is taken in stretches:
// each of its points goes to the element whose nearest point it lies nearest (an element that names
// no seam line of its own), when it lies on the element's outer side within kMaxWidth; the points
// in a row that go to one element are a stretch, which lies beside the element when its points
// whose nearest point lies within the element (not at its ends) are two or more, run one way along
// it and lie at roughly one distance (as above), and the element is not bounded there already.
//
// A line bounds the allowance of each element it lies beside: a line given to a run of several
// elements, the stretch of it beside each (its points going, in order, to the element of the run
// they lie nearest), so that the allowance between two of them is closed by the line itself. The
// allowance beside a stretch runs between the stretch and the feet of its ends on the element, on
// to the element's end where the line runs on into the next element's stretch, or where its end
// lies beyond that end or short of it by no more than its width there (or kEndReach). An element
// is sewn on (its notches are cut into) the line of its longest stretch. A loose line beside no
// element is drawn and not cut.
#pragma once

#include "base/DrawObj.h"
#include "base/FloatPoint.h"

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

// A stretch of a loose line that bounds the allowance of one element: its points (the line's,
// one millimetre apart) in the element's own direction, and the part of the element the allowance
// runs along, as lengths along the element in its own direction.
struct Part {
    const CDrawObj* line = nullptr;
    std::vector<FloatPoint> points;
    double from = 0.0, to = 0.0;
};

// A loose line given to elements, and the run of them it runs along (first, count around the
// outline, in the outline's way), which grading moves it with.
struct GivenLine {
    const CDrawObj* line = nullptr;
    int first = 0, count = 0;
};

// Gives each loose line to the elements it lies beside (see above): of[k] is set to the line
// element k is sewn on (only where of[k] is null), parts[k] to the stretches of loose lines that
// bound its allowance, in their order along the element. The lines beside no element stay in
// loose, in their order; the others are taken out of it and listed in given.
void GiveToElements(const CDrawComposite* outline, std::vector<const CDrawObj*>& of,
                    std::vector<const CDrawObj*>& loose, std::vector<std::vector<Part>>* parts = nullptr,
                    std::vector<GivenLine>* given = nullptr);

// The seam line each outline element is sewn on (null for none): the one it names, else the
// loose line it lies beside; and the loose lines that lie beside no element (drawn, not cut).
struct PieceSeamLines {
    std::vector<const CDrawObj*> of;
    std::vector<const CDrawObj*> besideNone;
    std::vector<GivenLine> given;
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
