// CDrawAngleDimension: the angle between two line-like elements of a pattern piece (角度标注). The
// dimension is an arc about the point where the two elements meet, running counter-clockwise
// from the direction of the first element to that of the second, with a label such as
// 夹角为:90.000度 outside the arc on its bisector. Each direction is the element's direction at
// the vertex, turned by pi when its reverse flag is set.
//
// The links to the two elements are not owned and not saved: after loading or copying a
// dimension points at no element until the pattern piece re-links it (relation code 20) and
// calls Refit. A mirror flips both reverse flags, since a mirrored piece runs its lines the
// other way round, and leaves the arc running clockwise; Refit keeps that sense. The lengths along each element to the vertex let Refit find the same vertex
// again when the elements meet more than once. Scaling, moving single points and the other
// arc operations are the arc's and leave the label where it is.
//
// Record, after the arc's record: float length along the first element to the vertex, float the
// same along the second, i32 reverse 1, i32 reverse 2, then the label's record without its type
// word.
#pragma once

#include "arcs/DrawArc.h"
#include "marks/DrawText.h"

#include <string>

class CDrawAngleDimension : public CDrawArc {
public:
    // The radius of a new dimension's arc.
    static constexpr float kNewRadius = 20.0f;

    // The tool's constructor: the two elements, the point entity at their meeting point and the
    // two reverse flags; the arc of radius 20 about the vertex and the label centred on its
    // bisector. Elements that are not line-like, or whose directions cannot be told at the
    // vertex, give an undefined arc (not valid) with the links and flags stored.
    CDrawAngleDimension(CDrawObj* line1, CDrawObj* line2, CDrawObj* vertex, int reverse1, int reverse2);
    // The arc, the label and the own fields, except the element links (see CDrawDimension).
    CDrawAngleDimension(const CDrawAngleDimension& src);
    // Load constructor: the arc's record, the four fields and the label; no element links.
    // Throws CFileException.
    explicit CDrawAngleDimension(CFile* file);
    CDrawAngleDimension& operator=(const CDrawAngleDimension&) = delete;
    ~CDrawAngleDimension() override;

    // ---- CDrawObj operations: the arc's, then the label's ----

    void Rotate(float cx, float cy, float angle) override;
    // Both reverse flags flip (the mirrored elements run the other way round the vertex). A
    // mirror the arc refuses (two points that coincide, an arc that is not valid) changes
    // nothing.
    bool MirrorAboutLine(float x1, float y1, float x2, float y2) override;
    void MirrorAboutPoint(float cx, float cy) override;
    void Offset(float dx, float dy) override;
    // The arc, then the label, both with empty texts; -1.0 without a device context or for the
    // x scale -1.0.
    float Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode, float scaleY,
               std::string text1, std::string text2) override;
    // The same as HPGL; -1.0 without a buffer or for the x scale -1.0.
    float Plot(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc, float scaleX,
               const FloatPoint* origin, int mode, float scaleY, std::string text1, std::string text2) override;
    // The arc's polyline, then a two-point polyline across the arc's middle marking the label.
    void GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours, std::vector<int>& weights,
                           float originX, float originY, float sx, float sy) override;
    // Reads the whole record; the links become null. Throws CFileException, leaving the dimension
    // unchanged.
    void Load(CFile* file) override;
    void Save(CFile* file, bool withType) override;

    // Fits the dimension to its elements again: non-null arguments replace the links; the vertex
    // is the crossing of the two elements (of several, the one whose length along the first
    // element is nearest the stored one); arc (radius kept) and label are rebuilt. A mirrored
    // dimension (its arc running clockwise) is laid clockwise from the first direction to the
    // second, so that it keeps measuring the mirrored angle. Without both links, when the elements
    // no longer meet or their directions cannot be told, nothing but the links changes.
    void Refit(CDrawObj* line1, CDrawObj* line2);

    // The label's text for a sweep of the given degrees, GB2312 bytes: 夹角为:90.000度 (one
    // decimal in the grading library).
    static std::string FormatLabel(float degrees);

    CDrawObj* m_pLine1 = nullptr; // not owned, not saved
    CDrawObj* m_pLine2 = nullptr;
    float m_fVertexAlong1 = 0.0f; // length along the first element to the vertex
    float m_fVertexAlong2 = 0.0f;
    int32_t m_bReverse1 = 0;
    int32_t m_bReverse2 = 0;
    CDrawText m_label;

private:
    void ReadOwnPart(CFile* file);
    // Arc and label about the vertex v; labelShift is the label's shift across the bisector per
    // text byte (2.5 centres it). False, nothing changed, when a direction cannot be told.
    bool Build(FloatPoint v, float radius, float labelShift);
};
