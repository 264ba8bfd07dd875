// CDrawMarkRegion: a hatched area of the drawing (填充, 样片填充, 区域). Its outline is a polygon
// kept in the region's own points, built once from the line-like elements (straight lines, arcs,
// curves, chains) that bound it; on screen and on printed pages the area is painted with a hatch
// brush of its own style and colour, on the plotter only the outline is written. It carries a
// category, a name and a description, and may follow its lines: the lines then carry the region's
// link id, and after they change the region finds its outline again among them
// (RefindBoundary).
//
// Chain build (the constructor from elements, SetBoundary, RebuildFromElements): the caller's
// elements are put in chain order in place. Element 0 runs forwards; each following position
// takes the first of the remaining elements whose point 0 (then: whose last point) lies closer
// than 1.0 to the chain end, running forwards (flag 0) or backwards (flag 1). The points of each
// element (CollectPoints, step 1.0) are then appended in chain order, reversed for a backward
// element; the end of one element and the start of the next both stay. A chain that cannot be
// continued builds no outline and leaves the valid bit alone.
//
// Record, after the base record (which carries the outline points): category, name and
// description (each u32 byte length n, then n bytes; taken up to a zero among them), hatch style
// i32 (0 to 5; a record with another value is refused), kind i32, hatch colour u32, follow flag
// i32, link id i32. The boundary elements and their flags are not saved.
#pragma once

#include "RegionRaster.h"
#include "base/DrawObj.h"

#include <string>
#include <vector>

class CDrawComposite;

class CDrawMarkRegion : public CDrawObj {
public:
    // No points, hatch style 1 (vertical), colour 0xFF0000 (blue), not following, link id -1,
    // kind 0, empty texts.
    CDrawMarkRegion();
    // From n boundary elements (n at least 1), put in chain order in place: hatch style 1, not
    // following, link id -1, the kind and colour given. The valid bit is set when the chain closes.
    CDrawMarkRegion(CDrawObj** elements, int n, int kind, COLORREF hatchColor);
    // Everything, the boundary pointers included (the same elements); the refit flag is clear.
    CDrawMarkRegion(const CDrawMarkRegion& src);
    // Load constructor (the frame's type word having been read): the base record, then the
    // region's fields. Throws CFileException.
    explicit CDrawMarkRegion(CFile* file);
    CDrawMarkRegion& operator=(const CDrawMarkRegion&) = delete;
    ~CDrawMarkRegion() override;

    // ---- Own operations ----

    // Stores the settings of the fill dialog (kind 0), then builds the chain from the n elements
    // and appends its points behind those the region holds; always true.
    bool SetBoundary(CDrawObj** elements, int n, int follow, int linkId, int hatchStyle, COLORREF hatchColor,
                     const std::string& category, const std::string& name, const std::string& description);
    // Empties the outline, stores the kind and builds the chain again from the n elements; the
    // state bits are not touched.
    void RebuildFromElements(CDrawObj** elements, int n, int kind);
    // For a region that follows its lines: finds a closed outline among copies of the lines and
    // rebuilds the outline from it (kind 0; the boundary list is emptied, its elements being
    // gone). False, nothing changed, when the region does not follow or no outline closes.
    bool RefindBoundary(const CDrawComposite* lines);
    // The hatch style and colour of the next drawing; always true.
    bool SetHatch(int hatchStyle, COLORREF hatchColor);

    // ---- CDrawObj operations ----

    // This when the point entity lies in the bounds widened by 0.001; null for a region without
    // points.
    CDrawObj* HitTestPointObj(const CDrawObj* pt, float tol, int ignored) override;
    // This when (x, y) lies in the bounds widened by 0.1 (the polygon itself is not tested; the
    // tolerance and the mask play no part); null for a region without points.
    CDrawObj* HitTest(float* x, float* y, float tol, uint32_t typeMask) override;
    // The area hatched with the region's brush over the device context's background colour
    // (the face colour of three-dimensional elements, except on a printer); the outline is not
    // drawn. -1 for scaleX -1, no origin or fewer than 3 points.
    float Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode, float scaleY,
               std::string text1, std::string text2) override;
    // The closed outline as HPGL: a pen-up move to point 0, then one pen-down command through
    // every point and back to point 0, into command list 0; in strip output each edge is cut at
    // the strip borders and every piece goes to its strip's list. The hatch is not plotted. -1 as
    // for Draw.
    float Plot(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc, float scaleX,
               const FloatPoint* origin, int mode, float scaleY, std::string text1, std::string text2) override;
    // The box of the outline points; without points, the whole plane.
    CDrawRect GetBounds() const override;
    // The base record, then the region's fields. Throws CFileException, leaving the region as it
    // was; the boundary list and flags are emptied.
    void Load(CFile* file) override;
    void Save(CFile* file, bool withType) override;

    // ---- Fields ----

    std::vector<CDrawObj*> m_arrBoundary; // elements of the last chain build, not owned; null past a gap
    int32_t m_bFollowLines = 0;
    int32_t m_nKind = 0;
    COLORREF m_crHatchColor = 0xFF0000;
    std::vector<int32_t> m_arrReversed; // 1: that boundary element runs backwards along the chain
    std::string m_strCategory;          // GB2312 bytes (类别)
    std::string m_strName;              // GB2312 bytes (名称)
    std::string m_strDescription;       // GB2312 bytes (描述)
    int32_t m_nHatchStyle = 1;          // HS_HORIZONTAL ... HS_DIAGCROSS
    int32_t m_nLinkId = -1;
    // Run-time only: set by the document when a line the region follows is replaced.
    int32_t m_bNeedsRefit = 0;
    // Run-time only: the pixels the drawing view last filled, kept for its next repaint (a copy
    // starts without them).
    mutable CRegionRaster m_screen;

private:
    // The chain build; true when it closed (every position found an element).
    bool BuildChain(CDrawObj** elements, int n);
};

// The mark regions' answers to the entity store (CMarkRegionOperations). One is installed for the
// process when the program starts; InstallMarkRegionOperations installs it again (tests that
// installed stand-ins in its place).
void InstallMarkRegionOperations();
