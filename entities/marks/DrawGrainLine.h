// CDrawGrainLine: the grain line (纱向) of a pattern piece, a straight line drawn as an arrow with
// a head at both ends. The grain tools create it from two end points; a pattern piece keeps one
// and gives it the piece's label (in lines separated by a line feed) as its text. It is hit,
// measured, split, transformed and snapped as the straight line it derives from; only its
// drawing, plotting, output polylines and record are its own.
//
// Arrow: a barb of 5 mm at 30 degrees to the shaft at each end (4.33 along, 2.5 across), in model
// millimetres. Draw and Plot write two texts that their caller passes, centred along the shaft:
// the first on the left of the reading direction, the second on its right, so that on the page
// the first line stands above the shaft and the second below it; the text always reads with
// increasing x and is turned to the shaft's direction as seen on the device. While the grain
// line's own text is empty no text is written. A grain line whose ends coincide has no direction
// and outputs nothing.
//
// Text on the plotter is made of pen strokes by the plotter text writer (base/PlotText.h), the
// labels five times the label font's height.
//
// Record, after the straight line's record: the 60 bytes of the LOGFONT, u32 text length n, the n
// text bytes without a terminating zero (the text is taken up to a zero among them). The face
// name read always ends in a zero, whatever the file holds.
#pragma once

#include "Font.h"
#include "lines/DrawLine.h"

#include <string>

// The label font of grain lines: 宋体, height -12 (also the base of the text heights that Draw and
// Plot use), normal weight, GB2312 character set, stroke precision, draft quality, variable pitch.
extern const LOGFONT g_defaultLabelFont;

class CDrawGrainLine : public CDrawLine {
public:
    // The straight line from (x1, y1) to (x2, y2), empty text, DOT_GRAINLINE added, the default
    // label font. Valid unless the ends lie within 1.0 of each other in both axes.
    CDrawGrainLine(float x1, float y1, float x2, float y2);
    CDrawGrainLine(const CDrawGrainLine& src);
    // Load constructor: the straight line's record, then the font and the text. Throws
    // CFileException.
    explicit CDrawGrainLine(CFile* file);
    CDrawGrainLine& operator=(const CDrawGrainLine& src) = default;
    ~CDrawGrainLine() override;

    // The shaft and both heads with the selected pen; then, when m_strText is not empty, text1
    // and text2 (GB2312 bytes) in blue on a transparent background, with a height of -12 × scaleX
    // held between -20 and -60 (no text when that is 0). The text angle is stored in the font's
    // escapement and orientation; its height is put back afterwards.
    float Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode, float scaleY,
               std::string text1, std::string text2) override;
    // The shaft and the heads as five strokes: eight commands in command list 0, or in strip
    // output each stroke cut at the strip borders into the lists of its strips. The text angle is
    // stored as by Draw; with a device context to measure with, text1 and text2 are then written
    // as pen strokes above and below the shaft's middle, at a height of -60.
    float Plot(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc, float scaleX,
               const FloatPoint* origin, int mode, float scaleY, std::string text1, std::string text2) override;
    // Three polylines in tenths: the shaft with a barb at each end, and the other two barbs; no
    // text.
    void GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours, std::vector<int>& weights,
                           float originX, float originY, float sx, float sy) override;
    // The straight line's record, then the font and the text. Throws CFileException, leaving the
    // grain line unchanged.
    void Load(CFile* file) override;
    void Save(CFile* file, bool withType) override;

    std::string m_strText; // GB2312 bytes, lines separated by "\n"; set by the piece
    LOGFONT m_logFont = g_defaultLabelFont;

private:
    // The ends' arrow in model coordinates: P0, P1, the barbs A1, A2 at P1 and B1, B2 at P0.
    // False when the ends coincide.
    struct Arrow {
        FloatPoint p0, p1, a1, a2, b1, b2;
    };
    bool GetArrow(Arrow* arrow) const;
    // The text angle in tenths of a degree for the device direction (dx, dy), as seen on a device
    // whose y runs up (yUp) or down, brought into [-900, 900]; stored into the font.
    void StoreTextAngle(double dx, double dy, bool yUp);
    // The two label texts of Plot as pen strokes.
    void PlotTexts(CPlotBuffer* buffer, CDC* dc, float unitFactor, const Arrow& arrow, const FloatPoint* origin,
                   float scaleX, float cx, CPoint p0, CPoint p1, const std::string& text1,
                   const std::string& text2);
};
