// The pattern view's dart modify tool, 省修改 (32875): one click on a dart of a pattern piece
// opens dialog 338 "修改省" on a copy of the piece. The document's piece stays untouched while the
// dialog runs; only an OK puts the reshaped copy (its seam allowance, corners and marks made
// again) in its place, one undo step, and has the cut-piece bar make its cut piece again. Cancel
// records nothing. The tool has no preview while the mouse moves.
#include "view/DesignView.h"

#include "MessageBox.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "bars/PieceBar.h"
#include "base/DrawObj.h"
#include "dialogs/DartModifyDlg.h"
#include "factory/EntityFactory.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"
#include "tools/ToolHelpers.h"

#include <cmath>
#include <memory>

void CDesignView::ToolDartModify(unsigned kind, float x, float y)
{
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    CDesignDoc* doc = m_pDocument;
    const float tol = 5.0f / Scale;
    auto* piece = dynamic_cast<CDrawPiece*>(doc->HitTest(x, y, DOT_PIECE, 0, tol));
    if (!piece)
        return;
    std::unique_ptr<CDrawPiece> copy(dynamic_cast<CDrawPiece*>(CloneObject(piece)));
    if (!copy)
        return;
    float hx = x, hy = y;
    CDrawObj* hit = copy->HitTest(&hx, &hy, tol, DOT_DART);
    auto* dart = hit && (hit->m_dwType & DOT_DART) ? dynamic_cast<CDrawDart*>(hit) : nullptr;
    if (!dart)
        return;
    bool replaced = false;
    {
        CDartModifyDlg dlg(this, copy.get(), dart);
        if (dlg.DoModal() == IDOK) {
            copy->NumberParts();
            replaced = doc->ReplaceObject(piece, copy.get());
        }
    }
    if (replaced) {
        // The cut-piece bar makes the piece's cut piece again from the new outline and seam.
        toolhelpers::UpdateCutPieceOf(copy.release());
    }
    EndTool();
}
