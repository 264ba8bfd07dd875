// What the piece extraction and the piece dissolve of the pattern view do to a pattern piece
// beyond building it from the picked entities (CDrawPiece::BuildFromEntities): the flattening of
// piece chains among the picks, the merge of notch and dart points, the darts found on the
// outline from flagged leg pairs, the vertical grain line, and the free entities that a dissolved
// piece leaves behind.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CDrawBlock;
class CDrawNotches;
class CDrawObj;
class CDrawPiece;

// The dart-leg flag in the type word of a line: one leg of a dart opened in the structure
// drawing. Copies and split pieces keep it, so an outline element made from such a line carries
// it too, and the lines a dissolved piece leaves keep it.
inline constexpr uint32_t DOT_DARTLEG = 0x100000;

// The point marks the tools read (CDrawPoint::m_nDotShape).
inline constexpr int kNotchPointShape = 3; // a notch position on a structure line
inline constexpr int kDartPointShape = 4;  // a dart point left by the dart tools; never kept

namespace pieceextract {

// Replaces every chain of the (non-owning) picked set whose type word has the chain bit and the
// piece-member bit by the elements of a copy of it, in its place; an element that is itself a
// chain is replaced by its own elements in turn. Free chains stay whole. The copies go
// to temporaries, which must outlive every use of the picked set.
void FlattenPieceChains(CDrawBlock& picked, std::vector<std::unique_ptr<CDrawObj>>& temporaries);

// The notch points (dot shape 3) and dart points (dot shape 4) of the inner block merged: a point
// closer than 0.1 to one already taken of its kind, or closer than 1.0 to the last one taken of
// its kind, goes. The points taken come back at the end of the inner block as new points, the
// notch points (angle kept) before the dart points. Nothing without an inner block.
void MergeNotchAndDartPoints(CDrawPiece& piece);

// Turns each pair of consecutive outline elements that both carry DOT_DARTLEG (the first not a
// chain) into a dart: the two legs go into a legs chain, which goes with copies of the element
// before and the element after into an edge chain in the first leg's place, with a dart record
// and its two relation rows. A pair next to an earlier dart absorbs that dart's edge chain, whose
// relations follow the copies. An outline of fewer than four elements makes no dart. Answers the
// number of darts made.
int RecogniseDarts(CDrawPiece& piece);

// Deletes every point with dot shape 4 from the inner block.
void RemoveDartPoints(CDrawPiece& piece);

// Gives the piece a vertical grain line through its reference point: a third of the distance to
// the first crossing with the outline above and below (the smaller), or, with a crossing on one
// side only, a sixth of that distance; half length at least 5.0.
void GiveVerticalGrainLine(CDrawPiece& piece);

// The notch points of a notch group of the piece: one point with dot shape 3 at each notch
// position along the group's element (ratio-mode spacings read in millimetres), the darts and
// pleats sewn into the element counted in, with the notch's angle; a position that does not lie
// on the element gives none. Appended to out (the caller owns them).
void NotchPointsOfGroup(const CDrawPiece& piece, const CDrawNotches& group, std::vector<CDrawObj*>& out);

// The free entities a dissolved piece leaves, in order: the notch points of its notch groups and
// copies of its dimensions, the leaf lines of its outline, its inner entities (leaves of chains;
// pleat parts left out), each without the piece-member bit. The caller owns them. The piece is
// not changed.
std::vector<CDrawObj*> GatherDissolved(const CDrawPiece& piece);

} // namespace pieceextract
