// The pattern view's pleat tools: 褶生成 (32841) makes pleats on centre lines of a pattern piece,
// 褶展开 (32842) and 褶闭合 (32843) open and close one pleat, 褶删除 (32878) deletes one, and
// 褶修改 (32879, never offered) shows a pleat's values in dialog 341.
//
// Every edit is made on a copy of the piece; the copy takes the piece's place as one undo step
// only when the piece operation did something. A refused or failed operation discards the copy
// and records nothing.
//
// 褶生成 keeps its state in the document and the view: the selection holds the piece (first) and
// the picked centre lines, all marked picked; the pick stack holds a composite, not owning its
// members, of the centre lines that are the piece's own; PleatFreeLines lists the free lines of
// the drawing picked (any number); after the dialog of a knife pleat the index array holds the
// type word and the lower and upper amounts in millimetres (entries 0 to 2, as floats).
#include "view/DesignView.h"

#include "Dialog.h"
#include "MessageBox.h"
#include "app/DesignDoc.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "dialogs/PleatDlg.h"
#include "dialogs/PleatModifyDlg.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"
#include "pieces/DrawPleat.h"
#include "tools/ToolHelpers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace pleattools {
namespace {

constexpr unsigned kCreate = CDesignView::kPleatCreateCommand;

constexpr const char* kIncompleteText = "褶参数没有输入完全，请确定后按右键继续";
constexpr const char* kBadAmountText = "褶量应为不小于0的数，请重新输入...";

using toolhelpers::AsPiece;

CDrawPleat* AsPleat(CDrawObj* e)
{
    return e && (e->m_dwType & DOT_PLEAT) ? dynamic_cast<CDrawPleat*>(e) : nullptr;
}

using toolhelpers::AsLine;

using toolhelpers::InDocument;

using toolhelpers::CopyOf;

using toolhelpers::Counterpart;

// Whether e is hit at (x, y) within tol.
bool Hits(CDrawObj* e, float x, float y, float tol)
{
    float hx = x, hy = y;
    return e && e->HitTest(&hx, &hy, tol, 0xFFFFFFFFu) != nullptr;
}

// The line of the piece under (x, y), an outline element first, then an inner member; null. (The
// piece's own hit test answers the piece where its reference point lies, which may hide a line.)
CDrawObj* PieceLineAt(const CDrawPiece& piece, float x, float y, float tol)
{
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
        if (CDrawObj* e = piece.GetOutlineElement(i); e && (e->m_dwType & DOT_LINEBASE) && Hits(e, x, y, tol))
            return e;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_INNER); ++i)
        if (CDrawObj* e = piece.GetInnerEntity(i); e && (e->m_dwType & DOT_LINEBASE) && Hits(e, x, y, tol))
            return e;
    return nullptr;
}

// The pleat record whose mark line lies under (x, y); null.
CDrawPleat* PleatAt(const CDrawPiece& piece, float x, float y, float tol)
{
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_FEATURES); ++i)
        if (CDrawPleat* pleat = AsPleat(piece.GetFeatureRecord(i)))
            if (Hits(piece.GetPleatPartner13(pleat), x, y, tol))
                return pleat;
    return nullptr;
}

// Whether the two line-like entities meet.
bool Cross(const CDrawObj* a, const CDrawObj* b)
{
    const CDrawLineBase* line = AsLine(a);
    if (!line || !b)
        return false;
    CPointList points;
    line->GetIntersections(b, &points, 0);
    return points.GetSize() > 0;
}

// Whether the new centre line crosses one of the picked ones at a point inside the piece and
// not on its outline.
bool CrossesInside(CDrawPiece& piece, const CDrawObj* line, const std::vector<CDrawObj*>& picked, float tol)
{
    const CDrawLineBase* base = AsLine(line);
    if (!base || !piece.m_pOutline)
        return false;
    for (const CDrawObj* other : picked) {
        if (!other || other == line)
            continue;
        CPointList points;
        base->GetIntersections(other, &points, 0);
        for (int i = 0; i < points.GetSize(); ++i) {
            CDrawPoint p(points[i].x, points[i].y);
            if (!piece.m_pOutline->ContainsPoint(&p))
                continue;
            float hx = points[i].x, hy = points[i].y;
            if (!piece.m_pOutline->HitTest(&hx, &hy, tol, 0xFFFFFFFFu))
                return true;
        }
    }
    return false;
}

