// CDrawPiece: the pattern piece (样片). One closed net outline with everything that belongs to the
// piece: its seam-allowance outline, inner lines and points, dart and pleat records, annotation
// marks, grain line, reference point, the relations between all of these, and its name, material
// and size. Piece tools and piece operations work on it as a whole; pattern files, the clipboard,
// piece files and the grading library carry it as one entity record.
//
// Parts. The piece owns every part it points to; the parts own their members. The one exception
// is the feature block: a member of it may be a member of an outline chain held by reference
// (the record allows it); such a member belongs to the outline, and the feature block never
// deletes, copies or transforms it on its own.
//
// Entity order. The members are counted outline elements, seam-outline elements, inner entities,
// feature records, marks (empty slots are not counted). GetEntity(k) answers position k; NumberParts
// writes each position into the member's m_nIndex, except that the elements of a chain that is an
// outline, seam-outline or inner member are numbered inside their chain. Relations that name an
// element of an outline chain address it as (position of the chain in the outline, position in
// the chain).
//
// The record (DrawPieceRecord.cpp), after the base part: the reference point's record, the marker
// 1 and name, material and size (u32 length + bytes each), the flags, then each part as a present
// word and its record (outline, inner block, seam outline), the feature entries (0 c k: member k
// of outline chain c; 1 record: a full entity record), the marks block, the grain line, and the
// relation rows (two references of two i32, the type, and an optional 28-byte extra record).
// References: (-1, -2) none, (c, k) member k of outline chain c, (-1, k) entity order position k.
#pragma once

#include "Dib.h"
#include "base/RelationInfo.h" // AddEntityRelation's default record destroys one
#include "base/ScreenPolyline.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawPoint.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDrawComposite;
class CDrawDart;
class CDrawLineBase;
class CDrawFill;
class CDrawGrainLine;
class CDrawNotches;
class CDrawPleat;
class CDrawPoly;
class CEntityRelationTable;
class CPlotBuffer;
class CPointList;

// Where an inner line crossed a dart's move line: the distance from the outline along the move
// line, and the line's m_nIndex (as a float).
struct DartCrossingRecord {
    float m_fDistance = 0.0f;
    float m_fIndex = 0.0f;
};

// What a relation row relates (the two ends carry no order of their own).
enum PieceRelationType : int {
    PRT_DART_EDGE = 0,        // the outline chain holding a dart's opening - the dart record
    PRT_DART_CAP = 2,         // a dart record - its cap shape
    PRT_DART_SIDE = 3,        // a dart record - the chain of its two legs (an outline chain member)
    PRT_SEAM_LINE = 4,        // an outline element - its seam line; extra: the seam widths
    PRT_SEAM_CORNER = 5,      // an outline element (ending at the corner) - null; extra: the corner
    PRT_PLEAT_SIDE1 = 6,      // a pleat record - the outline chain on one side
    PRT_PLEAT_SIDE2 = 7,      // a pleat record - the outline chain on the other side
    PRT_PLEAT_ONE_EDGE = 8,   // a pleat record - the chain holding both its ends
    PRT_PLEAT_FOLD = 9,       // a pleat record - its fold line while closed
    PRT_PLEAT_LINES = 10,     // a pleat record - the composite of its lines while open
    PRT_PLEAT_SEGMENT1 = 11,  // a pleat record (or null) - a top segment / first spread opening
    PRT_PLEAT_SEGMENT2 = 12,  // a pleat record (or null) - a bottom segment / second spread opening
    PRT_PLEAT_MARK = 13,      // a pleat record - its mark line
    PRT_NOTCH = 16,           // a line - its notch group
    PRT_BUTTONS = 17,         // a line - its button row
    PRT_WAVE_PLEAT = 18,      // a line - its wave pleat
    PRT_ANGLE_PAIR = 19,      // the two lines of one angle dimension
    PRT_ANGLE_DIMENSION = 20, // each line - the angle dimension
    PRT_TOPSTITCH = 21,       // a line - its topstitch
    PRT_DIMENSION = 22,       // 22 + kind (0 to 3): a line - a dimension of that kind
    PRT_MIRROR_TWIN = 26,     // a member - its mirrored twin
    PRT_BEVEL_CORNER = 27,    // an outline element - its bevel-corner mark
    PRT_ROUND_CORNER = 28,    // an outline element - its round-corner mark
    PRT_SEAM_DART_CAP = 29,   // a dart record - its cap on the seam allowance
    PRT_DART_PUNCH_HOLE = 30, // a dart record - its punch-hole mark
};

// The role of a piece member (CDrawObj::m_nRole).
enum PieceEntityRole : int {
    PER_PLAIN = 0,
    PER_PUNCH_HOLE = 3,
    PER_INNER = 5, // taken in when the piece was built from picked entities
    PER_SYMMETRY_AXIS = 7,
    PER_CORNER_PIECE = 9, // seam-corner guide tick
    PER_ROUND_CORNER = 11,
    PER_BEVEL_CORNER = 12,
    PER_PLEAT_MARK = 13,
    PER_DART_CAP = 14,
    PER_SEAM_DART_CAP = 15,
};

// The background of the thumbnails that piece files carry: a fixed light grey (the button face
// of the toolkit's own palette, which the files written so far mostly hold), never the desktop's
// colour, so that a workspace gives the same bytes on every desktop.
constexpr COLORREF kPieceThumbnailBackground = RGB(239, 239, 239);

// Flags of DrawPiece, DrawPieceThumbnail and PlotPiece.
enum PieceDrawFlags : unsigned {
    PDF_SEAM = 0x1,           // the seam outline (when shown); also the seam-corner lines among the marks
    PDF_MARKS = 0x2,          // the marks (when shown)
    PDF_NATIVE_SCALE = 0x4,   // without fit: scale 1.0 about the centre of the outline drawn
    PDF_LOGICAL_RECT = 0x8,   // the rectangle is in logical units already, else in device units
    PDF_CORNER_OUTLINE = 0x10 // the outline with its round and bevel corners also on screen
};

