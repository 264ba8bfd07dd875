// CDrawArc: the circular arc and the full circle. An arc keeps its centre, radius, the two end
// angles (ascending: m_fStartAngle <= m_fEndAngle) and the direction in which it runs from its
// point 0 to its point 2, beside its three defining points: point 0 (first), point 1 (a point
// between) and point 2 (last). A full circle keeps no points; it is described by its centre and
// radius, and its angles are kept for the hit test. The operations tell a circle from an arc by
// the point count alone.
//
// Angles are radians counted counter-clockwise from +x with the model's y axis up; a full turn is
// 2 × 3.1415927 (single precision).
//
// The centre. An arc has a centre once a construction or a load gave it one; collinear points
// and records stored without one give an arc without a centre. Every operation tests for it: an
// arc without a centre has no shape (it is not drawn, plotted, hit or measured, the transforms
// that need the valid bit leave it alone, and its bounds are the box of its points), and nothing
// ever reaches for a missing centre.
//
// The valid state bit says that the geometry can be used: most operations do nothing, or give
// their no-result answer, on an arc without it (or without a centre). Nothing ever stores a value
// that is not a finite number, nor a negative radius about a centre: a construction or edit that
// would (a negative radius given, a scale by a factor below 0) gives its failure answer and leaves
// the arc as it was (a constructor leaves the undefined arc of the default constructor).
//
// Record, after the line-base part (little-endian, no gaps): i32 direction, f32 radius,
// f32 start angle, f32 end angle, u16 has-centre flag (1 or 0), then f32 x, f32 y of the centre
// only when the flag is not 0: 26 bytes with a centre, 18 without. A full circle stores the point
// count 0 in the base part, an arc 3; records with another count, with values that are not
// finite numbers or with a negative radius about a centre are refused.
//
// Crossings with lines and arcs, tangents and common tangents are in DrawArcIntersect.cpp;
// splitting, trimming, extending, moving ends, keeping one side, merging and offsetting in
// DrawArcEdit.cpp. A pair with a curve or a chain is answered by that entity (modes 1 and 2
// exchanged).
#pragma once

#include "base/ScreenPolyline.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"

#include <cstdint>
#include <memory>

class CPointList;

class CDrawArc : public CDrawLineBase {
public:
    // An undefined arc: line-base defaults, type bits DOT_LINEBASE | DOT_ARC, no centre, radius 0,
    // angles 0, direction +1, no points, not valid.
    CDrawArc();
    // The arc about (cx, cy) of radius r from angle a0 to angle a1: direction +1 when a0 <= a1,
    // else -1; the angles stored ascending as given; three points at a0, (a0 + a1) / 2 and a1,
    // or none (a full circle) when |a0 - a1| >= 2π. Valid when |a0 - a1| > 0.01. Arguments (or
    // points) that are not finite numbers leave the undefined arc.
    CDrawArc(float cx, float cy, float r, float a0, float a1);
    // The same about the point entity's point 0.
    CDrawArc(const CDrawObj& centre, float r, float a0, float a1);
    // The arc from (x1, y1) through (x2, y2) to (x3, y3) (see SetArcThroughPoints). Collinear
    // points give an arc without a centre and not valid that keeps the three points; coordinates
    // that are not finite numbers leave the undefined arc.
    CDrawArc(float x1, float y1, float x2, float y2, float x3, float y3);
    // The line-base copy; with a valid source its centre, angles, radius and direction. A source
    // without the valid bit gives a copy without a centre (its angles, radius and direction are
    // copied all the same).
    CDrawArc(const CDrawArc& src);
    // Load constructor: the line-base record, then the arc part. Throws CFileException, also for a
    // record whose point count is neither 0 nor 3 or that holds a value that is not finite.
    explicit CDrawArc(CFile* file);
    // Arcs are copied by the copy constructor only (the centre is owned).
    CDrawArc& operator=(const CDrawArc&) = delete;
    ~CDrawArc() override;

    // ---- Constructions and setters ----

