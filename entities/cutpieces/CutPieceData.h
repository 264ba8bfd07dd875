// CCutPieceData: what a cut piece holds beyond its pattern piece, and everything it does with it.
//
// A cut piece (CDrawCutPiece) is a pattern piece made ready for cutting and for the other
// programs: it extends the pattern piece with this part. Here are its fields (the information
// block, the bounding rectangle, the matching points and the cached integer outline with its
// polygon region), its part of the entity record, the area, and the region, hit test, move,
// rotation and fit operations. What these need of the pattern piece itself (its bounds, moving
// and rotating its parts, the points of its cutting outline) it asks through the four
// operations at the end, which the cut piece answers from its pattern piece.
//
// Region frame: a model point (x, y) in millimetres stands for the integer point
// (trunc(10 (x - ox)), trunc(10 (y - oy))), tenths of a millimetre from the frame corner (ox, oy).
// The frame is the rectangle the outline was made in: the piece's bounds as they stood then,
// widened by half the spacing on each side. With a spacing the outline is the cutting outline grown
// outward by half the spacing along x and half along y at every edge (GrowOutlineByBox), so it
// fills that rectangle and two copies' outlines keep the spacing apart everywhere. The region is
// the cells whose centres the outline encloses and the cells its parts of no area pass through
// (GetRegionStairs), so a spike of no width keeps its cells and its spacing along it. Moving the
// piece moves the frame, the bounds and the piece alike, so the outline and the region stay valid;
// a rotation drops both.
//
// Cache states: no outline and no region after construction, copy, load and rotation; outline
// and region after MakeRegion with a region asked for; outline alone after DeleteRegion or a hit
// test that misses.
#pragma once

#include "DC.h"
#include "Gdi.h"
#include "base/FloatPoint.h"
#include "base/PageLimits.h"
#include "cutpieces/CutPieceInfo.h"
#include "lines/DrawComposite.h"
#include "lines/DrawRect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDrawComposite;
class CEntityRelationTable;
class CFile;
class CPointList;
class CRgn;

class CCutPieceData {
public:
    // The relation type that names an outline element's seam line.
    static constexpr int kSeamLineRelation = 4;
    // Matching points a record may hold at most: far more than any piece carries, few enough
    // that a damaged count cannot ask for gigabytes.
    static constexpr uint32_t kMaxMatchPoints = 1u << 20;

    // An all-zero information block, bounds at their default, no matching points, no outline.
    CCutPieceData();
    // The information block, the bounds and the matching points; no outline and no region; the
    // flip rule applied.
    CCutPieceData(const CCutPieceData& src);
    CCutPieceData& operator=(const CCutPieceData&) = delete;
    virtual ~CCutPieceData();

    // The marker program's links of a matching point beside its id (its first and third int;
    // the second is the id).
    struct MatchLinks {
        int32_t first = 0;
        int32_t third = 0;
        friend bool operator==(const MatchLinks&, const MatchLinks&) = default;
    };
    // A main matching point (主对格点) of the marker program: its position relative to the
    // bounds' minimum corner and its three ints.
    struct MainMatchPoint {
        FloatPoint position;
        int32_t first = 0;
        int32_t second = 0;
        int32_t third = 0;
        friend bool operator==(const MainMatchPoint& a, const MainMatchPoint& b)
        {
            return a.position.x == b.position.x && a.position.y == b.position.y && a.first == b.first &&
                   a.second == b.second && a.third == b.third;
        }
    };

    // The block of a cut piece just made from a pattern piece whose bounds are given: every byte
    // 0 but the extents, the three texts (at most 19 bytes each), main piece, slave count and id
    // -1, plaid reference (-1, -1), flip permission 1 and the symmetric flag.
    void InitFromPiece(const CDrawRect& bounds, const std::string& material, const std::string& name,
                       const std::string& sizeName, bool symmetric);

    // ---- Record: the cut piece's part after its pattern piece ----

