// CGridCtrl: the cells, their kinds and values, and the change marks.
#include "GridCtrl.h"

#include "Deliverable.h"
#include "Resources.h"
#include "TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The C library's atol as the cells read texts: leading white space skipped, reading stops at
// the first character that is not part of the number, 0 for nothing readable; kept to 32 bits.
// Bitmap ids and colours take the bits as they are.
int32_t TextToInt(const std::string& text)
{
    return static_cast<int32_t>(static_cast<uint32_t>(std::strtol(text.c_str(), nullptr, 10)));
}

// A real cell holds a finite single-precision number: beyond the largest one it holds the
// largest of that sign, and what is no number at all (a NaN) is 0.
float SaturatedFloat(double value)
{
    if (std::isnan(value))
        return 0.0f;
    const double largest = static_cast<double>(std::numeric_limits<float>::max());
    return static_cast<float>(std::clamp(value, -largest, largest));
}

uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::string FormatInt(int value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    return buf;
}

std::string FormatReal(float value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(value));
    return buf;
}

// Millimetres to the grading program's display unit, and back.
constexpr double kDisplayFactors[] = {1.0, 0.1, 0.03937008, 0.0300003};
constexpr double kFromDisplay[] = {1.0, 10.0, 25.4, 33.333};

bool IsBlockKind(uint32_t kind)
{
    return kind == GCK_COMBO || kind == GCK_LIST || kind == GCK_USERDATA;
}

} // namespace

std::vector<std::string> SplitChoices(const GridListChoices& block)
{
    const std::string all = block.stringId ? LoadResourceString(block.stringId) : block.choices;
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t end = all.find('\t', start);
        std::string item = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!item.empty())
            items.push_back(std::move(item));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return items;
}

GridCellRecord* CGridCtrl::NewCell(int row, int col)
{
    auto* cell = new GridCellRecord;
    cell->font = m_lfDefault;
    if (row > 0 && static_cast<size_t>(row - 1) < m_aRows.size() && col >= 0 &&
        static_cast<size_t>(col) < m_aRows[row - 1].size() && m_aRows[row - 1][col])
        cell->format = m_aRows[row - 1][col]->format;
    return cell;
}

void CGridCtrl::ReleaseBlock(GridCellRecord* cell)
{
    cell->choices.reset();
    cell->ownerDraw.reset();
}

void CGridCtrl::DisposeCellValue(GridCellRecord* cell, int row, int col)
{
    if (!cell)
        return;
    CellSetState(cell, row, col, 0);
    switch (cell->kind) {
    case GCK_TEXT:
        cell->text.clear();
        break;
    case GCK_INTEGER:
        SetCellInteger(row, col, 0);
        break;
    case GCK_REAL:
        SetCellReal(row, col, 0.0f);
        break;
    case GCK_COMBO:
    case GCK_LIST: {
        // The cell keeps a block of its own, with its choices and nothing chosen, so that the
        // drop-down still offers them.
        auto fresh = std::make_unique<GridListChoices>();
        fresh->index = -1;
        if (cell->choices) {
            fresh->choices = cell->choices->choices;
            fresh->stringId = cell->choices->stringId;
        }
        cell->choices = std::move(fresh);
        cell->text.clear();
        break;
    }
    case GCK_BOOL:
        SetCellBoolean(row, col, 0);
        break;
    case GCK_FONT:
        SetCellFontValue(row, col, &m_lfDefault);
        break;
    case GCK_BITMAP:
        SetCellBitmap(row, col, 0);
        break;
    case GCK_COLOR:
        SetCellColor(row, col, 0);
        break;
    case GCK_CHECK:
        SetCellCheck(row, col, 0);
        break;
    case GCK_USERDATA:
        cell->ownerDraw = std::make_unique<GridOwnerDraw>();
        cell->text.clear();
        break;
    case GCK_RADIO:
        SetCellRadio(row, col, 0);
        break;
    default:
        break;
    }
}

bool CGridCtrl::IsCellInRange(int row, int col) const
{
    return row >= 0 && row < m_nRowCount && col >= 0 && col < m_nColCount;
}

std::string CGridCtrl::GetCellText(int row, int col) const
{
    const GridCellRecord* cell = Cell(row, col);
    return cell ? cell->text : std::string();
}