// A length typed in the display unit, in millimetres.
float ToMillimetres(float value, int unit)
{
    switch (unit) {
    case 1:
        return value * 10.0f;
    case 2:
        return value * 25.4f;
    case 3:
        return value * 33.333f;
    default:
        return value;
    }
}

// The feature record of the copy with the creation serial; null when it is gone.
CDrawObj* RecordBySerial(const CDrawPiece& piece, uint32_t serial)
{
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_FEATURES); ++i)
        if (CDrawObj* r = piece.GetFeatureRecord(i); r && r->m_nSerial == serial)
            return r;
    return nullptr;
}

// Before a knife pleat is made: the pleats whose fold (closed) or lines (open) a new centre line
// crosses go, and the darts whose legs it crosses are dissolved after their question. False when
// a dart is kept (its question declined): the copy is then to be discarded.
bool ClearCrossedPleatsAndDarts(CDrawPiece& copy, const CDrawComposite& lines)
{
    for (const CDrawObj* line : lines.GetChildren()) {
        if (!line)
            continue;
        // The records as they stand now, by serial: removing or dissolving takes records away.
        std::vector<uint32_t> serials;
        for (int i = 0; i < copy.GetEntityCount(CDrawPiece::PART_FEATURES); ++i)
            if (const CDrawObj* r = copy.GetFeatureRecord(i))
                serials.push_back(r->m_nSerial);
        for (uint32_t serial : serials) {
            CDrawObj* record = RecordBySerial(copy, serial);
            if (!record)
                continue;
            if (CDrawPleat* pleat = AsPleat(record)) {
                CDrawObj* partner = pleat->m_bClosed ? copy.GetPleatPartner9(pleat) : copy.GetPleatPartner10(pleat);
                if (!partner || !Cross(partner, line))
                    continue;
                // An open pleat is closed first, so that its opening leaves the outline with it.
                if (!pleat->m_bClosed) {
                    if (!copy.ClosePleat(pleat))
                        continue;
                    partner = copy.GetPleatPartner9(pleat);
                    if (!partner)
                        continue;
                }
                CDrawObj* mark = copy.GetPleatPartner13(pleat);
                copy.RemoveEntity(partner, true);
                if (mark && copy.ContainsEntity(mark))
                    copy.RemoveEntity(mark, true);
                copy.RemoveEntity(pleat, true);
            } else if (record->m_dwType & DOT_DART) {
                auto* dart = dynamic_cast<CDrawDart*>(record);
                CDrawObj* legs = copy.GetDartSidePartner(record);
                if (!dart || !legs || !Cross(legs, line))
                    continue;
                if (!copy.DissolveDart(dart))
                    return false;
            }
        }
    }
    return true;
}

} // namespace
} // namespace pleattools

using namespace pleattools;

// ---- 褶生成 (32841) ----

