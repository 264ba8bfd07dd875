// Strip output of the plot buffer: a stroke is cut where it crosses a strip border, and each
// piece goes to the command list of the strip that holds its middle. Within a strip a piece that
// starts where the strip's previous piece ended continues with the pen down; any other piece
// begins with a pen-up move ("PU;PA…;PD…;"). Pieces beyond the last strip are dropped.
//
// One writer serves one entity's output, so the strokes of an outline join up within each strip.
#pragma once

#include "Gdi.h"
#include "lines/DrawLine.h"

#include <optional>
#include <vector>

class CPlotBuffer;

class CStripWriter {
public:
    explicit CStripWriter(CPlotBuffer* buffer);

    // A stroke from (ax, ay) to (bx, by) in plotter units, the plot offset already in y. With
    // penUp every piece of it begins with a pen-up move.
    void Stroke(float ax, float ay, float bx, float by, bool penUp = false);
    // The next piece in every strip begins with a pen-up move again.
    void ForgetLastPoints();

private:
    CPlotBuffer* m_pBuffer;
    int m_nBorders;
    // The borders, as lines across the paper from just below its edge to just above the offset.
    std::vector<CDrawLine> m_borders;
    // Where each strip's last piece ended; empty until the strip has one, so that a piece
    // starting at plotter (0, 0) still begins with a pen-up move.
    std::vector<std::optional<CPoint>> m_lastPoint;
};
