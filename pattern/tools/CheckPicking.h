// What the matching checks (接角对合检查, 移动对合检查, 连动对合检查) share of their picking: a base
// line on each of two pattern pieces, kept in the run's record (the document's index array) as
// [0] the first piece, [1] its base line, [2] the second piece, [3] its base line, and the joining
// lines, outline neighbours of the base lines.
#pragma once

#include "tools/ToolHelpers.h"

class CDrawLineBase;
class CDrawObj;
class CDrawPiece;
class CPatternData;

namespace checkpicking {

using toolhelpers::AsPiece;
using ::AsLine;

// The number of outline elements of the piece (0 for none).
int OutlineCount(const CDrawPiece* piece);

// The outline element of the piece under (x, y), null when none.
CDrawObj* OutlineElementAt(CDrawPiece* piece, float x, float y, float tol);

// Element j follows element b in an outline of n elements, or precedes it.
bool Follows(int j, int b, int n);
bool Precedes(int j, int b, int n);

// A base line picked: a pattern piece under the click and its outline element there.
struct BasePick {
    CDrawPiece* piece = nullptr;
    CDrawObj* base = nullptr;
};

// The base line under (x, y): the outline element there of the pattern piece under it, the piece
// numbered. Nothing (base null) when no piece's outline element is there, or when the piece is
// other, the piece picked before.
BasePick PickBaseLine(CPatternData* doc, float x, float y, float tol, const CDrawObj* other = nullptr);

// The second base line: as PickBaseLine, on another piece than the record's first; nothing
// without a record.
BasePick PickSecondBaseLine(CPatternData* doc, const int* record, float x, float y, float tol);

// A new record of count entries, all 0 but the first base line in entries 0 and 1; null when
// the document cannot hold it.
int* StartCheckRecord(CPatternData* doc, int count, const BasePick& first);
// The second base line into entries 2 and 3 of the record.
void KeepSecondBase(int* record, const BasePick& second);

// The joining line of a piece's base line (element base of its outline): the outline element
// under (x, y) that follows or precedes it; the piece numbered. Null when there is none.
CDrawObj* PickJoiningLine(CDrawPiece* piece, int base, float x, float y, float tol);

// The first piece's joining line (PickJoiningLine of the record's first piece and base line);
// null without a record.
CDrawObj* PickFirstJoiningLine(CPatternData* doc, const int* record, float x, float y, float tol);

// The second piece's joining line, its index to go into entry 5 next to the first's in entry 4:
// the outline element of the second piece under (x, y) on the other side of its base line
// (JoinOnOppositeSides), the piece numbered. Null when there is none, or without a record.
CDrawObj* PickSecondJoiningLine(CPatternData* doc, const int* record, float x, float y, float tol);

// Whether the second joining line (element j2 of the second piece, base line b2) lies on the other
// side of its base line than the first does of its own (j1, b1 of the first piece): one follows
// its base line in its outline, the other precedes its own.
bool JoinOnOppositeSides(const CDrawPiece* first, int b1, int j1, const CDrawPiece* second, int b2, int j2);

} // namespace checkpicking
