// Painting of the grading view: the nests with their sizes, grading points, axes and trails, the
// grading lines and the reference mark, and the grading line being entered.
#include "view/DesignView.h"

#include "GradingSpace.h"
#include "app/DesignDoc.h"
#include "base/DrawObj.h"
#include "chains/DrawPoly.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/GradePointList.h"
#include "pieces/DrawPiece.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kLogicalLimit = 32766;
constexpr COLORREF kMagenta = 0x00FF00FF;
constexpr COLORREF kBlue = 0x00FF0000;
constexpr COLORREF kGrey = 0x00808080;
constexpr COLORREF kExtentGrey = 0x00646464;
constexpr COLORREF kLightGrey = RGB(192, 192, 192);

bool InLogicalRange(CPoint p)
{
    return std::abs(p.x) <= kLogicalLimit && std::abs(p.y) <= kLogicalLimit;
}

int Trunc(float v)
{
    return static_cast<int>(std::clamp(v, -2147483520.0f, 2147483520.0f));
}

// Liang–Barsky clipping of a logical segment to the rectangle; false when nothing is left.
bool ClipSegment(float& x0, float& y0, float& x1, float& y1, float left, float bottom, float right, float top)
{
    float t0 = 0.0f, t1 = 1.0f;
    const float dx = x1 - x0, dy = y1 - y0;
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {x0 - left, right - x0, y0 - bottom, top - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0f) {
            if (q[i] < 0.0f)
                return false;
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0.0f)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const float ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    return true;
}

// The record belongs to the nest's group.
bool OfGroup(const GradePointRecord& r, const GradeNest& nest)
{
    const auto key = CGradePointList::RecordKey(r);
    return key.first == nest.name && key.second == nest.material;
}

} // namespace

void CDesignView::ClampedRectangle(CDC* dc, FloatRect r)
{
    auto clamp = [](float v) { return static_cast<int>(std::clamp(v, -32766.0f, 32766.0f)); };
    dc->Rectangle(clamp(r.left), clamp(r.top), clamp(r.right), clamp(r.bottom));
}

void CDesignView::OnDraw(CDC* dc)
{
    CBrush* oldBrush = dc->SelectObject(&HollowBrush);
    CPen pen(PS_SOLID, 1, PenColor);
    CPen* oldPen = dc->SelectObject(&pen);
    const int S = theGradingSpace.SizeCount();
    for (size_t i = 0; i < m_nests.size(); ++i) {
        const GradeNest& nest = *m_nests[i];
        const int first = FindGroupPosition(nest.name, nest.material, &theGradingSpace);
        const FloatPoint shift = NestShift(nest);
        CDrawCutPiece* base = nullptr;
        for (int k = 0; first >= 0 && k < S; ++k) {
            const size_t slot = static_cast<size_t>(first) + static_cast<size_t>(k);
            if (slot >= theGradingSpace.pieces.size())
                break;
            CDrawCutPiece* piece = theGradingSpace.pieces[slot].get();
            if (!piece)
                continue;
            piece->RebuildMarkRegions();
            if (IsBaseSizePiece(piece, &theGradingSpace)) {
                base = piece;
                continue;
            }
            if (IsPieceSizeShown(piece, &theGradingSpace))
                DrawPieceInCell(dc, piece, shift);
        }
        if (base && IsPieceSizeShown(base, &theGradingSpace)) {
            DrawPieceInCell(dc, base, shift);
            DrawGradePoints(dc, nest, first);
        }
        if (g_pLineGradeDlg)
            DrawGradeLines(dc, nest);
        if (static_cast<int>(i) == m_nCurNest) {
            CPen dotted(PS_DOT, 1, kExtentGrey);
            CPen* before = dc->SelectObject(&dotted);
            const int rop = dc->SetROP2(R2_COPYPEN);
            dc->SelectObject(&HollowBrush);
            FloatRect r{nest.minX, nest.maxY, nest.maxX, nest.minY};
            ModelRectToLogicalF(&r);
            ClampedRectangle(dc, r);
            dc->SetROP2(rop);
            dc->SelectObject(before);
            if (g_pLineGradeDlg)
                DrawReferenceMark(dc, nest);
        }
    }
    m_hoverMark = {kNoPoint, kNoPoint};
    m_nHoverPoint = -1;
    DrawEnteredLine(dc);
    m_bLineEndShown = m_lineEnd.x != kNoPoint && !m_linePoints.empty();
    if (m_pTool)
        m_pTool->OnDraw(*this, dc);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    m_moveLast = {kNoPoint, kNoPoint};
    m_bDragShown = false;
}

