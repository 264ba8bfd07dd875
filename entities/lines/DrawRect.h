// CDrawRect: the rectangle given by two corner points. Every bounds operation answers one by
// value; window and crossing selection and the stretch tool classify entities against one; it
// can also stand in a document as an entity of its own, drawn on screen and as HPGL. Its record
// is the base part alone.
//
// Corner order: after the corner-ordering constructor or Normalize, point 0 is the lower corner
// (smallest x and y) and point 1 the upper one. The default constructor, SetFromEntity and the
// point setters keep whatever order they are given; each operation says which order it needs.
#pragma once

#include "base/DrawObj.h"

class CDrawComposite;

class CDrawRect : public CDrawObj {
public:
    // Two corners at (0, 0); not valid.
    CDrawRect();
    // Corner-ordering constructor: point 0 = (smaller x, smaller y), point 1 = (larger x,
    // larger y); valid. Built from (FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX) it spans the plane.
    CDrawRect(float x0, float y0, float x1, float y1);
    // The corners as they are.
    CDrawRect(const CDrawRect& src);
    // Load constructor: the base part. A record without its two corners is refused
    // (CFileException) rather than making a rectangle that has none.
    explicit CDrawRect(CFile* file);
    CDrawRect& operator=(const CDrawRect& src) = default;
    ~CDrawRect() override;

    // The outline with the pen and brush the device context holds; the state bits are not
    // looked at.
    float Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode, float scaleY,
               std::string text1, std::string text2) override;
    // The outline as HPGL, corner by corner; in strip output each edge is cut at the strip
    // borders and every piece goes to its strip's command list.
    float Plot(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc, float scaleX,
               const FloatPoint* origin, int mode, float scaleY, std::string text1, std::string text2) override;
    // A copy of the rectangle, its corners not reordered.
    CDrawRect GetBounds() const override;
    void Load(CFile* file) override;

    // Puts the corners in order; the valid bit is not touched.
    void Normalize();
    // The corners become points 0 and 1 of e as they stand; answers this rectangle.
    CDrawRect* SetFromEntity(const CDrawObj* e);
    // Within the rectangle widened by 0.1 on every side (border included), in any corner order.
    bool ContainsPoint(float x, float y) const;
    // Whether pt's point 0 lies within the rectangle widened by 0.001; the corners must be in
    // order.
    bool ContainsPointObj(const CDrawObj* pt) const;
    // Whether e crosses one of the four edges (the straight line's crossing test, tolerance 1.0).
    bool IsCrossedBy(const CDrawObj* e) const;
    // 1 when e lies inside, -1 when outside, 0 when it crosses the border or cannot be told
    // (e not valid, an empty chain or block, parts that disagree). Only points are tested,
    // against the whole-number rectangle whose right and bottom borders count as outside: a line
    // whose two ends lie outside on opposite sides answers -1.
    int ClassifyEntity(const CDrawObj* e) const;
    // Whether the two boxes overlap or lie within 1.0 of each other. Puts this rectangle's
    // corners in order first (a change that stays); other's are taken as they are.
    bool Overlaps(const CDrawRect* other);
    // Adds the four edges as new straight lines to out, along the outline from point 0 and back
    // to it; false, nothing added, for a rectangle 1.0 or less wide or high.
    bool AddEdgeLines(CDrawComposite* out) const;

private:
    void CheckCorners(CFile* file);
    // The device position of a model point: ((x - origin) * scale + centre) on each axis.
    static void MapPoint(float x, float y, const FloatPoint* origin, float scaleX, float scaleY, float cx, float cy,
                         double& X, double& Y);
    // Strip output of Plot; corners in plotter units, y with the plot offset added.
    void PlotStrips(CPlotBuffer* buffer, double x0, double y0, double x1, double y1) const;
};