bool CGridCtrl::IsCellTextEmpty(int row, int col) const
{
    const GridCellRecord* cell = Cell(row, col);
    return !cell || cell->text.empty();
}

void CGridCtrl::ClearCellText(int row, int col)
{
    if (GridCellRecord* cell = Cell(row, col)) {
        cell->text.clear();
        if (m_bCreated)
            viewport()->update();
    }
}

bool CGridCtrl::SetCellTextByKind(int row, int col, const std::string& text)
{
    GridCellRecord* cell = Cell(row, col);
    if (!cell)
        return false;
    switch (cell->kind) {
    case GCK_TEXT:
        cell->text = text;
        return true;
    case GCK_INTEGER:
        return SetCellInteger(row, col, TextToWholeNumber(text));
    case GCK_REAL:
        return SetCellReal(row, col, TextToReal(text));
    case GCK_COMBO:
    case GCK_LIST:
        return SelectListChoice(row, col, text);
    case GCK_BOOL:
        return SetCellBoolean(row, col, TextToWholeNumber(text));
    case GCK_FONT:
        return SetCellFontValue(row, col, &m_lfDefault);
    case GCK_BITMAP:
        return SetCellBitmap(row, col, static_cast<uint32_t>(TextToInt(text)));
    case GCK_COLOR:
        return SetCellColor(row, col, static_cast<uint32_t>(TextToInt(text)));
    case GCK_CHECK:
        return SetCellCheck(row, col, 0);
    case GCK_RADIO:
        return SetCellRadio(row, col, 0);
    default:
        return false; // owner-drawn cells take no text
    }
}

bool CGridCtrl::GetCellRecord(GridItemRecord* rec) const
{
    if (!rec)
        return false;
    const GridCellRecord* cell = Cell(rec->row, rec->col);
    if (!cell)
        return false;
    if (rec->mask & GIM_TEXT)
        rec->text = GetCellText(rec->row, rec->col);
    if (rec->mask & GIM_IMAGE)
        rec->image = cell->image;
    if (rec->mask & GIM_USERDATA)
        rec->userData = cell->userData;
    if (rec->mask & GIM_STATE)
        rec->state = cell->state;
    if (rec->mask & GIM_FORMAT)
        rec->format = cell->format;
    if (rec->mask & GIM_BACKCOLOR)
        rec->backColor = cell->backColor;
    if (rec->mask & GIM_TEXTCOLOR)
        rec->textColor = cell->textColor;
    if (rec->mask & GIM_FONT)
        rec->font = cell->font;
    if (rec->mask & GIM_KIND) {
        rec->kind = cell->kind;
        rec->kindValue = cell->kindValue;
        rec->choices = cell->choices.get();
        rec->ownerDraw = cell->ownerDraw.get();
    }
    rec->editable = cell->editable;
    return true;
}

unsigned CGridCtrl::GetCellState(int row, int col) const
{
    const GridCellRecord* cell = Cell(row, col);
    return cell ? cell->state : 0;
}

void CGridCtrl::CellSetState(GridCellRecord* cell, int row, int col, unsigned state)
{
    if ((state & GCS_SELECTED) && !(cell->state & GCS_SELECTED))
        m_setSelected.insert({row, col});
    else if (!(state & GCS_SELECTED) && (cell->state & GCS_SELECTED))
        m_setSelected.erase({row, col});
    cell->state = state;
}

bool CGridCtrl::SetCellState(int row, int col, unsigned state)
{
    GridCellRecord* cell = Cell(row, col);
    if (!cell)
        return false;
    CellSetState(cell, row, col, state);
    return true;
}

unsigned CGridCtrl::GetCellFormat(int row, int col) const
{
    const GridCellRecord* cell = Cell(row, col);
    return cell ? cell->format : 0;
}

bool CGridCtrl::SetCellFormat(int row, int col, unsigned format)
{
    GridCellRecord* cell = Cell(row, col);
    if (!cell)
        return false;
    cell->format = format;
    return true;
}

int CGridCtrl::GetCellImage(int row, int col) const
{
    const GridCellRecord* cell = Cell(row, col);
    return cell ? cell->image : -1;
}

const LOGFONT* CGridCtrl::GetCellFont(int row, int col) const
{
    const GridCellRecord* cell = Cell(row, col);
    return cell ? &cell->font : &m_lfDefault;
}