    // Writes the information block (its texts terminated first, in this object too), the bounds
    // as a base record without type word, the matching point count N, the N ids and the N
    // positions. The caller sets the bounds from the piece just before.
    void SaveOwnPart(CFile* file);
    // That part as read from a record, before a cut piece takes it over.
    struct OwnPart {
        CutPieceInfo info;
        CDrawRect bounds;
        std::vector<int32_t> ids;
        CFloatPointArray points{10};
    };
    // Reads the part. N is checked against the bytes left and a limit before anything is
    // allocated, and the bounds must hold their two corners. Throws CFileException.
    static OwnPart ReadOwnPart(CFile* file);
    // Takes over the block, bounds and matching points of a part just read, drops the region
    // and the outline, applies the flip rule and terminates the three texts, so that no text of
    // a record read in holds more than 19 bytes. The marker links of the matching points start
    // at 0 and the main matching points are dropped: the marker data that follows in a lay file
    // brings them.
    void TakeOwnPart(OwnPart&& loaded);

    // ---- The marker program's data of a piece (after its record in lay and mark files) ----

    // The marker value, n, the first ints and the third ints of the n matching points, m, the
    // second, third and first ints of the m main matching points and their m positions (relative
    // to the bounds' corner).
    void SaveMarkerData(CFile* file) const;
    // Reads that data. Refused (CFileException, nothing changed) when n is not this piece's
    // matching point count, or when a count is negative or asks for more than the bytes left.
    void LoadMarkerData(CFile* file);

    // ---- Area and stored data ----

    // The area (square centimetres) of the integer outline into the block; unchanged when there
    // is no outline.
    void ComputeArea();
    // The X and Y extents in the block from the record's bounds.
    void UpdateExtents();
    // The extents from the bounds, except that each extent the block holds now is kept when it is
    // finite, not negative and the bounds' own within the rounding that moves leave: the larger
    // of 0.01 mm and 64 float steps of the bounds' corners. So a piece read back keeps the
    // extents it was saved with, while a stale or damaged one gives way to the bounds'.
    void UpdateExtentsKeepingClose();
    int GetMatchPointCount() const { return static_cast<int>(m_matchIds.size()); }
    // Matching point i: in the marker program its position in model coordinates, its id and its
    // first and third ints. Elsewhere, and for an index out of range, every output gets its
    // no-result value (-1.0 for the position, -1 for the ints).
    void GetMatchPoint(int i, float* x, float* y, int* id, int* first = nullptr, int* third = nullptr) const;
    // The main matching points: kept by the marker program only, none elsewhere.
    int GetMainMatchPointCount() const;
    // Main matching point i in model coordinates with its three ints; out of range, or outside
    // the marker program: (-1.0, -1.0) and -1 for each int.
    void GetMainMatchPoint(int i, float* x, float* y, int* second, int* first = nullptr, int* third = nullptr) const;
    // Removes every matching and main matching point.
    void ClearMatchPoints();
    // Adds a matching point at (x, y) in model coordinates (kept relative to the bounds' corner)
    // with its three ints, the second being its id.
    void AddMatchPoint(float x, float y, int first, int id, int third);
    void AddMainMatchPoint(float x, float y, int first, int second, int third);
    // The spacing in X and Y (millimetres, 0 or more): the bounds are widened by it afresh, the
    // positions kept relative to their corner stay where they are in the model, and the outline
    // and the region are dropped.
    void SetSpacing(int32_t sx, int32_t sy);
    // The main piece index into *index; the plaid reference in model coordinates into
    // *position, or (-1, -1) when there is no main piece.
    void GetPlaidReference(FloatPoint* position, int* index) const;
    // The corner the matching points, the main matching points and the plaid reference are kept
    // relative to: that of the record's bounds.
    FloatPoint BoundsCorner() const { return {m_recordBounds.GetPointX(0), m_recordBounds.GetPointY(0)}; }
    // The bounds and the record's bounds from the piece as it lies now, not widened.
    void ResetBounds() { SetBoundsFromPiece(false); }

