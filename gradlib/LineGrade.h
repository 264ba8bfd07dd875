// Line grading: a piece graded by cutting it along grading lines drawn across its base-size piece
// and opening each cut, in every other size, by an amount that may change along the line.
//
// The grading lines of a group are the entries of its PieceGroupRecord (GradingSpace.h), in the
// order they were drawn. An entry holds, per size (its position in the size table), the openings
// q1, q2, q3 of the cut at the line's first, middle and last point, three formula texts (GB, at
// most 99 bytes each) and the kind (0 vertical, 1 horizontal); the line itself is the record's
// composite of straight lines for that entry. Callers name a group by its piece name and material
// (or its index) and a line by its entry index, never by a pointer into the record, which grows
// and shrinks.
//
// The parameter of a line is x for a horizontal line and y for a vertical one. The group's
// line-grading base point, when set, keeps its side of every cut in place.
#pragma once

#include "GradingSpace.h"

#include <string>
#include <vector>

// An unset crossing point has this value in both coordinates; a base point above
// kUnsetCoordinateLimit counts as unset.
constexpr float kUnsetCrossing = 2147483648.0f;
constexpr float kUnsetCoordinateLimit = 1073741824.0f;
// The amounts of an entry (which: 0 q1, 1 q2, 2 q3).
constexpr int kGradeLineAmountOffset = 0;
constexpr int kGradeLineFormulaOffset = 720;
constexpr int kGradeLineFormulaSize = 100;

// ---- The entries ----

// Amount `which` of size `size` of entry e of group g; 0 for no such entry or size.
float GetGradeLineAmount(int g, int e, int which, int size, GradingSpace* space);
// Sets it; false, nothing changed, for no such entry or a size beyond kMaxGradingSizes.
bool SetGradeLineAmount(int g, int e, int which, int size, float value, GradingSpace* space);
// Formula `which` of the entry (GB bytes up to its zero); empty for no such entry.
std::string GetGradeLineFormula(int g, int e, int which, GradingSpace* space);
// Sets it, cut at 99 bytes where no double-byte character is split, the rest of the field zeroed.
bool SetGradeLineFormula(int g, int e, int which, const std::string& gb, GradingSpace* space);
// Deletes entry e: its line goes, the later entries move down one place, the record shrinks by
// one entry. False, nothing changed, for no such entry.
bool DeleteGradeLineEntry(int g, int e, GradingSpace* space);

// ---- Crossings and sides ----

// The crossings of the line with the base piece's outline elements nearest its first point
// (FirstOutlineCrossing) and its last point (LastOutlineCrossing), measured along the line;
// unset for fewer than two crossings in all.
FloatPoint FirstOutlineCrossing(const CDrawPoly* line, const CDrawCutPiece* base);
FloatPoint LastOutlineCrossing(const CDrawPoly* line, const CDrawCutPiece* base);
// The crossing with another grading line of the group nearest the line's first point; unset when
// it crosses none. skip: the line's own entry.
FloatPoint FirstLineCrossing(const CDrawPoly* line, const PieceGroupRecord& group, int skip);
// Whether (x, y) lies on the -x side of a vertical line (IsLeftOfGradeLine) or on the +y side of
// a horizontal one (IsAboveGradeLine): the line, in whole units and run out far at both ends,
// crossed by three rays from the point; two that agree decide.
bool IsLeftOfGradeLine(const CDrawPoly* line, float x, float y);
bool IsAboveGradeLine(const CDrawPoly* line, float x, float y);

// ---- The step ----

// Grades the group's piece of size `size` along entry `entry`: nothing for the base size or a line
// that does not cross the outline twice (or whose outline crossings lie less than 1 apart in its
// parameter). The group's first line rebuilds the piece from the base piece plus its own opening;
// every later line adds its opening. Loose ends of inner lines are put back on their elements and
// the notches along the outline rebuilt.
void GradeAlongLine(const std::string& name, const std::string& material, int entry, int size, bool horizontal,
                    GradingSpace* space);
// Every line of kind 0 or 1 of the group in every size, in order; then each graded piece is built
// again on its outline (RebuildOnOutline). False for no such group.
bool GradeGroupAlongLines(const std::string& name, const std::string& material, GradingSpace* space);

// The outline element (or inner member) of the piece other than `part` that position p lies on
// away from its ends: its part number (GetPiecePart's) or -1, and the index of an interior vertex
// within 1.0 of p, or -1.
struct EndAttachment {
    int element = -1;
    int vertex = -1;
};
EndAttachment FindEndAttachment(const CDrawCutPiece* piece, int part, FloatPoint p, GradingSpace* space);
// An end of a part of the base piece that lies on another element away from its ends and vertices
// (end 0 the first point, 1 the last; element the part it lies on).
struct FreeEnd {
    int part = -1;
    int end = 0;
    int element = -1;
};
std::vector<FreeEnd> FindFreeEnds(const CDrawCutPiece* base, GradingSpace* space);
// Each line-like part of the piece whose end lies, in the base piece, on another element away from
// its ends and vertices, and no longer does in the piece: the end goes to the nearest foot of the
// perpendiculars from it onto that element of the piece.
void ReattachFreeEnds(CDrawCutPiece* piece, const CDrawCutPiece* base, GradingSpace* space);
// The same with the free ends of the base piece found already (they depend on the base alone).
void ReattachEnds(CDrawCutPiece* piece, const std::vector<FreeEnd>& ends, GradingSpace* space);

// The parts the grading steps visit, the outline elements and the inner members, with their part
// numbers (GetPiecePart's), in one pass over the piece.
struct GradedPart {
    int number = -1;
    CDrawObj* part = nullptr;
};
std::vector<GradedPart> GradedParts(const CDrawPiece* piece);
std::vector<int> GradedPartNumbers(const CDrawPiece* piece);