void CDesignView::DrawPieceInCell(CDC* dc, CDrawCutPiece* piece, FloatPoint shift)
{
    // The piece is drawn where the nest shows it without touching its coordinates: the
    // logical offset of the view moves by the shift (to the nearest logical unit) while it is
    // painted.
    const CPoint offset = LargeExtentOffset;
    const CPoint moved{static_cast<int>(std::lround(shift.x * Scale)), static_cast<int>(std::lround(shift.y * Scale))};
    LargeExtentOffset.x -= moved.x;
    LargeExtentOffset.y -= moved.y;
    const int rop = dc->SetROP2(R2_COPYPEN);
    DrawObject(piece, dc, PaintNormal);
    dc->SetROP2(rop);
    LargeExtentOffset = offset;
    DrawPieceMarks(dc, piece, shift);
}

void CDesignView::DrawPieceMarks(CDC* dc, CDrawCutPiece* piece, FloatPoint shift)
{
    auto square = [&](const CDrawObj* e, int i) {
        const CPoint p = LogicalOf({e->GetPointX(i) + shift.x, e->GetPointY(i) + shift.y});
        if (InLogicalRange(p))
            dc->Rectangle(p.x - 3, p.y - 3, p.x + 3, p.y + 3);
    };
    if (m_bShowKeyPoints) {
        const int outline = piece->GetEntityCount(CDrawPiece::PART_OUTLINE);
        for (int e = 0; e < outline; ++e)
            if (const CDrawObj* element = piece->GetOutlineElement(e))
                for (int i = 1; i + 1 < element->GetPointCount(); ++i)
                    square(element, i);
    }
    const int inner = piece->GetEntityCount(CDrawPiece::PART_INNER);
    for (int e = 0; e < inner; ++e) {
        const CDrawObj* member = piece->GetInnerEntity(e);
        if (!member || (member->m_dwType & DOT_TEXT) || (member->m_dwState & DOS_HIDDEN) || member->m_nRole == 13)
            continue;
        if (!(member->m_dwType & (DOT_POINT | DOT_LINEBASE)))
            continue;
        const int n = member->GetPointCount();
        for (int i = 0; i < n && (i == 0 || m_bShowKeyPoints); ++i)
            square(member, i);
    }
}

void CDesignView::DrawGradePoints(CDC* dc, const GradeNest& nest, int group)
{
    const FloatPoint centre = GetGroupCentre(nest.name, nest.material, &theGradingSpace);
    const FloatPoint cell = nest.CellCentre();
    const FloatPoint shift{cell.x - centre.x, cell.y - centre.y};
    const int current = g_pPointGradeDlg ? g_pPointGradeDlg->GetCurrentPoint() : -1;
    dc->SetTextColor(kMagenta);
    dc->SetBkMode(TRANSPARENT);
    CPen squarePen(PS_SOLID, 1, BackgroundColor ^ 0xFF000000);
    CPen blue(PS_SOLID, 1, kBlue);
    int index = 0;
    for (CGradePointList::Position pos = theGradingSpace.points.GetHeadPosition(); pos;
         pos = CGradePointList::GetNext(pos), ++index) {
        const GradePointRecord& r = *CGradePointList::GetRecord(pos);
        if (!OfGroup(r, nest))
            continue;
        const CPoint pq = LogicalOf({r.x + shift.x, r.y + shift.y});
        // A point beyond the 16-bit window is not marked (as the pieces' point marks are not).
        if (!InLogicalRange(pq))
            continue;
        const bool isCurrent = index == current;
        const int half = isCurrent ? 15 : 8;
        if (r.grading || r.key) {
            CPen* before = dc->SelectObject(&squarePen);
            dc->SelectObject(&HollowBrush);
            const int rop = dc->SetROP2(R2_NOTXORPEN);
            dc->Rectangle(pq.x - half, pq.y - half, pq.x + half, pq.y + half);
            dc->SetROP2(rop);
            dc->SelectObject(before);
            dc->TextOut(pq.x + 5, pq.y + 5, std::to_string(r.ordinal));
        }
        if (m_bShowGradeLines && isCurrent)
            DrawGradeTrail(dc, r, group, shift);
        if (isCurrent || (r.selected && g_pPointGradeDlg)) {
            CPen* before = dc->SelectObject(&blue);
            const int rop = dc->SetROP2(R2_COPYPEN);
            dc->Rectangle(pq.x - half, pq.y - half, pq.x + half, pq.y + half);
            DrawPointAxes(dc, r, pq);
            dc->SetROP2(rop);
            dc->SelectObject(before);
            dc->SetTextColor(kMagenta);
        }
    }
}