void CDesignView::ToolPleatCreate(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kCreate);

    if (kind & TOOL_LCLICK) {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        if (step == 0) {
            CDrawPiece* piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, 20.0f / Scale));
            if (!piece)
                return;
            {
                CXorDrawing xorDrawing(*this);
                DrawVertexMarks(xorDrawing.DC(), piece, 0);
            }
            CDrawObj* chosen = piece;
            doc->AddToSelection(&chosen, 1, true, false);
            doc->AllocIndexArray(3);
            std::fill(doc->GetIndexArray(), doc->GetIndexArray() + 3, 0);
            PleatFreeLines.clear();
            SetToolStep(kCreate, 1);
            return;
        }
        if (step == 1 || step == 2) {
            CDrawPiece* piece = doc->GetSelectionCount() > 0 ? AsPiece(doc->GetSelectedAt(0)) : nullptr;
            if (!piece) {
                EndTool();
                return;
            }
            const float tol = 5.0f / Scale;
            CDrawObj* line = PieceLineAt(*piece, x, y, tol);
            bool free = false;
            auto* composite = dynamic_cast<CDrawComposite*>(doc->TopPicked(kCreate));
            if (line && composite && composite->FindChild(line) >= 0)
                line = nullptr; // picked already: what lies beneath is looked for
            if (!line) {
                line = doc->HitTest(x, y, DOT_LINEBASE, DOT_PIECE, tol);
                free = line != nullptr;
            }
            if (!line || (line->m_dwType & DOT_COMPOSITE) || piece->OutlineHolds(line))
                return;
            if (free && std::find(PleatFreeLines.begin(), PleatFreeLines.end(), line) != PleatFreeLines.end())
                return;
            if (step == 2) {
                std::vector<CDrawObj*> picked(PleatFreeLines);
                if (composite)
                    for (CDrawObj* e : composite->GetChildren())
                        picked.push_back(e);
                if (CrossesInside(*piece, line, picked, tol))
                    return;
            }
            MarkPickedEntity(line);
            CDrawObj* chosen = line;
            doc->AddToSelection(&chosen, 1, true, false);
            line->Select(true);
            // Picked strictly nearer its last point: the amounts are exchanged for this line.
            const int last = line->GetPointCount() - 1;
            const CDrawPoint first = line->GetPointEntity(0);
            const CDrawPoint end = line->GetPointEntity(last < 0 ? 0 : last);
            line->m_nTag = end.DistanceToXY(x, y) < first.DistanceToXY(x, y) ? 1 : 0;
            if (!composite) {
                auto made = std::make_unique<CDrawComposite>();
                made->SetOwnsChildren(false);
                composite = made.get();
                doc->PushPicked(made.release(), kCreate);
            }
            if (free)
                PleatFreeLines.push_back(line);
            else
                composite->AddChild(line);
            SetToolStep(kCreate, 2);
            return;
        }
        if (step == 4) {
            const int* entries = doc->GetIndexArray();
            if (!entries || doc->GetIndexCount() < 3) {
                EndTool();
                return;
            }
            BuildPleats(x, y, true);
            return;
        }
        return;
    }

    if ((kind & TOOL_RCLICK) && step == 2) {
        SetToolStep(kCreate, 3);
        CPleatDlg dlg(this);
        if (dlg.DoModal() != IDOK) {
            EndTool();
            return;
        }
        const float upper = ToMillimetres(dlg.m_fUpper, m_pDocument->m_nUnit);
        const float lower = ToMillimetres(dlg.m_fLower, m_pDocument->m_nUnit);
        if (!std::isfinite(upper) || !std::isfinite(lower) || upper < 0.0f || lower < 0.0f) {
            ShowMessageBox(kBadAmountText, MB_OK);
            SetToolStep(kCreate, 2);
            return;
        }
        if (upper == 0.0f && lower == 0.0f) {
            ShowMessageBox(kIncompleteText, MB_OK);
            SetToolStep(kCreate, 2);
            return;
        }
        int* entries = doc->GetIndexArray();
        if (!entries || doc->GetIndexCount() < 3) {
            EndTool();
            return;
        }
        toolhelpers::StoreFloat(entries, 0, static_cast<float>(dlg.m_nCode));
        toolhelpers::StoreFloat(entries, 1, lower);
        toolhelpers::StoreFloat(entries, 2, upper);
        if (dlg.m_nCode & PLEAT_BOX) {
            BuildPleats(0.0f, 0.0f, false);
            return;
        }
        SetToolStep(kCreate, 4);
        SetToolCursor(2, 0);
        return;
    }

    EndTool();
}

