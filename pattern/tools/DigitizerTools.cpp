// The pattern view's tools of the digitizer run.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "lines/DrawPoint.h"

// Locating a piece (command 33100): the piece under the first point, then two points. The kind is
// not looked at. The step (2), the piece's index and the two points stay in the document for the
// digitizer run, which reads them; the tool leaves the view when the second point is given.
void CDesignView::ToolLocatePiece(unsigned, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    switch (doc->GetStep(kLocatePiece)) {
    case 0: {
        CDrawObj* piece = doc->HitTest(x, y, DOT_PIECE, 0, 5.0f / Scale);
        if (!piece || !doc->AllocIndexArray(1))
            return;
        // The piece itself is kept too: the run finds it again by it (its slot names another
        // piece once the slots close up).
        KeepPiece(&doc->GetIndexArray()[0], piece);
        doc->SetStep(1, kLocatePiece);
        PostToMainWindow(WM_SHOWPROMPT, kLocatePiece, 1);
        return;
    }
    case 1:
        doc->PushPicked(new CDrawPoint(x, y), kLocatePiece);
        doc->SetStep(2, kLocatePiece);
        PostToMainWindow(WM_SHOWPROMPT, kLocatePiece, 2);
        return;
    case 2:
        doc->PushPicked(new CDrawPoint(x, y), kLocatePiece);
        CurrentCommand = 0;
        ToolClickHandler = nullptr;
        ToolMoveHandler = nullptr;
        return;
    default: return;
    }
}
