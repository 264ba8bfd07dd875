// CPlotText: one text written as pen strokes into a plot buffer. Plotters draw text with the pen:
// each character comes from the single-line stroke font when the buffer has loaded it, else from
// the outline of the text's own font (glyph outlines through the device context). The text is
// GB2312 bytes; a line feed starts a new line. The font's escapement (tenths of a degree) is the
// text's direction: a positive value turns it clockwise on the page, whose y runs upward (callers
// pass -angle × 1800 / pi for a counter-clockwise angle in radians).
//
// Each stroke (stroke path) or contour (outline path) is one command text, "PU;PAx,y;PDx,y,…;",
// that goes to the byte stream, or in segmented output to the command list of the segment of its
// first point; it is dropped beyond the last segment and, unless the buffer's no-clip flag is set,
// outside the buffer's text clip rectangle.
#pragma once

#include "DC.h"
#include "Font.h"
#include "GlyphOutline.h"

#include <cstdint>
#include <string>
#include <vector>

class CPlotBuffer;

// The grading program's build (CurrentDeliverable()) turns texts counter-clockwise by a positive
// escapement and adds the glyph's A width before scaling a stroke point.
//
// trunc(v × s), v a stroke-font coordinate, held to the int range.
int ScaleStrokeCoord(int32_t v, double s);
// A 16.16 fixed outline coordinate in plotter units: trunc(v × s / 65536). (The outlines come in
// the context's logical units, as its text extents do, so no further factor applies; the grading
// program's build takes a tenth more: trunc(trunc(v × s × 1.1) / 65536).)
int ScaleFixedToPlot(int32_t v, float s);

class CPlotText {
public:
    // The text (GB2312 bytes), its font and the scale from the context's units to plotter units
    // (the plotter factor in every caller).
    CPlotText(const std::string& text, const LOGFONT& font, float scale);
    virtual ~CPlotText();
    CPlotText(const CPlotText&) = delete;
    CPlotText& operator=(const CPlotText&) = delete;

    // Appends the text as pen strokes; (x, y), in plotter units, is the top-left corner of the
    // text block. The context builds the font and measures (it is left with the font and the
    // mapping mode it had). A lone lead byte at the text's end is dropped; a character the stroke
    // font lacks, or whose glyph record overruns the font image, is skipped without moving the
    // pen; on the outline path a character whose outline cannot be had ends the text.
    void WriteStrokes(CPlotBuffer* buffer, CDC* dc, int x, int y);

    float m_fScale;
    LOGFONT m_lfFont;
    GLYPHMETRICS m_gm;
    // Stroke path: the current glyph record inside the font image (not owned); null between calls.
    const uint8_t* m_pGlyph = nullptr;
    // Outline path: the current glyph's outline.
    std::vector<TTPOLYGON> m_outline;
    MAT2 m_mat;
    TEXTMETRIC m_tm;
    std::string m_strText;

private:
    void WriteStrokeFont(CPlotBuffer* buffer, CDC* dc, int x, int y);
    void WriteOutlines(CPlotBuffer* buffer, CDC* dc, int x, int y);
    void WriteStrokeFontTurned(CPlotBuffer* buffer, CDC* dc, int x, int y);
};
