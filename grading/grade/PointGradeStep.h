// The point grading step apart from the dialog: the per-size amounts of a grading point read from
// the pieces of its group, and the pieces of every size moved by the amounts (the spreading of the
// grading library), with their notches, seam allowance, corners and marks fitted again.
//
// Rows of the amounts are the sizes in table order; the pieces of a group are its run of the
// workspace's piece list, so row r is the group's piece of size r.
#pragma once

#include "GradingSpace.h"
#include "grade/PointGradeAmounts.h"

#include <vector>

// What the dialog knows of the point it grades.
struct PointGradeState {
    int current = -1;     // the record being edited; -1 none
    int shown = -1;       // the record whose amounts the table holds (kept when current clears)
    bool circle = false;  // the point lies on a full circle: third column dR
    bool notch = false;   // a notch point: third column dL
    bool multi = false;   // every marked grading point of the selected pieces is graded
    bool request = false; // "放码" asked for the notch to be placed
    int mode = kRelativeAmounts;
};

// The record's notch link: its first link whose part in the base piece is a notch group; link 0
// when none.
int NotchLinkOf(const GradePointRecord& record, const CDrawCutPiece* base, GradingSpace* space);

// Multi-point entry (the view's box caught several points): no current point, no circle and no
// notch point (a notch flag kept from the last point shown would stop the step), the amounts cut
// to dX and dY and emptied, so that each point keeps its present offset until an amount is typed.
void EnterMultiPoint(PointGradeState* state, PointGradeAmounts* amounts);

// The distance of notch `point` along its line from the notch group's spacings: the sum of the
// first point + 1 spacings (times the measured length in ratio mode); 0 for no group.
class CDrawNotches;
float NotchDistance(const CDrawNotches* notches, int point);

// The point of link `link` of the record in the piece (a notch point read from its group).
FloatPoint GradeLinkPoint(const GradePointRecord& record, int link, const CDrawCutPiece* piece, GradingSpace* space);
// The list index of the group's first base-size piece; -1 when none.
int GradeBasePieceSlot(const GradePointRecord& record, GradingSpace* space);

// Makes the record the current and shown point and fills the amounts from the pieces of its group
// (turned into the record's frame in angle mode, made relative in relative mode). False, nothing
// changed, for no such record or a group without a base-size piece.
bool BuildGradeAmounts(int record, PointGradeState* state, PointGradeAmounts* amounts, GradingSpace* space);

// Each link of the record whose point index is -1 or below takes the vertex of its part within
// 1.0 of the point of link 0 (in the group's last piece in list order); -1 when none. A
// fixed-length link beside a vertex link of the same part (MarkFixedLength) is taken out.
void ResolveGradeLinks(GradePointRecord& record, GradingSpace* space);
// Whether a link of the record other than `except` names a vertex of part `part`.
bool HasVertexLink(const GradePointRecord& record, int part, int except);
// Takes link `link` out of the record, the later links moving up.
void RemoveGradeLink(GradePointRecord& record, int link);

// The amount of a size row in x and y as the step reads it: an empty cell keeps the offset the
// point has now in that size; relative amounts summed to absolute; turned back in angle mode.
FloatPoint ReadRowAmount(const PointGradeAmounts& amounts, int row, const PointGradeState& state,
                         const GradePointRecord& record, const CDrawCutPiece* piece, const CDrawCutPiece* base,
                         GradingSpace* space);

// The grading step. Single point: the current record, when it is a grading point, moved in every
// size of its group. Several points: every marked grading point of the selected pieces' groups,
// each turned with its own frame. A notch point is placed along its line only while the grade
// request is set (then cleared), its other links graded as an ordinary point's. Every piece the
// step moved is then built again on its outline (RebuildOnOutline) once, after the last point:
// fold marks, seam lines, corners, notches and marks. A step that would leave an outline open at
// a joint where it was closed (a part at the point that the point's links do not move) is given
// back whole, every piece and grading point as it was, and the grader is told: false. True when
// pieces were graded.
bool ApplyPointGrading(const PointGradeAmounts& amounts, PointGradeState& state,
                       const std::vector<CDrawCutPiece*>& selected, GradingSpace* space);

// "等分L": the shown notch point placed in every size but the base at its base place along the
// line plus that size's dL (the third column; summed in relative mode), each such piece built
// again on its outline, the grade request cleared. False, nothing moved, unless the shown record is
// a notch point and multi-point mode is off.
bool GradeNotchFromColumn(const PointGradeAmounts& amounts, PointGradeState& state, GradingSpace* space);