    // ---- Region, hit test and placement ----

    // Makes the integer outline (snapping the piece toward the 0.1 mm grid first) when there is
    // none, and the region when create is set or an outline was already there. False only when
    // a region was asked for and none could be made; a failure to make it from a new outline is
    // reported with the message "region create err!".
    bool MakeRegion(bool create);
    // Drops the region; the outline stays.
    void DeleteRegion();
    // Whether (x, y) lies in the piece: inside the frame of its outline (edges included) and in
    // the region of the outline. Without a cached outline the frame is the piece's bounds as they
    // stand now, widened by the spacing, so a rectangle read from a record or a spacing set since
    // the bounds were taken does not decide the answer. A query: the piece, its bounds and its
    // block never change; the outline and region made for it are cached (not part of the
    // piece's record), the region kept after a hit and dropped after a miss.
    bool ContainsModelPoint(float x, float y);
    // Moves the piece, its bounds and the region frame by the displacement cut to whole
    // hundredths of a millimetre; displacements below 0.01 in both directions do nothing.
    void OffsetCutPiece(float dx, float dy);
    // Rotates by angle about (cx, cy) when the rotation rule allows it or force is set: the rule
    // -1 allows a half turn (+π) only, 1 nothing, any other rule every angle; 0.0 is never
    // applied. Then the bounds (widened by the spacing) and the extents are set afresh, the
    // angle is added to the accumulated rotation and the outline and region are dropped. True
    // when it rotated.
    // In the marker program the matching points, main matching points and plaid reference turn
    // with the piece, and the angle is added only when accumulate is set.
    bool RotateIfAllowed(float cx, float cy, float angle, bool force, bool accumulate = true);
    // Whether the bounds lie within the limits: x from 0 to length, y from margin to width less
    // margin.
    bool FitsWithinLimits(CPageLimits limits) const;

    // The pen colour of the cut piece's drawing: colour itself unless it is -1; for -1 the piece
    // colour, white turned black on a printer and black turned white on screen.
    COLORREF GetDrawColour(COLORREF colour, const CDC* dc) const;

    // Whether an element whose direction angle is a runs along an axis (within 0.005 radians of
    // 0 or +π/2 after removing whole half turns toward zero).
    static bool IsAxisParallelAngle(float a);
    // Selects a solid pen one unit wide in the drawing colour (GetDrawColour), runs draw and
    // selects the previous pen back; answers what draw answers.
    template <typename Draw> float DrawWithPieceColour(CDC* dc, COLORREF colour, Draw&& draw) const;

