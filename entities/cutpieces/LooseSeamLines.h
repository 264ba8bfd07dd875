// Seam lines that name no element of the outline (members of the seam outline that no seam-line
// row ties to an outline element), as a piece file from elsewhere may hold them. Each bounds the
// allowance between itself and the outline it lies beside, as if it named its edges:
//
//   - a line drawn as one element's own seam line (the seam tools' offset of the element, at one
//     width or tapered beside the element itself, its ends on the normals at the element's ends,
//     run on past a corner (at a sharp tip as far as its sides' lines meet) or cut back at a
//     reflex one, the run-on lying beside the corner or inside the piece and not along the outline
//     beyond it; not one that stops short of a convex corner) is given to that element whole and
//     bounds its allowance as a named one does, corners included. It is looked for round the
//     point halfway along it; where no element there fits it exactly, one it is drawn exactly for
//     among those its normal there crosses within kMaxWidth, then (for a line not along the
//     outline) among all within kMaxWidth. An
//     element names no seam line of its own to take one (one shorter than a millimetre takes one
//     and bounds nothing of its own); each takes one, each line goes to one, the lines drawn
//     exactly for their element first (ends on the normals, about parallel), then the best fit
//     (ends nearest the normals, line nearest the element; where they fit alike, by where they
//     lie, never by the file's order). A line drawn down to one point goes to the element whose
//     neighbour's line ends at that point;
//   - a line joined of the own seam lines of a run of elements one after the other (meeting at
//     extended corners, or joined straight from one's end on its element's end normal to the
//     next one's start on its element's start normal), in either direction, is split into them
//     and each part given to its element whole as above (Bounds::parts), where every part fits
//     its element as its own line (its run-on may lie along the outline beyond: the parts beside
//     it lie there) and no other line gives a part to the same element; a line so joined that
//     fits one element as its own line, none exactly, is split where the parts of the elements it
//     does not fit run along the outline for a fifth of it (two edges' lines joined at a reflex
//     corner fit the one edge as its line run on past the corner along the other);
//   - any other line (a closed line round the piece, halves of a seam outline, a line along several
//     edges, over a notch or a dart, a line that ends mid-edge) bounds the area between each of its
//     points and the nearest point of the outline, where that lies on the outline's outer side
//     within kMaxWidth (points in a row that run along the outline, not across it). A closed line
//     round the piece bounds all it holds and nothing beyond itself (Bounds::held, in place of
//     the areas from its points to the outline). Its end at a corner is handed to the cutting line's
//     corners (Bounds::atStart, atEnd) and joined or run on there by the named seam line's own
//     rule.
//
// The search is bounded (cells of the grid, the steps entered and looked at): past the bound (a
// damaged file's outline) it gives up (Bounds::gaveUp) and the piece is cut on the hull of its
// outline and all its lines.
//
// All of these are united with the piece (the cutting line), so that where lines meet or overlap
// the farther bounds, whatever their order. An element is sewn on (its notches are cut into) the
// line it is given whole, else the line it is cut on along most of it: the one outermost beside
// the most millimetres of it (then the one with most points beside it, then the nearer, then by
// where it lies: never by the file's order). A loose line beside no
// element is drawn and not cut. Each point is looked up among the outline's steps near it only:
// the work is about linear in the points of the lines and the outline.
#pragma once

#include "base/DrawObj.h"
#include "base/FloatPoint.h"

#include <vector>

class CDrawComposite;
class CDrawPiece;
class CEntityRelationTable;

namespace loose_seam_lines {

constexpr double kMaxWidth = 80.0;
constexpr double kEndReach = 5.0;
constexpr double kEndReachPerWidth = 4.0;

// What the loose lines bound, beside the elements they are given whole: areas (closed paths) to
// unite with the piece, whether an element's start (end) is reached by such an area (its corner
// is closed by the line's own areas), and the points of the lines that bound. Every point is taken
// about origin, the outline's first point (FirstPointOf), as the cutting line is traced.
struct Bounds {
    FloatPoint origin;
    std::vector<bool> whole; // the element's seam line (named or given whole) bounds it as a named one
    // The part of a loose line given to element k whole where the line is several elements' own
    // lines joined (none: the whole line of[k]).
    std::vector<std::vector<FloatPoint>> parts;
    std::vector<std::vector<FloatPoint>> areas;
    // Closed lines that hold the piece, each as drawn: each bounds all it holds, and is united with
    // the piece point for point (not thinned: where it runs along the outline, its corners are the
    // outline's own, and a line thinned there would pass them by a rounding step).
    std::vector<std::vector<FloatPoint>> held;
    std::vector<bool> reachedAtStart, reachedAtEnd;
    // A loose line that ends at element k's start (end), its points from there on over a few
    // widths, running the element's own way: the cutting line's corner there runs it on or joins it
    // as it does a named seam line's end (none: no points).
    std::vector<std::vector<FloatPoint>> atStart, atEnd;
    std::vector<std::vector<FloatPoint>> lines;
    // The search gave up (its work bound: a damaged file's outline): the piece is cut on the hull
    // of its outline and all its seam lines, every loose line among them.
    bool gaveUp = false;
};

// A loose line given to elements, and the run of them it runs along (first, count around the
// outline, in the outline's way), which grading moves it with.
struct GivenLine {
    const CDrawObj* line = nullptr;
    int first = 0, count = 0;
};

// The outline's first point (of its first element with points; none: the origin).
FloatPoint FirstPointOf(const CDrawComposite* outline);

// Gives each loose line to the elements it lies beside (see above): of[k] (the line element k
// names, or null) is set to the line it is sewn on; bounds, when asked for, to what the lines
// bound. The lines beside no element stay in loose, in their order; the others are taken out of
// it and listed in given with the run of elements they lie beside.
void GiveToElements(const CDrawComposite* outline, std::vector<const CDrawObj*>& of,
                    std::vector<const CDrawObj*>& loose, Bounds* bounds = nullptr,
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
// same share of the length of the element its foot lies on, at the same offset turned as that
// element turned (a point off a corner stays off that corner; beyond the run's ends, as far on
// along them). Nothing changes for a piece whose outline or seam outline holds another number
// of members than base's, or for a line the piece ties to an element or shapes otherwise.
void Follow(const CDrawPiece& base, CDrawPiece& piece);

} // namespace loose_seam_lines
