// CDrawLineBase: the base of every line-like entity (straight line, arc, curve, composite, chain
// and the annotation entities built on them). It adds to CDrawObj a few small fields, the list of
// link ids that ties a line to the mark regions following it, the line-base part of the entity
// record, and the line-like interface: the virtual operations every line-like class answers, in
// a fixed order, with the base answers below for a class that does not override one.
//
// The no-result answers are part of the contract: false for a bool operation, -1.0 for a length,
// -10.0 for an angle and -2 for a side.
//
// Line-base part of the entity record (after the base part, little-endian): u8 stretchable,
// u32 reserved, i32 linked, i32 n, then n link ids (i32 each).
#pragma once

#include "base/DrawObj.h"

#include <cstdint>
#include <vector>

class CDrawComposite;
class CDrawLine;
class CPointList;

class CDrawLineBase : public CDrawObj {
public:
    // No-result answers of the line-like interface.
    static constexpr float kNoLength = -1.0f;
    static constexpr float kNoAngle = -10.0f;
    static constexpr int kNoSide = -2;

    // The CDrawObj defaults, the line-like bit added to the type word, stretchable, not linked,
    // no link ids.
    CDrawLineBase();
    // The CDrawObj copy, then stretchable, linked and the link ids; the reserved word is 0.
    CDrawLineBase(const CDrawLineBase& src);
    // Load constructor: the base part, then the line-base part. Throws CFileException (also for a
    // link-id count larger than the bytes left).
    explicit CDrawLineBase(CFile* file);
    // The CDrawObj assignment, then stretchable, the link ids and linked; the reserved word and
    // the show-points flag stay.
    CDrawLineBase& operator=(const CDrawLineBase& src);
    ~CDrawLineBase() override;

    // ---- CDrawObj operations the line base answers ----

