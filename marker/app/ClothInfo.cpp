#include "app/ClothInfo.h"

#include "File.h"
#include "Gdi.h"
#include "GridCtrl.h"
#include "TextCodec.h"
#include "app/MarkerStrings.h"
#include "base/FloatPoint.h"
#include "cutpieces/DrawCutPiece.h"
#include "drawview/ClipRect.h"
#include "drawview/DrawView.h"
#include "lines/DrawLine.h"
#include "lines/DrawRect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace {

constexpr char kClothTag[] = "ClothInfo";
constexpr int kGridRows = CClothInfo::RowCount; // 18: the heading row and rows 1 to 17

void PutI32(uint8_t* at, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    at[0] = static_cast<uint8_t>(u);
    at[1] = static_cast<uint8_t>(u >> 8);
    at[2] = static_cast<uint8_t>(u >> 16);
    at[3] = static_cast<uint8_t>(u >> 24);
}

int32_t GetI32(const uint8_t* at)
{
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                                static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}

// The int32 fields of the block from offset 20 to 144, and from 200 to 208, in their order.
std::vector<int32_t*> MiddleFields(ClothBlock& b)
{
    std::vector<int32_t*> fields = {&b.doubleWidth, &b.width, &b.length, &b.striped, &b.vStart, &b.hStart, &b.hCount};
    for (int32_t& s : b.hSpacing)
        fields.push_back(&s);
    fields.push_back(&b.vCount);
    for (int32_t& s : b.vSpacing)
        fields.push_back(&s);
    for (int32_t* f : {&b.grainAngle, &b.presetUsage, &b.yMargin, &b.xShrinkage, &b.yShrinkage})
        fields.push_back(f);
    return fields;
}

// A zero-terminated text field as GB bytes: up to its first zero.
std::string FieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

void StoreFieldText(char* field, size_t size, const std::string& gb)
{
    const std::string kept = CutGbToField(gb.substr(0, gb.find('\0')), size - 1);
    std::memset(field, 0, size);
    std::memcpy(field, kept.data(), kept.size());
}

bool IsShrinkage(int32_t v)
{
    return v >= 0 && v <= CClothInfo::kMaxShrinkage;
}

bool IsFabricSize(int32_t v)
{
    return v >= 0 && v <= CClothInfo::kMaxSizeCm;
}

bool IsStripeCount(int32_t v)
{
    return v >= 0 && v <= CClothInfo::kMaxSpacings;
}

std::string DecimalText(int32_t v)
{
    return std::to_string(v);
}

// The spacings of a stripe group as the choices of its list, one per spacing, in slot order (equal
// spacings each keep an item of their own, so that an item's index is its spacing's slot).
std::string SpacingChoices(const int32_t* spacings, int count)
{
    std::string choices;
    for (int i = 0; i < count; ++i) {
        choices += DecimalText(spacings[i]);
        choices += '\t';
    }
    return choices;
}

// One direction of stripes as DrawFabric lays them out: line k of repeat r lies at
// first + r × step + offsets[k] (model millimetres, shrinkage applied as the marker has it).
struct StripeLayout {
    double first = 0.0;
    double step = 0.0;
    std::vector<double> offsets;
    int64_t repeats = 0;
};

// Repeats R = trunc((extent × 10 − start) / S + 0.99) and the shrunk positions; empty for a
// group without spacings or whose spacings sum to 0 or less.
StripeLayout LayOutStripes(int32_t extentCM, int32_t start, const int32_t* spacings, int32_t count, int32_t shrinkage)
{
    StripeLayout layout;
    const int n = std::clamp(count, 0, CClothInfo::kMaxSpacings);
    int64_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += spacings[i];
    if (n == 0 || sum <= 0)
        return layout;
    const double keep = (100.0 - shrinkage) * 0.01;
    const double repeats = std::trunc((static_cast<double>(extentCM) * 10.0 - start) / static_cast<double>(sum) + 0.99);
    if (!(repeats > 0.0))
        return layout;
    layout.repeats = repeats >= 9.0e18 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(repeats);
    layout.first = std::trunc(static_cast<double>(start % sum) * keep);
    double offset = 0.0;
    for (int i = 0; i < n; ++i) {
        layout.offsets.push_back(offset);
        offset += std::trunc(keep * spacings[i]);
    }
    layout.step = offset;
    return layout;
}

