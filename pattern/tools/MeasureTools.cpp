// The pattern view's measuring tools (检查 > 测量: 点距测量 32970, 两点间线条长度 32971, 角度 32960,
// 半径 32961, 周长 32963, 面积 32965, 线条长度 32973) and its two pairing checks (拼合检查 32972,
// 两组线条拼合检查 32974). They measure what is drawn and never change the document: the picked
// entities are marked on the screen (R2_MASKNOTPEN) until the next repaint, rubber bands are
// drawn in XOR, and results are shown in the document's display unit in a message box or in the
// check dialogs.
#include "view/DesignView.h"

#include "Gdi.h"
#include "GridCtrl.h"
#include "GridTypes.h"
#include "MessageBox.h"
#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "arcs/DrawArc.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "dialogs/LengthCheckDlg.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPiece.h"
#include "tools/CheckPicking.h"
#include "tools/ToolHelpers.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

namespace measuretools {

using checkpicking::AsLine;
using checkpicking::AsPiece;
using toolhelpers::LoadFloat;
using toolhelpers::StoreFloat;

constexpr unsigned kAngleCommand = 32960;
constexpr unsigned kDistanceCommand = 32970;
constexpr unsigned kAlongCommand = 32971;
constexpr unsigned kPairingCommand = 32972;
constexpr unsigned kTwoGroupCommand = 32974;

// Any line-like entity, or the line-like member of a pattern piece under the point.
constexpr uint32_t kPickLine = DOT_LINEBASE | DOT_PIECE;
constexpr uint32_t kPickArc = DOT_ARC | DOT_PIECE;

// The display units: the names appended to lengths and areas and the factors from millimetres.
struct UnitRow {
    const char* length;
    float lengthFactor;
    const char* area;
    float areaFactor;
};
constexpr UnitRow kUnits[] = {
    {"毫米", 1.0f, "平方毫米", 1.0f},
    {"厘米", 0.1f, "平方厘米", 0.01f},
    {"英寸", 0.03937008f, "平方英寸", 0.0015500032f},
    {"市寸", 0.0300003f, "平方市寸", 0.000900018f},
};

// The row of a unit; a value that names no unit is taken as millimetres.
const UnitRow& UnitOf(int unit)
{
    return unit >= 0 && unit < static_cast<int>(std::size(kUnits)) ? kUnits[unit] : kUnits[0];
}

// The result texts.
constexpr const char* kDistanceText = "点1(%.3f,%.3f)到点2(%.3f,%.3f)的距离是%.3f";
constexpr const char* kAlongText = "在该线段上从点1(%.3f,%.3f)到点2(%.3f,%.3f)的距离是%.3f";
constexpr const char* kAngleText = "该两条线的交角为%.3f度";
constexpr const char* kRadiusText = "该圆弧的半径为%.3f";
constexpr const char* kPerimeterText = "该裁片的周长为%.3f";
constexpr const char* kAreaText = "该裁片的面积为%.3f";

std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

bool IsFinitePoint(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

CDrawPoly* AsChain(CDrawObj* e)
{
    return e && (e->m_dwType & DOT_POLY) ? dynamic_cast<CDrawPoly*>(e) : nullptr;
}

// The chain of 两点间线条长度: the bottom of the pick stack.
CDrawPoly* MeasuredChain(const CDesignDoc* doc)
{
    return doc->GetPickedCount() > 0 ? AsChain(doc->GetPickedAt(0)) : nullptr;
}

// Whether the entity is already picked by the running tool (held in the document's selection).
bool AlreadyPicked(const CDesignDoc* doc, const CDrawObj* e)
{
    for (int i = 0; i < doc->GetSelectionCount(); ++i)
        if (doc->GetSelectedAt(i) == e)
            return true;
    return false;
}

// The point (x, y) placed on the chain: the chain's own hit test must find an element within tol,
// and the first element within 5.0 completes the point onto itself; false when none does.
bool PlaceOnChain(CDrawPoly* chain, float* x, float* y, float tol)
{
    float px = *x, py = *y;
    if (!chain->HitTest(&px, &py, tol, 0xFFFFFFFFu) || !chain->PlacePointOn(&px, &py) || !IsFinitePoint(px, py))
        return false;
    *x = px;
    *y = py;
    return true;
}

// The whole length of a line-like entity (0 for anything else).
float WholeLength(const CDrawObj* e)
{
    const auto* line = e && (e->m_dwType & DOT_LINEBASE) ? dynamic_cast<const CDrawLineBase*>(e) : nullptr;
    return line ? line->GetLength(nullptr, true) : 0.0f;
}

// The measured length of the pairing check's pick at (x, y): an outline element of the piece
// under the point (a chain without its dart sides and caps), else an inner line; -1 for none.
float PairingPick(CDesignDoc* doc, float x, float y, float tol, CDrawObj** picked)
{
    *picked = nullptr;
    CDrawPiece* piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol));
    if (!piece)
        return -1.0f;
    if (CDrawFill* outline = piece->m_pOutline) {
        for (int i = 0; i < outline->GetChildCount(); ++i) {
            CDrawObj* element = outline->GetChild(i);
            float px = x, py = y;
            if (!element || !element->HitTest(&px, &py, tol, 0xFFFFFFFFu))
                continue;
            float length = WholeLength(element);
            if (CDrawPoly* chain = AsChain(element)) {
                for (int k = 0; k < chain->GetChildCount(); ++k) {
                    CDrawObj* part = chain->GetChild(k);
                    if (!AsChain(part))
                        continue;
                    const float partLength = WholeLength(part);
                    if (piece->FindRelation(part, PRT_DART_SIDE, 0) != -1)
                        length -= partLength;
                    if (piece->FindRelation(part, PRT_DART_CAP, 0) != -1)
                        length -= partLength;
                }
            }
            *picked = element;
            return length;
        }
    }
    if (CDrawBlock* inner = piece->m_pInner) {
        for (int i = 0; i < inner->GetChildCount(); ++i) {
            CDrawObj* e = inner->GetChild(i);
            float px = x, py = y;
            if (!e || !(e->m_dwType & DOT_LINEBASE) || !e->HitTest(&px, &py, tol, 0xFFFFFFFFu))
                continue;
            *picked = e;
            return WholeLength(e);
        }
    }
    return -1.0f;
}

