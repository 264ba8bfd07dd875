// CDrawCurve: the smooth curve, a cubic spline through the points the pattern maker places (its
// nodes, the entity's point list, in millimetres). Segment i joins node i to node i + 1 with one
// cubic per coordinate over the chord parameter u, which runs from 0 to the segment's chord
// length h; the node tangents m_i make the direction of travel continuous at every node. A curve
// whose first and last nodes lie within 1.0 of each other is closed.
//
// Curve parameter: on a curve of n nodes t runs from 0 to n - 1; its integer part names the
// segment and the fraction times h is u. Parameter searches answer -1.0 for a point not on the
// curve.
//
// Offset mode shows and evaluates the curve as its parallel curve, at a distance that changes
// linearly along the chord parameter from m_fOffsetStart to m_fOffsetEnd (to the right of the
// direction of travel, y up, for positive distances); the spline itself is not changed. The
// node accessors GetPointX / GetPointY then answer the displaced nodes, while m_points keeps the
// spline's nodes.
//
// Soundness: every accessor holds its segment index to the segments there are, a spline solve
// that fails (or would give values that are not finite numbers) keeps the tangents it had, a
// zero-length chord never divides, and nothing stores a value that is not a finite number. The
// record is checked before anything is stored: one tangent per node, n - 1 or n segments, all
// values finite.
//
// Record, after the line-base part (little-endian, no gaps): u8 closed, u8 offset mode,
// u8 computed, u8 tangents fixed, f32 start offset, f32 end offset, u32 segment count S,
// S × 40-byte CurveSegment, u32 tangent count T, T × (f32 x, f32 y).
//
// Crossings with lines, curves, arcs and chains, the crossing test and the refinements are in
// DrawCurveIntersect.cpp; the perpendicular and the angles in DrawCurveHit.cpp; splitting,
// trimming and keeping a side in DrawCurveSplit.cpp; moving and extending the ends and joining in
// DrawCurveJoin.cpp; tangents from a point and common tangents in DrawCurveTangent.cpp.
#pragma once

#include "base/ScreenPolyline.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class CDrawArc;
class CDrawRect;
class CPointList;

// One cubic segment: x(u) = ax + bx·u + cx·u² + dx·u³, y likewise, u from 0 to length; both node
// tangents are multiplied by scale inside the segment. Forty bytes, as in the entity record.
struct CurveSegment {
    float ax = 0.0f, bx = 0.0f, cx = 0.0f, dx = 0.0f;
    float ay = 0.0f, by = 0.0f, cy = 0.0f, dy = 0.0f;
    float length = 0.0f;
    float scale = 1.0f;

    double X(double u) const { return ((dx * u + cx) * u + bx) * u + ax; }
    double Y(double u) const { return ((dy * u + cy) * u + by) * u + ay; }
    double DX(double u) const { return (3.0 * dx * u + 2.0 * cx) * u + bx; }
    double DY(double u) const { return (3.0 * dy * u + 2.0 * cy) * u + by; }
};
static_assert(sizeof(CurveSegment) == 40, "the record carries segments as they are in memory");

class CDrawCurve : public CDrawLineBase {
public:
    // The line-base defaults, type bits DOT_LINEBASE | DOT_CURVE, no nodes, flags 0, offsets 0.
    CDrawCurve();
    // Segments, tangents and flags; the offsets only when the source is in offset mode (else
    // 0.0); the valid bit from the source.
    CDrawCurve(const CDrawCurve& src);
    // Load constructor: the line-base record and the curve part, stored as read (no recompute);
    // offsets 0.0 when the record is not in offset mode. Throws CFileException for a record cut
    // short or one that is not consistent (see the file comment).
    explicit CDrawCurve(CFile* file);
    // The entity base part (the line-base fields of the target stay), the offset mode, segments,
    // tangents, closed flag, the offsets only when in offset mode, then the computed and the
    // fixed-tangents flags.
    CDrawCurve& operator=(const CDrawCurve& src);
    ~CDrawCurve() override;