// Draws the lines of a layout that fall inside [lo, hi], skipping a line closer than `half` to the
// one drawn before it; the repeats that lie wholly before the range or under half a pixel are
// stepped over without being walked.
template <typename DrawAt>
void DrawStripes(const StripeLayout& layout, double lo, double hi, double half, DrawAt drawAt)
{
    if (layout.repeats <= 0 || layout.offsets.empty() || !(lo <= hi))
        return;
    const auto [minIt, maxIt] = std::minmax_element(layout.offsets.begin(), layout.offsets.end());
    const double minOffset = *minIt;
    const double maxOffset = *maxIt;
    const double step = layout.step;
    int64_t r = 0;
    if (step > 0.0 && lo - layout.first - maxOffset > 0.0)
        r = static_cast<int64_t>(std::min(std::floor((lo - layout.first - maxOffset) / step), 9.0e18));
    bool drawn = false;
    double last = 0.0;
    while (r < layout.repeats) {
        const double base = layout.first + static_cast<double>(r) * step;
        if (step > 0.0 && base + minOffset > hi)
            break;
        for (double offset : layout.offsets) {
            const double at = base + offset;
            if (at < lo || at > hi || (drawn && std::fabs(at - last) < half))
                continue;
            drawAt(at);
            drawn = true;
            last = at;
        }
        // A group that does not advance repeats its lines in place: once is enough.
        if (step <= 0.0)
            break;
        int64_t next = r + 1;
        if (drawn) {
            const double wanted = last + half - layout.first - maxOffset;
            if (layout.first + static_cast<double>(next) * step + maxOffset < last + half)
                next = std::max<int64_t>(next, static_cast<int64_t>(std::min(std::ceil(wanted / step), 9.0e18)));
        }
        r = next;
    }
}

} // namespace

CClothInfo::CClothInfo()
{
    SetName("abc");
    m_block.width = 140;
    m_block.length = 1000;
    m_block.presetUsage = 1000;
    m_block.color = 0x804000;
    UpdateDerived();
    UpdatePresetUsage();
}

CClothInfo::CClothInfo(CFile* file, bool withTag) : CClothInfo()
{
    Read(file, withTag);
}

CClothInfo::~CClothInfo() = default;

void CClothInfo::Write(CFile* file, bool withTag) const
{
    if (withTag) {
        char tag[kTagSize] = {};
        std::memcpy(tag, kClothTag, sizeof kClothTag - 1);
        file->Write(tag, kTagSize);
    }
    uint8_t bytes[kBlockSize] = {};
    ClothBlock block = m_block;
    std::memcpy(bytes, block.name, sizeof block.name);
    uint8_t* at = bytes + 20;
    for (int32_t* field : MiddleFields(block)) {
        PutI32(at, *field);
        at += 4;
    }
    std::memcpy(bytes + 144, block.comment, sizeof block.comment);
    PutI32(bytes + 200, block.grainLimit);
    PutI32(bytes + 204, static_cast<int32_t>(block.color));
    file->Write(bytes, kBlockSize);
}

