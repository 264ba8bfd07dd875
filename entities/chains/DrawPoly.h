// CDrawPoly: the chain. A composite whose elements (straight lines, arcs, curves and nested
// chains or composites) are joined end to end, so that the whole answers the line-like interface
// as one line: its points are the joints between its elements, lengths run along it from its
// first joint, and a question about a point is handed to the element that holds the point.
// Piece outlines and their edges, the results of splitting outlines, the seam-allowance and
// topstitch lines and the shapes of the polygon and multi-line tools are chains.
//
// Joints: joint 0 is element 0's first point; each element of p points adds its points 1 … p - 1,
// so the last point of element k and the first point of element k + 1 are one joint. The chain's
// own point list is not part of its geometry.
//
// Adding: AddChild turns each new element so that one of its ends meets an end of the chain; an
// element whose ends lie far from both ends is still attached at the nearest pair of ends, with
// a gap. Only a null element and a closed chain are refused (-1, the caller keeps the element).
//
// Record: exactly the composite's, with the chain's type word (0xC2 plus flags); nested chains
// are written the same way, recursively.
#pragma once

#include "lines/DrawComposite.h"
#include "lines/DrawPoint.h"

class CDrawBlock;
class CDrawLine;

class CDrawPoly : public CDrawComposite {
public:
    // An empty chain that owns its elements; the chain bit added to the composite's.
    CDrawPoly();
    // Every element cloned and appended in order without being turned; owning.
    CDrawPoly(const CDrawPoly& src);
    // Load constructor (the frame's type word having been read): the composite's record. Throws
    // CFileException.
    explicit CDrawPoly(CFile* file);
    CDrawPoly& operator=(const CDrawPoly& src) = default;
    ~CDrawPoly() override;

    // ---- CDrawObj operations ----

