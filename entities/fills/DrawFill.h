// CDrawFill: the closed outline. A chain of line-like elements (straight lines, arcs, curves)
// joined end to end so that it returns to its start, with a cached polygon region of the area it
// encloses. The fill tools find one among picked lines (BuildFillRegion), a pattern piece keeps
// one as its outline and asks it whether points and entities lie inside, and the piece split,
// merge and area work on it.
//
// The fill has no hatch or colour of its own; it draws, plots and is hit as its chain.
//
// Region: the outline points (CollectPoints, step 1.0) in integer units relative to the lower-left
// corner of the fill's bounds, each coordinate (model − corner) truncated toward zero, made into a
// polygon region with the winding rule. Every query converts its point the same way. The region
// is built on first use and kept with the outline it was built from: a query whose outline (the
// elements' defining points, centres, radii, tangents and offsets) differs from that one builds
// it again, so inside tests follow moves and edits of the fill and of its elements. DeleteRegion
// and Load drop it; a copy never shares it.
//
// Record: exactly the composite's (the fill's own part is empty); the region is never written.
#pragma once

#include "chains/DrawPoly.h"

#include <cstdint>
#include <memory>

class CRgn;

class CDrawFill : public CDrawPoly {
public:
    // An empty chain with the fill bit; no region.
    CDrawFill();
    // Every element cloned; the region is not shared (the copy has none).
    CDrawFill(const CDrawFill& src);
    // Load constructor (the frame's type word having been read): the composite's record; no
    // region. Throws CFileException.
    explicit CDrawFill(CFile* file);
    CDrawFill& operator=(const CDrawFill&) = delete;
    ~CDrawFill() override;

    // ---- CDrawObj operations ----

    // The outline as one closed integer polygon of tenths of the model unit times the scale
    // (scaleY -1: scaleX), collinear runs and repeated points collapsed, ending on its first
    // point; nothing at all with fewer than two outline points.
    void GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours, std::vector<int>& weights,
                           float originX, float originY, float sx, float sy) override;
    // The composite's record; the region is dropped. Throws CFileException, leaving the fill as
    // it was.
    void Load(CFile* file) override;
    void Save(CFile* file, bool withType) override;

    // ---- Line-like interface ----

    // Opens the closed outline at one point, or cuts it at several, into chains running from one
    // point to the next (DrawFillSplit.cpp); true when pieces were added to out.
    bool SplitAtPoints(const CPointList* pts, CDrawComposite* out) const override;
    // The other entity's crossings with each element in turn (other counted as extended when
    // bit 0x2 of mode is set); always true. A closed outline has no ends to extend.
    bool GetIntersections(const CDrawObj* other, CPointList* out, int mode) const override;

    // ---- Region and geometric queries ----

    // The region, built first when there is none or the outline changed since; null when no
    // region can be made (an empty fill, an outline too large for the region's grid).
    CRgn* MakeRegion();
    // Drops the region; false when there was none.
    bool DeleteRegion();
    // Whether point 0 of the entity lies in the region; false without a region.
    bool ContainsPoint(const CDrawObj* point);
    // 1 inside, -1 outside, 0 crossing the outline. A full circle is compared as a disc region
    // (empty overlap -1, an overlap of more than one rectangle 1, otherwise 0); any other entity
    // by its defining points only.
    int ClassifyEntity(const CDrawObj* entity);
    // The signed area enclosed by the outline points: positive counter-clockwise with y up.
    float GetArea() const;

    // ---- Children ----

    // Writes i into the index of child i.
    void NumberChildren();
    // A new fill (the caller's, no region, a new entity's state bits) of copies of the children
    // from child on, wrapping round; null when child is not one of the children.
    CDrawFill* CopyStartingAt(const CDrawObj* child) const;

    // ---- Outline finder and split (DrawFillFinder.cpp, DrawFillSplit.cpp) ----

    // Makes this (empty) fill the outer closed outline of the line-like elements of source (see
    // DrawFillFinder.cpp). False, no children, when none closes.
    bool BuildFillRegion(CDrawComposite* source);
    // Cuts the enclosed area with the cutter into new closed fills added to out; answers out's
    // child count afterwards (0 when the cutter does not cut the fill).
    int SplitByLine(const CDrawObj* cutter, CDrawComposite* out) const;

    // The fill's region frame: the lower-left corner of its bounds.
    void GetRegionOrigin(float* ox, float* oy) const;

private:
    // A key of everything the outline's shape depends on.
    uint64_t OutlineKey() const;
    // The region for the present outline built afresh; null when it cannot be made.
    static std::unique_ptr<CRgn> BuildRegion(const CDrawFill& fill, float ox, float oy);

    std::unique_ptr<CRgn> m_hRegion;
    uint64_t m_nRegionKey = 0; // OutlineKey() of the outline the region was built from
    float m_fRegionX = 0.0f;   // the region's origin
    float m_fRegionY = 0.0f;

    friend class CFillSplitter;
};