    // The entity's polyline (CollectPoints, step 1.0, mode 0) as one integer polyline of 0.1 mm
    // units: points on the straight continuation of the previous two are dropped. Nothing with
    // fewer than two points.
    void GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours, std::vector<int>& weights,
                           float originX, float originY, float sx, float sy) override;
    // The base part, then the line-base part (the list replaced by the ids read). Throws
    // CFileException, leaving the entity unchanged; the link ids are checked against the bytes
    // left before any is read.
    void Load(CFile* file) override;
    // The type word when withType, the base part, then the line-base part.
    void Save(CFile* file, bool withType) override;

    // ---- The line-like interface, in slot order ----

    // Splits the entity at those points that lie on it into pieces added to out; true when a
    // split was made.
    virtual bool SplitAtPoints(const CPointList* pts, CDrawComposite* out) const;
    // at null: the whole length. Otherwise along: the length from the start to the point (-1.0
    // when it does not lie on the entity); not along: the distance from the point to the entity.
    virtual float GetLength(const CDrawObj* at, bool along) const;
    // The perpendicular from (x, y) to the entity; through the point when it lies on the entity.
    virtual bool GetPerpendicularLine(float x, float y, CDrawLine* out) const;
    // Appends the feet of the perpendiculars from (x, y).
    virtual bool GetFootOfPerpendicular(float x, float y, CPointList* out) const;
    // from null: the point at length |dist| from the start (dist > 0) or back from the end
    // (dist < 0); otherwise the points at straight distance dist from the point entity.
    virtual bool PointsAtDistance(float dist, CPointList* out, const CDrawObj* from) const;
    // The first point at length len (>= 0) from the start. A chain finds no point exactly at its
    // end, so a length within 0.01 of the whole length gives the entity's last point.
    bool FirstPointAtLength(float len, FloatPoint* out) const;
    // Removes the stretch around the pick point between cut points and puts the remaining pieces
    // into out.
    virtual bool Trim(float pickX, float pickY, const CPointList* cuts, CDrawComposite* out) const;
    // Whether (x, y) lies inside the entity's bounds widened by 1.0 (strict).
    virtual bool IsNearBounds(float x, float y) const;
    // Lengthens the entity to end on the boundary entity (the pick chooses the end where a class
    // needs it).
    virtual bool ExtendToBoundary(const CDrawObj* boundary, float pickX, float pickY);
    // Moves the start (which 0) or the end (any other which) to (x, y).
    virtual bool SetEndPoint(int which, float x, float y);
    virtual bool SetEndPoints(float x0, float y0, float x1, float y1);
    // Appends the points where lines from (x, y) touch the entity.
    virtual bool GetTangentPoints(float x, float y, CPointList* out) const;
    // The tangent line, 10000.0 long, from the point (x, y) lying on the entity, in the
    // direction of travel.
    virtual bool GetTangentLineAt(float x, float y, CDrawLine* out) const;
    // The tangent from (x, y) touching the entity on the side nearer the pick.
    virtual bool GetTangentFrom(float x, float y, float pickX, float pickY, CDrawLine* out) const;
    // The common tangent of this and another entity near the two picks.
    virtual bool GetCommonTangents(const CDrawObj* pick1, const CDrawObj* other, const CDrawObj* pick2,
                                   CDrawLine* out) const;
    // The leftmost (0), rightmost (1), lowest (2) or highest (3) point of the entity's polyline
    // (which taken modulo 4); ties within 1.0 go to the larger other coordinate.
    virtual void GetExtremePoint(int which, float* x, float* y) const;
    // Cuts the corner between this and another entity at distances d1 on this and d2 on the
    // other; the pieces go to out.
    virtual bool CutCorner(float d1, const CDrawObj* other, float d2, CDrawComposite* out) const;
    // New lines, arcs and curves joining this and another entity.
    virtual bool BuildTransitionWith(const CDrawObj* pickA, const CDrawObj* other, const CDrawObj* pickB, float radius,
                                     bool keepLines, CDrawComposite* out) const;
    // Appends the crossings with another entity. mode 0: on both; 1: on the other, this one
    // extended; 2: on this one, the other extended; 3: both extended. A class that cannot
    // intersect the other's class asks the other with modes 1 and 2 exchanged.
    virtual bool GetIntersections(const CDrawObj* other, CPointList* out, int mode) const;
    // The part of the entity on the given side (1 or -1) of the cutter, into out.
    virtual bool KeepSideOf(const CDrawLine* cutter, CDrawComposite* out, int side) const;
    // Whether the two entities cross (tolerance 1.0).
    virtual bool Intersects(const CDrawObj* other) const;
    // other null: the direction angle (radians); else the angle between the two at their
    // crossing (or at the point entity at); -10.0 when it cannot be told.
    virtual float GetAngle(const CDrawObj* other, const CDrawObj* at) const;
    // Appends the entity's polyline.
    virtual void CollectPoints(float step, CPointList* out, int mode) const;
    // The side (1, -1, 0 on it) of this entity on which the other lies; -2 when on both sides or
    // unknown.
    virtual int GetSideOf(const CDrawObj* other) const;
    // The direction angle at point i (0 the start, the last index the end).
    virtual float GetEndAngle(int i) const;
    // Extends this entity over a collinear other that touches one of its ends; true when merged.
    virtual bool MergeWith(const CDrawObj* other);
    // Moves the first end by dStart and the last by dEnd along the unit normal.
    virtual bool OffsetParallel(float dStart, float dEnd, int reserved1, int reserved2);
    // Keeps the first end and moves the last to length len along the direction.
    virtual bool SetLength(float len);
    // Four candidate bisector lines from the first crossing with another entity, into out.
    virtual bool GetAngleBisector(const CDrawObj* other, CDrawComposite* out) const;
    // Completes (x, y) so that it lies on the entity; every concrete class answers it.
    virtual bool PlacePointOn(float* x, float* y) const = 0;

    // ---- Utilities built on the interface ----

    // The n - 1 points dividing the entity into n equal lengths, from the start; nothing for
    // n <= 1.
    void DivideEqually(int n, CPointList* out) const;
    // The point at fraction t of the entity (a straight line extrapolates outside 0 … 1); out is
    // left as it was when there is none.
    void PointAtFraction(float t, CDrawPoint* out) const;
    void GetMidPoint(CDrawPoint* out) const;
    // GetLength for a temporary point entity at (x, y): mode 1 along, 0 the distance.
    float LengthToXY(float x, float y, int mode) const;
    bool PerpendicularFromPoint(const CDrawObj* pt, CDrawLine* out) const;
    bool PointAtLengthFromXY(float dist, CPointList* out, float x, float y) const;
    bool TrimAtPoint(const CDrawObj* pt, const CPointList* cuts, CDrawComposite* out) const;
    bool IsPointNearBounds(const CDrawObj* pt) const;

    // Whether some end of this entity lies closer than 1.0 to some end of the other.
    bool SharesEndPointWith(const CDrawObj* other) const;
    // Whether the ends lie closer than 1.0 to a and b, in either order.
    bool HasEndsAt(CDrawPoint a, CDrawPoint b) const;
    // The same with (x1, y1), (x2, y2) and a distance below 0.01.
    bool HasEndsAtXY(float x1, float y1, float x2, float y2) const;

    // A new entity (the caller's) ending on the other entity: a copy cut at its first crossing
    // with the other taken as extended; without one, a chain of a copy and its end tangent cut
    // where it meets the other (both extended). Null when even the tangent misses it.
    CDrawObj* MakeCopyEndingAt(const CDrawObj* other) const;
    // The same against a curved other first lengthened along its end tangent; a straight other
    // is MakeCopyEndingAt's. Null when nothing meets.
    CDrawObj* MakeCopyEndingOn(const CDrawObj* other) const;
    // Two entities of the same kind whose points (children, for composites) match in order,
    // each within 1.0.
    bool CoincidesWith(const CDrawObj* other) const;

    // ---- Link ids ----

    // Whether the entity is linked and id is in its list.
    bool HasLinkId(int id) const;
    // 0 when not linked or the list is empty; otherwise 1, and the first entry is removed only
    // when it equals id.
    bool PopLinkId(int id);

    uint8_t m_bShowPoints = 0;      // a tool shows the defining points; run-time only
    uint32_t m_dwReserved = 0;      // kept from the record and written back
    uint8_t m_bStretchable = 1;     // 0: a chain end drag only moves and turns this element
    int32_t m_bLinked = 0;          // 1 once a mark region follows this line
    std::vector<int32_t> m_linkIds; // the link ids of the mark regions following this line

protected:
    // Reads the line-base part of the record into this entity (after the base part).
    void LoadLineBasePart(CFile* file);
    // Takes over the base and line-base parts of a record read into loaded (see
    // TakeBaseRecord); the show-points flag is cleared.
    void TakeLineBaseRecord(CDrawLineBase& loaded);
    // Writes the line-base part of the record.
    void SaveLineBasePart(CFile* file) const;
    // A copy of the first piece of this entity cut at the crossings, ending exactly on the first.
    CDrawObj* CopyEndingAtPoint(const CPointList& crossings) const;
    // A chain of a copy of this entity and its end tangent cut where the target meets it (mode as
    // GetIntersections); null when they do not meet.
    CDrawObj* CopyWithTangentTo(const CDrawLineBase& target, int mode) const;
    // Where this entity and other meet, for the angle between them: at's point 0 when at is
    // given, else the first point where the two intersect; false when they do not.
    bool MeetingPoint(const CDrawObj* other, const CDrawObj* at, FloatPoint& p) const;
};
