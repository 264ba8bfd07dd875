// CDrawLine: the straight line segment, from its start (point 0) to its end (point 1), in model
// millimetres. Tools create, cut, extend, offset and intersect lines; the direction line, grain
// line and dimension entities derive from it and share every answer here.
//
// A line's point list always holds exactly two points; a record with any other number, or with a
// coordinate that is not a finite number, is refused when it is read.
//
// The valid state bit says that the two ends are apart. The constructors set it when the ends
// differ by more than 1.0 in x or in y; SetLine clears it when they differ by less than 1.0 in
// both, SetPoint when by at most 1.0 in both; SetLength clears it for a length of at most 1.0.
// The other operations leave it as it is. A line whose bit is clear still answers everything.
//
// Record, after the line-base part: u32 m_nBounds.
#pragma once

#include "lines/DrawLineBase.h"

class CDrawCurve;
class CDrawPoint;

class CDrawLine : public CDrawLineBase {
public:
    // Two points at (0, 0), not valid.
    CDrawLine();
    // From the positions of two point entities (their point 0).
    CDrawLine(const CDrawObj& p0, const CDrawObj& p1);
    // From coordinates. Valid exactly when the ends differ by more than 1.0 in x or in y. Ends
    // that are not finite numbers are not stored: the line keeps its two (0, 0) points.
    CDrawLine(float x1, float y1, float x2, float y2);
    // The line-base copy and the bounds word.
    CDrawLine(const CDrawLine& src);
    // Load constructor: the line-base record and the bounds word. Throws CFileException, also
    // for a record that does not hold exactly two finite points.
    explicit CDrawLine(CFile* file);
    // The line-base assignment only: the target keeps its bounds word.
    CDrawLine& operator=(const CDrawLine& src);
    ~CDrawLine() override;

    // ---- CDrawObj operations ----