void CDesignView::BuildPleats(float sideX, float sideY, bool knife)
{
    CDesignDoc* doc = GetDocument();
    const int* entries = doc->GetIndexArray();
    CDrawPiece* piece = doc->GetSelectionCount() > 0 ? AsPiece(doc->GetSelectedAt(0)) : nullptr;
    if (!entries || doc->GetIndexCount() < 3 || !piece || !InDocument(*doc, piece)) {
        EndTool();
        return;
    }
    const int type = static_cast<int>(toolhelpers::LoadFloat(entries, 0));
    const float lower = toolhelpers::LoadFloat(entries, 1);
    const float upper = toolhelpers::LoadFloat(entries, 2);

    // 1. The piece's own lines off the pick stack; the free lines from the highest document
    // position to the lowest.
    std::unique_ptr<CDrawObj> top(doc->PopPicked(kCreate));
    auto* own = dynamic_cast<CDrawComposite*>(top.get());
    std::vector<CDrawObj*> free;
    for (CDrawObj* e : PleatFreeLines)
        if (InDocument(*doc, e))
            free.push_back(e);
    std::sort(free.begin(), free.end(), [](const CDrawObj* a, const CDrawObj* b) { return a->m_nIndex > b->m_nIndex; });

    // 2. The copy, the free lines' copies as its inner lines, every centre line as the copy's.
    piece->NumberParts();
    std::unique_ptr<CDrawPiece> copy = CopyOf(piece);
    if (!copy) {
        EndTool();
        return;
    }
    copy->Select(false);
    copy->NumberParts();
    CDrawComposite lines;
    lines.SetOwnsChildren(false);
    if (own)
        for (CDrawObj* e : own->GetChildren())
            if (e)
                if (CDrawObj* m = Counterpart(e, *copy)) {
                    m->m_nTag = e->m_nTag;
                    // Picked on the document's piece: the copy's member, pleated or not, is not.
                    m->m_dwState &= ~static_cast<uint32_t>(DOS_SELECTED | DOS_PICKED);
                    lines.AddChild(m);
                }
    for (CDrawObj* e : free) {
        std::unique_ptr<CDrawObj> c(CloneObject(e));
        if (!c)
            continue;
        c->m_nTag = e->m_nTag;
        c->Select(false);
        c->m_dwState &= ~static_cast<uint32_t>(DOS_PICKED);
        // The member follows no mark region: the regions lose the line as it leaves.
        if (auto* line = dynamic_cast<CDrawLineBase*>(c.get())) {
            line->m_bLinked = 0;
            line->m_linkIds.clear();
        }
        CDrawObj* member = c.release();
        copy->AddInnerEntity(member, PER_PLAIN);
        lines.AddChild(member);
    }
    copy->NumberParts();
    if (lines.GetChildCount() == 0) {
        EndTool();
        return;
    }

    // 3. A knife pleat clears the pleats and darts its lines cross.
    if (knife && !ClearCrossedPleatsAndDarts(*copy, lines)) {
        EndTool();
        return;
    }

    // 4. The pleats; the operation empties the slot of each line it used.
    CDrawPoint side(sideX, sideY);
    copy->MakePleatsOnLines(&lines, upper, lower, type, &side);
    bool made = false;
    for (const CDrawObj* e : lines.GetChildren())
        made = made || e == nullptr;
    if (!made) {
        EndTool();
        return;
    }
    toolhelpers::RunPostEditPasses(*copy);

    // 5. The piece and the free lines give way to the copy, one undo step.
    std::vector<CDrawObj*> olds{piece};
    olds.insert(olds.end(), free.begin(), free.end());
    for (CDrawObj* e : free)
        e->m_nTag = 0;
    CDrawObj* news[] = {copy.get()};
    CDrawPiece* edited = copy.get();
    if (doc->ReplaceObjects(olds.data(), static_cast<int>(olds.size()), news, 1, true)) {
        (void)copy.release();
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(edited);
    }
    PleatFreeLines.clear();
    EndTool();
}

// ---- 褶展开 (32842), 褶闭合 (32843) ----

