#include "view/DesignView.h"

#include "GradingSpace.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "cutpieces/DrawCutPiece.h"
#include "document/CmdUI.h"
#include "document/FrameworkResources.h"
#include "lines/DrawRect.h"

#include <QCoreApplication>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace {

// Model millimetres in the display unit of g_nDisplayUnit.
float InDisplayUnit(float mm)
{
    switch (g_nDisplayUnit) {
    case 1: return mm * 0.1f;
    case 2: return mm * 0.03937008f;
    case 3: return mm * 0.0300003f;
    default: return mm;
    }
}

} // namespace

CDesignView::CDesignView(CDesignDoc* doc, QWidget* parent) : CDrawView(parent), m_pDocument(doc)
{
    SetDocumentData(doc);
    viewport()->setMouseTracking(true);
}

void CDesignView::OnInitialUpdate()
{
    CDrawView::OnInitialUpdate();
    FitWorkspace();
}

void CDesignView::OnWorkspaceChanged()
{
    FitWorkspace();
    viewport()->update();
}

void CDesignView::OnDraw(CDC* dc)
{
    CDrawView::OnDraw(dc);
    for (const auto& piece : theGradingSpace.pieces)
        if (piece && IsPieceSizeShown(piece.get(), &theGradingSpace))
            DrawObject(piece.get(), dc, PaintNormal);
}

void CDesignView::FitWorkspace()
{
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const auto& piece : theGradingSpace.pieces) {
        if (!piece || !IsPieceSizeShown(piece.get(), &theGradingSpace))
            continue;
        const CDrawRect b = piece->GetBounds();
        minX = std::min({minX, b.GetPointX(0), b.GetPointX(1)});
        maxX = std::max({maxX, b.GetPointX(0), b.GetPointX(1)});
        minY = std::min({minY, b.GetPointY(0), b.GetPointY(1)});
        maxY = std::max({maxY, b.GetPointY(0), b.GetPointY(1)});
    }
    if (minX > maxX || minY > maxY || GetMapMode() == 0)
        return;
    FloatRect model{minX - 5.0f, minY - 5.0f, maxX + 5.0f, maxY + 5.0f};
    // The world, centred on model (0, 0), reaches every piece.
    const float needX = 2.0f * std::max(std::fabs(model.left), std::fabs(model.right));
    const float needY = 2.0f * std::max(std::fabs(model.top), std::fabs(model.bottom));
    if (needX > static_cast<float>(WorldSize.cx) || needY > static_cast<float>(WorldSize.cy))
        SetWorldSize(std::max(WorldSize.cx, static_cast<int>(std::ceil(needX))),
                     std::max(WorldSize.cy, static_cast<int>(std::ceil(needY))));
    CRect client{kFitMarginPixels, kFitMarginPixels, viewport()->width() - kFitMarginPixels,
                 viewport()->height() - kFitMarginPixels};
    if (client.right <= client.left || client.bottom <= client.top)
        return;
    FloatRect logical;
    ClientRectToLogical(&client, &logical);
    FloatRect view = model;
    ModelRectToView(&view);
    const float sx = std::fabs((logical.right - logical.left) / (view.right - view.left));
    const float sy = std::fabs((logical.bottom - logical.top) / (view.bottom - view.top));
    const float scale = std::clamp(std::min(sx, sy) * Scale, MinScale, MaxScale);
    ApplyZoom(scale);
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    FloatPoint centre{(model.left + model.right) / 2.0f, (model.top + model.bottom) / 2.0f};
    ModelToView(&centre, 1);
    ScrollToLogical(static_cast<int>(centre.x), static_cast<int>(centre.y));
}

void CDesignView::OnMouseMove(unsigned flags, CPoint point)
{
    CDrawView::OnMouseMove(flags, point);
    FloatPoint model;
    ClientToModel(&point, 1, &model);
    if (CMainFrame* frame = GetMainFrame())
        frame->ShowCursorPosition(InDisplayUnit(model.x), InDisplayUnit(model.y));
}

void CDesignView::OnShowPieceNest(const CDrawCutPiece* piece)
{
    if (!piece)
        return;
    std::snprintf(g_szCurPieceName, sizeof g_szCurPieceName, "%s", PieceName(piece).c_str());
    std::snprintf(g_szCurMaterial, sizeof g_szCurMaterial, "%s", PieceMaterial(piece).c_str());
    viewport()->update();
}

bool CDesignView::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    // One piece file at a time: the whole program works on one grading workspace.
    const bool oneFile = id == ID_FILE_NEW || id == ID_FILE_OPEN || (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + 4);
    // The document's own save writes nothing: piece files are written by the view's commands.
    const bool save = id == ID_FILE_SAVE || id == ID_FILE_SAVE_AS;
    if (!oneFile && !save)
        return false;
    if (ui)
        ui->Enable(false);
    return true;
}