    // This line when (*x, *y) lies within the box of the ends widened by tol (inclusive) and
    // closer than tol to the infinite line; null otherwise and for a degenerate line. The mask is
    // not consulted and (*x, *y) is not moved.
    CDrawObj* HitTest(float* x, float* y, float tol, uint32_t typeMask) override;
    // The segment as a move-to and a line-to with the selected pen.
    float Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode, float scaleY,
               std::string text1, std::string text2) override;
    // "PU;PA" to the start and "PD" to the end; in strip output cut at the strip borders, each
    // piece in the command list of its strip.
    float Plot(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc, float scaleX,
               const FloatPoint* origin, int mode, float scaleY, std::string text1, std::string text2) override;
    // Stores point i (0 or 1) and sets the valid bit unless the ends then differ by at most 1.0
    // in both axes. False, nothing stored, for another i or a coordinate that is not finite.
    bool SetPoint(int i, float x, float y) override;
    CDrawRect GetBounds() const override;
    // The line-base part, then the bounds word. Throws CFileException, leaving the line
    // unchanged.
    void Load(CFile* file) override;
    void Save(CFile* file, bool withType) override;

    // ---- Line-like interface ----

    // Pieces between the points lying on the line (within 1.0), sorted from the start; pieces of
    // 1.0 or less are left out. Each keeps this line's index and link ids.
    bool SplitAtPoints(const CPointList* pts, CDrawComposite* out) const override;
    // The first (last) piece SplitAtPoints would put into out, without making the others.
    bool SplitKeepingEnd(const CPointList* pts, bool last, CDrawComposite* out) const;
    float GetLength(const CDrawObj* at, bool along) const override;
    bool GetPerpendicularLine(float x, float y, CDrawLine* out) const override;
    // The foot on the infinite line, appended unless within 1.0 of out's last point; true even
    // then.
    bool GetFootOfPerpendicular(float x, float y, CPointList* out) const override;
    // from null: the point at |dist| along the line from its start (dist > 0) or back from its
    // end. from on the line: the points dist along the line either way, inside the ends' box
    // widened by 0.1. from off the line: the points of the segment at straight distance |dist|
    // from it. True when a point was found.
    bool PointsAtDistance(float dist, CPointList* out, const CDrawObj* from) const override;
    bool Trim(float pickX, float pickY, const CPointList* cuts, CDrawComposite* out) const override;
    bool IsNearBounds(float x, float y) const override;
    // Moves the end on the crossing's side onto the first crossing of the infinite line with the
    // boundary; the pick is not used.
    bool ExtendToBoundary(const CDrawObj* boundary, float pickX, float pickY) override;
    // Both write the points as given (false for coordinates that are not finite); the valid bit
    // is left as it is.
    bool SetEndPoint(int which, float x, float y) override;
    bool SetEndPoints(float x0, float y0, float x1, float y1) override;
    bool GetTangentLineAt(float x, float y, CDrawLine* out) const override;
    bool GetTangentFrom(float x, float y, float pickX, float pickY, CDrawLine* out) const override;
    bool GetIntersections(const CDrawObj* other, CPointList* out, int mode) const override;
    bool KeepSideOf(const CDrawLine* cutter, CDrawComposite* out, int side) const override;
    bool Intersects(const CDrawObj* other) const override;
    float GetAngle(const CDrawObj* other, const CDrawObj* at) const override;
    // The start, then the end unless within 1.0 of the start.
    void CollectPoints(float step, CPointList* out, int mode) const override;
    int GetSideOf(const CDrawObj* other) const override;
    float GetEndAngle(int i) const override;
    bool MergeWith(const CDrawObj* other) override;
    bool OffsetParallel(float dStart, float dEnd, int reserved1, int reserved2) override;
    bool SetLength(float len) override;
    bool PlacePointOn(float* x, float* y) const override;

    // Cuts the corner with another straight line: the two lines shortened to d1 and d2 from
    // their crossing and joined by a bevel, as three new lines (this line's far end to its cut
    // point, the bevel, the other's cut point to its far end). False for parallel lines, a
    // distance that is negative or longer than its line, and any other kind of entity.
    bool CutCorner(float d1, const CDrawObj* other, float d2, CDrawComposite* out) const override;
    // A fillet of the given radius between this line and another line or a curve, on the side
    // the picks (pickA on this line, pickB on the other) show: the two entities (cut back to the
    // fillet unless keepLines, for two lines) and the arc, in the order this, arc, other.
    bool BuildTransitionWith(const CDrawObj* pickA, const CDrawObj* other, const CDrawObj* pickB, float radius,
                             bool keepLines, CDrawComposite* out) const override;

    // ---- The straight line's own virtual operations ----

    // GetFootOfPerpendicular at the point entity's point 0.
    virtual bool GetFootFromPointObj(const CDrawObj* pt, CPointList* out) const;
    // GetLength for a temporary point entity at (x, y).
    virtual float GetLengthToXY(float x, float y, bool along) const;

    // ---- Other operations ----

    // a·x + b·y + c = 0 through the two ends, a = y1 - y0, b = x0 - x1, c = x1·y0 - x0·y1,
    // scaled so that a² + b² = 1: (a, b) is the unit normal towards the side where the left-hand
    // side is positive (the right of the direction for y up). False, unscaled, when the ends
    // coincide.
    bool GetLineEquation(float* a, float* b, float* c) const;
    // Writes both ends; the valid bit is cleared when they differ by less than 1.0 in both axes,
    // else set. Ends that are not finite numbers are not stored.
    void SetLine(float x0, float y0, float x1, float y1);
    // Keeps the start and the length, turning the end to the direction angle.
    void SetAngle(float angle);
    // out becomes this line (assignment) moved by d along the unit normal; false for a
    // degenerate line.
    bool GetParallelLine(float d, CDrawLine* out) const;
    // out becomes this line (assignment) moved to start at (x, y).
    void GetLineMovedTo(float x, float y, CDrawLine* out) const;
    // The offset from this line's start to the target's point 0, and the target's direction
    // angle minus this line's.
    void GetAlignment(const CDrawLineBase* target, float* dx, float* dy, float* dAngle) const;
    // 1 on the side of the normal, -1 on the other, 0 within 0.1 of the infinite line, -2 for a
    // degenerate line.
    int GetSideOfPoint(float x, float y) const;
    int GetSideOfPointObj(const CDrawObj* pt) const;
    // The perpendicular distance from (x, y) to the infinite line, |a·x + b·y + c| of the
    // normalised equation; -1.0 for a degenerate line.
    float GetDistanceToXY(float x, float y) const;
    // A curve from the start to the end pulled towards the pull point. Mode 0: through the pull
    // point (and two points beside it when it lies nearer one end), leaving along the line;
    // mode 1: through the pull point; mode 2: the cubic whose tangents point at the pull point.
    // False, out unchanged, for a line that is not valid, a pull point within 1.0 of an end or
    // of the line, or a line shorter than 1.0 / 0.618.
    bool BuildCurveWith(const CDrawObj* pull, CDrawCurve* out, int mode) const;
    // out becomes the line of length len from the crossing of the two infinite lines, halfway
    // between the directions towards the two picks. False for lines that do not cross and for a
    // pick on the crossing or picks in opposite directions.
    bool MakeBisectorLine(const CDrawObj* other, CDrawLine* out, float len, const CDrawObj* pickA,
                          const CDrawObj* pickB) const;
    // For a point on the infinite line: whether it passes the extent test (within 1.0 beyond
    // either end on every axis along which the line runs); always true when bit 0x1 of
    // m_nBounds is clear.
    bool IsWithinExtent(float x, float y) const;

    uint32_t m_nBounds = 3; // bit 0x1: intersections are restricted to the segment
    uint32_t m_nAux = 0;    // run-time word, not saved

private:
    // The line's part of HitTest, for the const operations.
    bool IsHitAt(float x, float y, float tol) const;
    // Direction angle from the start to the end.
    float DirectionAngle() const;
    // Appends the piece from (x0, y0) to (x1, y1) to out, carrying this line's index and link
    // ids.
    void AddPiece(CDrawComposite* out, float x0, float y0, float x1, float y1, bool keepLinks) const;
    // Refuses (CFileException) a record that did not give exactly two finite points.
    void CheckPoints(CFile* file);
    // Strip output of Plot: the segment between the plotter points a and b cut at the strip
};
