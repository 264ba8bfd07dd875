#include "layout/LayoutPages.h"

#include "cutpieces/DrawCutPiece.h"
#include "marks/DrawGrainLine.h"

#include <algorithm>

CLayoutPages::~CLayoutPages()
{
    for (auto& p : m_placements)
        delete p->m_pPiece;
}

void CLayoutPages::BoxAt(const CDrawCutPiece* piece, float x, float y, float box[4]) const
{
    const CDrawRect& b = piece->m_bounds;
    const float w = (b.GetPointX(1) - b.GetPointX(0)) * m_fShrinkX * m_fLayoutScale;
    const float h = (b.GetPointY(1) - b.GetPointY(0)) * m_fShrinkY * m_fLayoutScale;
    box[0] = x - w / 2.0f;
    box[1] = y - h / 2.0f;
    box[2] = x + w / 2.0f;
    box[3] = y + h / 2.0f;
}

PiecePlacement* CLayoutPages::AddPieceAt(CDrawCutPiece* piece, float x, float y)
{
    if (!piece)
        return nullptr;
    auto p = std::make_unique<PiecePlacement>();
    float box[4];
    BoxAt(piece, x, y, box);
    p->m_pPiece = piece;
    p->m_fLeft = box[0];
    p->m_fTop = box[1];
    p->m_fRight = box[2];
    p->m_fBottom = box[3];
    p->m_fCenterX = x;
    p->m_fCenterY = y;
    p->m_nPage = m_nCurPage;
    m_placements.push_back(std::move(p));
    return m_placements.back().get();
}

PiecePlacement* CLayoutPages::HitTest(float x, float y) const
{
    for (const auto& p : m_placements)
        if (p->m_nPage == m_nCurPage && p->Contains(x, y))
            return p.get();
    return nullptr;
}

void CLayoutPages::MovePlacement(PiecePlacement* p, float dx, float dy)
{
    if (!p)
        return;
    p->m_fCenterX += dx;
    p->m_fCenterY += dy;
    p->m_fLeft += dx;
    p->m_fRight += dx;
    p->m_fTop += dy;
    p->m_fBottom += dy;
}

bool CLayoutPages::RotatePlacement(PiecePlacement* p, float angle)
{
    if (!p || !p->m_pPiece)
        return false;
    CDrawCutPiece* piece = p->m_pPiece;
    const bool turned = piece->RotateIfAllowed(p->m_fCenterX, p->m_fCenterY, angle, false);
    piece->ResetBounds();
    float box[4];
    BoxAt(piece, p->m_fCenterX, p->m_fCenterY, box);
    p->m_fLeft = box[0];
    p->m_fTop = box[1];
    p->m_fRight = box[2];
    p->m_fBottom = box[3];
    return turned;
}

bool CLayoutPages::Holds(const PiecePlacement* placement) const
{
    return std::any_of(m_placements.begin(), m_placements.end(),
                       [placement](const auto& p) { return p.get() == placement; });
}

CDrawCutPiece* CLayoutPages::TakeBack(PiecePlacement* placement)
{
    auto it = std::find_if(m_placements.begin(), m_placements.end(),
                           [placement](const auto& p) { return p.get() == placement; });
    if (it == m_placements.end())
        return nullptr;
    CDrawCutPiece* piece = (*it)->m_pPiece;
    m_placements.erase(it);
    if (piece && piece->m_pGrainLine) {
        // Back in the bar the piece lies as it was cut: its grain line along the x axis.
        const float angle = piece->m_pGrainLine->GetAngle(nullptr, nullptr);
        if (angle != -10.0f) {
            piece->RotateIfAllowed(piece->m_ptReference.GetPointX(0), piece->m_ptReference.GetPointY(0), -angle,
                                   false);
            piece->ResetBounds();
        }
    }
    return piece;
}

void CLayoutPages::PreviousPage()
{
    if (CanGoPrevious())
        --m_nCurPage;
}

void CLayoutPages::NextPage()
{
    if (CanGoNext())
        ++m_nCurPage;
}

void CLayoutPages::NewPage()
{
    ++m_nPageCount;
    if (m_nCurPage == m_nPageCount - 2) {
        ++m_nCurPage;
        return;
    }
    for (auto& p : m_placements)
        if (p->m_nPage >= m_nCurPage)
            ++p->m_nPage;
}

std::vector<CDrawCutPiece*> CLayoutPages::DeletePage()
{
    std::vector<CDrawCutPiece*> back;
    if (!CanDeletePage())
        return back;
    --m_nPageCount;
    for (PiecePlacement* p : PlacementsOn(m_nCurPage))
        back.push_back(TakeBack(p));
    for (auto& p : m_placements)
        if (p->m_nPage > m_nCurPage)
            --p->m_nPage;
    if (m_nCurPage > 0)
        --m_nCurPage;
    return back;
}

std::vector<PiecePlacement*> CLayoutPages::PlacementsOn(int page) const
{
    std::vector<PiecePlacement*> out;
    for (const auto& p : m_placements)
        if (p->m_nPage == page)
            out.push_back(p.get());
    return out;
}