    // Redefine the arc from angles: the centre (created when missing) at (cx, cy), radius r, the
    // angles stored in the order given (not sorted: callers pass them ascending), the direction
    // from their order; no points when |a0 - a1| >= 2π, else the three points as the
    // constructor places them. A sweep below 0.01 clears the valid bit and answers false;
    // otherwise the bit is set and the answer is true. False, nothing changed, for values that
    // are not finite.
    bool SetArc(float cx, float cy, float r, float a0, float a1);
    bool SetArcAroundPoint(const CDrawObj& centre, float r, float a0, float a1);
    // Redefine the arc through three points, which become points 0, 1 and 2. Collinear points
    // (or points so nearly so that the centre is beyond the float range) free the centre, clear
    // the valid bit and answer false, the angles, radius and direction left as they were.
    // Otherwise the centre is the circumcentre, the radius its distance from point 0, the
    // direction +1 when point 1 lies on the counter-clockwise way from point 0 to point 2, and
    // the angles ascending with a sweep in [0, 2π); valid, true. False, nothing changed, for
    // coordinates that are not finite.
    bool SetArcThroughPoints(float x1, float y1, float x2, float y2, float x3, float y3);
    // The radius becomes r (not below 0 about a centre: false, nothing changed). No centre, or
    // r <= 1.0: not valid, false. Otherwise valid and an arc's points are rebuilt on the new
    // radius from the stored angles; true.
    bool SetRadius(float r);
    // Full circles only (false for an arc with points, or with a radius below 0): the centre
    // moves to (x, y); valid and true when the radius is above 1.0, else not valid and false.
    bool SetCenter(float x, float y);
    // Valid arcs only: the radius becomes r, points 0 and 2 go onto the new radius at the end
    // angles and point 1 at the angle the present point 1 has about the centre; true.
    bool ResizeKeepingMiddle(float r);

    // A point entity at the centre; at (0, 0) for an arc without a centre (see HasCenter).
    CDrawPoint GetCenter() const;
    bool HasCenter() const { return m_pCenter != nullptr; }
    // The centre itself, null without one.
    const FloatPoint* GetCenterPoint() const { return m_pCenter.get(); }
    float GetRadius() const { return m_fRadius; }
    // An arc without points: a full circle.
    bool IsFullCircle() const { return m_points.IsEmpty(); }

    // ---- CDrawObj operations ----

