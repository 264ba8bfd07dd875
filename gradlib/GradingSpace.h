// GradingSpace: everything needed to grade one style. The size table, one group per piece (a
// piece name with a material), one cut piece per group and size, and the grading points of each
// group's base-size piece. The grading library keeps any number of workspaces; the grading
// program has one of its own, DefaultGradingSpace. Every operation takes a workspace and works on
// DefaultGradingSpace when it is given none (null).
//
// Cut pieces are kept group-major and size-minor: the pieces of group g fill the slots
// g × S … g × S + S − 1, S being the number of sizes, in size order. Groups are told apart by the
// piece name and the material of the cut pieces' information blocks, byte for byte.
//
// Part numbers: the piece's entity order (CDrawPiece::GetEntity): outline elements, seam-outline
// elements (counted, never linked), inner members, feature records (counted, never linked),
// marks. Every part index of a grading point uses them.
#pragma once

#include "Gdi.h"
#include "base/FloatPoint.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/GradePointList.h"
#include "cutpieces/PieceGrading.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The grading-line values of a group entry have room for this many sizes: a workspace takes no
// larger size table.
constexpr int kMaxGradingSizes = 60;

struct GradingSpace {
    GradingSpace() = default;
    GradingSpace(const GradingSpace&) = delete;
    GradingSpace& operator=(const GradingSpace&) = delete;

    // The size table; position k is size index k everywhere.
    std::vector<PieceSizeRecord> sizes;
    // One record per group, in the order the groups first appear among the cut pieces.
    std::vector<PieceGroupRecord> groups;
    // The grading points; the records of one group are one run of the list.
    CGradePointList points;
    // The cut pieces (owned), group-major, size-minor; a slot may be empty (null).
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;

    int SizeCount() const { return static_cast<int>(sizes.size()); }
};

// The grading program's own workspace, for the whole run of the program.
extern GradingSpace DefaultGradingSpace;

// The workspace itself, or DefaultGradingSpace for null.
GradingSpace* ResolveSpace(GradingSpace* space);
// Empties the four lists (pieces, groups, sizes, grading points).
void ClearGradingSpace(GradingSpace* space);

// ---- The size table ----

// A size record as the library makes it: 60 bytes, the name (at most 19 bytes), the colour, the
// base-size flag, the shown flag set, no part entries.
PieceSizeRecord MakeSizeRecord(const std::string& name, COLORREF colour, bool base);
COLORREF GetSizeColour(const PieceSizeRecord& size);
bool IsSizeShown(const PieceSizeRecord& size);
// Puts the table in place of the workspace's sizes. False, nothing changed, for more than
// kMaxGradingSizes sizes, a record shorter than its fixed part, or another number of sizes while
// pieces are filed.
bool SetSizeTable(std::vector<PieceSizeRecord> sizes, GradingSpace* space);

// ---- Adding a cut piece ----

