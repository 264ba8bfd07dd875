// CDrawComposite: the entity that groups other entities. It holds an ordered list of children
// and answers most of the entity interface by passing the request on to them. It serves as a
// plain group in a drawing (the four edges of a rectangle, the pieces of a split), as the
// container into which geometric operations deliver the entities they make, and as the base of
// the entities that consist of parts (chain, fill, notch group, button row, topstitch).
//
// Ownership: an owning composite deletes its children when it is destroyed, emptied, or when
// they are removed or replaced; a non-owning one (made so by TakeChildrenOf, ShareChildren or
// SetOwnsChildren(false)) never deletes them. The operations that store pointers (AddChild,
// InsertChild, SetChild, ReplaceChild, AppendChildrenOf) leave the flag alone: the caller decides
// who owns what. Empty slots (from SetChildCount or InsertChild past the end) are passed over by
// every operation; reading never makes one.
//
// The composite's own point list is not part of its geometry, but the transforms move it with
// the children (subclasses keep positions there).
//
// Record, after the line-base part: u32 child count n, then n complete child records, each
// beginning with the child's own type word. Subclasses append their own fields after it.
#pragma once

#include "lines/ChildList.h"
#include "lines/DrawLineBase.h"

#include <vector>

class CDrawComposite : public CDrawLineBase {
public:
    // Line-base defaults, type bits DOT_LINEBASE | DOT_COMPOSITE, no children, owning.
    CDrawComposite();
    // The line-base copy and a clone of every child of src in order; owning. A child that cannot
    // be copied is left out.
    CDrawComposite(const CDrawComposite& src);
    // Load constructor: the line-base record, then the children; owning. A child record that
    // the factory cannot rebuild (a kind the model does not know, damaged or cut short) refuses
    // the whole record. Throws CFileException.
    explicit CDrawComposite(CFile* file);
    // The CDrawObj part only (not the line-base fields); then its children are replaced by
    // clones of src's, added through the virtual AddChild (so a chain connects them); owning.
    CDrawComposite& operator=(const CDrawComposite& src);
    // Deletes the children when owning.
    ~CDrawComposite() override;

    // ---- Children ----

    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // Unchecked: callers keep 0 <= i < GetChildCount().
    CDrawObj* GetChild(int i) const { return m_children[static_cast<size_t>(i)]; }
    // Stores p in slot i without deleting the old child. Unchecked.
    void SetChild(int i, CDrawObj* p) { m_children[static_cast<size_t>(i)] = p; }
    // Exchanges the pointers of two slots. Unchecked.
    void SwapChildren(int i, int j);
    // Sets the number of slots (new ones empty); nothing is deleted. growBy is accepted for the
    // callers' sake; the list grows as it needs.
    void SetChildCount(int n, int growBy = -1);
    // Inserts p before slot i; at or past the end the list grows to i + 1 slots and p goes to i.
    void InsertChild(int i, CDrawObj* p);
    // Index of the first slot holding exactly p; -1 when absent.
    int FindChild(const CDrawObj* p) const;
    // Same count and the same pointers in the same order.
    bool HasSameChildren(const CDrawComposite& other) const;
    // -1 when i is not a slot; else p goes into slot i and the old child is deleted when owning,
    // unless keepOld (or the slot was empty); answers i.
    int ReplaceChild(int i, CDrawObj* p, bool keepOld);
    // Slot i is replaced (as ReplaceChild) by other's first child and other's further children
    // are inserted after it, in order. The children move: other is left empty, so no pointer is
    // held by both. Answers the number of children moved; -1, nothing changed, when i is not a
    // slot, other is empty or other is this composite.
    int ReplaceChildByChildren(int i, CDrawComposite* other, bool keepOld);
    // Appends a clone of every child of other; answers other's child count.
    int AppendCopiesOf(const CDrawComposite& other);
    // Appends other's pointers; no ownership changes (the caller decides).
    void AppendChildrenOf(const CDrawComposite& other);
    // Other stops owning its children and this composite appends their pointers (so it becomes
    // their one owner when it owns its children); answers the index of the first one appended.
    int TakeChildrenOf(CDrawComposite* other);
    // Becomes a non-owning view of the given children (its own are deleted first when owning);
    // true.
    bool ShareChildren(const std::vector<CDrawObj*>& children);
    // Reverses the order of the pointers; the children are not changed.
    void ReverseChildOrder();
    void SetOwnsChildren(bool owns) { m_bOwnsChildren = owns ? 1 : 0; }
    bool OwnsChildren() const { return m_bOwnsChildren != 0; }
    // The child list, for ShareChildren.
    const std::vector<CDrawObj*>& GetChildren() const { return m_children; }

    // ---- CDrawObj operations ----

