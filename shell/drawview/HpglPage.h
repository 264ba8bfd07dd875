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

#include <string>
#include <vector>

class CDC;
class CDrawGrainLine;
class CDrawPoint;
class CDrawText;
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

// The pen of one slot: where it stands, when known.
struct HpglPenState {
    bool known = false;
    CPoint at;
};

// The writer of one page: maps entities onto the page, clips and writes their segments, point
// marks, texts and labels. The page builders of the programs drive it.
class CHpglPageWriter {
public:
    CHpglPageWriter(CPlotBuffer& buffer, const HpglPageSettings& s, CDC* dc);
    // The page shifted by offX, offY (mm) in place of the page grid's own pitch.
    CHpglPageWriter(CPlotBuffer& buffer, const HpglPageSettings& s, CDC* dc, int offX, int offY);

    // The model point that maps to the page's origin before the page's shift; the next entities
    // are mapped from it.
    void SetOrigin(FloatPoint origin) { m_s.origin = origin; }
    // Grain-line labels turn counter-clockwise with a positive escapement (the text writer turns
    // them that way too).
    void SetCounterClockwiseLabels(bool on) { m_bCounterClockwise = on; }
    float ScaleX() const { return m_sx; }
    float ScaleY() const { return m_sy; }
    float MapX(float x) const { return (x - m_s.origin.x) * m_sx * 10.0f - 10.0f * static_cast<float>(m_offX); }
    float MapY(float y) const { return (y - m_s.origin.y) * m_sy * 10.0f - 10.0f * static_cast<float>(m_offY); }

    // The records of an entity, mapped and shifted onto the page.
    void Collect(CDrawObj* obj, std::vector<CPoint>& records);
    // Each record a polyline that begins with a pen-up move; only a piece plotted whole (not
    // segmented) carries its pen over from one record to the next.
    void DrawRecords(const std::vector<CPoint>& records, bool carryOver);
    void PointMark(const CDrawPoint* point);
    // A text's strokes with its top left corner at the mapped first point.
    void Text(CDrawText* text, bool forceFace);
    // A dimension's label: height -14, at its first point (scaled by the y scale when scaled).
    void Label(CDrawText* label, bool scaled = false);
    // The grain line's two label lines along it, reading left to right: the lines given (when the
    // grain line holds a label), or the piece's lines by the settings' label options (from its
    // own texts when the grain line holds none, CDrawPiece::LabelText).
    void GrainLabel(CDrawPiece* piece);
    void GrainLabel(CDrawPiece* piece, const std::string& first, const std::string& second);
    // Flushes the slots and ends the page with a pen-up move to x and a page feed.
    void PageEnd();
    void PageEnd(int x);

private:
    void WriteGrainLabel(CDrawGrainLine* grain, const std::string& first, const std::string& second);
    // Strokes went in between: no pen stands where a segment left it.
    void ForgetPens();
    // The smallest slot whose end lies at or beyond x (plot units); -1 beyond the last.
    int SlotFor(double x) const;
    CPoint Scaled(CPoint p) const;
    void Write(int slot, CPoint from, CPoint to, bool penUpFirst);
    void DrawSegment(CPoint a, CPoint b, bool firstOfPolyline);

    CPlotBuffer& m_buffer;
    HpglPageSettings m_s;
    CDC* m_dc;
    int m_offX = 0;
    int m_offY = 0;
    float m_sx = 0.23f;
    float m_sy = 0.23f;
    bool m_bCounterClockwise = false;
    std::vector<HpglPenState> m_pens;
};

// Writes the page of the settings into the buffer (slots sized to lastSlot + 1 first, the buffer's
// segment settings and text clip rectangle set for the page). dc measures texts (a plain CDC when
// null).
void BuildHpglPage(CPlotBuffer& buffer, CPatternData& data, const HpglPageSettings& settings, CDC* dc = nullptr);
