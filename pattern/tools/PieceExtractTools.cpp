// The piece extraction (样片取出) and the piece dissolve (样片解散) of the pattern view: the lines
// of the structure drawing made into a pattern piece, and a pattern piece turned back into free
// lines.
#include "view/DesignView.h"

#include "MessageBox.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "base/DrawObj.h"
#include "lines/DrawBlock.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPiece.h"
#include "pieces/PieceExtract.h"

#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

void CDesignView::ToolPieceExtract(unsigned kind, float x, float y)
{
    if (kind & TOOL_LCLICK) {
        // A pick: the entity under the point joins the selection; the tool stays.
        PickEntity(x, y, true, 0xFFFFFFFFu, 0);
        return;
    }
    if (kind & TOOL_RCLICK) {
        BuildExtractedPiece(x, y);
        return;
    }
    EndTool();
    OnEditDeselectAll();
}

void CDesignView::BuildExtractedPiece(float x, float y)
{
    CDesignDoc* doc = GetDocument();
    // The picked set: the selected free entities and the selected members of pieces, never a
    // whole piece. The block only refers to them.
    CDrawBlock picked;
    picked.m_bOwnsChildren = 0;
    doc->CollectSelected(&picked, 0xFFFFFFFFu, DOT_PIECE);
    // The dart points lying on the picked entities come along, selected or not.
    for (int i = 0; i < doc->GetObjectCount(); ++i) {
        auto* point = dynamic_cast<CDrawPoint*>(doc->GetObjectAt(i));
        if (!point || !(point->m_dwType & DOT_POINT) || (point->m_dwType & DOT_PIECE) ||
            point->m_nDotShape != kDartPointShape)
            continue;
        if (std::find(picked.m_children.begin(), picked.m_children.end(), point) != picked.m_children.end())
            continue;
        float px = point->GetPointX(0), py = point->GetPointY(0);
        if (picked.HitTest(&px, &py, 1.0f, 0xFFFFFFFFu))
            picked.m_children.push_back(point);
    }
    // Chains of pieces give their elements; the copies made for that live until the piece is
    // built.
    std::vector<std::unique_ptr<CDrawObj>> temporaries;
    pieceextract::FlattenPieceChains(picked, temporaries);

    // The picked entities go from the screen and out of the selection.
    for (CDrawObj* e : picked.m_children)
        if (e) {
            MarkPickedEntity(e);
            e->Select(false);
        }

    auto piece = std::make_unique<CDrawPiece>();
    if (!piece->BuildFromEntities(&picked)) {
        if (picked.m_children.empty()) {
            // A right click with nothing picked ends the tool.
            EndTool();
            OnEditDeselectAll();
            return;
        }
        // The picked lines close no outline: told, and the tool waits for new picks.
        OnEditDeselectAll();
        ShowMessageBox("所选线条不能围成封闭的样片轮廓，请重新选择组成样片的线条", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    temporaries.clear();

    // The reference point on the click, then the notch and dart points, the darts and the grain
    // line; the piece joins the document whole.
    const CDrawPoint ref = piece->GetReferencePoint();
    piece->Offset(x - ref.GetPointX(0), y - ref.GetPointY(0));
    piece->Select(false);
    pieceextract::MergeNotchAndDartPoints(*piece);
    pieceextract::RecogniseDarts(*piece);
    pieceextract::RemoveDartPoints(*piece);
    pieceextract::GiveVerticalGrainLine(*piece);
    CDrawPiece* added = piece.release();
    if (!doc->AddObject(added)) {
        delete added;
        EndTool();
        OnEditDeselectAll();
        return;
    }
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(added);
    }

    // The cut-piece bar makes its cut piece; the user may decline to replace an older cut piece
    // of the same name, size and material, and the new piece then leaves the document again.
    if (CMainFrame* frame = GetMainFrame()) {
        frame->SendMessage(WM_ADDCUTPIECE, reinterpret_cast<uintptr_t>(added),
                           reinterpret_cast<intptr_t>(static_cast<QWidget*>(this)));
        if (frame->m_wndPieceBar)
            frame->m_wndPieceBar->show();
    }
    if (!added->m_strName.empty() && !added->m_bReplaceAccepted)
        doc->RemoveObject(added, false);
    EndTool();
    OnEditDeselectAll();
}

void CDesignView::ToolPieceDissolve(unsigned kind, float x, float y)
{
    if (!(kind & TOOL_LCLICK)) {
        EndTool();
        return;
    }
    CDesignDoc* doc = GetDocument();
    auto* piece = dynamic_cast<CDrawPiece*>(doc->HitTest(x, y, DOT_PIECE, 0, 5.0f / Scale));
    if (!piece || piece->m_dwType != DOT_PIECE)
        return;
    std::vector<CDrawObj*> free = pieceextract::GatherDissolved(*piece);
    CDrawObj* old = piece;
    if (!doc->ReplaceObjects(&old, 1, free.data(), static_cast<int>(free.size())))
        for (CDrawObj* e : free)
            delete e;
    EndTool();
}