    // ---- Node list ----

    // Appends (x, y) with a zero tangent and, from the second node on, a segment of the given
    // scale; clears the computed and fixed-tangents flags and recomputes when asked and there
    // are then more than two nodes. -1, nothing changed, when the point lies within 0.5 of the
    // last node in x and in y (or is not a finite number); else the new node's index.
    int AppendNode(float x, float y, float scale, bool recompute);
    int AppendNodeFromPoint(const CDrawObj* point, float scale, bool recompute);
    // The spline solved again (fixed tangents kept) and the coefficients rebuilt from the
    // nodes; nothing with fewer than two nodes.
    void RecomputeSpline();

    // ---- Evaluation ----

    // The curve point at t into out's point 0 (displaced in offset mode); t at or past n - 1
    // gives the last node. Nothing is written with fewer than two nodes.
    void GetPointAt(float t, CDrawPoint* out) const;
    // The same point as a value ((0, 0) with fewer than two nodes).
    FloatPoint PointAtParameter(float t) const;
    // dx/du and dy/du of the spline at t (difference quotients over 0.1 near the two ends).
    float GetDerivativeXAt(float t) const;
    float GetDerivativeYAt(float t) const;
    // The same, but at the end of the last segment the stored end tangent times the segment's
    // scale.
    float GetTangentXAt(float t) const;
    float GetTangentYAt(float t) const;
    // Segment i's four Bézier control points x0, y0, … x3, y3; false (nothing written) in offset
    // mode or for an index that names no segment.
    bool GetSegmentBezier(int i, float out[8]) const;
    // Every segment's control points as GetSegmentBezier gives them, 8 floats a segment in turn;
    // false (nothing written) in offset mode.
    bool GetSegmentBeziers(float* out) const;
    float GetSegmentChordLength(int i) const;
    float GetSegmentBy(int i) const;
    float GetSegmentCy(int i) const;
    float GetSegmentDy(int i) const;
    // Straight distance between nodes i and j; 0.0 when either is not a node or i equals j.
    float GetNodeDistance(int i, int j) const;
    static double FloatSqrt(float v);
    // The number of segments the curve evaluates: node count - 1 (0 without nodes).
    int GetSegmentCount() const
    {
        const int n = m_points.GetSize();
        if (n < 2)
            return 0;
        return std::min(n - 1, static_cast<int>(m_segments.size()));
    }
    // Segment i, the index held to the segments there are (an empty segment without any).
    const CurveSegment& GetSegment(int i) const
    {
        const int count = static_cast<int>(m_segments.size());
        if (count == 0)
            return kNoSegment;
        return m_segments[static_cast<size_t>(std::clamp(i, 0, count - 1))];
    }

    // While one lives, the curve's offset distances on this thread read a table of the running
    // chord sums instead of walking the segments, so that a whole-curve operation in offset mode
    // costs time linear in the segments. The curve must not change meanwhile.
    class ChordSumScope {
    public:
        explicit ChordSumScope(const CDrawCurve& curve);
        ~ChordSumScope();
        ChordSumScope(const ChordSumScope&) = delete;
        ChordSumScope& operator=(const ChordSumScope&) = delete;

        const CDrawCurve* m_pCurve;
        // The running sums, m_count + 1 of them (m_count -1 while there is no table): up to
        // kFewSegments segments in m_few, else in m_sums.
        static constexpr int kFewSegments = 8;
        double m_few[kFewSegments + 1];
        std::vector<double> m_sums;
        const double* m_table = nullptr;
        int m_count = -1;
        const ChordSumScope* m_pOuter;
    };

    // ---- Sampling and bounds ----