void CDesignView::ToolPleatOpen(unsigned kind, float x, float y)
{
    if (!(kind & TOOL_LCLICK)) {
        EndTool();
        return;
    }
    FoldPleatAt(kPleatOpenCommand, x, y);
}

void CDesignView::ToolPleatClose(unsigned kind, float x, float y)
{
    if (!(kind & TOOL_LCLICK)) {
        EndTool();
        return;
    }
    FoldPleatAt(kPleatCloseCommand, x, y);
}

void CDesignView::FoldPleatAt(unsigned command, float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    CDesignDoc* doc = GetDocument();
    const float tol = 5.0f / Scale;
    CDrawPiece* piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol));
    if (!piece)
        return;
    CDrawPleat* pleat = PleatAt(*piece, x, y, tol);
    if (!pleat)
        return;
    const bool close = command == kPleatCloseCommand;
    if (close ? pleat->m_bClosed != 0 : pleat->m_bClosed == 0)
        return;
    piece->NumberParts();
    std::unique_ptr<CDrawPiece> copy = CopyOf(piece);
    if (!copy)
        return;
    copy->Select(false);
    copy->NumberParts();
    CDrawPleat* record = AsPleat(copy->GetEntity(pleat->m_nIndex));
    if (!record)
        return;
    const bool unfolded = (copy->m_dwFlags & 0x1u) != 0;
    if (close) {
        if (!copy->ClosePleat(record))
            return; // the piece operation refused: nothing changes
        if (unfolded)
            if (CDrawPleat* twin = AsPleat(copy->GetMirrorTwin(record)); twin && twin->m_bClosed == 0)
                copy->ClosePleat(twin);
    } else {
        CDrawPleat* made = copy->OpenPleat(record);
        if (!made)
            return;
        if (unfolded)
            if (CDrawPleat* twin = AsPleat(copy->GetMirrorTwin(made)); twin && twin->m_bClosed != 0)
                copy->OpenPleat(twin);
    }
    copy->NumberParts();
    CDrawPiece* edited = copy.get();
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(piece);
    }
    if (doc->ReplaceObject(piece, edited)) {
        (void)copy.release();
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(edited);
    }
    EndTool();
}

// ---- 褶删除 (32878) ----

void CDesignView::ToolPleatDelete(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    if (!(kind & TOOL_LCLICK)) {
        EndTool();
        return;
    }
    if (doc->GetStep(kPleatDeleteCommand) != 0 || !std::isfinite(x) || !std::isfinite(y))
        return;
    const float tol = 5.0f / Scale;
    CDrawPiece* piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol));
    if (!piece)
        return;
    std::unique_ptr<CDrawPiece> copy = CopyOf(piece);
    if (!copy)
        return;
    copy->Select(false);
    CDrawPleat* pleat = PleatAt(*copy, x, y, tol);
    if (!pleat)
        return;
    CDrawObj* lines = copy->GetPleatPartner10(pleat);
    if (!lines)
        return; // a closed pleat: nothing to delete here
    if (!copy->DeletePleat(pleat))
        return;
    copy->NumberParts();
    if (doc->ReplaceObject(piece, copy.get()))
        (void)copy.release();
    EndTool();
}

// ---- 褶修改 (32879) ----

void CDesignView::ToolPleatModify(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    if (!(kind & TOOL_LCLICK)) {
        EndTool();
        return;
    }
    if (doc->GetStep(kPleatModifyCommand) != 0 || !std::isfinite(x) || !std::isfinite(y))
        return;
    const float tol = 5.0f / Scale;
    CDrawPiece* piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol));
    if (!piece)
        return;
    std::unique_ptr<CDrawPiece> copy = CopyOf(piece);
    if (!copy)
        return;
    CDrawPleat* pleat = PleatAt(*copy, x, y, tol);
    if (!pleat)
        return;
    // A viewer: whatever the answer, the copy goes and the document stays as it is.
    CPleatModifyDlg dlg(copy.get(), pleat, nullptr);
    dlg.DoModal();
}
