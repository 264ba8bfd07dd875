// CDrawText: a text annotation of the drawing: one or more lines of GB2312 text (separated by
// CR LF) written from an origin along a direction angle, in a font given as a LOGFONT record and
// a colour of its own. The font's height counts quarter millimetres: a line is |height| / 4 model
// millimetres high.
//
// A text always holds six points: its box (0 top left, where the first line begins; 1 top right;
// 2 bottom left; 3 bottom right) and the box's extremes (4 the smallest x and y of points 0 to
// 3, 5 the largest), which selection and hit-testing use.
//
// Record, after the base part: u32 n, n text bytes (no terminating zero; read up to the first
// zero), the 60-byte LOGFONT, the angle (float, radians), the text colour (u32).
//
// On the plotter a text is written as pen strokes, line by line, by the plotter text writer
// (base/PlotText.h).
#pragma once

#include "Font.h"
#include "base/DrawObj.h"

#include <string>
#include <vector>

class CDrawLine;

// Cuts a text into lines at every CR LF; empty lines stay, and a text without CR LF (also an
// empty one) is one line. A lone CR or LF stays in its line. Answers the number of lines.
int SplitLines(std::string text, std::vector<std::string>& lines);

class CDrawText : public CDrawObj {
public:
    // Angle 0, empty text, the default font, red (0x0000FF), six points at (0, 0).
    CDrawText();
    CDrawText(const CDrawText& src);
    // Load constructor: the base part and the text's fields. Throws CFileException, also for a
    // record that does not hold exactly six points.
    explicit CDrawText(CFile* file);
    CDrawText& operator=(const CDrawText& src);
    ~CDrawText() override;

    // The default font of a new text: "宋体", height -12 (-14 in the grading library), weight
    // 400, character set 134 (GB2312), stroke precisions, variable pitch.
    static LOGFONT DefaultFont();
    // The escapement (tenths of a degree, counter-clockwise as seen) that writes a text along
    // the device direction (dx, dy) of its base line; yUp for a mapping whose y runs upward.
    static int EscapementAsSeen(double dx, double dy, bool yUp);

    // ---- Own operations ----

    // Stores text and angle and builds the box from the origin: width w along the angle,
    // height h across it (downward for a text read the right way up); sets the valid bit.
    void SetBox(float x, float y, float w, float h, float angle, const std::string& text);
    // MeasureBox, then the valid bit.
    void UpdateBox(CDC* dc);
    // Measures the text with its font in the device context (left in the 0.1 mm mapping mode)
    // and rebuilds the box at the present origin and angle: width the widest line, height the
    // font's height times the number of lines, both in quarter units cut to whole millimetres.
    // Nothing without a device context.
    void MeasureBox(CDC* dc);
    // Sets line to edge k of the box: 0 left (point 0 to 2), 1 top (0 to 1), 2 right (1 to 3),
    // 3 bottom (2 to 3); another k leaves it unchanged.
    void GetBoxEdge(CDrawLine& line, int k) const;

    // ---- CDrawObj operations ----

    // The base's transforms of all six points, then the box's extremes and the angle (from
    // point 0 towards point 1) are refreshed. A mirrored text swaps its corners first, so that it
    // still reads forward; a mirror refused by the base changes nothing.
    void Rotate(float cx, float cy, float angle) override;
    bool MirrorAboutLine(float x1, float y1, float x2, float y2) override;
    void MirrorAboutPoint(float cx, float cy) override;
    // This text when (*x, *y) lies strictly inside the box's extremes; tolerance and mask play
    // no part.
    CDrawObj* HitTest(float* x, float* y, float tol, uint32_t typeMask) override;
    // Each line written at its place down the box with a font scaled to the view (at least 20
    // device units high; nothing when it would be 1 or less), in the text colour (white as
    // blue), turned along the box as the mapping shows it. The font record keeps the escapement
    // of the angle, trunc(-(angle / pi) * 1800), as files carry it.
    float Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode, float scaleY,
               std::string text1, std::string text2) override;
    // Stores the escapement as Draw does, then writes each line as pen strokes (CPlotText) with
    // the font at trunc(height × scaleX / 4) (nothing when the stored height is 2 or less), the
    // lines stepping down the box; measured with dc (nothing is written without one).
    float Plot(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc, float scaleX,
               const FloatPoint* origin, int mode, float scaleY, std::string text1, std::string text2) override;
    // The box of the four corners (a turned text's box reaches its farthest corners).
    CDrawRect GetBounds() const override;
    void Load(CFile* file) override;
    void Save(CFile* file, bool withType) override;

    float m_fAngle = 0.0f;   // direction of the base line, radians from the model x axis
    std::string m_strText;   // GB2312 bytes, lines separated by CR LF
    LOGFONT m_lfFont;        // height in quarter millimetres
    COLORREF m_crTextColor = RGB(255, 0, 0);

private:
    void LoadOwnPart(CFile* file);
    // Points 4 and 5 from points 0 to 3.
    void RefreshExtremes();
    // Extremes, and the angle from point 0 towards point 1.
    void RefreshAfterTransform();
    // trunc(-(angle / pi) * 1800) as escapement and orientation of the font record.
    void StoreEscapement();
};
