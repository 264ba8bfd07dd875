// The pattern view's button tool, 扣 (32919): a click on a line-like member of a pattern piece
// opens the button attribute dialog (235) on the member's button row, a new one or the one it
// has, and lays the row out along the member.
//
// The document's piece is never edited in place: the tool copies the piece at the click and
// edits the copy's row. A button row is finished at once: the copy takes the piece's place as one
// undo step. A buttonhole row waits at step 1, the copy on the pick stack (a new row above it),
// so that left clicks can flip its slits end for end; the right click puts the copy in the
// piece's place. Cancel, or another command at step 1, leaves the document as it was.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "base/DrawObj.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLineBase.h"
#include "marks/DrawButtons.h"
#include "pieces/DrawPiece.h"
#include "pieces/PieceWorkCopy.h"

#include <cmath>
#include <memory>

namespace buttontools {
namespace {

constexpr unsigned kButtonTool = CDesignView::kButtonCommand;
// The index array of step 1: the piece's slot (the view keeps the piece, found again by it),
// whether the row is new (then it waits on the
// pick stack above the copy) and, for a row of the piece, its entity position in the copy.
enum { kButtonSlot = 0, kButtonNewRow = 1, kButtonRowPosition = 2, kButtonEntries = 3 };

CDrawButtons* ButtonRowOf(const CDrawPiece& piece, const CDrawObj* element)
{
    return dynamic_cast<CDrawButtons*>(piece.GetRelationPartner(element, PRT_BUTTONS));
}

bool IsButtonholeRow(const CDrawButtons& row)
{
    return (row.m_dwStyle & BS_KINDMASK) == BK_BUTTONHOLE;
}

} // namespace
} // namespace buttontools

void CDesignView::ToolButton(unsigned kind, float x, float y)
{
    using namespace buttontools;
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kButtonTool);
    if (!(kind & 0x1u)) {
        if (step == 1)
            FinishButtonRow();
        EndTool();
        return;
    }
    if (step == 1) {
        FlipButtonRow();
        return;
    }
    if (step != 0 || !std::isfinite(x) || !std::isfinite(y))
        return;

    const float tol = 5.0f / Scale;
    CDrawObj* hit = doc->HitTest(x, y, DOT_PIECE, 0, tol);
    auto* piece = hit && hit->m_dwType == DOT_PIECE ? dynamic_cast<CDrawPiece*>(hit) : nullptr;
    if (!piece)
        return;
    piece->NumberParts();
    float hx = x, hy = y;
    CDrawObj* element = piece->HitTest(&hx, &hy, tol, DOT_LINEBASE);
    if (!element || element == piece || !(element->m_dwType & DOT_LINEBASE) ||
        !dynamic_cast<CDrawLineBase*>(element) || element->GetPointCount() < 1)
        return;

    std::unique_ptr<CDrawObj> cloned(CloneObject(piece));
    auto* copy = dynamic_cast<CDrawPiece*>(cloned.get());
    if (!copy)
        return;
    copy->NumberParts();
    CDrawObj* copyElement = piece_work_copy::Counterpart(*piece, *copy, element);
    if (!copyElement)
        return;

    // Measured from the end nearer the click; midway counts as nearer the last point.
    const int last = element->GetPointCount() - 1;
    const float toFirst = std::hypot(x - element->GetPointX(0), y - element->GetPointY(0));
    const float toLast = std::hypot(x - element->GetPointX(last), y - element->GetPointY(last));
    const int fromEnd = toFirst < toLast ? 0 : 1;

    CDrawButtons* row = ButtonRowOf(*copy, copyElement);
    std::unique_ptr<CDrawButtons> newRow;
    if (row) {
        // The row on the screen goes while it is edited.
        CXorDrawing(*this).Draw(ButtonRowOf(*piece, element));
    } else {
        newRow = std::make_unique<CDrawButtons>(copyElement, fromEnd);
        row = newRow.get();
    }
    if (!row->EditProperties(doc->m_nUnit)) {
        EndTool();
        return;
    }
    row->Layout(nullptr);

    if (IsButtonholeRow(*row)) {
        if (!doc->AllocIndexArray(kButtonEntries)) {
            EndTool();
            return;
        }
        int* entries = doc->GetIndexArray();
        KeepPiece(&entries[kButtonSlot], piece);
        entries[kButtonNewRow] = newRow ? 1 : 0;
        entries[kButtonRowPosition] = newRow ? -1 : row->m_nIndex;
        if (!doc->PushPicked(cloned.release(), kButtonTool) || (newRow && !doc->PushPicked(newRow.release(), kButtonTool))) {
            EndTool();
            return;
        }
        CXorDrawing(*this).Draw(row);
        SetToolStep(kButtonTool, 1);
        SetToolCursor(2, 0);
        return;
    }

    if (newRow) {
        if (!copy->AddMark(newRow.get())) {
            EndTool();
            return;
        }
        (void)newRow.release();
    }
    copy->NumberParts();
    if (doc->ReplaceObject(piece, copy))
        (void)cloned.release();
    EndTool();
}

void CDesignView::FlipButtonRow()
{
    using namespace buttontools;
    CDesignDoc* doc = GetDocument();
    int* entries = doc->GetIndexArray();
    if (!entries || doc->GetIndexCount() < kButtonEntries)
        return;
    // The piece left the document: the tool ends and its copy goes.
    if (!KeptPiece(&entries[kButtonSlot])) {
        EndTool();
        return;
    }
    CDrawButtons* row = nullptr;
    if (entries[kButtonNewRow]) {
        row = dynamic_cast<CDrawButtons*>(doc->TopPicked(kButtonTool));
    } else if (auto* copy = dynamic_cast<CDrawPiece*>(doc->TopPicked(kButtonTool))) {
        row = dynamic_cast<CDrawButtons*>(copy->GetEntity(entries[kButtonRowPosition]));
    }
    if (!row)
        return;
    CXorDrawing xorDrawing(*this);
    xorDrawing.Draw(row);
    row->SwapSizes();
    xorDrawing.Draw(row);
}

void CDesignView::FinishButtonRow()
{
    using namespace buttontools;
    CDesignDoc* doc = GetDocument();
    int* entries = doc->GetIndexArray();
    if (!entries || doc->GetIndexCount() < kButtonEntries)
        return;
    CDrawPiece* piece = KeptPiece(&entries[kButtonSlot]);
    std::unique_ptr<CDrawObj> newRow;
    if (entries[kButtonNewRow])
        newRow.reset(doc->PopPicked(kButtonTool));
    std::unique_ptr<CDrawObj> cloned(doc->PopPicked(kButtonTool));
    auto* copy = dynamic_cast<CDrawPiece*>(cloned.get());
    if (!copy || !piece)
        return;
    if (newRow) {
        if (!copy->AddMark(newRow.get()))
            return;
        (void)newRow.release();
    }
    copy->NumberParts();
    if (doc->ReplaceObject(piece, copy))
        (void)cloned.release();
}