bool CGridCtrl::SetCellFont(int row, int col, const LOGFONT* lf)
{
    GridCellRecord* cell = Cell(row, col);
    if (!cell || !lf)
        return false;
    cell->font = *lf;
    return true;
}

bool CGridCtrl::SetCellEditable(int row, int col, bool editable)
{
    GridCellRecord* cell = Cell(row, col);
    if (!cell)
        return false;
    cell->editable = editable ? 1 : 0;
    return true;
}

unsigned CGridCtrl::GetCellKind(int row, int col) const
{
    const GridCellRecord* cell = Cell(row, col);
    return cell ? cell->kind : GCK_TEXT;
}

bool CGridCtrl::SetCellKind(int row, int col, unsigned kind)
{
    GridCellRecord* cell = Cell(row, col);
    if (!cell)
        return false;
    ReleaseBlock(cell);
    cell->kind = kind;
    cell->kindValue = 0;
    if (kind == GCK_COMBO || kind == GCK_LIST)
        cell->choices = std::make_unique<GridListChoices>();
    else if (kind == GCK_USERDATA)
        cell->ownerDraw = std::make_unique<GridOwnerDraw>();
    return true;
}

bool CGridCtrl::CanEditCell(int row, int col) const
{
    const GridCellRecord* cell = Cell(row, col);
    return cell && m_bEditOn && !(cell->state & GCS_READONLY);
}

void CGridCtrl::MarkChanged(bool changed, int row, int col)
{
    if (row < 1 || col < 1) {
        m_bChanged = changed;
    } else if (GridCellRecord* cell = Cell(row, col)) {
        if (changed) {
            cell->state |= GCS_CHANGED;
            m_bChanged = true;
        } else {
            cell->state &= ~GCS_CHANGED;
        }
    }
    if (!m_bChanged)
        for (auto& cells : m_aRows)
            for (auto& cell : cells)
                cell->state &= ~GCS_CHANGED;
}

// ---- Cells by kind ----

bool CGridCtrl::SetKindValue(int row, int col, unsigned kind, uint32_t value, const std::string& text)
{
    GridCellRecord* cell = Cell(row, col);
    if (!cell)
        return false;
    if (IsBlockKind(cell->kind))
        ReleaseBlock(cell);
    cell->kind = kind;
    cell->kindValue = value;
    cell->text = text;
    return true;
}

bool CGridCtrl::SetCellInteger(int row, int col, int value)
{
    return SetKindValue(row, col, GCK_INTEGER, static_cast<uint32_t>(value), FormatInt(value));
}

int CGridCtrl::TextToWholeNumber(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

float CGridCtrl::TextToReal(const std::string& text)
{
    return SaturatedFloat(std::strtod(text.c_str(), nullptr));
}

float CGridCtrl::GetCellReal(int row, int col) const
{
    const GridCellRecord* cell = Cell(row, col);
    if (!cell || cell->kind != GCK_REAL)
        return 0.0f;
    const float value = BitsFloat(cell->kindValue);
    const int unit = GetDisplayUnit();
    const Deliverable d = CurrentDeliverable();
    if ((d == Deliverable::Gradora || d == Deliverable::Gradlib) && unit >= 1 && unit <= 3)
        return SaturatedFloat(value * kFromDisplay[unit]);
    return value;
}

bool CGridCtrl::SetCellReal(int row, int col, float value)
{
    if (CurrentDeliverable() == Deliverable::Gradlib) {
        // The library's build as the grading program's, with two decimals for centimetres and
        // inches and one for millimetres and market inches.
        const GridCellRecord* cell = Cell(row, col);
        if (!cell || !cell->editable)
            return false;
        const int unit = GetDisplayUnit();
        if (unit >= 1 && unit <= 3)
            value = static_cast<float>(value * kDisplayFactors[unit]);
        value = SaturatedFloat(value);
        char text[64];
        std::snprintf(text, sizeof text, unit == 1 || unit == 2 ? "%.2f" : "%.1f", static_cast<double>(value));
        return SetKindValue(row, col, GCK_REAL, FloatBits(value), text);
    }
    if (CurrentDeliverable() == Deliverable::Gradora) {
        // The grading program takes millimetres and shows them in its display unit; cells that
        // may not be edited keep their value.
        const GridCellRecord* cell = Cell(row, col);
        if (!cell || !cell->editable)
            return false;
        const int unit = GetDisplayUnit();
        if (unit >= 1 && unit <= 3)
            value = static_cast<float>(value * kDisplayFactors[unit]);
    }
    value = SaturatedFloat(value);
    return SetKindValue(row, col, GCK_REAL, FloatBits(value), FormatReal(value));
}

bool CGridCtrl::SelectListChoice(int row, int col, const std::string& text)
{
    GridCellRecord* cell = Cell(row, col);
    if (!cell || (cell->kind != GCK_COMBO && cell->kind != GCK_LIST))
        return false;
    if (!cell->choices)
        cell->choices = std::make_unique<GridListChoices>();
    GridListChoices& block = *cell->choices;
    const std::vector<std::string> items = SplitChoices(block);
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == text) {
            cell->text = text;
            block.index = static_cast<int32_t>(i);
            return true;
        }
    }
    if (cell->kind == GCK_COMBO) {
        // A typed text becomes a new choice.
        cell->text = text;
        if (block.stringId) {
            block.choices = LoadResourceString(block.stringId);
            block.stringId = 0;
        }
        block.choices += '\t';
        block.choices += text;
        block.index = static_cast<int32_t>(items.size());
    } else {
        block.index = -1;
        cell->text.clear();
    }
    return true;
}