// Files the cut piece under its group and size: folded to its half when it came unfolded (its
// index field then -1, else 0), its pleats closed, its seams, corners and marks rebuilt, its
// inner members sorted and its parts numbered; it takes its slot in its group's column, where the
// group's pieces lie whatever the order of the group records (a piece of its group and size already
// there is deleted). A new group (or one without a group record) is filled in every other size with
// copies, each with its size's name and colour, and gets the grading points of its base-size piece
// unless it has some. A group's base-size piece given anew takes the group's grading points with
// it: each takes the point its first link names in the new piece, where every record's links meet
// there at the same corner as in the piece it replaces and every vertex of the new outline is
// linked (or lies at a linked one's place); otherwise (a part or point the new piece lacks, a
// vertex put in beside a corner, a curve for a line) the points are made anew from it. The other
// sizes stay as they were. Then the group records are made again and the grading points
// numbered. True,
// the workspace owning the piece (piece is null then). False, nothing changed and the piece left
// with the caller: a workspace without sizes or with more than kMaxGradingSizes, a piece whose size
// name matches no size, a table without a base size, or a slot that holds another group's piece (a
// file whose pieces are not group-major).
bool AddCutPiece(std::unique_ptr<CDrawCutPiece>& piece, GradingSpace* space);
// The workspace form of a cut piece, the first step of adding it (and of reading a piece file):
// folded to its half when it came unfolded (its index field then -1, else 0), pleats closed,
// seams, corners and marks rebuilt when either changed it, inner members sorted, parts numbered.
// A reader of piece files asks to keep the form read (keepReadForm): a piece whose pleats, all
// open in the file, were closed keeps its record as read beside the record of its workspace form
// (CDrawCutPiece::m_readForm), so that, unchanged, it is written as it was read, every part it was
// read with included (an empty one too).
void BringIntoWorkspaceForm(CDrawCutPiece* piece, bool keepReadForm = false);
// What hangs on a piece's outline built again on it, as a piece file is written: a closed pleat's
// fold mark across its fold line, the seam lines and their corners, the notch marks against their
// seam lines and the other marks. Every grading step ends with it, once for each piece it moved,
// and the writers, the plot and the print build their pieces with it, so that what is shown,
// handed out, plotted and written agree in every size. A seam line that names no element follows
// the elements it lies beside from the group's base-size piece in the space (null: the default
// space) to this size (loose_seam_lines::Follow).
void RebuildOnOutline(CDrawCutPiece& piece, GradingSpace* space = nullptr);
// The notch groups of the outline's elements built again against their seam lines, as they stand.
void RebuildOutlineNotches(CDrawCutPiece& piece);
// The record of a cut piece without its type word, taken from a copy (saving sets the bounds).
std::vector<uint8_t> CutPieceRecordBytes(const CDrawCutPiece& piece);
// The copy a piece file is written from, before it is brought into its written form: the piece
// as it was read from a file (read again from the record it was read with) while its record is
// still that of the workspace form it was read into (its index field the piece's), else a copy of
// the piece. Opening a pleat that reading
// closed need not give back the outline the file held, and a file opened and saved again gives
// back its bytes.
std::unique_ptr<CDrawCutPiece> CopyForWriting(const CDrawCutPiece& piece);
// Makes a change that the program, not the user, makes to a piece it keeps (a grain label given
// by a save): the form it was read in, while it still matches, takes the same change and goes on
// matching.
void ChangeKeepingReadForm(CDrawCutPiece& piece, const std::function<void(CDrawCutPiece&)>& change);
// The group records again from the cut pieces: a group that is still there keeps its record (its
// grading lines included); a group met for the first time gets a new record, centred on the
// bounds of its first piece in list order; records of groups that are gone are dropped.
void RebuildPieceGroups(GradingSpace* space);
// Numbers the grading points group run by group run: first the records whose second flag is set
// (0, 1, 2 … in list order, the others -1), then the records whose grading-point flag is set
// and that have no number yet.
void NumberGradePoints(GradingSpace* space);

// ---- Lookups ----

// The cut piece's texts.
std::string PieceName(const CDrawCutPiece* piece);
std::string PieceMaterial(const CDrawCutPiece* piece);
std::string PieceSizeName(const CDrawCutPiece* piece);

// Position of the first cut piece with that piece name and material; -1 when none.
int FindGroupPosition(const std::string& name, const std::string& material, GradingSpace* space);
// The cut piece at pos (null for an empty slot or no position); pos moves to the next slot, -1
// after the last.
CDrawCutPiece* ListGetNext(int& pos, GradingSpace* space);
// The base-size flag of the first size of that name; false when none.
bool IsBaseSizeName(const std::string& sizeName, GradingSpace* space);
bool IsBaseSizePiece(const CDrawCutPiece* piece, GradingSpace* space);
// The group's base-size piece (GetGroupPieceAt of the base size); null when the group does not
// exist, has no piece of the base size or there is no base size.
CDrawCutPiece* FindBaseSizePiece(const std::string& name, const std::string& material, GradingSpace* space);
CDrawCutPiece* FindBaseSizePieceOf(const CDrawCutPiece* piece, GradingSpace* space);
// The part with that number: an outline element, an inner member or a notch group of the marks;
// null for any other number.
CDrawObj* GetPiecePart(const CDrawPiece* piece, int part, GradingSpace* space);
// The piece's drawing colour and its information block's colour from the size of its size name.
void ApplySizeColour(CDrawCutPiece* piece, GradingSpace* space);

// ---- Lookups of the grading program ----

// Point `point` of the part; (0, 0) when the part is missing, neither line- nor point-like, a
// mark that is neither line-like nor a notch group, or the point index is out of range.
FloatPoint GetPartPoint(const CDrawPiece* piece, int part, int point, GradingSpace* space);
// The group record's centre; (0, 0) without such a record.
FloatPoint GetGroupCentre(const std::string& name, const std::string& material, GradingSpace* space);
FloatPoint GetPieceGroupCentre(const CDrawCutPiece* piece, GradingSpace* space);
// The shown flag of the first size of that name (of the piece's size name); false when none.
bool IsSizeNameShown(const std::string& sizeName, GradingSpace* space);
bool IsPieceSizeShown(const CDrawCutPiece* piece, GradingSpace* space);
// The base-size flag of size k; false for a size index that names no size.
bool IsBaseSizeIndex(int k, GradingSpace* space);
// The group's piece of size k wherever the workspace holds it (a file read in its own order keeps
// it anywhere): the one piece of the group named with size k's name. Where the size table names
// several sizes alike, the one in the group's column, k slots after its first piece; one in the
// column of none of them is the first such size's only (as AddCutPiece files a piece of that
// name), so no piece is the group's piece of two sizes. Null for a size index that names no size,
// and where the group has no piece of the size or (a damaged file) two that nothing tells apart.
CDrawCutPiece* GetGroupPieceAt(const std::string& name, const std::string& material, int k, GradingSpace* space);
// The first cut piece with that size name, piece name and material; null when none.
CDrawCutPiece* FindPieceOfSize(const std::string& name, const std::string& material, const std::string& sizeName,
                               GradingSpace* space);
