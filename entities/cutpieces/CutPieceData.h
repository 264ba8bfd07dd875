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
// widened by half the spacing on each side. Moving the piece moves the frame, the bounds and the
// piece alike, so the outline and the region stay valid; a rotation drops both.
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
    // a record read in holds more than 19 bytes.
    void TakeOwnPart(OwnPart&& loaded);

    // ---- Area and stored data ----

    // The area (square centimetres) of the integer outline into the block; unchanged when there
    // is no outline.
    void ComputeArea();
    // The X and Y extents in the block from the bounds.
    void UpdateExtents();
    int GetMatchPointCount() const { return static_cast<int>(m_matchIds.size()); }
    // The matching points are not given out here: every output gets its no-result value
    // (-1.0 for the position, -1 for the id and the kind).
    void GetMatchPoint(int i, float* x, float* y, int* id, int* kind) const;
    // Main matching points are not kept in this class.
    int GetMainMatchPointCount() const { return 0; }
    // The main piece index into *index; the plaid reference in model coordinates into
    // *position, or (-1, -1) when there is no main piece.
    void GetPlaidReference(FloatPoint* position, int* index) const;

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
    bool RotateIfAllowed(float cx, float cy, float angle, bool force);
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
    // The points of a piece's cutting outline, 1.0 apart: for each outline element the points of
    // its seam line when the seam outline has as many elements as the outline, else the
    // outline's own; an element without a seam-line relation gives its own points.
    static void CollectCuttingOutline(const CDrawComposite* outline, const CDrawComposite* seam,
                                      const CEntityRelationTable* relations, CPointList* out);

    const std::vector<CPoint>& GetRegionOutline() const { return m_regionOutline; }
    const CRgn* GetRegion() const { return m_hRegion.get(); }
    FloatPoint GetRegionOrigin() const { return m_regionOrigin; }
    // The frame rectangle of the cached outline (its minimum and maximum corner).
    FloatPoint GetRegionLimit() const { return m_regionLimit; }

    std::vector<CPoint> m_regionOutline; // outline in the region frame; not copied, not saved
    CFloatPointArray m_matchPoints{10};  // matching point positions (对格点)
    std::vector<int32_t> m_matchIds;     // one id per matching point
    CDrawRect m_bounds;                  // point 0 minimum corner, point 1 maximum corner
    std::unique_ptr<CRgn> m_hRegion;     // region of the outline; null when none
    CutPieceInfo m_info;                 // saved byte for byte

protected:
    // What this part asks of the pattern piece: its bounds (the seam outline's box when that
    // outline matches the outline, else the outline's), a move and a rotation of all its parts,
    // and the points of its cutting outline (see CollectCuttingOutline).
    virtual CDrawRect GetPieceBounds() const = 0;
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
    // The spacing-widened rectangle of r.
    void WidenBySpacing(CDrawRect& r) const;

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