    // The elements of an outline that run along an axis.
    static int CountAxisParallelElements(const CDrawComposite* outline);
    // What a piece is cut on: the one decision that the region, the bounds, the touching checks,
    // the lays, the area and every drawing, print and plot of a cut piece follow (DecideCutOn).
    enum class CutOn {
        Outline,     // no seam lines: the outline itself
        SeamOutline, // a seam line for every outline element, each a member of the seam outline
        CuttingLine, // anything between: the one line CollectCuttingOutline traces
    };
    // The decision: the outline without seam lines; the seam outline when it has as many members
    // as the outline has elements and every element names its own member of it as its seam line
    // (a seam-line relation); else the cutting line. A piece sewn on some edges only is cut on its
    // cutting line, and so is a piece whose seam lines name no element (as a file from elsewhere
    // may hold them).
    static CutOn DecideCutOn(const CDrawComposite* outline, const CDrawComposite* seam,
                             const CEntityRelationTable* relations);
    // The same decision; on the seam outline also the places in it of the outline elements' seam
    // lines, in the outline's order (which the decision follows, as it follows which entities the
    // piece holds and relates).
    static CutOn DecideCutOn(const CDrawComposite* outline, const CDrawComposite* seam,
                             const CEntityRelationTable* relations, std::vector<int>* seamLineAt);
    // The points of what DecideCutOn decides, in order, closed:
    // - the outline: its own points, 1.0 apart;
    // - the seam outline: for each outline element in turn the points of its seam line, 1.0 apart;
    // - the cutting line: the outer boundary of the piece and its seam allowances, one closed line
    //   that neither crosses nor touches itself and holds every point of the outline (its corners
    //   0.01 mm apart at least). Each seam line that names its element makes the whole allowance
    //   between the element and itself; between two sewn elements the line runs straight from the
    //   one seam line's end to the next one's start, as the seam outline of the piece sewn all round
    //   does; at a convex corner between a sewn and an unsewn element the seam line runs on to the
    //   unsewn edge's straight run-on (up to four allowance widths); at a reflex corner the allowance
    //   starts at the corner. A seam line that names no element bounds the allowance of the edge it
    //   lies beside as if it named it (loose_seam_lines::GiveToElements); one beside no edge bounds
    //   none. Pockets the
    //   allowances close off are cut away with them.
    // What the search for seam lines naming no element found with the cutting line: the places in
    // the seam outline of those beside no element (drawn, not cut) and of the line each outline
    // element is sewn on (-1: none), and whether the search gave up at its bound (the piece then
    // cut on the hull of its outline and seam lines).
    struct LooseFound {
        std::vector<int> uncut, sewnOn;
        int loose = 0; // the seam lines that name no element, those beside none among them
        bool gaveUp = false;
    };
    static void CollectCuttingOutline(const CDrawComposite* outline, const CDrawComposite* seam,
                                      const CEntityRelationTable* relations, CPointList* out,
                                      LooseFound* loose = nullptr);

    // What a piece is cut on, kept with the piece (CuttingOf): the decision, the points, the
    // cutting line as straight lines (CutOn::CuttingLine only) and the box of the points.
    struct Cutting {
        CutOn on = CutOn::Outline;
        bool pointsMade = false; // the points below are made (at once for a cutting line)
        std::vector<FloatPoint> points;
        std::unique_ptr<CDrawComposite> line;
        bool hasBox = false;
        CDrawRect box;
        bool moved = false; // carried along by a move since it was traced (see CarryCuttingLine)
        LooseFound loose;   // found with the cutting line, once for its shape
        std::vector<int> seamLineAt; // CutOn::SeamOutline: each element's seam line's place in it
    };

    // While a piece follows the pointer (a copy dragged or being placed) or a search tries it at one
    // place after another, a move carries its kept cutting line along point by point, which costs
    // next to nothing. Otherwise, and once the last carrier ends, a line so moved is traced afresh
    // where the piece lies when next asked for: moved in floating point it may stand up to a few
    // hundredths of a millimetre off the line the same piece gives when its file is read back.
    void BeginCarryingCuttingLine() { ++m_carryingCutting; }
    // Says that the piece's outline, seam lines or their relations may have changed since the kept
    // cutting was made or last checked: the next request takes the keys of the shape again (see
    // CuttingOf). Every edit of a piece's shape says so, by the piece's own operations or after it.
    void ShapeEdited() { m_shapeKnown = false; }
    void EndCarryingCuttingLine();
    bool CarryingCuttingLine() const { return m_carryingCutting > 0; }
    // Carries the piece's cutting line through the moves made while it lives (a search's tries).
    class CarriedCuttingLine {
    public:
        explicit CarriedCuttingLine(CCutPieceData* piece) : m_piece(piece)
        {
            if (m_piece)
                m_piece->BeginCarryingCuttingLine();
        }
        ~CarriedCuttingLine()
        {
            if (m_piece)
                m_piece->EndCarryingCuttingLine();
        }
        CarriedCuttingLine(const CarriedCuttingLine&) = delete;
        CarriedCuttingLine& operator=(const CarriedCuttingLine&) = delete;