    // Valid arcs only (each transform is refused as a whole, nothing moved, when it would give a
    // value that is not finite). The points and the centre turn about (cx, cy); an arc adds the
    // angle to both angles and brings the start angle into [-π, π] by whole turns.
    void Rotate(float cx, float cy, float angle) override;
    // Valid arcs only: false otherwise and when the two points coincide. Points and centre are
    // reflected; an arc reverses its direction and mirrors its angles, the start angle brought
    // into [-π, π]. True, also for a full circle.
    bool MirrorAboutLine(float x1, float y1, float x2, float y2) override;
    // Valid arcs only: points and centre reflected through (cx, cy); an arc turns its angles by π.
    void MirrorAboutPoint(float cx, float cy) override;
    // Valid arcs only. A full circle moves its centre, whatever i; an arc moves point i and fits
    // itself through its three points again (not valid, nothing else changed, when they fall in
    // line).
    void MovePoint(int i, float dx, float dy) override;
    // Valid arcs only: points and centre move.
    void Offset(float dx, float dy) override;
    // A full circle: its centre, whatever i; an arc: point i.
    CDrawPoint GetPointEntity(int i) const override;
    // This arc when (*x, *y) lies within tol of the circle and its direction about the centre
    // lies on the sweep (slack 0.01 when bringing it by whole turns, 0.0001 in the test); null
    // otherwise and for an arc that is not valid. The mask is not consulted; (*x, *y) stays.
    CDrawObj* HitTest(float* x, float* y, float tol, uint32_t typeMask) override;
    // The arc through the window system's Arc (point 0 to point 2 counter-clockwise for direction
    // +1, point 2 to point 0 otherwise), a full circle through its Ellipse (the selected brush),
    // both in the box of the mapped centre ± the scaled radius. Nothing for hidden arcs and arcs
    // without a centre.
    float Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode, float scaleY,
               std::string text1, std::string text2) override;
    // The polyline of AppendCirclePoints / AppendArcPoints (step 1.0) as HPGL: one "PU;PA…;PD…;"
    // text in command list 0, or in strip output each stroke cut at the strip borders and sent to
    // the list of its strip, strokes that follow on within a strip joined by "PD" alone.
    float Plot(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc, float scaleX,
               const FloatPoint* origin, int mode, float scaleY, std::string text1, std::string text2) override;
    // A full circle moves its centre to (x, y) (made when missing), whatever i, and answers true;
    // an arc sets point i and answers what SetArcThroughPoints answers for its three points.
    // False, nothing changed, for coordinates that are not finite or an i that is not a point.
    bool SetPoint(int i, float x, float y) override;
    // 3 for an arc, 1 for a full circle.
    int GetPointCount() const override;
    // A full circle answers its centre's coordinate (0 without a centre) whatever i; an arc
    // answers point i (unchecked).
    float GetPointY(int i) const override;
    float GetPointX(int i) const override;
    // A full circle: the square of centre ± radius. An arc: that square with each side moved in
    // to its end points where the sweep does not reach the circle's extreme on that side. An arc
    // without a centre: the box of its points (the base's answer when it has none).
    CDrawRect GetBounds() const override;
    // The line-base part, then the arc part (a flag 0 frees the centre). Throws CFileException,
    // leaving the arc unchanged.
    void Load(CFile* file) override;
    void Save(CFile* file, bool withType) override;
    // Valid arcs only: the points in reverse order and the direction reversed; angles stay.
    void ReversePoints() override;
    // Points and centre scale about (cx, cy); the radius is multiplied by sx. A factor sx below
    // 0 (a radius below 0) changes nothing.
    void Scale(float cx, float cy, float sx, float sy) override;

    // ---- Line-like interface (measurement and queries) ----

    // at null: the whole length (2π·r for a full circle). along: the length along the arc from
    // point 0 to the direction of at (0.0 at the start, -1.0 off the sweep); not along: the same
    // when at lies on the arc (tolerance 1.0), otherwise its distance from the circle. 0.0 for an
    // arc that is not valid.
    float GetLength(const CDrawObj* at, bool along) const override;
    // The line from (x, y) to the foot of the perpendicular on the whole circle; for a point on
    // the circle the diameter from it. False near the centre (1.0 in x and y).
    bool GetPerpendicularLine(float x, float y, CDrawLine* out) const override;
    // The near and the far point of the arc on the line through the centre and (x, y), each
    // replaced by the end point it passes when it lies just beyond an end.
    bool GetFootOfPerpendicular(float x, float y, CPointList* out) const override;
    // from null: the point at length dist along the arc from point 0 (arcs only). from on the
    // arc: the points at lengths s - dist and s + dist, s the length to from. from off the arc:
    // the crossings of the circle of radius dist about from with the arc.
    bool PointsAtDistance(float dist, CPointList* out, const CDrawObj* from) const override;
    // Within the bounds widened by 0.1.
    bool IsNearBounds(float x, float y) const override;
    // The tangent, 10000.0 long, from the point (x, y) of the arc in the direction of travel.
    bool GetTangentLineAt(float x, float y, CDrawLine* out) const override;
    // Both null: the sweep. at only: the direction of travel at at (on the arc). A straight
    // line: the line's answer with this arc. A curve, arc or chain: the angle between the two
    // tangents at at, or at the first crossing. -10.0 otherwise.
    float GetAngle(const CDrawObj* other, const CDrawObj* at) const override;
    // The polyline through the arc in the direction of travel: n + 1 points at equal angles,
    // n = int(length / step) + 1 (step at most 1.0 outside mode 1), at least 24.
    void CollectPoints(float step, CPointList* out, int mode) const override;
    // Where the polyline CollectPoints(step, out, 0) gives lies, without making it: every point
    // within *reach of the centre (*cx, *cy), how many points there are at most, and how long it
    // is at most. False for an arc that is not valid or a step or shape that is not finite.
    bool GetPolylineReach(float step, double* cx, double* cy, double* reach, double* count, double* length) const;
    // The same nearer: for an arc of at most about half a turn (and angles that CollectPoints
    // takes in equal steps), every point within *reach of the middle (*cx, *cy) of the chord
    // between the arc's ends, *count points at most. False for any other arc.
    bool GetPolylineChordReach(float step, double* cx, double* cy, double* reach, double* count) const;
    // The side of the chord (point 0 to point 2) on which the other lies; -2 for a full circle,
    // 0 for an arc that is not valid.
    int GetSideOf(const CDrawObj* other) const override;
    // The direction of travel at point 0 (which 0), point 2 (which 2) or point 1 (any other);
    // 10.0 for a full circle, -10.0 for an arc that is not valid.
    float GetEndAngle(int which) const override;
    // Keeps points 0 and 2 and bends the arc, in its direction, until it is len long (the short
    // way round up to a half circle, the long way beyond). False for a full circle, a length not
    // above the chord, an arc that is not valid, and when the solution does not converge;
    // a half sweep below 0.01 clears the valid bit and answers false.
    bool SetLength(float len) override;
    // Moves (*x, *y) onto the circle along the ray from the centre when it lies within 5.0 of
    // its image in x and in y; false, unchanged, otherwise and without a centre.
    bool PlacePointOn(float* x, float* y) const override;

    // ---- Line-like interface (crossings and tangents) ----

    // Appends the crossings with a straight line, an arc or a circle (mode 0: on both; 1: on the
    // other only, this arc taken as its whole circle; 2: on this arc only, the other extended;
    // 3: anywhere). Touching circles give their touching point once. A curve or a chain answers
    // itself with modes 1 and 2 exchanged. True when a crossing passed the mode's tests (also
    // when the list refused it as a repeat); false for any other kind, an arc that is not valid,
    // a degenerate line, circles apart, nested or concentric, and a mode outside 0 … 3.
    bool GetIntersections(const CDrawObj* other, CPointList* out, int mode) const override;
    // Whether the arc and a straight line, an arc or a circle cross (touching within 1.0 counts);
    // a curve or a chain answers itself.
    bool Intersects(const CDrawObj* other) const override;
    // The points where lines from (x, y) touch the arc (β + α first, then β - α); false from
    // inside the circle or when no touching point lies on the sweep.
    bool GetTangentPoints(float x, float y, CPointList* out) const override;
    // The tangent from its touching point (the one nearer the pick) to (x, y).
    bool GetTangentFrom(float x, float y, float pickX, float pickY, CDrawLine* out) const override;
    // The common tangent of this circle and another arc's circle: the outer one when both picks
    // lie on the same side of the line of the centres, else the crossing one; from the touching
    // point on this circle to the one on the other. A curve answers itself, roles exchanged.
    bool GetCommonTangents(const CDrawObj* pick1, const CDrawObj* other, const CDrawObj* pick2,
                           CDrawLine* out) const override;
    // The straight line cuts the corner between itself and this arc; false for any other kind.
    bool CutCorner(float d1, const CDrawObj* other, float d2, CDrawComposite* out) const override;

    // ---- Line-like interface (splitting and reshaping) ----

    // Pieces between the points lying on the arc (within 1.0 of the circle, on the sweep), in
    // the arc's direction; each keeps the arc's index, linked flag and link ids. A full circle
    // gives pieces round the whole turn, counter-clockwise. False when no point lies on it.
    bool SplitAtPoints(const CPointList* pts, CDrawComposite* out) const override;
    // Removes the stretch around the pick between the cut points on the arc; the one or two
    // counter-clockwise pieces that remain go to out. A full circle needs two cuts.
    bool Trim(float pickX, float pickY, const CPointList* cuts, CDrawComposite* out) const override;
    // Moves the end nearer the pick (by the middle of the sweep) onto the wall where the arc's
    // circle crosses it beyond that end; false when nothing moved.
    bool ExtendToBoundary(const CDrawObj* boundary, float pickX, float pickY) override;
    // Moves point 0 (which 0) or point 2 to (x, y), turning and scaling point 1 with it about
    // the fixed end; false, the arc as it was, when the target lies on one of the three points or
    // the points would fall in line.
    bool SetEndPoint(int which, float x, float y) override;
    // Moves the arc so that point 0 lies on (x0, y0), then point 2 to (x1, y1) as SetEndPoint
    // does; false, the arc as it was, when that fails.
    bool SetEndPoints(float x0, float y0, float x1, float y1) override;
    // The part of the arc on the given side of the cutter, into out.
    bool KeepSideOf(const CDrawLine* cutter, CDrawComposite* out, int side) const override;
    // Joins an arc of the same circle that continues this one in its direction (its point 0 on
    // this arc's point 2); a pair that closes the circle becomes a full circle (direction 0).
    bool MergeWith(const CDrawObj* other) override;
    // The parallel arc at distance dStart to the right of the direction of travel (outward on a
    // counter-clockwise arc; a circle grows). False, unchanged, when the radius would not stay
    // above 1.0.
    bool OffsetParallel(float dStart, float dEnd, int reserved1, int reserved2) override;

    // ---- The arc's own virtual operations ----

    // The exact leftmost (0), rightmost (1), lowest (2) or highest (3) point (which modulo 4):
    // the circle's extreme point when the sweep reaches it, else one of the end points. Nothing
    // is written for an arc without a centre.
    virtual void GetArcExtremePoint(int which, float* x, float* y) const;

    // ---- Polylines relative to the centre (plotting) ----

    // The full circle: n = int(length / s) + 1 points at equal angles from 0 (at least 12, at
    // most maxPoints (when that is 12 or more) and kMaxPolylinePoints; s the step, at most 1.0),
    // the first and a closing point at 2π always kept, the others when at least 1.0 from the
    // previous kept point. Nothing for an arc that is not valid.
    void AppendCirclePoints(float step, CPointList* out, int maxPoints = kMaxPolylinePoints) const;
    // The arc the same way, from point 0 to point 2 (the valid bit is not tested).
    void AppendArcPoints(float step, CPointList* out, int maxPoints = kMaxPolylinePoints) const;

    // The drawing view's pixels of the arc on the screen (not part of the arc's geometry).
    mutable CScreenPolyline m_screen;

    float m_fStartAngle = 0.0f;
    float m_fEndAngle = 0.0f;
    std::unique_ptr<FloatPoint> m_pCenter; // null: no centre
    float m_fRadius = 0.0f;
    int32_t m_nDirection = 1; // +1 counter-clockwise from point 0 to point 2, -1 clockwise

    // The single-precision π and full turn of every arc computation.
    static constexpr float kPi = 3.1415927f;
    static constexpr float kTwoPi = 2.0f * kPi;
    // The most points a polyline of an arc holds: beyond it the spacing grows instead. Its chords
    // keep within a thousandth of a millimetre of a whole circle of ten metres, and an arc read
    // from a damaged record with an enormous radius is still plotted at once.
    static constexpr int kMaxPolylinePoints = 1 << 13;