// A value in the display unit: the text with the value, then the unit's name.
std::string ValueText(const char* format, float value, float factor, const char* name)
{
    return Format(format, static_cast<double>(value * factor)) + name;
}

// A result of two points (model millimetres) and the length between them, in the display unit.
std::string TwoPointText(const char* format, const UnitRow& unit, float x1, float y1, float x2, float y2, float length)
{
    const double f = unit.lengthFactor;
    return Format(format, x1 * f, y1 * f, x2 * f, y2 * f, static_cast<double>(length * unit.lengthFactor)) +
           unit.length;
}

// The pattern piece with an outline under (x, y), null when none.
CDrawPiece* PieceWithOutlineAt(CDesignDoc* doc, float x, float y, float tol)
{
    CDrawPiece* piece = IsFinitePoint(x, y) ? AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol)) : nullptr;
    return piece && piece->m_pOutline ? piece : nullptr;
}

// The rubber band of a measure from (x, y): pushed onto the pick stack of cmd and drawn.
void StartBand(CDesignView& view, CDesignDoc* doc, unsigned cmd, float x, float y)
{
    auto* band = new CDrawLine(x, y, x, y);
    doc->PushPicked(band, cmd);
    CDesignView::CXorDrawing xorDrawing(view);
    xorDrawing.Draw(band);
}

// The pairing checks' two sums (the index array, float bits): made anew, both 0, at step 0;
// false when they cannot be.
bool StartSums(CDesignDoc* doc, int step)
{
    if (step != 0)
        return true;
    if (!doc->AllocIndexArray(2))
        return false;
    StoreFloat(doc->GetIndexArray(), 0, 0.0f);
    StoreFloat(doc->GetIndexArray(), 1, 0.0f);
    return true;
}

bool HasSums(CDesignDoc* doc)
{
    return doc->GetIndexArray() && doc->GetIndexCount() >= 2;
}

// Adds a picked length to the sum of the group the step fills: the first group at steps 0 and 1,
// the second at step 2.
void AddToSum(CDesignDoc* doc, int step, float length)
{
    int* entries = doc->GetIndexArray();
    const int group = step == 2 ? 1 : 0;
    StoreFloat(entries, group, LoadFloat(entries, group) + length);
}

} // namespace measuretools

// ---- Shared by the measuring tools ----