// What the window that draws a piece shows: seam edges (缝边显示), net edges (净边), marks
// (标注显示) and the parts of the label: style number (款号), piece name (裁片名), material
// (物料名), size (号型名) and pieces per set (套内片数).
struct PieceDisplayOptions {
    bool m_bShowSeamEdges = true;
    bool m_bShowNetEdges = true;
    bool m_bShowMarks = true;
    bool m_bShowStyleNo = true;
    bool m_bShowPieceName = true;
    bool m_bShowMaterial = true;
    bool m_bShowSizeName = true;
    bool m_bShowSetCount = true;
};

// The kind word of a seam-line record (relation PRT_SEAM_LINE): a plain seam line or a seam step
// with its type.
enum SeamLineKind : uint32_t {
    SLK_PLAIN = 1,
    SLK_STEP = 2,
    SLK_STEP_PERPENDICULAR = 4,
    SLK_STEP_VERTICAL = 8,
    SLK_STEP_HORIZONTAL = 0x10,
    SLK_STEP_ANGLE = 0x20,
};

// The kind of a seam corner (relation PRT_SEAM_CORNER), in the order of the corner dialog.
enum SeamCornerKind : int {
    SCK_EXTENDED = 0,
    SCK_REVERSED = 1,
    SCK_RIGHT_ANGLE = 2,
    SCK_ANGLE = 3,
    SCK_PARALLEL = 4,
    SCK_ROUND = 5,
    SCK_BEVEL = 6,
};

// The header of one block of the inner block while the grading program has the blocks ungrouped.
struct PieceBlockRecord {
    CDrawBlock m_block;                   // the three strings and the base point, no children
    std::vector<int32_t> m_arrMemberTags; // tags of the entities that were its members
};

class CDrawPiece : public CDrawObj {
public:
    // Parts of GetEntityCount.
    enum PiecePart {
        PART_OUTLINE = 0,
        PART_SEAM = 1,
        PART_FEATURES = 2,
        PART_MARKS = 4,
        PART_INNER = 5,
        PART_RELATIONS = 6
    };

    // No parts, empty texts, type word DOT_PIECE, own point (0, 0).
    CDrawPiece();
    // A piece around a copy of the outline when it is valid (its elements numbered 0 … n - 1 and
    // marked as members, the piece valid, the reference point at the outline's centre); without a
    // valid outline the piece is as the default one.
    explicit CDrawPiece(const CDrawFill& outline);
    // A deep copy: every part copied, each relation row naming the copy's own members. Rows whose
    // ends are not members of the source are not copied.
    CDrawPiece(const CDrawPiece& src);
    // Load constructor (the frame's type word having been read). Throws CFileException for a
    // record cut short or whose parts cannot be read; bad references are dropped (see
    // m_nDroppedOnLoad).
    explicit CDrawPiece(CFile* file);
    // Makes this piece's geometry a copy of src's (flags, outline, reference point position, seam
    // lines, inner entities, features, grain line, marks and relations); the base part, the texts
    // and the block records stay. A part that src lacks is absent afterwards; relation rows are
    // carried as the copy constructor carries them. Assigning a piece to itself changes nothing.
    CDrawPiece& operator=(const CDrawPiece& src);
    ~CDrawPiece() override;

    // ---- CDrawObj operations ----

    // The transforms go to the reference point and every part; the own point stays.
    void RotateAboutPointObj(const CDrawObj* pt, float angle) override;
    void Rotate(float cx, float cy, float angle) override;
    // Mirror about the line entity's points 0 and 1: false, nothing changed, when the line is not
    // valid. The outline keeps its sense (it is reversed), an inner line that TurnsWhenMirrored
    // and the axis of an unfolded piece are reversed as well (a button row on another inner line
    // keeps its measuring end), and the seam and corner relations are moved to the elements they
    // still lie between.
    bool MirrorAboutLineObj(const CDrawObj* line) override;
    void MirrorAboutPointObj(const CDrawObj* pt) override;
    // As MirrorAboutLineObj; false, nothing changed, when the two points are less than 1.0 apart.
    bool MirrorAboutLine(float x1, float y1, float x2, float y2) override;
    void MirrorAboutPoint(float cx, float cy) override;
    void OffsetByPointObj(const CDrawObj* pt) override;
    void Offset(float dx, float dy) override;
    // Scales every part about (cx, cy); the own point stays.
    void Scale(float cx, float cy, float sx, float sy) override;
    // Another piece with the same texts, flags, reference point, parts (each the same as the
    // other's) and relation rows (the same types between the same positions, the same extras).
    bool IsSameAs(const CDrawObj* other) const override;
    // Nothing changes; true.
    bool StretchAlongLine(const CDrawObj* line, float a, float b, float c) override;
    bool IsPieceEntity(int, int, int, int) const override; // true
    CDrawObj* HitTestPointObj(const CDrawObj* pt, float tol, int typeMask) override;
    // The piece when its reference point is hit, or (mask without the sign bit 0) an outline
    // element or inner entity is hit; the hit member itself when its type word shares a bit with
    // the mask; a dart record (mask 0x200) whose legs, or a pleat record (mask 0x400) whose mark
    // line, is hit; else null. A hit may move (*x, *y) onto the member hit.
    CDrawObj* HitTest(float* x, float* y, float tol, uint32_t typeMask) override;
    // The seam outline's bounds when it has as many elements as the outline, else the outline's;
    // the whole plane without an outline.
    CDrawRect GetBounds() const override;
    // Reads a piece record into this piece; nothing changes when it cannot be read.
    void Load(CFile* file) override;
    void Save(CFile* file, bool withType) override;

    // The outline's crossings with e (appended to out); false without an outline.
    virtual bool GetIntersections(const CDrawObj* e, CPointList* out, int mode) const;

    // Deletes the old grain line, keeps this one (the piece owns it) and puts the reference
    // point at its middle; true.
    bool SetGrainLine(CDrawGrainLine* grainLine);

    // ---- Parts and positions ----

