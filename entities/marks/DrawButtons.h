// CDrawButtons: a row of buttons or buttonholes (钮扣, 扣眼) along one line-like element of a
// pattern piece. The row keeps its parameters (first and last position, spacing, count, kind,
// size) and its element; its symbols, one child composite of circles and lines per button, are
// rebuilt from them by Layout whenever the parameters or the element change. The row's own
// point list is not used.
//
// Positions are measured along the element from its start, or from its end when m_bFromEnd is 1
// (reversing or mirroring a row flips that flag instead of its children). In fixed-spacing mode
// (style bit 0x10) the spacing is given and the last position follows from it; otherwise the
// spacing follows from first, last and count.
//
// The element is not owned and not saved: after loading or copying a row points at no element
// until the pattern piece re-links it (relation code 17) and lays it out again. Drawing,
// plotting, hits and the other transforms are the composite's.
//
// Record, after the composite's record (its saved children are the symbols of the last layout):
// float first, float spacing, float last, u32 style, i32 from-end, i32 count, float radius,
// float buttonhole allowance.
#pragma once

#include "base/FloatPoint.h"
#include "lines/DrawComposite.h"

#include <functional>

// The low bits of CDrawButtons::m_dwStyle.
enum ButtonStyle : uint32_t {
    BS_KINDMASK = 0x3,       // ButtonKind
    BS_ORIENTATIONMASK = 0xC, // buttonholes only: 0 parallel, 4 horizontal, 8 vertical, 12 perpendicular
    BS_FIXEDSPACING = 0x10,  // the spacing is given, the last position computed
    BS_RATIOSPACING = 0x20,  // proportional spacing chosen in the dialog; layout only tests 0x10
};

enum ButtonKind : uint32_t {
    BK_FEMALESNAP = 0, // 雌按扣
    BK_MALESNAP = 1,   // 雄按扣
    BK_SEWON = 2,      // 缝扣
    BK_BUTTONHOLE = 3, // 扣眼
};

class CDrawButtons : public CDrawComposite {
public:
    // The button properties dialog (钮扣属性输入): shown without a parent on the row with lengths
    // in the display unit (0 mm, 1 cm, 2 inch, 3 市寸); on OK it has written the row's fields and
    // answers true, otherwise false.
    using PropertiesDialogFn = std::function<bool(CDrawButtons& row, int unit)>;
    // The dialog EditProperties opens; none installed (tests, headless use) counts as Cancel.
    // Answers the previous one.
    static PropertiesDialogFn SetPropertiesDialog(PropertiesDialogFn dialog);

    // Rows longer than this are not laid out: no garment carries more, and a damaged record must
    // not make millions of symbols.
    static constexpr int kMostButtons = 1000;

    // The tool's constructor: composite defaults with DOT_BUTTONS, the element and from-end flag,
    // style 0x10, lengths and count 0; no symbols.
    CDrawButtons(CDrawObj* element, int fromEnd);
    // The composite's copy (symbols cloned) and every field except the element link: a copy made
    // alone (clipboard, undo) is re-linked by its piece rather than pointing into its source's.
    CDrawButtons(const CDrawButtons& src);
    // Load constructor: the composite's record, then the eight fields; no element. Throws
    // CFileException.
    explicit CDrawButtons(CFile* file);
    CDrawButtons& operator=(const CDrawButtons&) = delete;
    ~CDrawButtons() override;

    // Flips the from-end flag and mirrors the symbols; two points less than 1.0 apart change
    // nothing (the composite refuses such a mirror, so the flag stays as well).
    bool MirrorAboutLine(float x1, float y1, float x2, float y2) override;
    // Reads the whole record; the element link becomes null. Throws CFileException, leaving the
    // row unchanged.
    void Load(CFile* file) override;
    void Save(CFile* file, bool withType) override;
    // Flips the from-end flag only; symbols and points stay.
    void ReversePoints() override;

    // Computes the free parameter (the last position in fixed-spacing mode, else the spacing) and
    // rebuilds the symbols. Runs only when first and the given value (the spacing in fixed-spacing
    // mode, else the last position) are not below 0 and the count is 1 to kMostButtons; a non-null
    // element then replaces the link. A computed value left negative by an earlier layout does not
    // stop it. Without an element nothing
    // changes. When the computed value is negative (the row does not fit) it is stored, but the old
    // symbols stay.
    void Layout(CDrawObj* element);
    // Opens the properties dialog with lengths in the unit; true when it was closed with OK.
    bool EditProperties(int unit);
    // For a buttonhole row with an element: exchanges radius and allowance (the slit then points
    // the other way from its button point) and lays the row out again. Other rows stay as they are.
    void SwapSizes();
    // Appends the button points to out (the free parameter is computed and stored as Layout
    // does); nothing for invalid values or without an element.
    void GetButtonPoints(CFloatPointArray& out);

    CDrawObj* m_pElement = nullptr; // not owned, not saved
    float m_fFirst = 0.0f;          // mm from the measuring end of the element to the first button
    float m_fLast = 0.0f;           // mm from the other end to the last button
    float m_fSpacing = 0.0f;        // mm between neighbouring buttons
    uint32_t m_dwStyle = BS_FIXEDSPACING;
    float m_fRadius = 0.0f;         // button radius; a buttonhole's slit length forward
    float m_fHoleAllowance = 0.0f;  // a buttonhole's slit length backward
    int32_t m_bFromEnd = 0;
    int32_t m_nCount = 0;

private:
    void ReadOwnPart(CFile* file);
    // Steps shared by Layout and GetButtonPoints: the free parameter, the check and the points.
    // False when the values are invalid (nothing appended).
    bool PlaceButtons(const CDrawLineBase& line, CFloatPointArray& out);
    // The symbol of one button at p by the kind; null when a buttonhole's direction along the
    // element cannot be told there.
    CDrawComposite* MakeSymbol(const CDrawLineBase& line, FloatPoint p) const;
};
