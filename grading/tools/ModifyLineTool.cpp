#include "tools/ModifyLineTool.h"

#include "DC.h"
#include "GradingSpace.h"
#include "app/DesignDoc.h"
#include "base/DrawObj.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/GradePointList.h"
#include "factory/EntityFactory.h"
#include "lines/DrawPoint.h"
#include "view/DesignView.h"

#include <algorithm>
#include <cmath>

namespace {

// The position of entity e among the piece's parts; -1 when it is none of them.
int ModifyLinePartOf(const CDrawPiece* piece, const CDrawObj* e)
{
    for (int i = 0; i < 100000; ++i) {
        const CDrawObj* p = piece->GetEntity(i);
        if (!p)
            return -1;
        if (p == e)
            return i;
    }
    return -1;
}

bool ModifyLineHits(CDrawObj* e, FloatPoint at, float tol)
{
    float x = at.x, y = at.y;
    return e && e->HitTest(&x, &y, tol, DOT_LINEBASE) != nullptr;
}

} // namespace

CModifyLineTool::CModifyLineTool() = default;
CModifyLineTool::~CModifyLineTool() = default;

CDrawCutPiece* CModifyLineTool::Piece() const
{
    if (m_name.empty() && m_material.empty())
        return nullptr;
    return FindPieceOfSize(m_name, m_material, m_size, &theGradingSpace);
}

void CModifyLineTool::OnClick(CDesignView& view, unsigned, FloatPoint model)
{
    switch (m_nStep) {
    case 0: PickLine(view, model); break;
    case 1: PickPoint(view, model); break;
    default: PutPoint(view, model); break;
    }
}

void CModifyLineTool::PickLine(CDesignView& view, FloatPoint model)
{
    CDesignView::GradedHit hit;
    // A whole piece (its reference point) or the base size is no line to shape here.
    if (!view.FindGradedLineAt(model, DOT_LINEBASE, &hit) || !hit.piece || hit.entity == hit.piece ||
        IsBaseSizePiece(hit.piece, &theGradingSpace))
        return;
    CDrawCutPiece* piece = hit.piece;
    piece->NumberParts();
    const FloatPoint at{model.x - hit.shift.x, model.y - hit.shift.y};
    const float tol = 5.0f / view.Scale;
    CDrawObj* line = hit.entity;
    for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
        if (CDrawObj* e = piece->GetOutlineElement(i); ModifyLineHits(e, at, tol))
            line = e;
    for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_INNER); ++i)
        if (CDrawObj* e = piece->GetInnerEntity(i); e && (e->m_dwType & DOT_CURVE) && ModifyLineHits(e, at, tol))
            line = e;
    const int part = ModifyLinePartOf(piece, line);
    if (part < 0)
        return;
    m_name = PieceName(piece);
    m_material = PieceMaterial(piece);
    m_size = PieceSizeName(piece);
    m_nPart = part;
    m_shift = hit.shift;
    m_nStep = 1;
    view.SetToolCursor(3, 0);
    view.Invalidate();
}