    // Member i of the entity order; null for a position that is not one.
    CDrawObj* GetEntity(int i) const;
    // The count of one part (PiecePart; relation rows for 6); any other value: outline + seam +
    // inner. An absent part counts 0.
    int GetEntityCount(int part) const;
    // Child i of a part; null for a missing part or an index that is not a child.
    CDrawObj* GetOutlineElement(int i) const;
    CDrawObj* GetSeamElement(int i) const;
    CDrawObj* GetInnerEntity(int i) const;
    CDrawObj* GetFeatureRecord(int i) const;
    CDrawPoint* GetReferencePointEntity() { return &m_ptReference; }
    CDrawPoint GetReferencePoint() const { return m_ptReference; }
    void SetReferencePoint(float x, float y) { m_ptReference.SetXY(x, y); }
    // The mean of the outline elements' first points (a full circle: its centre); with exactly
    // two elements the centre of the piece's bounds. Nothing without outline elements.
    void CenterReferencePoint();
    // False when skip; else whether the outline encloses pt's point 0.
    bool IsInsideOutline(const CDrawPoint* pt, bool skip) const;
    bool IsOutlineElement(const CDrawObj* e) const;
    // Whether the seam allowance has a seam line for every outline element: it is then the
    // piece's cutting line. Otherwise a piece without seam lines is cut on its outline, and the
    // outline is shown, printed and plotted wherever the cutting line is; a cut piece with seam
    // lines along some edges only is cut on the one line that CuttingLine gives.
    bool HasWholeSeamAllowance() const;
    // The one closed cutting line of a cut piece that is cut neither on its outline nor on its
    // seam outline (a piece sewn on some edges only), to draw and plot in the place of its seam
    // lines; null for a pattern piece and for a piece cut on its seam outline or on its outline.
    // The cut piece answers it and keeps it (CDrawCutPiece::CuttingOutline).
    virtual CDrawComposite* CuttingLine() const { return nullptr; }
    // Says that the outline, the seam lines or their relations may have changed: what a cut piece
    // keeps of its cutting is checked again on its next request. The piece's own operations say
    // it; an edit of a member from outside them (a point of an element moved, a curve's tangent
    // turned) says it after.
    virtual void ShapeEdited() {}
    // The seam lines of a piece cut on its cutting line that lie beside no outline element and
    // name none (a file from elsewhere may hold them): not cut, so drawn and plotted beside the
    // cutting line. Empty for a pattern piece.
    virtual std::vector<CDrawObj*> UncutSeamLines() const { return {}; }
    // The seam line outline element e is cut on, which its notches are cut into: the one it names
    // (GetSeamLine); a cut piece's element that names none, the loose seam line beside it.
    virtual CDrawObj* SewnOn(const CDrawObj* e) const { return GetSeamLine(e); }
    // Whether e is an outline element or a member of an outline chain.
    bool OutlineHolds(const CDrawObj* e) const;
    bool IsInnerEntity(const CDrawObj* e) const;
    // Whether e is an inner line carrying a notch group, a wave pleat or a topstitch: marks that
    // stand on a fixed side of their line's direction, so that a mirror of the piece turns such a
    // line round (as it turns the outline) and the mirror twin of such a line runs the other way
    // than the plain mirror image of its source.
    bool TurnsWhenMirrored(const CDrawObj* e) const;
    // Whether the line e and its mirror twin run the other way than plain mirror images of each
    // other about the symmetry axis: always for an outline element; for an inner line when its
    // start and its point a quarter along lie nearer the images of its twin's end and of the
    // point three quarters along the twin than of its twin's start and quarter point. False
    // without a twin or an axis.
    bool TwinRunsBack(const CDrawObj* e) const;
    // An outline element, inner member, seam line or feature record (the marks are not looked at).
    bool ContainsEntity(const CDrawObj* e) const;
    // Whether the inner member e is a pleat line (of an open pleat's composite or a closed pleat's
    // fold).
    bool IsPleatLine(const CDrawObj* e) const;
    // The first outline element with role 7, else the first inner member with it; null.
    CDrawObj* GetSymmetryAxis() const;
    // Where e stands as a child of a chain outline element: true with both positions, or false
    // with both -1.
    bool FindInOutline(const CDrawObj* e, int* outlineIndex, int* childIndex) const;
    // Writes the entity-order positions into the members (see the file comment).
    void NumberParts() const;
    // Sets the member bit on every outline element, seam line, inner member and feature record.
    void MarkMembers();
    void MarkPartMembers() { MarkMembers(); }
    // A point of the dart: 0 the first opening point, 1 the tip, 2 the second opening point, 3 the
    // cap's peak; (0, 0) for any other code or a part the dart does not have.
    CDrawPoint GetDartPoint(const CDrawDart* dart, int which) const;
    // Texts and role-13 members to the end of the inner block, each group keeping its order.
    void SortInnerEntities();
    // The selected members for the document's collectors (see the relation Part of the piece
    // operations); out is made non-owning; answers the number added.
    int CollectSelected(CDrawBlock* out, uint32_t typeMask, uint32_t excludeMask);
    int CollectSelectedLines(CDrawComposite* out, uint32_t typeMask, uint32_t excludeMask);

    // ---- Adding members and relations ----