void CClothInfo::Read(CFile* file, bool withTag)
{
    if (withTag) {
        char tag[kTagSize];
        file->ReadExact(tag, kTagSize);
    }
    uint8_t bytes[kBlockSize];
    file->ReadExact(bytes, kBlockSize);
    ClothBlock block;
    std::memcpy(block.name, bytes, sizeof block.name);
    const uint8_t* at = bytes + 20;
    for (int32_t* field : MiddleFields(block)) {
        *field = GetI32(at);
        at += 4;
    }
    std::memcpy(block.comment, bytes + 144, sizeof block.comment);
    block.grainLimit = GetI32(bytes + 200);
    block.color = static_cast<COLORREF>(GetI32(bytes + 204));
    if (!IsStripeCount(block.hCount) || !IsStripeCount(block.vCount) || !IsShrinkage(block.xShrinkage) ||
        !IsShrinkage(block.yShrinkage) || !IsFabricSize(block.width) || !IsFabricSize(block.length))
        throw CFileException(CFileException::badFormat, "damaged fabric record");
    m_block = block;
    // A name or comment that fills its field without a zero (a long name typed into an older
    // version of the program) is kept, cut on a character boundary as the grid cuts it.
    if (!std::memchr(block.name, 0, sizeof block.name))
        SetName(std::string(block.name, sizeof block.name));
    if (!std::memchr(block.comment, 0, sizeof block.comment))
        SetComment(std::string(block.comment, sizeof block.comment));
    UpdateDerived();
}

std::string CClothInfo::GetName() const
{
    return FieldText(m_block.name, sizeof m_block.name);
}

std::string CClothInfo::GetComment() const
{
    return FieldText(m_block.comment, sizeof m_block.comment);
}

CClothInfo::LayBand CClothInfo::GetLayBand() const
{
    LayBand band;
    band.start = static_cast<double>(m_block.yMargin);
    band.end = static_cast<double>(int64_t{m_block.width} * 10 - m_block.yMargin);
    if (m_fBandEnd > m_fBandStart) {
        band.start = std::max(band.start, static_cast<double>(m_fBandStart));
        band.end = std::min(band.end, static_cast<double>(m_fBandEnd));
    }
    band.length = static_cast<double>(int64_t{m_block.length} * 10);
    if (m_fLengthMM > 0)
        band.length = std::min(band.length, static_cast<double>(m_fLengthMM));
    return band;
}

bool CClothInfo::HoldsPiece(const CDrawCutPiece& piece) const
{
    const LayBand band = GetLayBand();
    const CDrawRect& r = piece.m_bounds;
    const double x0 = std::min(r.GetPointX(0), r.GetPointX(1)), x1 = std::max(r.GetPointX(0), r.GetPointX(1));
    const double y0 = std::min(r.GetPointY(0), r.GetPointY(1)), y1 = std::max(r.GetPointY(0), r.GetPointY(1));
    return x0 >= 0.0 && y0 >= band.start && x1 <= band.length && y1 <= band.end;
}

void CClothInfo::SetName(const std::string& gb)
{
    StoreFieldText(m_block.name, sizeof m_block.name, gb);
}

void CClothInfo::SetComment(const std::string& gb)
{
    StoreFieldText(m_block.comment, sizeof m_block.comment, gb);
}

void CClothInfo::UpdateDerived()
{
    m_nReserved = 0;
    m_fLengthCM = static_cast<float>(m_block.length * (100.0 - m_block.xShrinkage) * 0.01);
    m_fWidthCM = static_cast<float>(m_block.width * (100.0 - m_block.yShrinkage) * 0.01);
    m_fBandStart = static_cast<float>((100.0 - m_block.yShrinkage) * m_block.yMargin * 0.01);
    m_fMarginMM = m_fBandStart;
    m_fLengthMM = static_cast<float>(static_cast<double>(m_fLengthCM) * 10.0);
    m_fBandEnd = static_cast<float>(static_cast<double>(m_fWidthCM) * 10.0 - static_cast<double>(m_fBandStart));
}

void CClothInfo::UpdatePresetUsage()
{
    m_fPresetUsageCM = static_cast<float>(m_block.presetUsage * (100.0 - m_block.xShrinkage) * 0.01);
}

