// The marker view's figures of the lay: the used length and the utilisation shown in the status
// bar, the length line (长度线) drawn on the fabric at the used length, and the key releases that
// a focused grid passes on to the view.
//
// The used length is the farthest x of the laid pieces' bounds; the utilisation is the laid
// pieces' area, each piece's cutting outline (with its seam allowance), over the used length times
// the usable width (the fabric's width less its margin at both edges). The automatic lay shows
// its result through ShowLayFigures as well.
#include "view/MarkView.h"

#include "GridCtrl.h"
#include "app/ClothInfo.h"
#include "app/MainFrame.h"
#include "app/MarkDoc.h"
#include "app/MarkerMessages.h"
#include "app/MessageTarget.h"
#include "base/PointList.h"
#include "cutpieces/DrawCutPiece.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kLengthLineColour = 0x0000FF; // red

// The area (square millimetres) inside a piece's cutting outline.
double CuttingOutlineArea(const CDrawCutPiece& piece)
{
    const std::vector<FloatPoint>& points = piece.CuttingPoints();
    const size_t n = points.size();
    if (n < 3)
        return 0.0;
    double twice = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const FloatPoint& p = points[i];
        const FloatPoint& q = points[(i + 1) % n];
        twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return std::fabs(twice) * 0.5;
}

// The farthest x of the laid pieces' bounds, whole millimetres rounded up; 0 for an empty lay.
int UsedLengthOf(const CMarkDoc& doc)
{
    float farthest = 0.0f;
    for (int i = 0; i < doc.GetObjectCount(); ++i)
        if (const CDrawCutPiece* p = doc.GetPieceAt(i))
            farthest = std::max({farthest, p->m_bounds.GetPointX(0), p->m_bounds.GetPointX(1)});
    if (!(farthest > 0.0f) || !std::isfinite(farthest))
        return 0;
    return static_cast<int>(std::min(std::ceil(static_cast<double>(farthest) - 1e-3), 2.0e9));
}

int LaidCountOf(const CMarkDoc& doc)
{
    int n = 0;
    for (int i = 0; i < doc.GetObjectCount(); ++i)
        if (doc.GetPieceAt(i))
            ++n;
    return n;
}

// The view as the grids' receiver of key releases: a posted release reaches the view from the
// message loop, and none reaches a view that is gone.
class CMarkViewGridKeys : public CPostTarget {
public:
    explicit CMarkViewGridKeys(CMarkView* view) : m_pView(view) {}
    void PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override
    {
        CMarkView* view = m_pView;
        QMetaObject::invokeMethod(
            view, [view, message, wParam, lParam] { view->OnGridKeyUp(message, wParam, lParam); },
            Qt::QueuedConnection);
    }

private:
    CMarkView* m_pView;
};

} // namespace

CMarkView::FiguresKey CMarkView::FiguresKeyNow() const
{
    FiguresKey key;
    if (!m_pDoc)
        return key;
    key.usedLength = UsedLengthOf(*m_pDoc);
    key.count = LaidCountOf(*m_pDoc);
    key.changes = m_pDoc->GetChangeCount();
    key.width = m_pDoc->GetFabric()->m_block.width;
    key.margin = m_pDoc->GetFabric()->m_block.yMargin;
    return key;
}

CMarkView::LayFigures CMarkView::ComputeLayFigures()
{
    LayFigures figures;
    if (!m_pDoc)
        return figures;
    figures.usedLength = UsedLengthOf(*m_pDoc);
    // The area changes only with the pieces laid: moves, turns and flips keep it.
    const int count = LaidCountOf(*m_pDoc);
    if (m_nAreaChanges != m_pDoc->GetChangeCount() || m_nAreaCount != count) {
        double area = 0.0;
        for (int i = 0; i < m_pDoc->GetObjectCount(); ++i)
            if (const CDrawCutPiece* p = m_pDoc->GetPieceAt(i))
                area += CuttingOutlineArea(*p);
        m_cachedArea = area;
        m_nAreaChanges = m_pDoc->GetChangeCount();
        m_nAreaCount = count;
    }
    figures.area = m_cachedArea;
    // The usable band: the width shrunk, less its margins, as the lays keep to.
    const CClothInfo::LayBand band = m_pDoc->GetFabric()->GetLayBand();
    const double usableWidth = band.end - band.start;
    if (figures.usedLength > 0 && usableWidth > 0.0) {
        const double percent = 100.0 * figures.area / (static_cast<double>(figures.usedLength) * usableWidth);
        figures.utilisation = static_cast<int>(std::lround(std::clamp(percent, 0.0, 1.0e6)));
    }
    return figures;
}