    // Takes e into the inner block with the role and the member bit: roles 9, 11 and 12 at the
    // end, others before the first member of those roles. Answers e's index in the block.
    int AddInnerEntity(CDrawObj* e, int role);
    // The same with a clone of e; -1 when e cannot be copied.
    int AddInnerEntityCopy(const CDrawObj* e, int role);
    // Appends a feature record with the role (no member bit); answers its index.
    int AddFeatureRecord(CDrawObj* record, int role);
    // Adds a row (a pair that already has one keeps its row; the record is then dropped);
    // answers the row index, -1 when a and b are the same entity.
    int AddEntityRelation(CDrawObj* a, CDrawObj* b, int code, std::unique_ptr<CRelationInfo> info = nullptr);
    // The first row at or after start that names e with the code; -1.
    int FindRelation(const CDrawObj* e, int code, int start = 0) const;
    // The other end of the first row naming e with the code; null.
    CDrawObj* GetRelationPartner(const CDrawObj* e, int code) const;
    CDrawObj* GetDartEdgePartner(const CDrawObj* e) const { return GetRelationPartner(e, PRT_DART_EDGE); }
    CDrawObj* GetDartCapPartner(const CDrawObj* e) const { return GetRelationPartner(e, PRT_DART_CAP); }
    CDrawObj* GetDartSidePartner(const CDrawObj* e) const { return GetRelationPartner(e, PRT_DART_SIDE); }
    CDrawObj* GetSeamLine(const CDrawObj* e) const { return GetRelationPartner(e, PRT_SEAM_LINE); }
    CDrawObj* GetPleatPartner6(const CDrawObj* e) const { return GetRelationPartner(e, PRT_PLEAT_SIDE1); }
    CDrawObj* GetPleatPartner7(const CDrawObj* e) const { return GetRelationPartner(e, PRT_PLEAT_SIDE2); }
    CDrawObj* GetPleatPartner8(const CDrawObj* e) const { return GetRelationPartner(e, PRT_PLEAT_ONE_EDGE); }
    CDrawObj* GetPleatPartner9(const CDrawObj* e) const { return GetRelationPartner(e, PRT_PLEAT_FOLD); }
    CDrawObj* GetPleatPartner10(const CDrawObj* e) const { return GetRelationPartner(e, PRT_PLEAT_LINES); }
    CDrawObj* GetPleatPartner13(const CDrawObj* e) const { return GetRelationPartner(e, PRT_PLEAT_MARK); }
    CDrawObj* GetMirrorTwin(const CDrawObj* e) const { return GetRelationPartner(e, PRT_MIRROR_TWIN); }

    // ---- Replacing and removing members (DrawPieceReplace.cpp) ----

    // Takes e out of every part and every relation row (rows of marks that measure it take their
    // marks with them); deletes it when deleteIt. True when e was a member or the grain line.
    bool RemoveEntity(CDrawObj* e, bool deleteIt);
    // Puts nw in every place of old in the parts and the relation rows; old is not deleted.
    void ReplaceEntity(CDrawObj* old, CDrawObj* nw, bool keepDarts);
    // Takes the given outline elements out (deleted when deleteOld) and puts nw where the last
    // of them stood; true.
    bool ReplaceOutlineElements(const CDrawComposite* olds, CDrawObj* nw, bool deleteOld);
    // Moves the relations of the chain members of oldChain to the matching members of newChain.
    void ReplaceChainMembers(const CDrawPoly* oldChain, const CDrawPoly* newChain);
    void ReplaceSplitChainMembers(const CDrawPoly* oldChain, const CDrawPoly* newChain, CPointList splitPoints,
                                  const int* added);
    void ReplaceShrunkChainMembers(const CDrawPoly* oldChain, const CDrawPoly* newChain, const int* removed, int count);

    // ---- Darts: geometry (DrawPieceDartGeometry.cpp), ratio split (DrawPieceDartSplit.cpp),
    //      equal-division move (DrawPieceDartMove.cpp) ----

    // Opens a dart of width w on outline element e at the end of legLine (apex to e); see the
    // source. The caller keeps e and legLine; null, the piece unchanged, on failure.
    CDrawPoly* BuildEdgeDart(CDrawObj* e, float w, const CDrawObj* legLine, CDrawPoly** legs, int* first, int* last,
                             CDrawDart* dart);
    // Moves chain-member relations from oldChain to newChain after members were split (kind 0: in
    // two, 1: in three); darts and pleats on a split member go.
    void RemapChainRelations(const CDrawPoly* oldChain, const CDrawPoly* newChain, const int* splitIndices,
                             const int* splitKinds, int count);
    void RemapChainRelationsAfterSplit(const CDrawPoly* oldChain, const CDrawPoly* newChain, int splitIndex,
                                       bool twoSplits);
    // Inner lines ending on e keep their place on it while end `end` moves to (x, y), or e is
    // replaced, or e turns; cut at a dart's legs; re-attached to them at recorded distances.
    void MoveLinesWithElementEnd(CDrawObj* e, int end, float x, float y);
    void MoveLineWithElementEnd(CDrawObj* e, CDrawObj* line, float x, float y, int end);
    void MoveLinesToNewElement(CDrawObj* oldElement, CDrawObj* newElement);
    void MoveLineToNewElement(CDrawObj* oldElement, CDrawObj* newElement, CDrawObj* line);
    void RotateLineEndsOn(CDrawObj* e, CDrawPoint pivot, float angle);
    void RotateLineEndOn(CDrawObj* e, CDrawObj* line, CDrawPoint pivot, float angle);
    void CutLinesAtDart(CDrawPoly* legs);
    void CutLineAtDart(CDrawObj* line, CDrawPoly* legs);
    void ReattachCrossingLines(CDrawPoly* legs, int count, const DartCrossingRecord* records);
    void ReattachCrossingLine(CDrawObj* line, CDrawPoly* legs, float distance);
    // Moves the share `angle` of the dart's opening to where moveLine leaves the outline, turning
    // the outline in between about centre; `remaining` of the dart's angle stays in the old dart.
    bool SplitDartAtLine(CDrawDart* dart, const CDrawPoint* centre, const CDrawObj* moveLine, float angle,
                         float remaining);
    void RotateInnerLinesInSector(const CDrawPoint* centre, float angle, const CDrawObj* endLine,
                                  const CDrawComposite* legs);
    // Closes the dart and opens its angle again in equal shares at the move lines' crossings
    // with the outline. False, the piece and the move lines unchanged, when it cannot be done.
    bool MoveDartEqualParts(CDrawDart* dart, CDrawComposite* moveLines);

    // ---- Darts on a piece (DrawPieceDarts.cpp); no post-edit pass is run here ----