void CDesignView::ShowMeasureResult(const std::string& text, bool restart)
{
    ShowMessageBox(text, MB_OK);
    if (restart)
        RestartTool();
    else
        EndTool();
}

void CDesignView::HighlightMeasured(CDrawObj* e)
{
    MarkPickedEntity(e);
    SnapMarkerShown = 0;
}

void CDesignView::MoveMeasureBand(unsigned cmd, float x, float y)
{
    auto* band = dynamic_cast<CDrawLine*>(m_pDocument->TopPicked(cmd));
    if (!band || !measuretools::IsFinitePoint(x, y))
        return;
    CXorDrawing xorDrawing(*this);
    xorDrawing.Draw(band);
    band->SetPoint(1, x, y);
    xorDrawing.Draw(band);
}

// ---- 点距测量 ----

void CDesignView::ToolMeasureDistance(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = measuretools::kDistanceCommand;
    CDesignDoc* doc = m_pDocument;
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    if (!measuretools::IsFinitePoint(x, y))
        return;
    if (doc->GetStep(cmd) == 0) {
        measuretools::StartBand(*this, doc, cmd, x, y);
        SetToolStep(cmd, 1);
        return;
    }
    std::unique_ptr<CDrawObj> popped(doc->PopPicked(cmd));
    auto* band = dynamic_cast<CDrawLine*>(popped.get());
    if (!band) {
        RestartTool();
        return;
    }
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(band);
    }
    band->SetPoint(1, x, y);
    const std::string text = measuretools::TwoPointText(measuretools::kDistanceText, measuretools::UnitOf(doc->m_nUnit),
                                                        band->GetPointX(0), band->GetPointY(0), band->GetPointX(1),
                                                        band->GetPointY(1), band->GetLength(nullptr, true));
    popped.reset();
    ShowMeasureResult(text, true);
}

void CDesignView::PreviewMeasureDistance(unsigned, float x, float y)
{
    if (m_pDocument->GetStep(measuretools::kDistanceCommand) == 1)
        MoveMeasureBand(measuretools::kDistanceCommand, x, y);
}

// ---- 两点间线条长度 ----

void CDesignView::ToolMeasureLengthBetweenPoints(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = measuretools::kAlongCommand;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);
    const float tol = 5.0f / Scale;
    if (!(kind & 0x1u)) {
        if (!(kind & 0x2u))
            return;
        if (step == 0) {
            EndTool();
        } else if (step == 1) {
            SetToolStep(cmd, 2);
            SetToolCursor(9, 0);
            doc->EmptySelection();
        } else {
            RestartTool();
        }
        return;
    }
    if (!measuretools::IsFinitePoint(x, y))
        return;
    switch (step) {
    case 0: {
        CDrawObj* hit = HitLineAt(x, y, measuretools::kPickLine);
        if (!hit)
            return;
        // The chain holds copies: the document's lines keep their own point order and owner.
        auto chain = std::make_unique<CDrawPoly>();
        chain->m_dwState |= DOS_HIDDEN;
        if (chain->AddChildCopy(hit) < 0)
            return;
        HighlightMeasured(hit);
        doc->AddToSelection(&hit, 1, true, false);
        doc->PushPicked(chain.release(), cmd);
        SetToolStep(cmd, 1);
        return;
    }
    case 1: {
        CDrawObj* hit = HitLineAt(x, y, measuretools::kPickLine);
        CDrawPoly* chain = measuretools::MeasuredChain(doc);
        // A line already in the chain (a piece's edge is hit again once picked) joins nothing.
        if (!hit || !chain || chain->IsClosed() || measuretools::AlreadyPicked(doc, hit))
            return;
        // A line that meets neither end of the chain is refused with a message.
        if (chain->AddJoiningCopy(hit) < 0)
            return;
        HighlightMeasured(hit);
        doc->AddToSelection(&hit, 1, true, false);
        return;
    }
    case 2: {
        CDrawPoly* chain = measuretools::MeasuredChain(doc);
        float px = x, py = y;
        if (!chain || !measuretools::PlaceOnChain(chain, &px, &py, tol))
            return;
        measuretools::StartBand(*this, doc, cmd, px, py);
        SetToolStep(cmd, 3);
        return;
    }
    case 3: {
        CDrawPoly* chain = measuretools::MeasuredChain(doc);
        auto* band = doc->GetPickedCount() > 1 ? dynamic_cast<CDrawLine*>(doc->TopPicked(cmd)) : nullptr;
        float px = x, py = y;
        if (!chain || !band || !measuretools::PlaceOnChain(chain, &px, &py, tol))
            return;
        const float x1 = band->GetPointX(0), y1 = band->GetPointY(0);
        const float s1 = chain->LengthAlongToXY(x1, y1, true);
        const float s2 = chain->LengthAlongToXY(px, py, true);
        if (s1 < 0.0f || s2 < 0.0f)
            return;
        std::unique_ptr<CDrawObj> popped(doc->PopPicked(cmd));
        {
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(band);
        }
        const std::string text = measuretools::TwoPointText(
            measuretools::kAlongText, measuretools::UnitOf(doc->m_nUnit), x1, y1, px, py, std::fabs(s1 - s2));
        popped.reset();
        ShowMeasureResult(text, false);
        return;
    }
    default:
        return;
    }
}