    private:
        CCutPieceData* m_piece;
    };

    const std::vector<CPoint>& GetRegionOutline() const { return m_regionOutline; }
    // The cells the region holds beyond what the outline encloses: for each part of the outline
    // with no area on either side (a spike of no width, which a spacing of 0 across it leaves so),
    // a staircase polygon round the cells that part passes through, in the region frame; made
    // with the outline.
    const std::vector<std::vector<CPoint>>& GetRegionStairs() const { return m_regionStairs; }
    // The region of the cached outline and its stairs moved by (dx, dy) cells, x and y exchanged
    // after the move when `across`: the cells the piece occupies, as another piece's region is
    // tested against them. False (out unchanged) when there is no outline or the region cannot
    // be made.
    bool MakeMovedRegion(CRgn& out, int dx, int dy, bool across) const;
    const CRgn* GetRegion() const { return m_hRegion.get(); }
    FloatPoint GetRegionOrigin() const { return m_regionOrigin; }
    // The frame rectangle of the cached outline (its minimum and maximum corner).
    FloatPoint GetRegionLimit() const { return m_regionLimit; }

    std::vector<CPoint> m_regionOutline; // outline in the region frame; not copied, not saved
    std::vector<std::vector<CPoint>> m_regionStairs; // its parts of no area (GetRegionStairs); likewise
    CFloatPointArray m_matchPoints{10};  // matching point positions (对格点)
    std::vector<int32_t> m_matchIds;     // one id per matching point
    CDrawRect m_bounds;                  // point 0 minimum corner, point 1 maximum corner
    // The bounds the record holds, whose corner the matching points, the main matching points and
    // the plaid reference are kept relative to and whose size the extents are: m_bounds, but
    // taken on the piece's own outline (not its cutting line) for a piece sewn on some edges only,
    // as every file has it.
    CDrawRect m_recordBounds;
    std::unique_ptr<CRgn> m_hRegion;     // region of the outline; null when none
    CutPieceInfo m_info;                 // saved byte for byte

