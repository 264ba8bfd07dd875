// CDrawDirectionLine: the direction line of a pattern piece, a straight line from its tail
// (point 0) to its head (point 1) with one arrowhead at the head. Two barbs 5 mm long at 30
// degrees to the shaft, fixed in the model so that they grow and shrink with the view scale.
//
// Apart from its drawing, plotting and output polyline it is a straight line in every answer,
// and its record is the straight line's with the direction-line bit in the type word.
//
// A direction line whose two points coincide has no direction: it draws, plots and outputs
// nothing.
#pragma once

#include "lines/DrawLine.h"

class CDrawDirectionLine : public CDrawLine {
public:
    // The straight line's construction with the direction-line bit; valid when the ends differ
    // by more than 1.0 in x or in y.
    CDrawDirectionLine(float x1, float y1, float x2, float y2);
    // Load constructor: the straight line's record. Throws CFileException.
    explicit CDrawDirectionLine(CFile* file);
    CDrawDirectionLine(const CDrawDirectionLine& src) = default;
    ~CDrawDirectionLine() override;

    // The shaft and the arrowhead with the device context's pen: move to the tail, line to the
    // head; move to barb 1, line to the head, line to barb 2. Drawn whatever the hidden bits say
    // (the owner decides what is drawn).
    float Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode, float scaleY,
               std::string text1, std::string text2) override;
    // The same strokes as plotter commands: "PU;PA" tail, "PD" head, "PU;PA" barb 1, "PD" head,
    // "PD" barb 2 into command list 0; in strip output the path tail, head, barb 1, head, barb 2
    // cut at the strip borders, the stroke from the head to barb 1 always starting with the pen
    // up.
    float Plot(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc, float scaleX,
               const FloatPoint* origin, int mode, float scaleY, std::string text1, std::string text2) override;
    // Two polylines in tenths: tail and head; barb 2, head, barb 1.
    void GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours, std::vector<int>& weights,
                           float originX, float originY, float sx, float sy) override;

    // The barbs in model millimetres: barb 1 on the side of the normal (uy, -ux), barb 2 on the
    // other. False, nothing written, when the two points coincide.
    bool GetBarbs(FloatPoint* barb1, FloatPoint* barb2) const;
};
