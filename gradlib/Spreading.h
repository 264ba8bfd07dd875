// Spreading a graded displacement along a piece. Grading moves a grading point of one size by a
// displacement from its place in the base size; the point moves in every part of which it is a
// vertex, the vertices between it and the neighbouring grading points move in proportion to their
// arc length along the base-size part, and every point that depends on a moved part (an inner
// line's end on it, a crossing, a fixed-length point, a vertex shared with another part) follows,
// its own parts spread in turn. Each grading point moves at most once per graded point: its mark
// byte says it has moved (CGradePointList::ClearMarks before each graded point).
//
// A part of more than 64 vertices (a digitized or imported curve) is spread in time that grows
// with its vertex count: its arc lengths are its elements' or segments' lengths summed once, and a
// following point that lies in a stretch already set in proportion does not set it again (which
// would only round its vertices anew). Its places then agree with a vertex-by-vertex spreading to
// within rounding; shorter parts are spread vertex by vertex as always.
//
// The grading program's build differs where CurrentDeliverable() is the grading program: a full
// circle takes the base radius plus the radius change given, a point on a circle keeps its angle,
// a notch point on a curve is no bracket, and a fixed-length point measured from the end is never
// placed before the start.
#pragma once

#include "GradingSpace.h"

#include <string>

class CDrawObj;

// The length along the part from its start to vertex b, less that to vertex a.
float ElementArcLength(int a, int b, const CDrawObj* part);

// The consecutive vertices (*first, *second) of part `part` of the group's base-size piece
// between which (x, y) lies by arc length. False, the outputs untouched, when no vertex lies
// beyond the point (the message "Error" is shown) or there is no such part.
bool FindBracketingSegment(float x, float y, int* first, int* second, const CDrawCutPiece* piece, int part,
                           GradingSpace* space);

// Moves grading point `record` (its index in the list) of the piece to its base-size position
// plus (dx, dy) and spreads the move. radiusChange: the grading program's change of radius for a
// part that is a full circle. Nothing for the base size or a record that has moved already.
void PropagateGradeDisplacement(int record, CDrawCutPiece* piece, float dx, float dy, float radiusChange,
                                GradingSpace* space);

// Moves the following points of the piece that lie on its part `part` (target), base being the
// same part of the base-size piece.
void RegradeDependentPoints(int part, CDrawCutPiece* piece, const CDrawObj* base, CDrawObj* target,
                            GradingSpace* space);

// The grading program: the following points of part `part` again in every size of the group.
void RegradePartAllSizes(int part, const std::string& name, const std::string& material, GradingSpace* space);

// Applies one graded point: base and graded are relative to the reference point of the group's
// base-size piece; the grading point is the first key record of the group within 3.0 of base. 1
// when it was applied (the base size: nothing moves, still 1); 0, nothing changed, without such a
// grading point or a piece of that size, when a point, or the displacement between them, is no
// finite number, or when the moves would leave the piece with a coordinate past any float (the
// piece is then kept as it was).
int ApplyGradedPoint(const std::string& name, const std::string& material, FloatPoint base, FloatPoint graded,
                     const std::string& sizeName, GradingSpace* space);
