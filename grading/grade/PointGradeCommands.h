// The point grading commands apart from the dialog: copying and mirroring the amounts of a picked
// point, stepping through the grading points of a piece, the kind of a point (grading, follow,
// fixed length) and aligning the sizes of a piece at a point.
#pragma once

#include "GradingSpace.h"
#include "grade/PointGradeStep.h"

#include <string>

// The texts of the two formula boxes.
struct PointGradeFormulas {
    std::string dx, dy;
};

// Pick modes 2 to 5, 14 and 15 (copy X, copy Y, mirror X, mirror Y, copy point, mirror point):
// the source's offsets in every size but the base written into the amounts (its turned u and v
// for a source in angle mode, where only modes 2 to 5 copy), its formulas into the boxes and the
// current record (none in multi-point mode; a mirrored formula that does not fit a record is not
// taken), the written columns made relative in relative mode. False, nothing changed, with
// neither a current point nor multi-point mode, or for no such source.
bool CopyPointAmounts(int mode, int source, const PointGradeState& state, PointGradeAmounts* amounts,
                      PointGradeFormulas* boxes, GradingSpace* space);

// "下一点" (forward) and "上一点": the next (previous) grading point of the current record's group
// in list order, wrapping round; -1 for no such record or a group without grading points.
int StepGradePoint(int current, bool forward, GradingSpace* space);

// The record becomes a grading point taking the group's next free number, its links resolved.
void MakeGradingPoint(int record, GradingSpace* space);
// The record becomes a follow point: the later grading points of its group are numbered one
// lower, its fixed-length links cleared and their parts derived again in every size.
void MakeFollowPoint(int record, GradingSpace* space);
// The record stops being a grading point (numbering as for a follow point); the view's pick then
// records its fixed-length link.
void MakeFixedLengthPoint(int record, GradingSpace* space);
// The view's fixed-length pick on the line of link `link`: that part keeps the point's length
// from its first point (-2) or its last (-3). A fixed-length link the record has on the part takes
// the new end; else a link holding no vertex of the part takes it in place; else, the point being
// a vertex of the part, a link of the part with the end is added and the vertex link stays, so
// that the point keeps its vertex and that vertex moves with it. False, nothing changed, when the
// record has no such link or no room for another.
bool MarkFixedLength(GradePointRecord& record, int link, int end);

// "切线方向" and "法线方向": the direction (degrees) of the part of link `link` in the group's base
// piece at the record's point (link 0's point when the link names no vertex), plus 90 for the
// normal. False, the angle unchanged, when the part is missing, not line-like or gives no
// direction there.
bool LinkDirection(const GradePointRecord& record, int link, bool normal, float* angle, GradingSpace* space);

// Moves every size piece of the group but the base so that the record's point (k >= 0) or, for
// k = -1, the grain line's first point meets the base piece's. A size without a grain line is
// left where it is. False when nothing could be aligned (no such group or record, no grain line
// in the base piece).
bool AlignSizesAtPoint(int k, const std::string& name, const std::string& material, GradingSpace* space);
