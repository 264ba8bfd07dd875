// CClothInfo: one fabric of a marker: name, width and length, shrinkage, the margin kept free
// along the edges, the rule for turning pieces, the grain direction, the stripes or checks printed
// on it, a comment and a display colour. The document, the fabric tree's items, the property grid
// bar and the fabric library dialog each keep records of their own; values pass by copying.
//
// Units: width, length and preset usage whole centimetres; margin, stripe starts and spacings
// whole millimetres; shrinkage whole percent (0 to 99); the grain direction whole degrees. The
// marker's model space is in millimetres: the fabric spans x from 0 to its effective length × 10
// and y from 0 to its effective width × 10.
//
// The persisted block, 208 bytes, little-endian (Write/Read):
//   0 char[20] name (GB bytes, at most 19, zero-terminated)   20 int32 double width flag
//  24 int32 width       28 int32 length      32 int32 stripe flag
//  36 int32 vertical stripe start            40 int32 horizontal stripe start
//  44 int32 horizontal stripe count (0 to 9) 48 int32[9] horizontal spacings
//  84 int32 vertical stripe count (0 to 9)   88 int32[9] vertical spacings
// 124 int32 grain direction   128 int32 preset usage   132 int32 Y margin
// 136 int32 X shrinkage       140 int32 Y shrinkage
// 144 char[56] comment (GB bytes, at most 55, zero-terminated)
// 200 int32 grain limit (0 free, 1 turn against the same size, 2 no nap, 3 fixed)
// 204 COLORREF display colour
#pragma once

#include "DC.h"

#include <cstdint>
#include <string>
#include <vector>

class CDrawCutPiece;
class CDrawView;
class CFile;
class CGridCtrl;
struct GridCellNotify;

// The fields of the persisted block, in their order.
struct ClothBlock {
    char name[20] = {};
    int32_t doubleWidth = 0;
    int32_t width = 0;
    int32_t length = 0;
    int32_t striped = 0;
    int32_t vStart = 0;
    int32_t hStart = 0;
    int32_t hCount = 0;
    int32_t hSpacing[9] = {};
    int32_t vCount = 0;
    int32_t vSpacing[9] = {};
    int32_t grainAngle = 0;
    int32_t presetUsage = 0;
    int32_t yMargin = 0;
    int32_t xShrinkage = 0;
    int32_t yShrinkage = 0;
    char comment[56] = {};
    int32_t grainLimit = 0;
    COLORREF color = 0;
};

class CClothInfo {
public:
    static constexpr unsigned kBlockSize = 208;
    static constexpr int kMaxSpacings = 9;
    static constexpr int kMaxShrinkage = 99;
    // The widest and longest fabric a record takes, centimetres: a kilometre, far past any roll,
    // and well within what the marker's world and its drawing can hold in whole 0.1 mm.
    static constexpr int32_t kMaxSizeCm = 100000;
    // The optional tag in front of the block: "ClothInfo", zero-padded to 15 bytes.
    static constexpr unsigned kTagSize = 15;
    // The rows of the property grid.
    enum GridRow {
        RowHeading = 0, RowName, RowComment, RowWidth, RowLength, RowPresetUsage, RowXShrinkage,
        RowYShrinkage, RowYMargin, RowGrainLimit, RowGrainAngle, RowDoubleWidth, RowStriped,
        RowHStart, RowHSpacing, RowVStart, RowVSpacing, RowColor, RowCount
    };

    // The defaults: "abc", 140 × 1000 cm, preset usage 1000 cm, colour 0x804000, nothing else.
    CClothInfo();
    // Reads a block as Read does (throws CFileException).
    CClothInfo(CFile* file, bool withTag);
    CClothInfo(const CClothInfo& src) = default;
    // Copies the block and the derived values.
    CClothInfo& operator=(const CClothInfo& src) = default;
    virtual ~CClothInfo();

    // The tag (with the flag), then the block.
    void Write(CFile* file, bool withTag) const;
    // Skips the tag (with the flag), reads the block and recomputes the derived values but the
    // effective preset usage. A block that ends early, or that is damaged (a stripe count outside
    // 0 to 9, a shrinkage outside 0 to 99, a width or length outside 0 to kMaxSizeCm), throws
    // CFileException and leaves the record as it was.
    // A name or comment without its terminating zero is cut to 19 or 55 bytes on a character
    // boundary.
    void Read(CFile* file, bool withTag);

    // Fills the grid with the record: heading "布料属性", rows 1 to 17; answers 1.
    int FillPropertyGrid(CGridCtrl* grid) const;
    // Stores the edited cell into the record; 1 when a row 1 to 17 of column 1 was stored, 0
    // otherwise. A value the record cannot hold (a tenth spacing, a shrinkage outside 0 to 99, a
    // width or length outside 0 to kMaxSizeCm) is refused: the cell shows the record's value again
    // and 0 is answered. A name or comment longer than its field is cut on a character boundary,
    // and the cell shows what was kept.
    int ParsePropertyGrid(CGridCtrl* grid, const GridCellNotify* notify);

    // Paints the fabric's stripes (with the pen selected in dc), then the fabric (a rectangle in
    // colour 0) over them, so that a stripe along an edge leaves the edge in sight, through the
    // painter of the view; only the stripes inside the device context's clip box are drawn, and
    // of those closer than half a device pixel only the first. Nothing without a view.
    void DrawFabric(CDC* dc, CDrawView* painter);
    // One direction of the stripes exactly as DrawFabric paints them (model millimetres, the
    // shrinkage applied): line k of repeat r lies at first + r × step + offsets[k], r from 0 to
    // repeats − 1. Vertical: the lines of constant x; else those of constant y. No offsets for a
    // direction that paints no line.
    struct StripeLines {
        double first = 0.0;
        double step = 0.0;
        std::vector<double> offsets;
        int64_t repeats = 0;
    };
    StripeLines GetStripeLines(bool vertical) const;

    // The name and comment as GB bytes.
    std::string GetName() const;
    std::string GetComment() const;
    // The band a marker piece must lie within, millimetres, as the fabric is painted: x from 0 to
    // the effective length, y from the margin to the usable band's end (the shrunk width less
    // the margin); never beyond the stored sizes.
    struct LayBand {
        double start = 0.0;
        double end = 0.0;
        double length = 0.0;
    };
    LayBand GetLayBand() const;
    // Whether the piece's bounds lie within the band, by hand or by the automatic lay.
    bool HoldsPiece(const CDrawCutPiece& piece) const;
    // Stores a GB text, cut to 19 (name) or 55 (comment) bytes on a character boundary.
    void SetName(const std::string& gb);
    void SetComment(const std::string& gb);
    // The derived values after a change of the block's fields: all but the effective preset
    // usage, or that one as well.
    void UpdateDerived();
    void UpdatePresetUsage();

    // Derived values, never stored.
    int32_t m_nReserved = 0;
    float m_fBandStart = 0.0f;    // usable band start, mm
    float m_fLengthMM = 0.0f;     // effective length, mm
    float m_fBandEnd = 0.0f;      // usable band end, mm
    float m_fLengthCM = 0.0f;     // effective length, cm
    float m_fWidthCM = 0.0f;      // effective width, cm
    float m_fPresetUsageCM = 0.0f; // effective preset usage, cm
    float m_fMarginMM = 0.0f;     // effective Y margin, mm
    // The persisted block.
    ClothBlock m_block;

private:
    // The stripe rows of the grid from the record: editable with the record's values while the
    // stripe flag is set, else read-only zeros and pick-only lists without choices.
    void FillStripeRows(CGridCtrl* grid) const;
};