void CDesignView::DrawPointAxes(CDC* dc, const GradePointRecord& r, CPoint pq)
{
    const float a = r.angleMode ? r.angle * 3.1415927f / 180.0f : 0.0f;
    const float c = std::cos(a), s = std::sin(a);
    const float P = static_cast<float>(pq.x), Q = static_cast<float>(pq.y);
    struct Axis {
        CPoint end;
        float ux, uy;
        const char* label;
    };
    const Axis axes[2] = {{{Trunc(P + 100.0f * c), Trunc(Q + 100.0f * s)}, c, s, "x"},
                          {{Trunc(P - 100.0f * s), Trunc(Q + 100.0f * c)}, -s, c, "y"}};
    dc->SetBkMode(TRANSPARENT);
    for (const Axis& axis : axes) {
        dc->MoveTo(pq.x, pq.y);
        dc->LineTo(axis.end.x, axis.end.y);
        // The arrow head: two strokes 20 long at 30 degrees either side of the axis.
        const float nx = -axis.uy, ny = axis.ux;
        const float ex = static_cast<float>(axis.end.x), ey = static_cast<float>(axis.end.y);
        for (const float side : {0.5f, -0.5f}) {
            dc->MoveTo(Trunc(ex + 20.0f * (-0.866f * axis.ux + side * nx)),
                       Trunc(ey + 20.0f * (-0.866f * axis.uy + side * ny)));
            dc->LineTo(axis.end.x, axis.end.y);
        }
        dc->SetTextColor(kGrey);
        dc->TextOut(axis.end.x + 5, axis.end.y + 5, axis.label);
    }
}

void CDesignView::DrawGradeTrail(CDC* dc, const GradePointRecord& r, int group, FloatPoint shift)
{
    if (group < 0 || r.linkCount < 1)
        return;
    const int S = theGradingSpace.SizeCount();
    std::vector<FloatPoint> trail;
    for (int k = 0; k < S; ++k) {
        const size_t slot = static_cast<size_t>(group) + static_cast<size_t>(k);
        if (slot >= theGradingSpace.pieces.size())
            break;
        // A size without a piece, or whose piece lacks the part or the point, is left out.
        const CDrawCutPiece* piece = theGradingSpace.pieces[slot].get();
        const CDrawObj* part = piece ? GetPiecePart(piece, r.partIndex[0], &theGradingSpace) : nullptr;
        if (!part || r.pointIndex[0] < 0 || r.pointIndex[0] >= part->GetPointCount())
            continue;
        trail.push_back({part->GetPointX(r.pointIndex[0]) + shift.x, part->GetPointY(r.pointIndex[0]) + shift.y});
    }
    if (trail.size() < 2)
        return;
    CPen blue(PS_SOLID, 1, kBlue);
    CPen* before = dc->SelectObject(&blue);
    const int rop = dc->SetROP2(R2_COPYPEN);
    std::vector<CPoint> pts;
    bool inRange = true;
    for (const FloatPoint& p : trail) {
        pts.push_back(LogicalOf(p));
        inRange = inRange && InLogicalRange(pts.back());
    }
    if (inRange) {
        dc->Polyline(pts.data(), static_cast<int>(pts.size()));
    } else {
        for (size_t i = 1; i < trail.size(); ++i)
            DrawModelLine(dc, trail[i - 1], trail[i]);
    }
    dc->SetROP2(rop);
    dc->SelectObject(before);
}