void CDesignView::PreviewMeasureLengthBetweenPoints(unsigned, float x, float y)
{
    if (m_pDocument->GetStep(measuretools::kAlongCommand) == 3)
        MoveMeasureBand(measuretools::kAlongCommand, x, y);
}

// ---- 角度 ----

void CDesignView::ToolMeasureAngle(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = measuretools::kAngleCommand;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);
    if (!(kind & 0x1u)) {
        if (step == 0)
            EndTool();
        else
            RestartTool();
        return;
    }
    CDrawObj* hit = HitLineAt(x, y, measuretools::kPickLine);
    if (!hit)
        return;
    if (step == 0) {
        HighlightMeasured(hit);
        doc->AddToSelection(&hit, 1, true, false);
        SetToolStep(cmd, 1);
        return;
    }
    CDrawLineBase* first = doc->GetSelectionCount() > 0 ? measuretools::AsLine(doc->GetSelectedAt(0)) : nullptr;
    // The first line picked again (a piece's edge is hit again once picked) is passed over.
    if (!first || hit == first)
        return;
    HighlightMeasured(hit);
    CPointList crossings;
    static_cast<CDrawLineBase*>(hit)->GetIntersections(first, &crossings, 0);
    if (crossings.GetSize() == 0)
        return;
    const CDrawPoint at(crossings[0].x, crossings[0].y);
    const float a1 = static_cast<CDrawLineBase*>(hit)->GetAngle(nullptr, &at);
    const float a2 = first->GetAngle(nullptr, &at);
    float d = (a1 - a2) / 3.1415927f * 180.0f;
    // The angles of a damaged entity may lie anywhere: far values are brought near at once.
    if (std::fabs(d) > 3600.0f)
        d = std::fmod(d, 180.0f);
    while (d > 180.0f)
        d -= 180.0f;
    while (d < 0.0f)
        d += 180.0f;
    ShowMeasureResult(measuretools::Format(measuretools::kAngleText, static_cast<double>(d)), true);
}

// ---- 半径, 周长, 面积 ----

void CDesignView::ToolMeasureRadius(unsigned kind, float x, float y)
{
    if (!(kind & 0x1u) || !measuretools::IsFinitePoint(x, y)) {
        EndTool();
        return;
    }
    CDrawObj* hit = m_pDocument->HitTest(x, y, measuretools::kPickArc, 0, 5.0f / Scale);
    auto* arc = hit && (hit->m_dwType & DOT_ARC) ? dynamic_cast<CDrawArc*>(hit) : nullptr;
    if (!arc) {
        EndTool();
        return;
    }
    HighlightMeasured(arc);
    const measuretools::UnitRow& unit = measuretools::UnitOf(m_pDocument->m_nUnit);
    ShowMeasureResult(
        measuretools::ValueText(measuretools::kRadiusText, arc->m_fRadius, unit.lengthFactor, unit.length), false);
}

void CDesignView::ToolMeasurePerimeter(unsigned kind, float x, float y)
{
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    CDrawPiece* piece = measuretools::PieceWithOutlineAt(m_pDocument, x, y, 5.0f / Scale);
    if (!piece) {
        RestartTool();
        return;
    }
    float perimeter = 0.0f;
    for (int i = 0; i < piece->m_pOutline->GetChildCount(); ++i)
        perimeter += measuretools::WholeLength(piece->m_pOutline->GetChild(i));
    const measuretools::UnitRow& unit = measuretools::UnitOf(m_pDocument->m_nUnit);
    ShowMeasureResult(measuretools::ValueText(measuretools::kPerimeterText, perimeter, unit.lengthFactor, unit.length),
                      true);
}