// Appends every cut piece of that size name, in list order.
void CollectPiecesOfSize(std::vector<CDrawCutPiece*>& out, const std::string& sizeName, GradingSpace* space);
// Whether the record's links all meet at one point of the piece: every part they name is there,
// every point of a part they name (a point index of 0 or more) is there and that position lies on
// every part on which the record is a point between two of its points (-1). The position is the
// first point named, or the record's own where it is the piece's (ownPosition: its base-size
// piece) and its first link names no point; where it names none and the position is not the
// piece's, the parts alone are checked. Given a reference (the group's base-size piece, or the one
// it replaces), the points meet at the same corner as there: each lies off the first point named
// as it does in the reference, within the rounding of the moves (a vertex put in 1.5 mm beside a
// corner is another corner), or within slack where that is more (a graded size, whose points of
// one record spread along different parts may drift apart by a little), and the reference has
// every part and point named. Without one they lie at one position as the grading point list
// matches positions (less than 2 apart).
bool LinksMeetIn(const GradePointRecord& r, const CDrawCutPiece* piece, const CDrawCutPiece* reference, bool ownPosition,
                 GradingSpace* space, float slack = 0.0f);
// Whether the piece has the base piece's parts: as many outline elements, seam-outline elements,
// inner members, feature records and marks, each outline element, inner member and notch group
// of the base's kind with as many points. A size's piece is its base-size piece with moved points.
bool HoldsPartsOf(const CDrawCutPiece* piece, const CDrawCutPiece* base);
// Whether the piece has the base piece's parts numbered as the base numbers them: HoldsPartsOf,
// its outline runs round the same way as the base's, and the turn that best takes the sides of
// the base's outline onto the piece's (each weighted by the lengths of both) is at most 15
// degrees. A grade lengthens, shortens and slants the sides a little, however far it slides the
// vertices along the outline; an outline read from another corner has each side on the base's side
// a corner or more on (turned by 90 degrees for a rectangle), one read the other way round runs
// round the other way. An outline of many short sides read from a vertex or two on is turned as
// little as by a grade and is taken as numbered alike. Where the sides turn by more (a piece
// whose top is graded far sideways against its bottom), the piece is numbered alike where no
// reading of its outline from another element on pairs its sides with the base's better than its
// own (each pair costing one less the cosine of the angle between its sides).
bool NumberedAsBase(const CDrawCutPiece* piece, const CDrawCutPiece* base);
// The distance from the end of each outline element to the start of the next (the last element's
// to the first's): zeros for a closed outline.
std::vector<float> OutlineJointGaps(const CDrawPiece* piece);
// Every grading point's position again from its first link in the group's base-size piece; a
// record whose base-size piece, part or point is missing keeps its position, and so does, for a
// reader of a file (keepWithinRounding), one that is its point's within rounding
// (CGradePointList::IsWithinRounding).
void RefreshPositions(GradingSpace* space, bool keepWithinRounding = false);

// ---- Group records of the grading program ----

// The line kind of a grading-line entry: 0 vertical, 1 horizontal.
constexpr int kGradeLineKindOffset = 1020;
constexpr int kGradeLineVertical = 0;
constexpr int kGradeLineHorizontal = 1;

// Index in GradingSpace::groups of the record of that name and material (compared as keys); -1
// when none.
int FindGroupIndex(const std::string& name, const std::string& material, GradingSpace* space);
// The line-grading reference point of group g; false (out untouched) for no such group. An unset
// point reads 2147483648.0 in both values.
bool GetGroupReferencePoint(int g, FloatPoint* out, GradingSpace* space);
// Sets the line-grading reference point of group g; false for no such group.
bool SetGroupReferencePoint(int g, FloatPoint p, GradingSpace* space);
// The line kind of entry e of group g; -1 for no such entry.
int GetGradeLineKind(int g, int e, GradingSpace* space);
// Appends a grading-line entry to group g: zero values and texts, the kind, the line (owned by
// the record from now on; an empty one for null); the record grows by one entry, keeping room for
// one spare entry. The new entry's index; -1, nothing changed, for no such group.
int AddGradeLineEntry(int g, int kind, std::unique_ptr<CDrawPoly> line, GradingSpace* space);