    // Opens a dart of width w (its chord on e) on outline element e where dartLine meets it once,
    // its apex at the end of dartLine inside the outline; then cuts the inner lines across it.
    // dartLine leaves the piece and is deleted when it is a member (a free line stays the
    // caller's). The new record, or null with the piece unchanged.
    CDrawDart* MakeEdgeDart(CDrawObj* e, CDrawObj* dartLine, float w);
    // Turns an open dart, and every other dart of its edge, into plain outline lines (the wedge
    // stays in the outline); the edge's notches become point marks and what else was tied to the
    // edge goes. Asks first when the seam allowance (deleted then) or notches would go. False, the
    // piece unchanged: a capped dart, a dart without its edge or legs in it, or not answered OK.
    bool DissolveDart(CDrawDart* dart);
    // Puts a cap on the dart (or builds it again), pressed to the outline point nearer the click
    // (the second on a tie); Ex hands the option word to the record's cap builder. The cap, or
    // null with the piece unchanged.
    CDrawObj* MakeDartCap(CDrawDart* dart, const CDrawPoint* click);
    CDrawObj* MakeDartCapEx(CDrawDart* dart, const CDrawPoint* click, int option);
    // Puts a copy of the legs back in the cap's place; nothing for a dart without a cap.
    void RemoveDartCap(CDrawDart* dart);
    // Closes dart `closes` by turning the outline from it forwards to dart `stays` about the pivot,
    // which opens `stays` by the same angle; its legs are evened. False, the piece unchanged, when
    // either is not an open dart with a member on each side, or both are the same.
    bool MergeDarts(CDrawDart* stays, CDrawDart* closes, CDrawPoint pivot);
    // Moves the shares ratios[i] of the dart's angle about the centre to the move lines, in order
    // (the lines leave the piece and stay the caller's). Runs on a copy that takes the piece's
    // place only when every move succeeded: false, the piece unchanged, on any failure or when a
    // ratio is not positive, a line before the last would use the dart up or they sum above 1.
    // On success the piece's parts are new objects (the record passed in is gone).
    bool SplitDartByRatio(CDrawDart* dart, const CDrawPoint* centre, CDrawComposite* moveLines, const float* ratios);
    // The dart's punch-hole mark (taken into the inner block; an older one is deleted); false
    // without a relation table or for a null or foreign record or a null hole.
    bool SetDartPunchHole(CDrawDart* dart, CDrawObj* hole);
    bool RemoveDartPunchHole(CDrawDart* dart);
    // Deletes what is tied to e: its marks and seam line, the darts and pleats of its chain with
    // their legs, caps and holes; another line of the piece only loses its row. Rows without a
    // partner (seam corners) and e itself stay.
    void DeleteRelatedEntities(CDrawObj* e);
    // Deletes every seam line, the corner ticks and corner rows, and lays the notches on the net
    // outline; false when the piece has no seam allowance.
    bool DeleteSeamAllowance();

    // ---- Pleats: making (DrawPiecePleatBuild.cpp), closing, opening and deleting
    //      (DrawPiecePleats.cpp) ----

    // Makes one pleat on each child of lines, from the last child to the first (the amounts
    // exchanged for a child whose m_nTag is set); lines on which none can be made are skipped.
    // True.
    bool MakePleatsOnLines(CDrawComposite* lines, float upper, float lower, int flags, CDrawPoint* sidePoint);
    // Makes an open pleat on line (an inner line of the piece or a line of the drawing) and answers
    // its new record, now a member. flags: PleatFlags (kind and count needed); the fold side is set
    // when useSide and sidePoint lies on side -1 of the line. On success the line is consumed (an
    // inner line leaves the piece and is deleted, another line is deleted); null, with the piece
    // and the line unchanged, when no pleat can be made (see the source).
    CDrawPleat* MakePleats(CDrawObj* line, float upper, float lower, int flags, CDrawPoint* sidePoint, bool useSide);
    // Folds an open pleat away (null: every open pleat of the piece): the outline as before the
    // pleat was opened, one fold line and a new mark line. True when a pleat was closed; false,
    // the piece unchanged, for a closed pleat or one whose parts are missing.
    bool ClosePleat(CDrawPleat* pleat);
    // Makes a closed pleat again on its fold line (null: every closed pleat) and answers the new
    // record, which replaces the old one; null, the piece unchanged, when it cannot be made.
    CDrawPleat* OpenPleat(CDrawPleat* pleat);
    // Closes the pleat and forgets it: the fold line stays as a plain inner line. False for null.
    bool DeletePleat(CDrawPleat* pleat);
    // Lays the mark line of every closed pleat again across its fold line as closing lays it
    // (through the fold line's middle, 40 either side, at 45 degrees to it), after the fold line
    // was moved with the outline (grading moves it and leaves the mark). The mark keeps its place
    // among the members and its relations. True when a mark moved.
    bool RefitClosedPleatMarks();

    // ---- Building (DrawPieceBuild.cpp) ----

    // Rebuilds the piece from copies of the picked entities: the loop their line-like entities
    // close becomes the outline, what lies inside becomes inner entities. False, the piece left
    // with an empty outline and no other part, when no loop closes.
    bool BuildFromEntities(const CDrawBlock* picked);

    // ---- Drawing, plotting and thumbnails (DrawPieceDraw.cpp) ----

    // Draws the whole piece into dc in MM_LOMETRIC, each part by its own Draw: the outline (and
    // the seam outline), the inner entities (mark regions first, hidden ones left out), the
    // outline again on top, the grain line with the label lines, the marks. fit: stretched into
    // rect; else the outline fitted into it keeping its proportions. flags: PieceDrawFlags. The
    // texts are not used. The device context is left as it was. Answers the x scale used, -1
    // when the piece has no outline.
    float DrawPiece(const float* rect, CDC* dc, unsigned flags, bool fit, std::string text1 = {},
                    std::string text2 = {}, const PieceDisplayOptions& options = {});
    // The same without the grain line's label.
    float DrawPieceThumbnail(const float* rect, CDC* dc, unsigned flags, bool fit, std::string text1 = {},
                             std::string text2 = {}, const PieceDisplayOptions& options = {});
    // The same picture through the parts' Plot into the buffer: the outline once, the inner
    // entities in block order. Without a device context the rectangle is taken as it is given.
    float PlotPiece(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc, unsigned flags,
                    bool fit, std::string text1 = {}, std::string text2 = {}, const PieceDisplayOptions& options = {});
    // The thumbnail of size pixels as a packed DIB at the screen's depth (32 bits, no colour
    // table): the button face colour with the piece fitted into (2, 2, width - 6, height - 6).
    // Frees the old *dib first; false, *dib null, when no bitmap could be made.
    bool MakePieceBitmap(std::unique_ptr<PackedDib>* dib, const CSize* size);
    // The grain line's two label lines as the options show them (see DrawPieceDraw.cpp), from
    // LabelText.
    void GetLabelLines(const PieceDisplayOptions& options, std::string* first, std::string* second) const;
    // The grain line's label: the text it holds (a cut piece's "style-name*count\nsize-material");
    // a piece whose grain line holds none, a pattern piece not yet made into a cut piece, is
    // labelled with its own name, then a line feed, then its size and material joined by "-".
    // Empty without a grain line.
    std::string LabelText() const;