    // Points along segment i into buffer (room for *count + 1 points); *count steps asked, the
    // steps made come back (steps at least 0.1 long). The ends are the (offset) nodes. Always 1.
    int SampleSegment(int i, FloatPoint* buffer, int* count) const;
    // A new polyline along segment i: *count steps asked (at least 1.0 long), the even number of
    // steps made comes back. Empty, *count untouched, when the curve is not valid or i names no
    // segment.
    std::vector<FloatPoint> FlattenSegment(int i, int* count) const;
    // The same into *out (what it held goes), for searches that flatten one segment after
    // another.
    void FlattenSegmentInto(int i, int* count, std::vector<FloatPoint>* out) const;
    // The same with the segment's two shown end nodes given (as GetShownNode answers them).
    void FlattenSegmentBetween(int i, int* count, std::vector<FloatPoint>* out, FloatPoint from, FloatPoint to) const;
    // The box of segment i from the extrema of its cubics; an empty box (lower corner at
    // +FLT_MAX, upper at -FLT_MAX) for an index that names no segment.
    CDrawRect GetSegmentBounds(int i) const;
    // The corners GetSegmentBounds(i) gives its box (lower, then upper), without making the
    // rectangle: the same values, for the passes that only read them.
    struct Corners {
        float x0, y0, x1, y1;
    };
    Corners GetSegmentCorners(int i) const;
    // The same, with the segment's two shown end nodes given (as GetShownNode answers them).
    Corners GetSegmentCornersBetween(int i, FloatPoint from, FloatPoint to) const;

    // ---- Parameters ----

    float GetParameterAtPoint(float x, float y) const;
    float GetParameterAtPointObj(const CDrawObj* point) const;
    // Moves *t forward towards (x, y); true when the point at *t ends closer than 1.0.
    bool RefinePointParameter(float* t, float x, float y) const;
    // Direction of travel at t, radians.
    double GetTangentAngleAt(float t) const;
    // In offset mode, the parameter at which the displayed curve passes (x, y); -1.0 for none.
    float GetOffsetParameterAt(float x, float y) const;

    // ---- Lengths ----

    double GetSegmentLength(int i) const;
    double GetSegmentLengthTo(int i, float u) const;
    double GetSegmentSpeedAt(int i, float u) const;
    // The fraction of segment i at which the arc length from its start reaches length.
    float GetParameterAtLength(float length, int i) const;

    // ---- Hit test ----

    // Index of the segment on which (x, y) lies within tol, or -1.
    int FindSegmentAtPoint(float x, float y, float tol) const;

    // ---- CDrawObj operations ----