void CDesignView::DrawGradeLines(CDC* dc, const GradeNest& nest)
{
    const int g = FindGroupIndex(nest.name, nest.material, &theGradingSpace);
    if (g < 0)
        return;
    const PieceGroupRecord& record = theGradingSpace.groups[static_cast<size_t>(g)];
    const FloatPoint shift = NestShift(nest);
    std::string curName, curMaterial;
    int curEntry = -1;
    if (!g_pLineGradeDlg || !g_pLineGradeDlg->GetCurrentLine(&curName, &curMaterial, &curEntry))
        curEntry = -1;
    CPen current(PS_SOLID, 1, BackgroundColor ^ 0x000000FF);
    CPen other(PS_SOLID, 1, BackgroundColor ^ 0x00FF0000);
    CBrush grey(kLightGrey);
    const int rop = dc->SetROP2(R2_COPYPEN);
    CPen* before = dc->SelectObject(&other);
    for (int e = 0; e < record.EntryCount(); ++e) {
        const CDrawPoly* line = record.Line(e);
        const int kind = GetGradeLineKind(g, e, &theGradingSpace);
        if (!line || kind == 3 || line->GetPointCount() < 2)
            continue;
        const bool isCurrent = curEntry == e && curName == nest.name && curMaterial == nest.material;
        dc->SelectObject(isCurrent ? &current : &other);
        const int n = line->GetPointCount();
        for (int i = 1; i < n; ++i) {
            FloatPoint p[2] = {{line->GetPointX(i - 1) + shift.x, line->GetPointY(i - 1) + shift.y},
                               {line->GetPointX(i) + shift.x, line->GetPointY(i) + shift.y}};
            ModelToLogicalF(p, 2);
            if (!ClipSegment(p[0].x, p[0].y, p[1].x, p[1].y, -32766.0f, -32767.0f, 32766.0f, 32766.0f))
                continue;
            dc->MoveTo(Trunc(p[0].x), Trunc(p[0].y));
            dc->LineTo(Trunc(p[1].x), Trunc(p[1].y));
        }
        // The end diamonds: wide for a vertical line, tall for any other.
        dc->SelectObject(&other);
        CBrush* brushBefore = dc->SelectObject(&grey);
        const int w = kind == kGradeLineVertical ? 25 : 8;
        const int h = kind == kGradeLineVertical ? 8 : 25;
        for (const int i : {0, n - 1}) {
            const CPoint p = LogicalOf({line->GetPointX(i) + shift.x, line->GetPointY(i) + shift.y});
            if (!InLogicalRange(p))
                continue;
            const CPoint diamond[4] = {{p.x - w, p.y}, {p.x, p.y + h}, {p.x + w, p.y}, {p.x, p.y - h}};
            dc->Polygon(diamond, 4);
        }
        dc->SelectObject(brushBefore);
    }
    dc->SelectObject(before);
    dc->SetROP2(rop);
}

void CDesignView::DrawReferenceMark(CDC* dc, const GradeNest& nest)
{
    const int g = FindGroupIndex(nest.name, nest.material, &theGradingSpace);
    FloatPoint ref;
    if (g < 0 || !GetGroupReferencePoint(g, &ref, &theGradingSpace) || !(ref.x <= 1073741824.0f))
        return;
    const FloatPoint shift = NestShift(nest);
    const CPoint pq = LogicalOf({ref.x + shift.x, ref.y + shift.y});
    if (!InLogicalRange(pq))
        return;
    CPen pen(PS_SOLID, 1, BackgroundColor ^ 0x000000FF);
    CPen* before = dc->SelectObject(&pen);
    CBrush* brushBefore = dc->SelectObject(&HollowBrush);
    const int rop = dc->SetROP2(R2_COPYPEN);
    const int P = pq.x, Q = pq.y;
    dc->Rectangle(P - 9, Q + 7, P + 7, Q - 7);
    dc->Rectangle(P - 20, Q - 1, P + 20, Q);
    dc->Rectangle(P - 2, Q + 20, P, Q - 20);
    dc->SetROP2(rop);
    dc->SelectObject(brushBefore);
    dc->SelectObject(before);
}

void CDesignView::DrawEnteredLine(CDC* dc)
{
    for (size_t i = 1; i < m_linePoints.size(); ++i)
        DrawModelLine(dc, m_linePoints[i - 1], m_linePoints[i]);
    if (!m_linePoints.empty() && m_lineEnd.x != kNoPoint)
        DrawModelLine(dc, m_linePoints.back(), m_lineEnd);
}
