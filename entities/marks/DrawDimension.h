// CDrawDimension: the measuring annotation of a pattern piece. It is tied to one line-like element
// of the piece (straight line, arc or circle, curve, chain) and to the stretch of it between two
// lengths measured along it from its start, and measures one of four quantities of that stretch:
// its height, its width, the straight distance between its ends or its length along the element.
// Its two points are the ends A (0) and B (1) of the dimension line, kept at a signed offset from
// the stretch; every line-like answer (hits, bounds, crossings, lengths) is the straight line's.
// The label is an embedded text holding the value in the display unit and the unit's name.
//
// The element is not owned and not saved: after loading or copying a dimension points at no
// element until the pattern piece re-links it from its relation table (code 22 + kind) and calls
// Update.
//
// Record, after the straight line's record: float start length, float end length, i32 start
// vertex, i32 end vertex, i32 kind, float offset, then the label's record without its type word.
// Lengths and the offset must be finite numbers, the kind 0 to 3 and each vertex index -1 or
// more; any other record is refused.
#pragma once

#include "lines/DrawLine.h"
#include "marks/DrawText.h"

#include <functional>
#include <string>

enum DimensionKind : int32_t {
    DIM_HEIGHT = 0,
    DIM_WIDTH = 1,
    DIM_DISTANCE = 2,    // straight distance between the stretch's two ends
    DIM_CURVELENGTH = 3, // length along the element
};

class CDrawDimension : public CDrawLine {
public:
    // What the dimension-type dialog is given and gives back: the kind (a radio button, 0 to 3),
    // the label's font and the colour picked with the dialog's font button.
    struct TypeChoice {
        int kind = DIM_HEIGHT;
        LOGFONT font;
        COLORREF colour = 0;
    };
    // Shows the dimension-type dialog without a parent and waits for it: true for OK, with the
    // kind and the colour written back; false for Cancel. The font is the label's record, which
    // the dialog's font button changes at once: the label keeps it whatever the answer.
    using TypeDialogFn = std::function<bool(TypeChoice&)>;
    // The dialog the tools' constructor opens; none installed (tests, headless use) counts as
    // Cancel. Answers the previous one.
    static TypeDialogFn SetTypeDialog(TypeDialogFn dialog);
    // The current display unit of lengths (0 millimetre, 1 centimetre, 2 inch, 3 市寸) that labels
    // are written in; the pattern program installs its own. Without one labels are in
    // millimetres. Answers the previous source.
    using DisplayUnitFn = std::function<int()>;
    static DisplayUnitFn SetDisplayUnitSource(DisplayUnitFn source);

    // The tools' constructor: the stretch from length1 to length2 (mm, either order) of element,
    // the dimension line offset from it. Opens the dimension-type dialog, then measures. With a
    // null element or a negative length only the element and the lengths are stored (kind 0,
    // vertices -1, the given offset) and nothing is measured.
    CDrawDimension(CDrawObj* element, float length1, float length2, float offset);
    // Copies the line, the label and the own fields, except the element link: a copy made alone
    // (clipboard, undo) is re-linked by its piece rather than pointing into its source's piece.
    CDrawDimension(const CDrawDimension& src);
    // Load constructor: the straight line's record, the own fields and the label's record.
    // Throws CFileException for a record that is cut short or holds values it may not.
    explicit CDrawDimension(CFile* file);
    CDrawDimension& operator=(const CDrawDimension& src) = delete;
    ~CDrawDimension() override;

    // Measures again. A null element, a length of -1.0 or an offset of 0.0 keeps what is stored.
    // A dimension without an element, or whose ends cannot be found on it (a length beyond the
    // element, a vertex index the element no longer has), is left not valid with its line and
    // label as they were.
    void Update(CDrawObj* element, float length1, float length2, float offset);
    // Takes the stored stretch from the other end of element, which now runs the other way (a
    // mirrored piece reverses its outline): with L the element's length the lengths become
    // L - end and L - start, and the two vertex indices change places. Nothing for a null or
    // not line-like element, one of no length, or a full circle (measured by angle instead).
    void ReverseStretch(const CDrawObj* element);

    // ---- CDrawObj operations ----

    // The two points, then the label, by the same call.
    void Rotate(float cx, float cy, float angle) override;
    bool MirrorAboutLine(float x1, float y1, float x2, float y2) override;
    void MirrorAboutPoint(float cx, float cy) override;
    void Offset(float dx, float dy) override;
    // The dimension line, an end mark of 20 device units across it at each end, a tick of 5 by
    // the kind at each end, then the label.
    float Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode, float scaleY,
               std::string text1, std::string text2) override;
    // The same strokes as HPGL (in strip output cut at the strip borders), then the label's plot.
    float Plot(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc, float scaleX,
               const FloatPoint* origin, int mode, float scaleY, std::string text1, std::string text2) override;
    // The dimension line, then a two-point polyline across the midpoint marking the label.
    void GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours, std::vector<int>& weights,
                           float originX, float originY, float sx, float sy) override;
    // Reads the whole record; the element link becomes null. Throws CFileException, leaving the
    // dimension unchanged.
    void Load(CFile* file) override;
    void Save(CFile* file, bool withType) override;

    // The text of a label for value v (mm) of the kind in the display unit, GB2312 bytes, e.g.
    // 宽度为:15.000厘米 for a width of 150 mm shown in centimetres.
    static std::string FormatLabel(int kind, float value, int unit);

    CDrawObj* m_pElement = nullptr; // the measured element; not owned, not saved
    float m_fStartLength = 0.0f;    // mm along the element; never above m_fEndLength
    float m_fEndLength = 0.0f;
    int32_t m_nStartVertex = -1; // element point the first end sits on, -1 none
    int32_t m_nEndVertex = -1;   // element point of the second end, counted back from the last
    int32_t m_nKind = DIM_HEIGHT;
    float m_fOffset = 0.0f; // signed distance of the dimension line from the stretch, mm
    CDrawText m_label;

private:
    // A default label of font height -14.
    void InitLabel();
    void ReadOwnPart(CFile* file);
    // The point at length len along element (a full circle by angle len / r from angle 0; at the
    // element's whole length its last point, which a chain does not find by length).
    static bool PointAtLength(const CDrawObj* element, float len, FloatPoint* out);
    // The device points of the strokes: A, B, their end marks and ticks, and the unit direction
    // A->B in the model; false when the output may not be made.
    struct Strokes {
        FloatPoint a, b, markA, markB, tickA, tickB;
        float ux = 0.0f, uy = 0.0f;
    };
    void ComputeStrokes(float scaleX, float scaleY, const FloatPoint* origin, float cx, float cy, float tick,
                        Strokes* out) const;
};