    // ---- Outline with corners, mark regions (DrawPieceCorners.cpp) ----

    // A copy of the outline with every round and bevel corner mark spliced in where it cuts the
    // sharp corner; the caller owns it. Null without a marks block, without such marks, or when
    // a corner mark has no relation to the element ending at its corner.
    CDrawFill* MakeOutlineWithCorners() const;
    // Puts the mark regions of the inner block first, each group keeping its order.
    void OrderRegionsForDrawing();
    // Lets every following mark region of the inner block find its boundary again among the
    // outline elements and inner lines that carry its link id (all members of outline chains).
    void RebuildMarkRegions();

    // ---- Seam allowance (DrawPieceSeam.cpp) ----

    // A seam-line record: tag PRT_SEAM_LINE, the kind, the widths at the start and the end.
    static std::unique_ptr<CRelationInfo> NewSeamLineRecord(uint32_t kind, float startWidth, float endWidth);
    // Makes every seam line afresh from its element and record (and the axis's zero-width line of
    // a folded piece). A seam line that cannot be built keeps its old shape; the others go on.
    void RebuildSeamAllowance();

    // ---- Seam corner shapes (DrawPieceSeamCorner.cpp) ----

    // Each shapes the seam lines of the corner element e and the next element n where they meet;
    // true when the corner was shaped.
    bool MakeExtendedCorner(CDrawObj* e, CDrawObj* n, bool noTicks);
    bool MakeReversedCorner(CDrawObj* e, CDrawObj* n, int side, bool noTicks);
    bool MakeAngleCorner(CDrawObj* e, CDrawObj* n, int side, float angle, bool noTicks);
    bool MakeRoundCorner(CDrawObj* e, CDrawObj* n, float radius, bool unused);
    bool MakeBevelCorner(CDrawObj* e, CDrawObj* n, float cutE, float cutN, bool unused);

    // ---- Seam corners (DrawPieceCornerPass.cpp) ----

    // A seam-corner record: tag PRT_SEAM_CORNER, the kind, the side (1: the picked element ends at
    // the corner), value A (radius, first bevel cut) and value B (angle, second bevel cut).
    static std::unique_ptr<CRelationInfo> NewSeamCornerRecord(int kind, int side, float valueA, float valueB);
    // Shapes every stored seam corner again (the symmetry axis's corners extended), then, when
    // every corner has one, puts the corner rows in outline order and cuts each seam line back
    // where it crosses the next one. noTicks: no guide ticks.
    void RebuildSeamCorners(bool noTicks);
    // Removes e's seam-corner row.
    void RemoveSeamCorner(const CDrawObj* e);

    // ---- Marks (DrawPieceMarks.cpp) ----

    // Takes a mark whose links to its line(s) are already set into the marks block (the piece
    // owns it from then on), relates it to its line(s) and deletes the older mark of the same kind
    // on them; on a piece shown unfolded a mirrored twin is laid on the line's twin as well. A
    // mark of no annotation class, or one that names no line, is only appended. False, nothing
    // taken (the caller keeps the mark): a null mark or a dimension whose kind is not 0 to 3.
    bool AddMark(CDrawObj* mark);
    // Sets every mark's links to its lines again from the relations, from the last mark to the
    // first; rebuild: also lays their geometry again (a mark left without a line keeps its
    // geometry).
    void RefitMarks(bool rebuild);
    // Removes and deletes every mark related to e as its notch group, button row, wave pleat,
    // angle dimension, topstitch or dimension; true when there was one.
    bool DeleteMarksOn(CDrawObj* e);
    // The grain line when it is hit at (x, y) within tol, else the first direction line of the
    // marks block hit there, else null.
    CDrawObj* FindGrainOrDirectionLineAt(float x, float y, float tol) const;
    // Takes the absolute direction of every notch of the group that has a relative one again from
    // the line (DrawPieceNotches.cpp): the line's direction where the notch lies, its darts and
    // pleats counted as closed, plus the relative angle; 0 where no single point is found.
    // Nothing unless the group is its line's notch group.
    void UpdateNotchAngles(CDrawNotches* notch);

    // ---- Setting seam widths, seam corners and seam steps (DrawPieceSeamSetters.cpp,
    //      DrawPieceSeamSteps.cpp) ----

