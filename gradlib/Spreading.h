// Spreading a graded displacement along a piece. Grading moves a grading point of one size by a
// displacement from its place in the base size; the point moves in every part of which it is a
// vertex, the vertices between it and the neighbouring grading points move in proportion to their
// arc length along the base-size part, and every point that depends on a moved part (an inner
// line's end on it, a crossing, a fixed-length point, a vertex shared with another part) follows,
// its own parts spread in turn. Each grading point moves at most once per graded point: its mark
// byte says it has moved (CGradePointList::ClearMarks before each graded point).
//
// Every part is spread the same way, in time that grows with the stretch spread: its arc lengths
// are summed vertex after vertex along it (never measured from where a vertex lies, which a part
// that folds back, nearly closes or runs beside itself would place on another of its stretches),
// and each vertex between two grading points takes a blend of their moves, so that none moves
// further than the moves it is made of. A vertex with no record of its own at a grading point's
// place (the list keeps one record for places less than 2 apart) is that grading point and moves
// with it: a ring whose end lies at its start is closed that way. A record that holds all the
// links it can moves, after them, the parts it could not link at its place as a link would. A vertex that follows a part
// lies where that part's spreading put it already and spreads along its other parts only. The
// last vertex of a part that lies at the record of another of its vertices (the vertex before it
// on a dense part) moves with that record, grading point or following point, so that an outline
// element ends where the next one starts. The spreading keeps its own stack, however deep the
// points follow each other.
//
// The grading program's build differs where CurrentDeliverable() is the grading program: a full
// circle takes the base radius plus the radius change given, a point on a circle keeps its angle,
// a notch point on a curve is no bracket (a vertex at its place still moves with it), and a
// fixed-length point measured from the end is never placed before the start.
#pragma once

#include "GradingSpace.h"

#include <string>

class CDrawObj;

// The length along the part from its start to vertex b, less that to vertex a, summed vertex after
// vertex along the part.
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

// The grading program: the following points of part `part` again in every size of the group, each
// size's piece but the base then built again on its outline (RebuildOnOutline).
void RegradePartAllSizes(int part, const std::string& name, const std::string& material, GradingSpace* space);

// Applies one graded point: base and graded are relative to the reference point of the group's
// base-size piece; the grading point is the first key record of the group within 3.0 of base. 1
// when it was applied (the base size: nothing moves, still 1); 0, nothing changed, without such a
// grading point or a piece of that size, when a point, or the displacement between them, is no
// finite number, or when the moves would leave the piece with a coordinate past any float (the
// piece is then kept as it was). The moved piece is built again on its outline
// (RebuildOnOutline), so that GetExtendedCloth hands out what a file would hold.
int ApplyGradedPoint(const std::string& name, const std::string& material, FloatPoint base, FloatPoint graded,
                     const std::string& sizeName, GradingSpace* space);