int CClothInfo::FillPropertyGrid(CGridCtrl* grid) const
{
    if (!grid)
        return 0;
    grid->RemoveAllCells();
    grid->SetNumRows(kGridRows);
    grid->SetNumColumns(2);
    grid->SetNumHeaderRows(1);
    grid->SetNumHeaderColumns(1);
    grid->m_bEditOn = true;
    grid->SetCellTextByKind(RowHeading, 0, "布料属性");
    grid->SetCellTextByKind(RowHeading, 1, "参数值");
    static constexpr unsigned kLabels[] = {
        IDS_FABRIC_NAME, IDS_FABRIC_COMMENT, IDS_FABRIC_WIDTH, IDS_FABRIC_LENGTH, IDS_FABRIC_PRESET_USAGE,
        IDS_FABRIC_X_SHRINKAGE, IDS_FABRIC_Y_SHRINKAGE, IDS_FABRIC_Y_MARGIN, IDS_FABRIC_GRAIN_LIMIT,
        IDS_FABRIC_GRAIN_ANGLE, IDS_FABRIC_DOUBLE_WIDTH, IDS_FABRIC_STRIPES, IDS_FABRIC_H_START,
        IDS_FABRIC_H_SPACING, IDS_FABRIC_V_START, IDS_FABRIC_V_SPACING, IDS_FABRIC_COLOR,
    };
    for (int row = RowName; row < kGridRows; ++row)
        grid->SetCellTextByKind(row, 0, MarkerString(kLabels[row - RowName]));

    grid->SetCellTextByKind(RowName, 1, GbToUtf8(GetName()));
    grid->SetCellTextByKind(RowComment, 1, GbToUtf8(GetComment()));
    grid->SetCellInteger(RowWidth, 1, m_block.width);
    grid->SetCellInteger(RowLength, 1, m_block.length);
    grid->SetCellInteger(RowPresetUsage, 1, m_block.presetUsage);
    grid->SetCellInteger(RowXShrinkage, 1, m_block.xShrinkage);
    grid->SetCellInteger(RowYShrinkage, 1, m_block.yShrinkage);
    grid->SetCellInteger(RowYMargin, 1, m_block.yMargin);
    // The choices in the order of the grain-limit values; the record's limit is the one shown,
    // as it is the one the lays keep to.
    static constexpr unsigned kGrainChoices[] = {IDS_GRAIN_FREE, IDS_GRAIN_SAME_SIZE_TURN, IDS_GRAIN_NO_NAP,
                                                 IDS_GRAIN_FIXED};
    std::string grainChoices;
    for (unsigned id : kGrainChoices)
        grainChoices += MarkerString(id) + '\t';
    grid->SetCellListChoices(RowGrainLimit, 1, grainChoices, false);
    if (m_block.grainLimit >= 0 && m_block.grainLimit < static_cast<int32_t>(std::size(kGrainChoices)))
        grid->SelectListChoice(RowGrainLimit, 1, MarkerString(kGrainChoices[m_block.grainLimit]));
    grid->SetCellInteger(RowGrainAngle, 1, m_block.grainAngle);
    grid->SetCellBoolean(RowDoubleWidth, 1, m_block.doubleWidth);
    grid->SetCellBoolean(RowStriped, 1, m_block.striped);
    FillStripeRows(grid);
    grid->SetCellColor(RowColor, 1, m_block.color);
    return 1;
}

void CClothInfo::FillStripeRows(CGridCtrl* grid) const
{
    const bool striped = m_block.striped != 0;
    const struct {
        int startRow;
        int32_t start;
        const int32_t* spacings;
        int32_t count;
    } groups[] = {
        {RowHStart, m_block.hStart, m_block.hSpacing, m_block.hCount},
        {RowVStart, m_block.vStart, m_block.vSpacing, m_block.vCount},
    };
    for (const auto& g : groups) {
        const int listRow = g.startRow + 1;
        const unsigned state = grid->GetCellState(g.startRow, 1);
        if (striped) {
            grid->SetCellInteger(g.startRow, 1, g.start);
            grid->SetCellState(g.startRow, 1, state & ~GCS_READONLY);
            const int count = std::clamp(g.count, 0, kMaxSpacings);
            grid->SetCellListChoices(listRow, 1, SpacingChoices(g.spacings, count), true);
            if (count > 0)
                grid->SelectListChoice(listRow, 1, DecimalText(g.spacings[count - 1]));
        } else {
            grid->SetCellInteger(g.startRow, 1, 0);
            grid->SetCellState(g.startRow, 1, state | GCS_READONLY);
            grid->SetCellListChoices(listRow, 1, std::string(), false);
        }
    }
}