    // Entry i sets the start width (atEnd[i] == 0) or the end width of elements[i], an outline
    // element (other entries are passed over), to widths[i]; the widths are then carried forward
    // along the outline from the first entry's element (see the source). Every element but the
    // symmetry axis with both widths known gets a new plain seam line (on a piece shown unfolded
    // its mirror twin too, the widths exchanged); then the notch groups of the outline are cut
    // into their seam lines again and the three post-edit passes run.
    void SetSeamAllowance(CDrawObj* const* elements, const int* atEnd, const float* widths, int count);
    // The largest round-corner radius: beyond it the construction rays no longer reach.
    static constexpr float kMaxCornerRadius = 10000.0f;
    // Stores a seam corner of the kind at the picked outline element's end (side != 0) or start
    // (the corner of the element before it), and on a piece shown unfolded the same corner with
    // the other side (a bevel's cuts exchanged) at the mirror twin's corner; then the three
    // passes. Angle in radians; radius
    // for a round corner, cut1 and cut2 for a bevel. Nothing without a relation table, for an
    // element that is not an outline element, or at the symmetry axis; nothing either for a
    // round corner whose radius is not above 0 (or beyond kMaxCornerRadius, or not a number),
    // or a bevel whose cuts are not above 0 or longer than the corner's element (cut1) or the
    // next one (cut2).
    void SetSeamCorner(CDrawObj* element, int kind, int side, int unused, float angle, float radius, float cut1,
                       float cut2);
    // Stores extended corners at the corners of the picks (sides as SetSeamCorner), and at their
    // mirror twins' corners on a piece shown unfolded; a corner at the symmetry axis loses its row
    // and gets none. The three passes run when at least one corner was stored.
    void SetExtendedCorners(CDrawObj* const* elements, const int* sides, int count);
    // Gives outline element e a new seam line with the record in place of its old one: a copy of
    // e, shaped by the next seam-allowance pass (mirrored bit copied, in the seam outline).
    void PutNewSeamLine(CDrawObj* e, std::unique_ptr<CRelationInfo> record);
    // Records a seam step on outline element e: firstWidth from the measuring end to the step
    // point, restWidth beyond it; a negative distance is measured from e's end. stepType: 0
    // square, 1 vertical, 2 horizontal, 3 at `angle` degrees to the x axis. A notch of e's group
    // at the step point is taken out; then the three passes. False, nothing changed, for the
    // symmetry axis or an element that is not an outline element, and (with a message) for a
    // step point not strictly inside e. The mirror twin is the caller's.
    bool AddSeamStep(CDrawObj* element, float firstWidth, float restWidth, float distance, int stepType, float angle,
                     int fromEnd);
    // e's length without its dart and pleat members (a chain), else its whole length.
    float GetMeasuredLength(const CDrawObj* e) const;
    // Puts new cap ticks on the seam line of each listed element for every capped dart it carries
    // (the old ones removed first); a dart whose two ticks cannot both be made gets none.
    void BuildDartCapsOnSeam(CDrawObj* const* elements, int count);

    // ---- Symmetric unfold, fold and cancelling the symmetry (DrawPieceSymmetry.cpp) ----

    // The seam width the former axis gets when the symmetry of a folded piece is cancelled.
    static constexpr float kCancelledAxisSeamWidth = 10.0f;
    // Opens the half about its axis (the role-7 member, else the argument, an outline element):
    // every outline element, inner entity, dart, pleat, seam line, seam corner and mark gets its
    // mirror image (DOT_MIRRORED, a mirror-twin row to its source), the axis moves into the inner
    // block, and flag bits 0 and 1 are set. Runs no post-edit pass. Answers this piece; null,
    // nothing changed, without an axis, for a piece already unfolded, an axis that is no outline
    // element, or one that fails its checks (see the source).
    CDrawPiece* UnfoldSymmetric(CDrawObj* axis);
    // Takes the mirror images away again, puts the axis back into the outline, cuts lines and
    // pleats joined across the axis back to their half and rebuilds the seam allowance and
    // corners; flag bit 0 cleared. False, nothing changed, without an axis or when the piece is
    // not unfolded.
    bool FoldSymmetric(CDrawObj* axis);
    // Ends the symmetry of a folded or unfolded piece through the two below; false without an
    // axis or when the piece is neither.
    bool CancelSymmetry(CDrawObj* axis);
    // A folded piece keeps its half; the axis becomes an ordinary outline element with seam
    // width kCancelledAxisSeamWidth and extended corners at both ends. False, nothing changed,
    // without an axis or when the piece is not folded.
    bool CancelFoldedSymmetry(CDrawObj* axis);
    // An unfolded piece keeps both halves as ordinary members (mirror-twin rows kept, no pass
    // runs). False, nothing changed, without an axis or when the piece is not unfolded.
    bool CancelUnfoldedSymmetry(CDrawObj* axis);

    // ---- Spreading along cut lines (DrawPieceSpread.cpp) ----

    // The answers of the spread tools: each answer one typed number (its flag set, B unused), two
    // typed numbers, or a picked point (picked: bit 0 of the value truncated; A, B its x and y).
    struct MoveStretchValues {
        float fFirstPicked = 0.0f;
        float fFirstA = 0.0f;
        float fFirstB = 0.0f;
        float fSecondPicked = 0.0f;
        float fSecondA = 0.0f;
        float fSecondB = 0.0f;
        bool bFirstSingle = false;  // the first answer was one typed number
        bool bSecondSingle = false; // the second answer was one typed number
    };
    // Copies the lines into the inner block, spreads the piece along each in the mode the input
    // selects (two single numbers: openings at each cut's first and second end; typed pairs:
    // offsets of the ends, a single number counting as (number, 0); two picked points: both ends
    // moved by the vector between them; one picked, one typed: nothing), then runs the seam,
    // seam-corner and mark passes. ref: a point on the side that stays. Answers the number of
    // cuts spread; a cut that cannot be spread stays as an inner line, and its index in lines is
    // added to notSpread when given.
    int MoveStretchLines(const CDrawComposite* lines, const MoveStretchValues& values, CDrawPoint ref,
                         std::vector<int>* notSpread = nullptr);
    // The same along inner members of the piece (null members skipped); the batch's slots follow
    // their members when these are replaced and are cleared for the cuts spread.
    int MoveStretchInnerLines(CDrawComposite* lines, const MoveStretchValues& values, CDrawPoint ref);
    // One spread along the inner member cut, by the widths of the openings at its first and second
    // end (CSpreadOpening::OpenByWidths) or by the offsets of the ends (OpenByOffsets). The cut is
    // replaced by its two edges as inner lines. False, the piece unchanged, when the cut does not
    // cross the outline at exactly two points, its ends lie on no element, or the opening cannot
    // be made. batch: the caller's batch of cuts, kept naming this piece's members (may be null).
    bool SpreadByOpenings(CDrawObj* cut, float a, float b, const CDrawPoint* ref, CDrawComposite* batch);
    bool SpreadByOffsets(CDrawObj* cut, float dxA, float dyA, float dxB, float dyB, const CDrawPoint* ref,
                         CDrawComposite* batch);

    // ---- Splitting a piece (DrawPieceSplit.cpp) ----