    // The marker program's part, copied with the piece; written by SaveMarkerData.
    int32_t m_markerValue = -1;                    // carried with the piece; -1 for a new one
    std::vector<MatchLinks> m_matchLinks;          // one per matching point
    std::vector<MainMatchPoint> m_mainMatchPoints; // 主对格点
    float m_shrinkX = 0.0f;                        // shrinkage fractions applied (not saved)
    float m_shrinkY = 0.0f;

protected:
    // What the piece is cut on (DecideCutOn, CollectCuttingOutline), made when the piece's outline,
    // seam lines or their relations have changed since it was last made, and kept otherwise: a
    // key of their shape tells (ShapeKey). The keys are taken when the shape has changed (after
    // ShapeEdited, and when nothing is kept), not on every request: a repaint, a bounds query or a
    // hit test between two edits takes the kept cutting as it is. Builds with assertions check on
    // every request that the keys still hold. A move carries a kept line along while the piece is
    // carrying it, else drops it (MoveCutting). A cutting line to be made is the one kept for the
    // shape when a piece of the same shape, point for point, has had it traced (MakeCuttingPoints).
    const Cutting& CuttingOf(const CDrawComposite* outline, const CDrawComposite* seam,
                             const CEntityRelationTable* relations) const;
    // The points of the kept cutting, made when they are not yet.
    const std::vector<FloatPoint>& CuttingPointsOf(const CDrawComposite* outline, const CDrawComposite* seam,
                                                   const CEntityRelationTable* relations) const;
    // While the piece is carrying its line (BeginCarryingCuttingLine): moves a kept cutting line by
    // the displacement, when it was made for the shape as it stood before, marks it moved and takes
    // the key of the moved shape. Otherwise a kept line is dropped, to be traced afresh where the
    // piece lies. A decision alone needs no move.
    void MoveCutting(uint64_t keyBefore, float dx, float dy, const CDrawComposite* outline,
                     const CDrawComposite* seam, const CEntityRelationTable* relations);
    // The key of the shape the cutting follows: every outline element and seam line (their kinds
    // and points, chains member by member) and the seam-line relations (which entities they name:
    // members by their places, others by their shapes; never by their addresses).
    static uint64_t ShapeKey(const CDrawComposite* outline, const CDrawComposite* seam,
                             const CEntityRelationTable* relations);
    // The key of which entities the piece holds and relates, which alone DecideCutOn follows: the
    // outline's and seam outline's members (each by itself and its kind) and the seam-line
    // relations' entities.
    static uint64_t StructureKey(const CDrawComposite* outline, const CDrawComposite* seam,
                                 const CEntityRelationTable* relations);
    // Takes a copy of src's kept cutting line for a copy of src's piece, whose shape and structure
    // have the keys given (0: none kept); a line carried by a move is not taken.
    void CopyCuttingFrom(const CCutPieceData& src, uint64_t key, uint64_t structure);
    // The shape key the kept cutting line was made for; 0 with none (nothing but a cutting line is
    // kept with its shape).
    uint64_t CuttingKey() const { return m_cutting && m_cutting->on == CutOn::CuttingLine ? m_cuttingKey : 0; }
    // The seam-line relations of the table.
    static int SeamLineRows(const CEntityRelationTable* relations);

public:
    // How many shape and structure keys (ShapeKey, StructureKey) the cut pieces have taken since
    // the program started: what a repaint costs of them shows here.
    static uint64_t KeysTaken();
    // How many cutting lines the cut pieces have traced since the program started (a piece that
    // takes the line kept for its shape traces none).
    static uint64_t LinesTraced();
    // How many times the cut pieces have looked for the seam lines their outline elements name
    // since the program started: the decision of what a piece is cut on looks once, and the points
    // of a piece cut on its outline or seam outline are collected without looking again.
    static uint64_t SeamLineSearches();
    // The key of a shape's cutting kept apart from any piece: the ShapeKey and a second hash of the
    // same words, mixed another way.
    struct ContentKey {
        uint64_t a = 0, b = 0;
        bool operator==(const ContentKey& o) const { return a == o.a && b == o.b; }
    };
    // The most the cutting lines kept for their shapes hold (points and what their search found),
    // the least recently taken dropped first past it, and what they hold now.
    static constexpr size_t kMostSharedCuttingBytes = size_t{32} << 20;
    static size_t SharedCuttingBytes();
    // Drops every cutting line kept for its shape (the pieces keep theirs): for benches and tests
    // that measure a first trace.
    static void DropSharedCuttings();
    // Sets how much the lines kept for their shapes may hold (kMostSharedCuttingBytes unless set),
    // dropping the least recently taken past it; answers what it was. For tests of the bound.
    static size_t SetMostSharedCuttingBytes(size_t bytes);

protected:
    // Drops the kept cutting.
    void DropCutting() { m_cutting.reset(); }

    // Copies the part of src (as the copy constructor); the region and the outline are dropped.
    void AssignCutPieceData(const CCutPieceData& src);
    // Calls visit with each position kept relative to the bounds' corner: the matching points,
    // the main matching points and, with a main piece, the plaid reference.
    template <typename Visit> void ForEachRelativePoint(Visit&& visit);
    // Maps every relative position through move, a map of model points: taken from the frame
    // whose corner was oldCorner, kept relative to the bounds' present corner.
    template <typename Move> void MoveRelativePoints(FloatPoint oldCorner, Move&& move);
    // Sets the bounds and the record's bounds from the piece, widened by the spacing when widen.
    void SetBoundsFromPiece(bool widen);
    // Drops the region and the integer outline.
    void DropOutline();
    // The spacing-widened rectangle of r.
    void WidenBySpacing(CDrawRect& r) const;