int CClothInfo::ParsePropertyGrid(CGridCtrl* grid, const GridCellNotify* notify)
{
    if (!grid || !notify || notify->col != 1 || notify->row < RowName || notify->row >= kGridRows)
        return 0;
    const int row = notify->row;
    // Puts the record's value back into the cell of a refused edit.
    auto refuse = [&](int32_t value) {
        grid->SetCellInteger(row, 1, value);
        grid->RepaintCell(row, 1);
        return 0;
    };
    switch (row) {
    case RowName:
    case RowComment: {
        const std::string typed = grid->GetCellText(row, 1);
        if (row == RowName)
            SetName(Utf8ToGb(typed));
        else
            SetComment(Utf8ToGb(typed));
        const std::string kept = GbToUtf8(row == RowName ? GetName() : GetComment());
        if (kept != typed) {
            grid->SetCellTextByKind(row, 1, kept);
            grid->RepaintCell(row, 1);
        }
        break;
    }
    case RowWidth:
    case RowLength: {
        const int32_t value = grid->GetCellInteger(row, 1);
        int32_t& field = row == RowWidth ? m_block.width : m_block.length;
        if (!IsFabricSize(value))
            return refuse(field);
        field = value;
        break;
    }
    case RowPresetUsage:
        m_block.presetUsage = grid->GetCellInteger(row, 1);
        UpdatePresetUsage();
        break;
    case RowXShrinkage:
    case RowYShrinkage: {
        const int32_t value = grid->GetCellInteger(row, 1);
        int32_t& field = row == RowXShrinkage ? m_block.xShrinkage : m_block.yShrinkage;
        if (!IsShrinkage(value))
            return refuse(field);
        field = value;
        if (row == RowXShrinkage)
            UpdatePresetUsage();
        break;
    }
    case RowYMargin:
        m_block.yMargin = grid->GetCellInteger(row, 1);
        break;
    case RowGrainLimit: {
        const int index = grid->GetCellListIndex(row, 1);
        if (index >= 0 && index <= 3)
            m_block.grainLimit = index;
        break;
    }
    case RowGrainAngle:
        m_block.grainAngle = grid->GetCellInteger(row, 1);
        break;
    case RowDoubleWidth:
        m_block.doubleWidth = grid->GetCellBoolean(row, 1);
        break;
    case RowStriped:
        m_block.striped = grid->GetCellBoolean(row, 1);
        if (!m_block.striped) {
            m_block.hCount = m_block.vCount = 0;
            std::fill(std::begin(m_block.hSpacing), std::end(m_block.hSpacing), 0);
            std::fill(std::begin(m_block.vSpacing), std::end(m_block.vSpacing), 0);
            m_block.hStart = m_block.vStart = 0;
        }
        FillStripeRows(grid);
        grid->RepaintCell(RowHStart, 1);
        grid->RepaintCell(RowHSpacing, 1);
        grid->RepaintCell(RowVStart, 1);
        grid->RepaintCell(RowVSpacing, 1);
        break;
    case RowHStart:
        m_block.hStart = m_block.striped ? grid->GetCellInteger(row, 1) : 0;
        break;
    case RowVStart:
        m_block.vStart = m_block.striped ? grid->GetCellInteger(row, 1) : 0;
        break;
    case RowHSpacing:
    case RowVSpacing: {
        int32_t& count = row == RowHSpacing ? m_block.hCount : m_block.vCount;
        int32_t* spacings = row == RowHSpacing ? m_block.hSpacing : m_block.vSpacing;
        const int index = grid->GetCellListIndex(row, 1);
        const std::string text = grid->GetCellListText(row, 1);
        if (text.empty() || index < 0)
            break;
        const int32_t value = CGridCtrl::TextToWholeNumber(text);
        if (index > count - 1) {
            if (count >= kMaxSpacings) {
                // A group holds nine spacings: the tenth is not taken, the list shows the nine.
                FillStripeRows(grid);
                grid->RepaintCell(row, 1);
                return 0;
            }
            ++count;
            spacings[count - 1] = value;
        } else {
            spacings[index] = value;
        }
        break;
    }
    case RowColor:
        m_block.color = grid->GetCellColor(row, 1);
        break;
    default:
        return 0;
    }
    UpdateDerived();
    return 1;
}