    // The transforms map the nodes and the stored tangents alike and recompute with the
    // fixed-tangents flag as it stands, so a curve keeps its shape.
    void Rotate(float cx, float cy, float angle) override;
    // False, nothing changed, for a curve that is not valid or a degenerate line. Offsets are
    // negated in offset mode.
    bool MirrorAboutLine(float x1, float y1, float x2, float y2) override;
    void MirrorAboutPoint(float cx, float cy) override;
    // Moves node i; an end node turns and stretches both end tangents as the chord turns and
    // stretches about the other end. The inner tangents are solved again.
    void MovePoint(int i, float dx, float dy) override;
    // Moves every node; recomputes unless the move is below 0.001 on both axes.
    void Offset(float dx, float dy) override;
    // The base test and the same offset mode and offsets.
    bool IsSameAs(const CDrawObj* other) const override;
    // Curves are not stretched: false.
    bool StretchAlongLine(const CDrawObj* line, float a, float b, float c) override;
    // This curve when (*x, *y) lies within tol of it; null otherwise.
    CDrawObj* HitTest(float* x, float* y, float tol, uint32_t typeMask) override;
    // Each segment sampled in 20 steps as one polyline.
    float Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode, float scaleY,
               std::string text1, std::string text2) override;
    // Each segment sampled in 20 steps: one "PU;PA…;PD…;" text per segment in command list 0, or
    // in strip output each step cut at the strip borders, every piece in its strip's list.
    float Plot(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc, float scaleX,
               const FloatPoint* origin, int mode, float scaleY, std::string text1, std::string text2) override;
    // Brings node i to (x, y) as the curve shows it; in offset mode an end is cut back along the
    // displayed curve. True, also when nothing needed to change; false for an i that is not a
    // node or a point that is not finite.
    bool SetPoint(int i, float x, float y) override;
    float GetPointY(int i) const override;
    float GetPointX(int i) const override;
    // Node i as GetPointX and GetPointY answer it, both coordinates at once.
    FloatPoint GetShownNode(int i) const;
    // Nodes, tangents and segments removed; flags stay.
    void RemoveAllPoints() override;
    // The box of the whole curve; a single node's own box; an empty box (see GetSegmentBounds)
    // without nodes, so that it widens no box it is merged into.
    CDrawRect GetBounds() const override;
    // The corners of GetBounds' box (lower, then upper), without making the rectangle; with the
    // first and last nodes as GetShownNode answers them, placed on the way (unchanged when the
    // curve has no nodes).
    Corners GetBoundsCorners() const;
    Corners GetBoundsCorners(FloatPoint* first, FloatPoint* last) const;
    // Throws CFileException; a refused record leaves the curve as it was.
    void Load(CFile* file) override;
    // Takes over the whole record of a curve read on its own (line base and curve part), for the
    // Load of this class and of curves with fields of their own.
    void TakeCurveRecord(CDrawCurve& loaded);
    // After writing, a curve not in offset mode holds 0.0 offsets.
    void Save(CFile* file, bool withType) override;
    void ReversePoints() override;
    void Scale(float cx, float cy, float sx, float sy) override;

    // ---- Line-like interface ----

    // at null: the whole length. Otherwise GetLengthToXY at at's point 0.
    float GetLength(const CDrawObj* at, bool along) const override;
    // The feet of the perpendiculars from (x, y); (x, y) itself when it lies on the curve. True
    // when this call found a foot.
    bool GetFootOfPerpendicular(float x, float y, CPointList* out) const override;
    // from null: the point dist along the curve from its start. from on the curve: the points
    // dist before and after it. from off the curve: the crossings with the circle of radius
    // |dist| about it. True when this call found a point.
    bool PointsAtDistance(float dist, CPointList* out, const CDrawObj* from) const override;
    // The points where lines from (x, y) touch the curve; false in offset mode.
    bool GetTangentPoints(float x, float y, CPointList* out) const override;
    bool GetTangentLineAt(float x, float y, CDrawLine* out) const override;
    void GetExtremePoint(int which, float* x, float* y) const override;
    // A straight-line partner cuts the corner; false otherwise.
    bool CutCorner(float d1, const CDrawObj* other, float d2, CDrawComposite* out) const override;
    bool BuildTransitionWith(const CDrawObj* pickA, const CDrawObj* other, const CDrawObj* pickB, float radius,
                             bool keepLines, CDrawComposite* out) const override;
    // The polyline of the whole curve at spacing step (nothing for a step that is not positive
    // or a curve that is not valid).
    void CollectPoints(float step, CPointList* out, int mode) const override;
    // Where the polyline CollectPoints(step) gives lies, without making it: every point within
    // *reach of (*cx, *cy), and how many points there are at most. False when that is not known
    // this way: a curve that is not valid, a step or a segment that is not finite.
    bool GetPolylineReach(float step, double* cx, double* cy, double* reach, double* count) const;
    // Enters, changes or leaves offset mode; false for a curve that is not valid.
    bool OffsetParallel(float dStart, float dEnd, int reserved1, int reserved2) override;
    // Keeps the end nodes and moves the inner ones across the chord until the length is len;
    // false, the nodes as they were, when it cannot.
    bool SetLength(float len) override;
    // Moves (*x, *y) onto the spline when it lies within 5.0 of it.
    bool PlacePointOn(float* x, float* y) const override;

    // ---- Crossings (DrawCurveIntersect.cpp) ----

    // Appends the crossings with a straight line, a curve, an arc or circle, or a chain (mode
    // bit 1: this curve extended by the ray from its end; bit 2: the other extended). True when
    // a crossing passed (also when the list refused it as a repeat); false for a curve that is
    // not valid, a mode outside 0 … 3 and the curve itself.
    bool GetIntersections(const CDrawObj* other, CPointList* out, int mode) const override;
    // The first crossing GetIntersections(line, out, 0) appends, and the same answer, without
    // looking for the ones after it (out is expected empty).
    bool GetFirstIntersection(const CDrawLine* line, CPointList* out) const;
    // Whether the curve crosses a straight line, a curve, an arc or a chain (touching within 1.0
    // counts).
    bool Intersects(const CDrawObj* other) const override;
    // Carries *t1 on this curve and *t2 on the other onto a common point; true when the two
    // points end at most 1.0 apart (the parameters are written either way).
    bool RefineCurveIntersection(float* t1, const CDrawCurve* other, float* t2) const;
    // Carries *t onto a crossing with the arc's circle, *angle the crossing's direction about
    // the centre; true when the curve point ends within 0.01 of the circle.
    bool RefineArcIntersection(float* t, const CDrawArc* arc, float* angle) const;

    // ---- Angles and the perpendicular (DrawCurveHit.cpp) ----

    // The normal, 10000.0 long, on the right of the direction of travel, from a point on the
    // curve; from a point off it, the line to the first foot of a perpendicular.
    bool GetPerpendicularLine(float x, float y, CDrawLine* out) const override;
    // No other: the direction at the point entity at (-10.0 without one or off the curve).
    // Another entity without at: this curve's direction minus the other's at their first
    // crossing (-100.0 when they do not meet, 100.0 when it lies at parameter 0.1 or less).
    // Another entity and at: the direction at at (100.0 when at lies on the first segment).
    float GetAngle(const CDrawObj* other, const CDrawObj* at) const override;
    // Not computed for curves: 0.
    int GetSideOf(const CDrawObj* other) const override;
    // The direction at node i; -10.0 for an i that is not a node.
    float GetEndAngle(int i) const override;

    // ---- Splitting, trimming, ends and joining ----

    // New curves between consecutive cut points on the curve (their parameters between 0.01 and
    // n - 1.01, snapped to a node within 0.01), in order along the curve; a cut within 1.0 of the
    // one before in list order is passed over, a piece that collapses is dropped. Without any
    // cut inside, a copy of the whole curve (nothing for a closed curve). False only for an
    // empty list.
    bool SplitAtPoints(const CPointList* pts, CDrawComposite* out) const override;
    // The same split handing over only its first piece (last: its last piece): what
    // SplitAtPoints would put first (last) into out, without making the others.
    bool SplitKeepingEnd(const CPointList* pts, bool last, CDrawComposite* out) const;
    // Splits at the cut points next to the pick and removes the piece holding it (a pick on a
    // cut counts as lying after it); children out held before stay. False, out unchanged, for
    // no cut inside, a pick off the curve, or a picked piece too short to be a piece.
    bool Trim(float pickX, float pickY, const CPointList* cuts, CDrawComposite* out) const override;
    // Within the bounds widened by 0.1.
    bool IsNearBounds(float x, float y) const override;
    // The pieces between the crossings with the cutter that lie on the given side, or a copy of
    // the whole curve when it does not cross and lies on that side.
    bool KeepSideOf(const CDrawLine* cutter, CDrawComposite* out, int side) const override;
    // Lengthens the curve at the end nearer the pick, along its end tangent, to the nearest point
    // where that tangent meets the boundary: a node after the last (at the end) or before the
    // first (at the start). False, unchanged, when there is none or it lies on the end.
    bool ExtendToBoundary(const CDrawObj* boundary, float pickX, float pickY) override;
    // Moves the start (which 0) or the end to (x, y) as the curve shows it, turning and
    // stretching every node and turning every tangent about the other end. False, unchanged,
    // when the two ends coincide.
    bool SetEndPoint(int which, float x, float y) override;
    bool SetEndPoints(float x0, float y0, float x1, float y1) override;
    // Takes over the nodes of another curve one of whose ends lies within 1.0 of one of this
    // curve's ends (the junction node is dropped where the two run on as one smooth curve);
    // the other curve is not changed. False when no ends meet or one is in offset mode and the
    // other not.
    bool MergeWith(const CDrawObj* other) override;

    // ---- Tangents from a point and common tangents ----

    // From (x, y) to where it touches the segment within 5.0 of the pick (the touching point
    // nearer (x, y)); out is left as it was on failure.
    bool GetTangentFrom(float x, float y, float pickX, float pickY, CDrawLine* out) const override;
    // The line touching this curve near pick1 and an arc, a circle or another curve near pick2:
    // from the circle to this curve, or from this curve to the other curve.
    bool GetCommonTangents(const CDrawObj* pick1, const CDrawObj* other, const CDrawObj* pick2,
                           CDrawLine* out) const override;

    // ---- The curve's own virtual operations ----

    // Inserts a node (zero tangent) and a segment record (scale 1.0) at i; the caller
    // recomputes.
    virtual void InsertNode(int i, float x, float y);
    // along: the length along the curve to (x, y) on it; else the distance from the curve to
    // (x, y). -1.0 when there is none.
    virtual float GetLengthToXY(float x, float y, bool along) const;
    // Removes n nodes from i with their tangents and segment records; the caller recomputes.
    virtual void RemoveNodes(int i, int n);
    virtual bool GetPerpendicularFeetFromPointObj(const CDrawObj* point, CPointList* out) const;
    // Trim with the pick given as a point entity (its parameter found by the stricter search).
    virtual bool TrimPickedPiece(const CDrawObj* pick, const CPointList* cuts, CDrawComposite* out) const;

    std::vector<CurveSegment> m_segments;
    std::vector<FloatPoint> m_tangents;
    uint8_t m_bComputed = 0;
    uint8_t m_bOffsetMode = 0;
    uint8_t m_bClosed = 0;
    uint8_t m_bTangentsFixed = 0;
    float m_fOffsetStart = 0.0f;
    float m_fOffsetEnd = 0.0f;
    // The drawing view's pixels of the curve on the screen (not part of the curve's geometry).
    mutable CScreenPolyline m_screen;

    // Most steps one segment is cut into by the samplers, however small the spacing asked.
    static constexpr int kMaxSegmentSteps = 1 << 16;
    // About the most points CollectPoints gives for a whole curve: a curve of many very long
    // segments (a damaged record) has each cut into fewer steps.
    static constexpr int kMaxCollectedPoints = 1 << 18;
    // Most nodes of a closed curve whose unusual segment scales need the pivoting solve.
    static constexpr int kMaxDenseClosedNodes = 256;