    // What this part asks of the pattern piece: its bounds (the seam outline's box when that
    // outline matches the outline, else the outline's), a move and a rotation of all its parts,
    // and the points of its cutting outline (see CollectCuttingOutline).
    virtual CDrawRect GetPieceBounds() const = 0;
    // The bounds of the piece's own outline (its seam outline when that matches the outline):
    // GetPieceBounds, but on the outline where a piece sewn on some edges only has its cutting line.
    virtual CDrawRect GetRecordPieceBounds() const = 0;
    virtual void OffsetPiecePart(float dx, float dy) = 0;
    virtual void RotatePiecePart(float cx, float cy, float angle) = 0;
    virtual void CollectPiecePoints(CPointList* out) const = 0;

private:
    // Builds the outline from the piece's points. snap: move the piece toward the 0.1 mm grid
    // and take the bounds afresh first (MakeRegion); otherwise (the hit test) neither the piece
    // nor its bounds change. False when the piece has fewer than two points.
    bool BuildOutline(bool snap);
    // The region of the cached outline, made when there is none; false when it cannot be made.
    bool MakeRegionFromOutline();
    // Whether the kept cutting was made for the piece as it stands (its keys taken afresh).
    bool KeysHold(const CDrawComposite* outline, const CDrawComposite* seam,
                  const CEntityRelationTable* relations) const;
    // Makes the points (the line and the box) of the kept cutting; a cutting line those of the line
    // kept for the shape's key, when one is kept, else traced and kept for it.
    void MakeCuttingPoints(const CDrawComposite* outline, const CDrawComposite* seam,
                           const CEntityRelationTable* relations, const ContentKey* shape = nullptr) const;
    mutable std::unique_ptr<Cutting> m_cutting; // kept by CuttingOf; not saved
    mutable uint64_t m_cuttingKey = 0;           // the ShapeKey a cutting line was made for
    mutable uint64_t m_cuttingStructure = 0;     // the StructureKey it was decided for
    mutable bool m_shapeKnown = false;           // the keys hold: no edit since they were taken
    int m_carryingCutting = 0;                   // carriers begun and not ended; not copied
    FloatPoint m_regionOrigin; // the frame's minimum corner: the origin of the outline's points
    FloatPoint m_regionLimit;  // the frame's maximum corner
};

template <typename Draw> float CCutPieceData::DrawWithPieceColour(CDC* dc, COLORREF colour, Draw&& draw) const
{
    CPen pen(PS_SOLID, 1, GetDrawColour(colour, dc));
    CPen* old = dc ? dc->SelectObject(&pen) : nullptr;
    const float answer = draw();
    if (dc)
        dc->SelectObject(old);
    return answer;
}

template <typename Visit> void CCutPieceData::ForEachRelativePoint(Visit&& visit)
{
    for (int i = 0; i < m_matchPoints.GetSize(); ++i)
        visit(m_matchPoints[i]);
    for (MainMatchPoint& p : m_mainMatchPoints)
        visit(p.position);
    if (m_info.GetInt(CutPieceInfo::kMainPiece) >= 0) {
        FloatPoint plaid{m_info.GetFloat(CutPieceInfo::kPlaidX), m_info.GetFloat(CutPieceInfo::kPlaidY)};
        visit(plaid);
        m_info.SetFloat(CutPieceInfo::kPlaidX, plaid.x);
        m_info.SetFloat(CutPieceInfo::kPlaidY, plaid.y);
    }
}

template <typename Move> void CCutPieceData::MoveRelativePoints(FloatPoint oldCorner, Move&& move)
{
    const FloatPoint corner = BoundsCorner();
    ForEachRelativePoint([&](FloatPoint& p) {
        const FloatPoint moved = move(FloatPoint{p.x + oldCorner.x, p.y + oldCorner.y});
        p = {moved.x - corner.x, moved.y - corner.y};
    });
}