void CMarkView::ShowLayFigures()
{
    const LayFigures figures = ComputeLayFigures();
    m_shownFigures = FiguresKeyNow();
    if (CMessageTarget* frame = GetMainWnd()) {
        frame->SendMessage(WM_SHOW_USED_LENGTH, static_cast<uintptr_t>(figures.usedLength), 0);
        frame->SendMessage(WM_SHOW_UTILISATION, static_cast<uintptr_t>(figures.utilisation), 0);
    }
    // The counts go with the figures: a copy dropped or taken back changes both.
    if (CMainFrame* main = GetMainFrame())
        main->ShowLayCounts();
}

void CMarkView::CheckLayFigures()
{
    // While pieces are taken down and laid the panes show the lay's own reports.
    if (!m_pDoc || m_bTakingDown)
        return;
    // Whatever changed the lay since the figures were shown (a drop, a move, a lay), they follow.
    // Before any piece was laid the panes keep their names.
    const FiguresKey now = FiguresKeyNow();
    if (m_shownFigures.count < 0 && now.count == 0)
        m_shownFigures = now;
    else if (!(now == m_shownFigures))
        ShowLayFigures();
}

void CMarkView::QueueLayFiguresCheck()
{
    if (m_bFiguresCheckQueued)
        return;
    m_bFiguresCheckQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_bFiguresCheckQueued = false;
            CheckLayFigures();
        },
        Qt::QueuedConnection);
}

void CMarkView::OnLayReplaced()
{
    // The pieces the cutting line was drawn across are gone with the old lay, and so are those
    // the selection, the blocks, the locks and a drag held.
    ForgetOperations();
    CancelSplit();
    ShowLayFigures();
    Invalidate();
}

bool CMarkView::OnFiguresRButtonUp(unsigned, CPoint)
{
    if (IsSplitting()) {
        CancelSplit();
        if (CMainFrame* frame = GetMainFrame())
            frame->SetPromptF("%s", "分割裁片：已取消");
        return true;
    }
    ShowLayFigures();
    if (CMessageTarget* frame = GetMainWnd())
        frame->SendMessage(WM_SHOW_LAY_STATS, 1, 0);
    return false;
}

void CMarkView::DrawLayFigures(CDC* dc)
{
    if (!m_pDoc)
        return;
    CheckLayFigures();
    if (!dc)
        return;
    if (m_bLengthLine) {
        const int used = m_shownFigures.usedLength;
        if (used > 0) {
            CPen pen(PS_SOLID, 1, kLengthLineColour);
            CPen* old = dc->SelectObject(&pen);
            // Across the fabric as painted: its width shrunk.
            const CClothInfo& fabric = *m_pDoc->GetFabric();
            const float width = std::fmax(fabric.m_fWidthCM, 0.0f) * 10.0f;
            DrawModelLine(dc, {static_cast<float>(used), 0.0f}, {static_cast<float>(used), width});
            dc->SelectObject(old);
        }
    }
    // A repaint took the cutting line away with everything else: it is drawn again.
    if (m_nSplitStep == 2 && m_bSplitBandShown)
        DrawSplitBand(dc);
}

void CMarkView::OnGridKeyUp(unsigned message, uintptr_t key, intptr_t repeat)
{
    if (message != WM_GRID_KEY_UP && message != WM_GRID_ENTER_UP)
        return;
    m_gridKeyReleases.push_back({message, key, repeat});
    // An edit the grid finished may have changed what the view shows.
    if (message == WM_GRID_ENTER_UP)
        ShowLayFigures();
    Invalidate();
}

void CMarkView::InstallGridKeyTarget()
{
    m_pGridKeyTarget = std::make_shared<CMarkViewGridKeys>(this);
    CGridCtrl::SetActiveViewFinder([]() -> CPostTarget* {
        const CMainFrame* frame = GetMainFrame();
        CMarkView* view = frame ? frame->GetView() : nullptr;
        return view ? view->m_pGridKeyTarget.get() : nullptr;
    });
}