    // The transforms apply to every child, then to the composite's own points.
    void RotateAboutPointObj(const CDrawObj* pt, float angle) override;
    void Rotate(float cx, float cy, float angle) override;
    // True without moving anything when the two points are less than 1.0 apart.
    bool MirrorAboutLine(float x1, float y1, float x2, float y2) override;
    void MirrorAboutPoint(float cx, float cy) override;
    void OffsetByPointObj(const CDrawObj* pt) override;
    // Does nothing.
    void MovePoint(int i, float dx, float dy) override;
    void Offset(float dx, float dy) override;
    // Every child scales about (cx, cy), and so do the own points.
    void Scale(float cx, float cy, float sx, float sy) override;
    // Same type word, same child count, and every child the same as the other's at its index.
    bool IsSameAs(const CDrawObj* other) const override;
    bool StretchAlongLine(const CDrawObj* line, float a, float b, float c) override; // false
    bool IsPieceEntity(int, int, int, int) const override;                           // false
    // The first child that answers, asked with any type (typeMask is not applied); the child
    // itself is returned, not the member it answered with.
    CDrawObj* HitTest(float* x, float* y, float tol, uint32_t typeMask) override;
    // The children drawn or plotted in order with mode 1 and two empty texts; the composite has
    // no output of its own. scaleX -1.0 fits the children into rect about the centre of their
    // bounds (scaleY -2.0: each axis on its own); -2.0 fits them but keeps a given origin.
    // Without an origin the centre of the bounds is used. Mode 0 prepares the device context:
    // 0.1 mm units with y up, rect taken into them (the children get the converted rectangle;
    // the caller's is not changed), and the context's state restored afterwards. Answers the
    // scale used; nothing is output without a device context.
    float Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode, float scaleY,
               std::string text1, std::string text2) override;
    float Plot(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc, float scaleX,
               const FloatPoint* origin, int mode, float scaleY, std::string text1, std::string text2) override;
    // Deletes the children when owning, then empties the list; the own points stay.
    void RemoveAllPoints() override;
    // Removes slots i … i + n - 1, deleting their children when owning; a range that does not
    // lie inside the list removes nothing.
    void RemovePoints(int i, int n) override;
    // The union of the children's bounds; the whole plane without children.
    CDrawRect GetBounds() const override;
    // The outlines of the children that are not hidden (state bit 0x8).
    void GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours, std::vector<int>& weights,
                           float originX, float originY, float sx, float sy) override;
    // Reads as the load constructor does; only once the whole record has been read are the
    // children replaced (the old ones deleted when owning); owning afterwards. Throws
    // CFileException, leaving the composite unchanged.
    void Load(CFile* file) override;
    void Save(CFile* file, bool withType) override;
    // Reverses the child order and every child; the own points stay.
    void ReversePoints() override;

    // ---- Line-like interface ----

    // The first child that gives a perpendicular.
    bool GetPerpendicularLine(float x, float y, CDrawLine* out) const override;
    // Every child is asked; true when one succeeded.
    bool Trim(float pickX, float pickY, const CPointList* cuts, CDrawComposite* out) const override;
    // True at the first child that answers true.
    bool IsNearBounds(float x, float y) const override;
    // Every child is asked; the composite answers false.
    bool ExtendToBoundary(const CDrawObj* boundary, float pickX, float pickY) override;
    // Every child adds its crossings; true when one found any.
    bool GetIntersections(const CDrawObj* other, CPointList* out, int mode) const override;
    // Every child is asked; true when one succeeded.
    bool KeepSideOf(const CDrawLine* cutter, CDrawComposite* out, int side) const override;
    // True at the first child that crosses other.
    bool Intersects(const CDrawObj* other) const override;
    // Every child's points, each asked with mode 0.
    void CollectPoints(float step, CPointList* out, int mode) const override;
    // Every child is offset by (dStart, dEnd); the composite answers false.
    bool OffsetParallel(float dStart, float dEnd, int reserved1, int reserved2) override;
    // The first child within 5.0 of the point completes it; false when none is.
    bool PlacePointOn(float* x, float* y) const override;

    // ---- The composite's own virtual operations ----

    // Appends p (no copy); answers its index. A chain only accepts an element that connects.
    virtual int AddChild(CDrawObj* p);
    // Appends a clone of p (nothing when p cannot be copied); answers -1.
    virtual int AddChildCopy(const CDrawObj* p);
    // The length along the entity to (x, y); the composite has none (-1.0).
    virtual float GetLengthToPoint(float x, float y, int mode) const;

    // ---- Geometry of the children as one loop (DrawCompositeSplit.cpp) ----

    // Splits the children, taken as a closed loop in child order, at the points lying on them
    // into new chains running from one split point to the next along the loop (a piece of one
    // child is handed over alone); the composite itself is not changed. One child: that child's
    // split. True when pieces were handed to out.
    bool SplitAtPoints(const CPointList* pts, CDrawComposite* out) const override;
    // Moves the children that have an end inside the box by (toX - fromX, toY - fromY): a child
    // with both ends inside moves whole, one with one end inside has that end moved; a chain with
    // one end inside has its elements moved by the same rule, element by element (nested chains
    // likewise), so that what lies outside the box stays. False only without children.
    bool StretchInBox(const CDrawRect& box, float fromX, float fromY, float toX, float toY);

protected:
    // The length along the children, in order, to (x, y): the whole lengths of the children
    // before the first one that holds the point (tolerance 1.0) plus the length along that one;
    // -1.0 when none holds it.
    float LengthAlongChildren(float x, float y) const;
    // The points of pts that lie on a child (tolerance 1.0), in the caller's order and
    // coordinates, a point within 1.0 of the one kept before it dropped.
    void CollectPointsOnChildren(const CPointList* pts, CPointList* kept) const;
    // Sorts the points by their positions along the children, hands each child the points that
    // fall inside it and builds the pieces: a new chain starts at every point, a piece of one
    // element that is not a chain stands alone. The entities made are appended to result, in
    // order, owned by the caller; kept chains carry this composite's index.
    void CutIntoChains(CPointList& pts, std::vector<float>& positions, std::vector<CDrawObj*>& result) const;

    // Deletes the children when owning and empties the list.
    void DeleteChildren();
    // Reads the child count and the children that follow the line-base part. The children are
    // handed to this composite only when all of them have been read.
    void LoadChildren(CFile* file);

    ChildList m_children;
    uint8_t m_bOwnsChildren = 1;

private:
    // Draw and Plot: chooses the scale and origin, then draws or plots every child with mode 1.
    float Output(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc, float scaleX,
                 const FloatPoint* origin, int mode, float scaleY, bool plot);
};