private:
    // The load constructor's reading; keepOffsets: the offsets as stored also out of offset mode
    // (Load's rule).
    CDrawCurve(CFile* file, bool keepOffsets);
    // The segment holding parameter t (truncated, held to the segments there are) and u.
    int SegmentOf(float t, double* u) const;
    // The sum of the chord lengths of segments [from, to), as the difference of the running sums
    // from the first segment.
    double ChordSum(int from, int to) const;
    // ChordSum(0, i) and ChordSum(0, segment count) at once.
    void ChordSumsTo(int i, double* before, double* total) const;
    static const CurveSegment kNoSegment;
    // Offset distances at the start and the end of segment i.
    void SegmentOffsets(int i, double* dS, double* dE) const;
    // Point of segment i at u moved by the offset distance there (GetPointAt's rule).
    FloatPoint OffsetPointAt(int i, double u) const;
    // The same with the chord sums given: L of the whole curve, before of the segments before i.
    FloatPoint OffsetPointAt(int i, double u, double L, double before) const;
    // Node i displaced by the offset there (GetPointX / GetPointY in offset mode).
    FloatPoint DisplacedNode(int i) const;
    // The stored tangent of node i; zero for an index that has none.
    FloatPoint Tangent(int i) const;
    // dx/du (alongX) or dy/du at t: with difference quotients near the ends, or (storedEnd) the
    // stored end tangent at the end of the last segment.
    double DerivativeAt(float t, bool alongX, bool storedEnd) const;
    // Sample point of segment i at u moved by the offset d, its direction taken at u (first half)
    // or expanded about the segment's end with v = h - u (second half).
    FloatPoint OffsetSample(int i, double u, double v, bool fromEnd, double d) const;
    // Appends node i unless its tangent is zero (a node with zero tangent is a spurious root of
    // the foot and tangent-point equations); whether it was offered.
    bool AppendNodeWithTangent(int i, CPointList* out) const;
    // Whether segment i has a chord that can be divided by.
    bool HasChord(int i) const;
    // Coefficients of segment i from the nodes and tangents (keepCurl: a zero-length chord keeps
    // its c and d).
    void BuildSegment(int i, bool keepCurl);
    // The two solves; false when the solver fails or gives values that are not finite.
    bool SolveOpen(std::vector<FloatPoint>& tangents) const;
    bool SolveClosed(std::vector<FloatPoint>& tangents) const;
    // The parameter search outside offset mode (strict: the stricter rules of a point entity).
    float SplineParameter(float x, float y, bool strict) const;
    // The parameter search on the displayed offset curve, each segment cut into steps sub-chords.
    float OffsetSearch(float x, float y, int steps) const;
    // Whether (x, y) lies within tol of the curve (HitTest for const callers).
    bool IsHitAt(float x, float y, float tol) const;
    // Roots of x(u) = v (alongX) or y(u) = v in segment i.
    int SolveAlong(int i, bool alongX, float v, double roots[3]) const;
    // The point at arc length s from the start; false when s lies more than 1.0 past the end.
    bool AppendPointAtLength(float s, CPointList* out) const;
    // The length along the curve to parameter t.
    float LengthToParameter(float t) const;
    // What an edit changes, to put back when it would leave a value that is not finite.
    struct Shape {
        CFloatPointArray points;
        std::vector<FloatPoint> tangents;
        std::vector<CurveSegment> segments;
        uint8_t computed, offsetMode, closed, fixed;
        float offsetStart, offsetEnd;
        uint32_t state;
    };
    Shape TakeShape() const;
    void RestoreShape(const Shape& shape);
    // Puts the shape back when the edit left a value that is not a finite number; whether the
    // edit stands.
    bool KeepIfFinite(const Shape& before);
    // The record's curve part: read, checked, then stored.
    void LoadCurvePart(CFile* file);
    // Whether every stored value is a finite number.
    bool IsFinite() const;
    // Strip output of one sampled segment (plotter points with the offset in y).
    static void PlotSegmentStrips(CPlotBuffer* buffer, const std::vector<CPoint>& pts);
    // The steps of GetIntersections: the spline or the offset curve with a straight line, two
    // curves, the spline or the offset curve with an arc's circle, the ray from the end.
    bool SplineLineCrossings(const CDrawLine* line, CPointList* out, int mode) const;
    bool OffsetLineCrossings(const CDrawLine* line, CPointList* out, int mode, bool firstOnly = false) const;
    bool CurveCrossings(const CDrawCurve* other, CPointList* out) const;
    bool SplineArcCrossings(const CDrawArc* arc, CPointList* out, int mode) const;
    bool OffsetArcCrossings(const CDrawArc* arc, CPointList* out) const;
    bool ExtendEndTo(const CDrawObj* other, CPointList* out, int mode) const;
    // A crossing of the offset segment i with the line a·x + b·y + c = 0 found by the scan near
    // u, narrowed down; u itself when no change of side lies within 0.1 of it.
    double RefineOffsetRoot(int i, double u, float a, float b, float c) const;
    // The crossing test of the spline with a straight line, given the segment boxes.
    bool SplineMeetsLine(const CDrawLine* line, const std::vector<CDrawRect>& boxes) const;
    std::vector<CDrawRect> SegmentBoxes() const;
};