void CDesignView::ToolMeasureArea(unsigned kind, float x, float y)
{
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    CDrawPiece* piece = measuretools::PieceWithOutlineAt(m_pDocument, x, y, 20.0f / Scale);
    if (!piece) {
        EndTool();
        return;
    }
    const float area = std::fabs(piece->m_pOutline->GetArea());
    const measuretools::UnitRow& unit = measuretools::UnitOf(m_pDocument->m_nUnit);
    ShowMeasureResult(measuretools::ValueText(measuretools::kAreaText, area, unit.areaFactor, unit.area), false);
}

// ---- 线条长度 ----

void CDesignView::ToolMeasureLineLength(unsigned kind, float x, float y)
{
    if (kind != TOOL_LCLICK) {
        EndTool();
        return;
    }
    if (CDrawObj* hit = HitLineAt(x, y, measuretools::kPickLine)) {
        HighlightMeasured(hit);
        CLineLengthDlg dlg(this,
                           measuretools::WholeLength(hit) * measuretools::UnitOf(m_pDocument->m_nUnit).lengthFactor);
        dlg.DoModal();
    }
    RestartTool();
}

// ---- 拼合检查, 两组线条拼合检查 ----

void CDesignView::ShowPairingSums(const char* const headings[3])
{
    const int* entries = m_pDocument->GetIndexArray();
    if (!entries || m_pDocument->GetIndexCount() < 2)
        return;
    const float factor = CheckUnitFactor(m_pDocument->m_nUnit);
    const float l1 = measuretools::LoadFloat(entries, 0) * factor, l2 = measuretools::LoadFloat(entries, 1) * factor;
    CLengthCheckDlg dlg(this);
    CGridCtrl& grid = *dlg.m_pGrid;
    grid.SetNumRows(2);
    for (int col = 1; col <= 3; ++col) {
        grid.SetCellTextByKind(0, col, headings[col - 1]);
        grid.SetCellKind(1, col, GCK_REAL);
    }
    grid.SetCellEditable(1, 3, false);
    grid.SetCellReal(1, 1, l1);
    grid.SetCellReal(1, 2, l2);
    grid.SetCellReal(1, 3, l1 - l2);
    dlg.DoModal();
}

void CDesignView::ToolPairingCheck(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = measuretools::kPairingCommand;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);
    if (kind & 0x1u) {
        CDrawObj* picked = nullptr;
        const float length =
            measuretools::IsFinitePoint(x, y) ? measuretools::PairingPick(doc, x, y, 5.0f / Scale, &picked) : -1.0f;
        if (!picked || !measuretools::StartSums(doc, step) || !measuretools::HasSums(doc))
            return;
        HighlightMeasured(picked);
        measuretools::AddToSum(doc, step, length);
        if (step == 0)
            SetToolStep(cmd, 1);
        return;
    }
    if (!(kind & 0x2u))
        return;
    if (step == 1) {
        SetToolStep(cmd, 2);
    } else if (step == 2) {
        static const char* const headings[3] = {"线条1", "线条2", "差值"};
        ShowPairingSums(headings);
        EndTool();
    }
}

void CDesignView::ToolTwoGroupCheck(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = measuretools::kTwoGroupCommand;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);
    if (kind & 0x1u) {
        if (!measuretools::StartSums(doc, step))
            return;
        CDrawObj* hit = measuretools::IsFinitePoint(x, y)
                            ? measuretools::AsLine(doc->HitTest(x, y, DOT_LINEBASE, 0, 5.0f / Scale))
                            : nullptr;
        if (!hit || !measuretools::HasSums(doc))
            return;
        HighlightMeasured(hit);
        measuretools::AddToSum(doc, step, measuretools::WholeLength(hit));
        if (step == 0)
            SetToolStep(cmd, 1);
        return;
    }
    if (!(kind & 0x2u))
        return;
    if (step == 0) {
        EndTool();
    } else if (step == 1) {
        SetToolStep(cmd, 2);
    } else {
        static const char* const headings[3] = {"第一组线条1", "第二组线条线条2", "差值"};
        ShowPairingSums(headings);
        RestartTool();
    }
}