private:
    // Normal arcs need a turn or two to bring an angle toward their sweep; only a damaged record
    // or a careless caller holds angles so far off that more would be needed, and for those the
    // answer need only be finite and come at once.
    static constexpr int kMaxTurns = 64;
    // Adds turn to a while cond(a) holds, at most kMaxTurns times.
    template <typename Cond> static float TurnWhile(float a, float turn, Cond cond)
    {
        for (int i = 0; i < kMaxTurns && cond(a); ++i)
            a += turn;
        return a;
    }
    // The point count of a polyline: int(count) + 1, at least minimum, at most
    // kMaxPolylinePoints (also for a count that is not a finite number).
    static int PolylineCount(double count, int minimum);

    // The state a transform or edit may change, to put back when it would leave a value that is
    // not finite.
    struct Geometry {
        CFloatPointArray points;
        bool hasCenter = false;
        FloatPoint center;
        float radius = 0.0f;
        float start = 0.0f;
        float end = 0.0f;
        int32_t direction = 1;
        uint32_t state = 0;
    };
    Geometry TakeGeometry() const;
    void RestoreGeometry(const Geometry& g);
    // Every value finite, and no negative radius about a centre.
    bool IsGeometrySound() const;

    // A centre and a point count of 0 or 3: the shape can be computed.
    bool HasShape() const;
    // The valid bit and a shape.
    bool IsDefined() const;
    void SetValid(bool on);
    // The centre, made when missing.
    void PlaceCenter(float x, float y);

    // c + r(cos a, sin a).
    FloatPoint PointAt(double angle) const;
    // The direction of (x, y) about the centre.
    float AngleOf(float x, float y) const;
    // HitTest for the const operations.
    bool IsHitAt(float x, float y, float tol) const;
    // The three points from angles: point 0 at a0, point 1 at (a0 + a1) / 2, point 2 at a1.
    void PlacePointsAt(float a0, float a1);
    // The points 0 and 2 at the end angles in the arc's direction, point 1 at the mean or at mid.
    void PlacePointsOnRadius(bool keepMiddleAngle);
    // Steps 5 to 7 of the fit through three points: from the angles of points 0, 1 and 2 about
    // the centre, the ascending angles and the direction.
    void SetAnglesFromPoints(float a0, float a1, float a2);
    // The circumcentre of three points; false when they are (nearly) collinear.
    static bool Circumcentre(double x1, double y1, double x2, double y2, double x3, double y3, double* cx, double* cy);
    // The angle construction of the constructors.
    void ConstructFromAngles(float cx, float cy, float r, float a0, float a1);
    // The three-point fit of the constructor and the setter; false for collinear points.
    bool FitThroughPoints(float x1, float y1, float x2, float y2, float x3, float y3);

    // The direction of (x, y) about the centre, brought by whole turns toward the sweep (slack
    // 0.01); inSweep tells whether it then lies on it.
    float SweepAngle(float x, float y, bool* inSweep) const;
    float SweepAngleOf(float theta, bool* inSweep) const;
    // The length along the arc from point 0 to the direction of (x, y) (step 3 of GetLength).
    float LengthAlongTo(float x, float y) const;
    // Appends the point at length s along the arc from point 0 (arcs only); false when none.
    bool AppendPointAtLength(float s, CPointList* out) const;
    // The end point at the start angle (which false) or at the end angle (true).
    FloatPoint EndPointAtAngle(bool atEnd) const;
    // Whether an angle about this arc's centre lies on its sweep with slack 0.01 (always on a full
    // circle).
    bool IsOnSweep(double theta) const;
    // Where the whole circle meets the straight line's infinite line (two points, equal when it
    // touches); false for a degenerate line or no crossing.
    bool CircleLineCrossings(const CDrawLine* line, FloatPoint crossing[2]) const;
    // The angles of the two crossings of the circles d apart (neither apart, nested nor
    // concentric): theta about this centre, phi about the other's; the first lies to the right
    // of the way from this centre to the other.
    void CircleCrossingAngles(const CDrawArc* other, double d, double theta[2], double phi[2]) const;
    // The crossings with a straight line and with another arc (steps of GetIntersections).
    bool LineCrossings(const CDrawLine* line, CPointList* out, int mode) const;
    bool ArcCrossings(const CDrawArc* other, CPointList* out, int mode) const;
    // The touching angles β ± α of the tangents from (x, y); false from inside the circle.
    bool TangentAngles(float x, float y, double* first, double* second) const;

    // The arc part of the record: reads everything, checks it, then stores it.
    void LoadArcPart(CFile* file);
    // Strip output of Plot: the polyline (plotter units relative to the mapped centre (X, Y)) cut
    // at the strip borders, each piece sent to its strip's command list.
    void PlotStrips(CPlotBuffer* buffer, const CPointList& pts, float X, float Y) const;
};
