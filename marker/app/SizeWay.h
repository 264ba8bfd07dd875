// 同号型裁片180度旋转 (grain limit 1): every copy of one size on a fabric faces one way, whatever its
// piece name and material, while one size may face against another. A size is a garment: its
// front, back and sleeves, shell and lining alike, show the nap one way on the cut garment, and
// the lay gains by turning whole garments against each other. The rule lives here alone; the hand
// lay (a copy taken from the bar and dropped), the turns of laid copies and the automatic lay all
// ask it.
//
// A copy's way is its recorded turn (the rotation every turn of the piece adds to, kRotation):
// two copies face against each other when their turns differ by more than a quarter. A mirrored
// copy (反转片数, 翻转) is mirrored about its grain line (CDrawCutPiece::Mirror), which keeps the
// grain line's direction: it faces the way its turn says, as a plain copy does. The way of a size
// on the fabric is that of its first laid copy.
#pragma once

#include <vector>

class CClothInfo;
class CDrawCutPiece;

namespace sizeway {

// Whether the fabric's grain limit asks every copy of a size to face one way.
bool Applies(const CClothInfo& fabric);
// Whether two copies are of one size, the group that faces one way.
bool SameGroup(const CDrawCutPiece& a, const CDrawCutPiece& b);
// Whether two copies face half a turn apart.
bool Against(const CDrawCutPiece& a, const CDrawCutPiece& b);
// The copy among `laid` whose way the copies of P's size take (the first of P's size); null when
// none of them is of P's size. P itself is passed over.
const CDrawCutPiece* WayOf(const std::vector<CDrawCutPiece*>& laid, const CDrawCutPiece& p);
// Whether the copy can face half a turn from where it lies: its rotation rule allows a half turn.
bool CanTurnHalf(const CDrawCutPiece& p);
// Turns the copy half a turn about the centre of its bounds when it faces against `way` (a copy of
// its size; null: none). False, the copy as it was, when it faces against it and may not turn.
bool TurnToWay(CDrawCutPiece& p, const CDrawCutPiece* way);
// TurnToWay with the way of P's size among `laid`.
bool TurnToItsSize(CDrawCutPiece& p, const std::vector<CDrawCutPiece*>& laid);

} // namespace sizeway
