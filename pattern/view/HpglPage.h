// One page of the plotted drawing as HPGL in the plot buffer: every plottable entity of the
// document mapped onto the page (0.1 mm of paper, x along the paper length, y across it, y up),
// clipped to the page's rectangle and written as pen moves scaled by the plotter factor; with
// segmented plotting each move goes to the slot of its segment of the paper length; the page ends
// with a page feed. Point marks are written on the page whose rectangle holds their centre. Texts,
// dimension labels and grain-line labels are written as pen strokes (CPlotText), measured with
// the device context given.
#pragma once

#include "base/FloatPoint.h"
#include "drawview/ClipRect.h"
#include "pieces/DrawPiece.h"

class CDC;
class CPlotBuffer;
class CPatternData;

// What the page builder needs of the job (the print-to-plotter command sets it up).
struct HpglPageSettings {
    int page = 1;       // from 1
    int across = 0;     // page grid; 0: nothing is written
    int down = 0;
    FloatPoint origin;  // smallest x, largest y of the drawing (model mm)
    float scale = 0.23f;
    float errorX = 1.0f; // plotter corrections: plotted length / drawn length
    float errorY = 1.0f;
    int extentWidth = 0; // the drawing's extents in whole mm
    int extentHeight = 0;
    int paperLength = 0; // mm
    int paperWidth = 0;
    float factor = 1.0f; // plotter units per page unit
    bool segmented = false;
    int segmentLength = 0; // mm
    int lastSlot = 0;
    CClipRect clip;        // the page (page units), 3 units beyond the paper on every side
    bool seamLines = true;
    bool netOutline = true;
    bool annotations = true;
    PieceDisplayOptions labels;
};

// The page clip rectangle of paper length × width (mm).
CClipRect HpglPageClip(int paperLength, int paperWidth);

// Writes the page of the settings into the buffer (slots sized to lastSlot + 1 first, the buffer's
// segment settings and text clip rectangle set for the page). dc measures texts (a plain CDC when
// null).
void BuildHpglPage(CPlotBuffer& buffer, CPatternData& data, const HpglPageSettings& settings, CDC* dc = nullptr);