    // Cuts the piece along the cutter (a chain of lines, only read) into new pieces appended to out
    // (the caller's), in the order the outline split gives: each named after this piece with "-1",
    // "-2", …, with a vertical grain line through its reference point when this piece has a grain
    // line, its seam allowance carried edge by edge, and the inner members, dart records and marks
    // that lie on it. This piece is not changed (its members are renumbered). False, out
    // unchanged, when the cutter does not divide the outline.
    bool SplitPiece(const CDrawComposite* cutter, CDrawBlock* out);
    // The seam widths, steps and corners of this piece on the new piece's outline elements: an
    // element kept whole takes its old record, a piece of an old element its width (and the step
    // lying on it, measured again), a new edge along the cut the width 10.0.
    void CarrySeamToSplitPiece(CDrawPiece* piece) const;
    // The marks of this piece on the new piece: the marks of lines kept whole are copied; button
    // rows and notch groups of a cut line keep the buttons and notches on the piece, topstitches
    // are stitched again along it, dimensions and wave pleats whose stretch lies on it are laid
    // again there; angle dimensions whose two lines arrive whole; direction lines inside it.
    void CarryMarksToSplitPiece(CDrawPiece* piece) const;

    // ---- Merging two pieces (DrawPieceMerge.cpp) ----

    // Builds this (empty) piece from the staying and the moving piece joined along their picked
    // edges (each composite lists outline elements of its piece in picking order; the first one's
    // tag is 0 when the edge runs forward from its first point): the moving piece is carried so
    // that its edge's anchor and chord lie on the staying one's, the two outlines without the
    // edges become one closed outline, and inner members (the staying edge among them), uncapped
    // darts found again by their legs, seam widths, steps and corners and marks come over; name,
    // texts and grain line from the staying piece. The two pieces are not changed (their members
    // are renumbered). False, this piece untouched, when the chords differ by more than 1.0 or the
    // outlines do not join into one closed outline.
    bool MergePiece(const CDrawComposite* stayingEdges, const CDrawPiece* staying, const CDrawComposite* movingEdges,
                    const CDrawPiece* moving);
    // The seam widths, steps and corners of the two pieces on the elements of this piece that are
    // the same as theirs (moving: as carried onto this piece).
    void CarrySeamToMergedPiece(const CDrawPiece* staying, const CDrawPiece* moving);
    // Their direction lines, and the marks of their lines that are the same as this piece's.
    void CarryMarksToMergedPiece(const CDrawPiece* staying, const CDrawPiece* moving);

    std::string m_strName;     // GB bytes
    std::string m_strMaterial; // GB bytes
    std::string m_strSize;     // GB bytes
    uint32_t m_dwFlags = 0;    // 0x1 symmetric shown unfolded, 0x2 symmetric piece
    CDrawFill* m_pOutline = nullptr;
    CDrawBlock* m_pInner = nullptr;
    CDrawBlock* m_pFeatures = nullptr;
    CEntityRelationTable* m_pRelations = nullptr;
    CDrawComposite* m_pSeamOutline = nullptr;
    CDrawGrainLine* m_pGrainLine = nullptr;
    CDrawPoint m_ptReference;
    CDrawBlock* m_pMarks = nullptr;
    uint8_t m_bReplaceAccepted = 1;
    std::vector<PieceBlockRecord> m_blockRecords;
    std::vector<int32_t> m_looseTags;
    uint8_t m_bBlocksGrouped = 1;
    // Relation rows and feature entries of the last record read that named no member (or named
    // one of the wrong kind) and were left out; run-time only.
    int m_nDroppedOnLoad = 0;
    // The drawing view's pixels of the members on the screen (not part of the piece).
    mutable CScreenPicture m_screen;

protected:
    // Called once a pleat was closed or opened and the passes after the edit have run: the
    // outline has a new shape. A cut piece takes its bounds and extents again here.
    virtual void OutlineReshaped() {}
    // Says ShapeEdited when it goes out of scope: every operation that may change the outline, the
    // seam lines or their relations holds one from its start.
    struct ShapeEditScope {
        CDrawPiece& piece;
        ~ShapeEditScope() { piece.ShapeEdited(); }
    };

private:
    struct LoadTag {};
    // Reads the record after the base part; *hadTexts tells whether the marker announced texts.
    CDrawPiece(CFile* file, LoadTag, bool* hadTexts);
    void ReadRecord(CFile* file, bool* hadTexts);
    // DrawPiece, DrawPieceThumbnail and PlotPiece.
    float OutputPiece(bool plot, CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc,
                      unsigned flags, bool fit, const PieceDisplayOptions& options, bool withLabel);

    // Removes every row naming e (and, for a chain, its chain members); a mark that measures e
    // goes with its row unless e is a mark itself.
    void DropRelationsOf(const CDrawObj* e, bool isMark);
    // A chain member that leaves the piece with its chain: its rows and feature entries go.
    void DropChainMember(const CDrawObj* e);
    // The chain-member moves: e's rows and entries to nw, or, without nw, e dropped.
    void MoveChainMember(CDrawObj* e, CDrawObj* nw);

    // Empties the feature block's slots of members that belong to the outline, then deletes it.
    void DeleteFeatures();
    // Deletes every part; all become absent.
    void DeleteParts();
    // Calls fn on every present part, the reference point first; the feature block's members one
    // by one, those the outline holds left out.
    template <typename Fn> void ForEachPart(Fn fn);
    // The shared steps of the two mirrors about a line; mirror mirrors one entity.
    template <typename Mirror> void MirrorParts(Mirror mirror, bool flipAlways);
    // The seam line built from element e and its seam-step record; null when it cannot be built.
    CDrawObj* BuildSeamStep(const CDrawObj* e, const CRelationInfo& record) const;
    // Puts nw in the place of the seam line old (old's mirrored bit set on nw; its hidden bit too,
    // set or cleared, when carryHidden) and deletes old.
    void PlaceSeamLine(CDrawObj* old, CDrawObj* nw, bool carryHidden);
    // Deletes the corner marks, then shapes the corner of every seam-corner row; *corners: the
    // number of such rows.
    void ShapeStoredCorners(bool noTicks, int* corners);
    // Adds a corner mark (guide tick, round or bevel mark) to the marks block.
    void AddCornerMark(CDrawObj* mark);
};