void CModifyLineTool::PickPoint(CDesignView& view, FloatPoint model)
{
    CDrawCutPiece* piece = Piece();
    CDrawObj* line = piece ? piece->GetEntity(m_nPart) : nullptr;
    if (!line)
        return;
    const FloatPoint at{model.x - m_shift.x, model.y - m_shift.y};
    const float near = 10.0f / view.Scale;
    int point = -1;
    for (int i = 0; i < line->GetPointCount() && point < 0; ++i)
        if (std::fabs(line->GetPointX(i) - at.x) <= near && std::fabs(line->GetPointY(i) - at.y) <= near)
            point = i;
    if (point < 0)
        return;

    // The point's record becomes a grading point, numbered after the numbered ones.
    const std::string name = CGradePointList::KeyText(m_name), material = CGradePointList::KeyText(m_material);
    CDrawCutPiece* base = FindBaseSizePiece(m_name, m_material, &theGradingSpace);
    GradePointRecord* record = nullptr;
    int numbered = 0;
    for (auto pos = theGradingSpace.points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos)) {
        GradePointRecord* r = CGradePointList::GetRecord(pos);
        if (CGradePointList::RecordKey(*r) != std::make_pair(name, material))
            continue;
        if (r->ordinal >= 0)
            ++numbered;
        if (!record && r->linkCount > 0 && r->partIndex[0] == m_nPart && r->pointIndex[0] == point)
            record = r;
    }
    if (record && !record->grading) {
        NoteGradingWorkChanged();
        record->grading = 1;
        record->ordinal = numbered;
        const int links = std::min(record->linkCount, GradePointRecord::kMaxLinks);
        for (int i = 0; i < links && base; ++i) {
            if (record->pointIndex[i] >= 0)
                continue;
            const CDrawObj* part = GetPiecePart(base, record->partIndex[i], &theGradingSpace);
            const CDrawPoint here(record->x, record->y);
            if (part)
                record->pointIndex[i] = part->FindPointNear(&here);
        }
    }
    m_pCopy.reset(CloneObject(line));
    if (!m_pCopy)
        return;
    m_nPoint = point;
    m_rubberFrom = at;
    m_mouse = at;
    m_nStep = 2;
}

void CModifyLineTool::PutPoint(CDesignView& view, FloatPoint model)
{
    CDrawCutPiece* piece = Piece();
    CDrawObj* old = piece ? piece->GetEntity(m_nPart) : nullptr;
    if (!old || !m_pCopy) {
        m_pCopy.reset();
        m_nStep = 1;
        return;
    }
    const FloatPoint at{model.x - m_shift.x, model.y - m_shift.y};
    m_pCopy->SetPoint(m_nPoint, at.x, at.y);
    CDrawObj* copy = m_pCopy.release();
    piece->ReplaceEntity(old, copy, true);
    delete old;
    piece->NumberParts();
    // What hangs on the outline (a closed pleat's fold mark, seam lines, corners, notches, marks)
    // built again as after every grading step.
    RebuildOnOutline(*piece);
    NoteGradingWorkChanged();
    m_nStep = 1;
    view.UpdateNestFrames();
    view.Invalidate();
}

void CModifyLineTool::OnMove(CDesignView& view, unsigned, FloatPoint model)
{
    m_mouse = {model.x - m_shift.x, model.y - m_shift.y};
    if (m_nStep == 2 && m_pCopy) {
        m_pCopy->SetPoint(m_nPoint, m_mouse.x, m_mouse.y);
        view.Invalidate();
    }
}

void CModifyLineTool::OnDraw(CDesignView& view, CDC* dc)
{
    CDrawCutPiece* piece = Piece();
    const CDrawObj* line = m_nStep == 2 && m_pCopy ? m_pCopy.get() : piece ? piece->GetEntity(m_nPart) : nullptr;
    if (m_nStep == 0 || !line)
        return;
    // The line's defining points as small red circles, at their place in the nest.
    CPen red(PS_SOLID, 2, 0x000000FF);
    CPen* before = dc->SelectObject(&red);
    for (int i = 0; i < line->GetPointCount(); ++i) {
        FloatPoint p{line->GetPointX(i) + m_shift.x, line->GetPointY(i) + m_shift.y};
        CPoint l;
        view.ModelToLogical(&p, 1, &l);
        dc->Ellipse(l.x - 1, l.y + 1, l.x + 1, l.y - 1);
    }
    if (m_nStep == 2) {
        FloatPoint a{m_rubberFrom.x + m_shift.x, m_rubberFrom.y + m_shift.y}, b{m_mouse.x + m_shift.x, m_mouse.y + m_shift.y};
        CPoint la, lb;
        view.ModelToLogical(&a, 1, &la);
        view.ModelToLogical(&b, 1, &lb);
        dc->MoveTo(la.x, la.y);
        dc->LineTo(lb.x, lb.y);
    }
    dc->SelectObject(before);
}