CClothInfo::StripeLines CClothInfo::GetStripeLines(bool vertical) const
{
    const StripeLayout layout =
        vertical ? LayOutStripes(m_block.length, m_block.vStart, m_block.vSpacing, m_block.vCount, m_block.xShrinkage)
                 : LayOutStripes(m_block.width, m_block.hStart, m_block.hSpacing, m_block.hCount, m_block.yShrinkage);
    StripeLines lines;
    if (layout.repeats <= 0 || layout.offsets.empty())
        return lines;
    lines.first = layout.first;
    lines.step = layout.step;
    lines.offsets = layout.offsets;
    lines.repeats = layout.repeats;
    return lines;
}

void CClothInfo::DrawFabric(CDC* dc, CDrawView* painter)
{
    if (!dc || !painter)
        return;
    if (m_fLengthCM <= 0.0f)
        m_fLengthCM = static_cast<float>((100.0 - m_block.xShrinkage) * m_block.length * 0.01);
    if (m_fWidthCM <= 0.0f)
        m_fWidthCM = static_cast<float>((100.0 - m_block.yShrinkage) * m_block.width * 0.01);
    const float length = m_fLengthCM * 10.0f;
    const float width = m_fWidthCM * 10.0f;

    // The model range that can show: the device context's clip box within the 16-bit window the
    // view draws in, and the model size of half a device pixel.
    CRect box;
    dc->GetClipBox(&box);
    box.NormalizeRect();
    const CClipRect window = CClipRect::Window16();
    FloatPoint corners[2] = {
        {static_cast<float>(std::max(box.left, window.m_nLeft)), static_cast<float>(std::max(box.top, window.m_nBottom))},
        {static_cast<float>(std::min(box.right, window.m_nRight)), static_cast<float>(std::min(box.bottom, window.m_nTop))},
    };
    painter->LogicalToModelF(corners, 2);
    const double xLo = std::min(corners[0].x, corners[1].x);
    const double xHi = std::max(corners[0].x, corners[1].x);
    const double yLo = std::min(corners[0].y, corners[1].y);
    const double yHi = std::max(corners[0].y, corners[1].y);
    CSize pixel(1, 1);
    dc->DPtoLP(&pixel);
    const double scale = painter->Scale > 0.0f ? painter->Scale : 1.0f;
    const double half = 0.5 * std::max(std::abs(pixel.cx), std::abs(pixel.cy)) / scale;

    CDrawLine line;
    if (m_block.hCount > 0) {
        const StripeLayout h = LayOutStripes(m_block.width, m_block.hStart, m_block.hSpacing, m_block.hCount, m_block.yShrinkage);
        DrawStripes(h, yLo, yHi, half, [&](double y) {
            line.SetPoint(0, 0.0f, static_cast<float>(y));
            line.SetPoint(1, length, static_cast<float>(y));
            painter->DrawObject(&line, dc, CDrawView::PaintWithCurrentPen);
        });
    }
    if (m_block.vCount > 0) {
        const StripeLayout v = LayOutStripes(m_block.length, m_block.vStart, m_block.vSpacing, m_block.vCount, m_block.xShrinkage);
        DrawStripes(v, xLo, xHi, half, [&](double x) {
            line.SetPoint(0, static_cast<float>(x), 0.0f);
            line.SetPoint(1, static_cast<float>(x), width);
            painter->DrawObject(&line, dc, CDrawView::PaintWithCurrentPen);
        });
    }

    // The fabric's outline last: a stripe along an edge (one starting at 0) does not hide it.
    CBrush brush(RGB(0, 0, 0));
    CBrush* oldBrush = dc->SelectObject(&brush);
    CDrawRect rect(0.0f, 0.0f, length, width);
    painter->DrawObject(&rect, dc, CDrawView::PaintNormal);
    dc->SelectObject(oldBrush);
}
