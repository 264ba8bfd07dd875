// The pattern view's cut piece tool 裁片作成 (32945): pattern pieces clicked one after the other
// are handed to the cut-piece bar, which makes their cut pieces (and names them). The tool only
// picks; it changes nothing in the document.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "pieces/DrawPiece.h"

#include <cmath>
#include <cstdint>

void CDesignView::ToolMakeCutPiece(unsigned kind, float x, float y)
{
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    CDesignDoc* doc = GetDocument();
    CDrawObj* hit = doc->HitTest(x, y, DOT_PIECE, 0, 20.0f / Scale);
    auto* piece = hit && hit->m_dwType == DOT_PIECE ? dynamic_cast<CDrawPiece*>(hit) : nullptr;
    // A named piece has its cut piece already; the document's edits keep that one up to date.
    if (!piece || !piece->m_strName.empty())
        return;
    if (CMainFrame* frame = GetMainFrame())
        frame->SendMessage(WM_ADDCUTPIECE, reinterpret_cast<uintptr_t>(piece),
                           reinterpret_cast<intptr_t>(static_cast<QWidget*>(this)));
}