bool CGridCtrl::SetCellBoolean(int row, int col, int value)
{
    return SetKindValue(row, col, GCK_BOOL, static_cast<uint32_t>(value), value ? "TRUE" : "FALSE");
}

const LOGFONT* CGridCtrl::GetCellFontValue(int row, int col) const
{
    const GridCellRecord* cell = Cell(row, col);
    return cell && cell->kind == GCK_FONT ? &cell->font : nullptr;
}

bool CGridCtrl::SetCellFontValue(int row, int col, const LOGFONT* lf)
{
    if (!lf || !Cell(row, col))
        return false;
    const LOGFONT copy = *lf; // lf may be the cell's own font
    if (!SetKindValue(row, col, GCK_FONT, 0, GbToUtf8(GetFaceName(copy))))
        return false;
    Cell(row, col)->font = copy;
    return true;
}

bool CGridCtrl::SetCellBitmap(int row, int col, unsigned resourceId)
{
    return SetKindValue(row, col, GCK_BITMAP, resourceId, std::string());
}

COLORREF CGridCtrl::GetCellColor(int row, int col) const
{
    const GridCellRecord* cell = Cell(row, col);
    return cell && cell->kind == GCK_COLOR ? cell->kindValue : 0;
}

bool CGridCtrl::SetCellColor(int row, int col, COLORREF color)
{
    return SetKindValue(row, col, GCK_COLOR, color, std::string());
}

bool CGridCtrl::GetCellCheck(int row, int col) const
{
    const GridCellRecord* cell = Cell(row, col);
    return cell && cell->kind == GCK_CHECK && cell->kindValue;
}

bool CGridCtrl::SetCellCheck(int row, int col, int value)
{
    return SetKindValue(row, col, GCK_CHECK, static_cast<uint32_t>(value), std::string());
}

bool CGridCtrl::GetCellRadio(int row, int col) const
{
    const GridCellRecord* cell = Cell(row, col);
    return cell && cell->kind == GCK_RADIO && cell->kindValue;
}

bool CGridCtrl::SetCellRadio(int row, int col, int value)
{
    GridCellRecord* cell = Cell(row, col);
    if (!cell)
        return false;
    if (!value) {
        // Only the kind changes: a checked radio cell stays checked, and a cell of another kind
        // keeps its value as its radio state.
        if (IsBlockKind(cell->kind) && cell->kind != GCK_RADIO) {
            ReleaseBlock(cell);
            cell->kindValue = 0;
        }
        cell->kind = GCK_RADIO;
        return true;
    }
    // At most one checked radio cell per row and per column.
    for (int c = 0; c < m_nColCount; ++c)
        if (m_aRows[row][c]->kind == GCK_RADIO)
            m_aRows[row][c]->kindValue = 0;
    for (int r = 0; r < m_nRowCount; ++r)
        if (m_aRows[r][col]->kind == GCK_RADIO)
            m_aRows[r][col]->kindValue = 0;
    SetKindValue(row, col, GCK_RADIO, static_cast<uint32_t>(value), std::string());
    if (m_bCreated && m_bRedrawOn)
        InvalidateAll();
    return true;
}