    // Moves joint i: a shared joint in both elements, joint 0 only in element 0 (also when the
    // chain is closed); nothing for a joint that does not exist.
    void MovePoint(int i, float dx, float dy) override;
    // Joint i as a point entity; (FLT_MAX, FLT_MAX) for a joint that does not exist.
    CDrawPoint GetPointEntity(int i) const override;
    // Sets joint i in the element(s) holding it; false at or past the joint count.
    bool SetPoint(int i, float x, float y) override;
    // Where each joint lies, in order: its element and that element's point (a shared joint in
    // the later element), found in one walk; a loop over the joints by index looks each up again.
    std::vector<std::pair<int, int>> JointPlaces() const;
    // SetPoint for joint i where JointPlaces found it.
    void SetPointAt(int i, std::pair<int, int> place, float x, float y);
    int GetPointCount() const override;
    // The coordinates of joint i; -FLT_MAX past the last joint.
    float GetPointY(int i) const override;
    float GetPointX(int i) const override;
    // The chain's polyline as one polyline (the line base's output of CollectPoints).
    void GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours, std::vector<int>& weights,
                           float originX, float originY, float sx, float sy) override;
    // Sets or clears the selected bit of the chain and of every element.
    void Select(bool on) override;

    // ---- Line-like interface ----

    // Cuts the chain at the given points (never at its own ends) into new chains handed to out;
    // a piece of one element is handed over alone. One element: that element's split.
    bool SplitAtPoints(const CPointList* pts, CDrawComposite* out) const override;
    // at null: the whole length. at given and along: the length along the chain to the element
    // holding the point, plus the length along that element; -1.0 when no element holds it or
    // when along is false.
    float GetLength(const CDrawObj* at, bool along) const override;
    // The foot on the element holding (x, y); else every element is asked.
    bool GetFootOfPerpendicular(float x, float y, CPointList* out) const override;
    // from null: the point at length dist from the start (false at or beyond the end). from on the
    // chain: the points dist after and then dist before it along the chain. Otherwise every
    // element is asked.
    bool PointsAtDistance(float dist, CPointList* out, const CDrawObj* from) const override;
    // Removes the piece between cut points that holds the pick (tolerance 5.0); copies of the
    // other pieces go to out.
    bool Trim(float pickX, float pickY, const CPointList* cuts, CDrawComposite* out) const override;
    // A chain is not extended: false, nothing changed.
    bool ExtendToBoundary(const CDrawObj* boundary, float pickX, float pickY) override;
    // Drags the first (which 0) or last joint to (x, y), the other end staying: the elements
    // follow the turn and scale about the fixed end (see DrawPoly.cpp).
    bool SetEndPoint(int which, float x, float y) override;
    bool SetEndPoints(float x0, float y0, float x1, float y1) override;
    bool GetTangentLineAt(float x, float y, CDrawLine* out) const override;
    bool GetTangentFrom(float x, float y, float pickX, float pickY, CDrawLine* out) const override;
    // The elements' crossings with other (the elements never extended); with mode 1 or 3 and no
    // crossing, straight first and last elements are extended beyond the chain's open ends.
    bool GetIntersections(const CDrawObj* other, CPointList* out, int mode) const override;
    // The answer of the element hit at at or crossing other; -10.0 when none.
    float GetAngle(const CDrawObj* other, const CDrawObj* at) const override;
    // The common side of all elements; -2 when they disagree or without elements.
    int GetSideOf(const CDrawObj* other) const override;
    // The tangent angle at joint i (a shared joint: the later element's); -FLT_MAX for a joint
    // that does not exist.
    float GetEndAngle(int i) const override;
    // Continues the chain by other (a chain: its elements, the first merged into the last element
    // when they join). False, nothing changed, when an element could not be added.
    bool MergeWith(const CDrawObj* other) override;
    // The parallel offset of the whole chain, dStart at its start to dEnd at its end, with its
    // corners repaired and loops removed (DrawPolyOffset.cpp).
    bool OffsetParallel(float dStart, float dEnd, int reserved1, int reserved2) override;

    // ---- Composite operations ----

    // Places e at the end or the front of the chain, turned so that an end meets; answers its
    // index (the old count when appended, 0 in front), or -1 for null e or a closed chain.
    int AddChild(CDrawObj* e) override;
    // AddChild of a clone; the clone is deleted when refused. AddChild's answer.
    int AddChildCopy(const CDrawObj* e) override;
    // AddChildCopy of e when the chain is empty or one of e's ends meets an end of the chain
    // (within 1.0 in x and in y); an e that meets neither end is refused with the message box
    // "drawpoly add fail" and -1. AddChildCopy's answer otherwise (-1 for a closed chain).
    int AddJoiningCopy(const CDrawObj* e);
    // The same for e itself (no copy): AddChild of e when the chain is empty or one of its ends
    // meets an end of the chain; otherwise the message box "drawpoly add fail" and -1, e staying
    // the caller's. A chain that only refers to entities owned elsewhere (owning cleared) is
    // joined this way.
    int AddJoiningChild(CDrawObj* e);
    // The length along the chain from its start to (x, y); -1.0 when no element holds the point.
    // Both modes answer the same.
    float GetLengthToPoint(float x, float y, int mode) const override;

    // ---- The chain's own virtual operations ----

    // True at the first element whose bounds test holds at the point entity's point 0.
    virtual bool IsPointObjNearBounds(const CDrawObj* pt) const;
    // Every element is trimmed at the point entity's point 0; true when one answered true.
    virtual bool TrimEachAtPointObj(const CDrawObj* pt, const CPointList* cuts, CDrawComposite* out) const;
    // The perpendicular line at (x, y) of the element on which the point lies; false when none.
    virtual bool GetPerpendicularAt(float x, float y, CDrawLine* out) const;

    // The same four operations under the names the tools of the pattern program call them by.
    float LengthAlongToXY(float x, float y, bool mode) const { return GetLengthToPoint(x, y, mode ? 1 : 0); }
    bool AnyElementNearPoint(const CDrawObj* pt) const { return IsPointObjNearBounds(pt); }
    bool TrimElementsAtPoint(const CDrawObj* pt, const CPointList* cuts, CDrawComposite* out) const
    {
        return TrimEachAtPointObj(pt, cuts, out);
    }
    bool GetPerpendicularLineAt(float x, float y, CDrawLine* out) const { return GetPerpendicularAt(x, y, out); }

    // ---- Other operations ----

    // A chain: copies of its elements added one by one (a refused copy is deleted), answering
    // its element count; anything else: AddChildCopy and 1.
    int AppendEntity(const CDrawObj* e, int ignored = 0);
    // A chain or composite: its elements moved into this chain through AddChild. Elements this
    // chain refuses stay in the source, which keeps owning them; answers the number moved.
    // Anything else: AddChild(e), 1 when taken, 0 when refused (the caller keeps e).
    int TakeElements(CDrawObj* e, int ignored = 0);
    // Two or more elements: the first and last joints meet (within 1.0 in x and y). One element:
    // a closed curve or a full circle.
    bool IsClosed() const;
    // The joint index when (x, y) lies within 1.0 along the chain of a joint, otherwise the index
    // of the element holding it plus 0.5; -1.0 when no element holds it.
    float GetElementIndexAt(float x, float y) const;
    // The indices of the elements holding the two points (a point at a joint belongs to the later
    // element); -1 and -1 when either point is off the chain.
    void FindElementRange(float x1, float y1, float x2, float y2, int* first, int* last) const;
    // Hands the elements from the one holding the first point to the one holding the second, in
    // chain order, to out's AddChild (the pointers, not copies).
    void ExtractBetween(float x1, float y1, float x2, float y2, int* first, int* last, CDrawComposite* out);
    // Appends the n - 1 points dividing the stretch between a and b into n equal lengths.
    void DivideBetween(int n, CPointList* out, const CDrawPoint* a, const CDrawPoint* b) const;
    // This chain when it is the same as e, else the first nested chain (depth first) that is.
    CDrawObj* FindSameElement(const CDrawObj* e);
    // Appends every leaf line-like element (nested chains flattened) to the block, with the sign
    // bit of its type word cleared (the pointers, not copies); false for a null block.
    bool CollectLineElements(CDrawBlock* block);
    // The parallel offset with a width pair per leaf element: leaf i runs from startWidths[i] to
    // endWidths[i] along the chain's length. Null arrays: dStart to dEnd over the whole chain.
    bool OffsetParallelWithWidths(float dStart, float dEnd, const float* startWidths, const float* endWidths);

protected:
    // Where joint i lies: element k and its point index; false when the joint does not exist.
    // A shared joint is answered by the later element (its point 0).
    bool FindJoint(int i, int* element, int* point) const;
    // The first element that holds (x, y) within tol; the point may be moved onto it.
    const CDrawLineBase* ElementAt(float* x, float* y, float tol, int* index) const;
    // The whole length of element k (0 for one that is not line-like).
    float ElementLength(int k) const;
    // Whether the chain is empty or e has no points or an end of e meets an end of the chain
    // (within 1.0 in x and in y); when not, the message box "drawpoly add fail" is shown.
    bool JoinsAnEnd(const CDrawObj* e) const;
};
