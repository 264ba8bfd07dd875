// The pattern view's fill tools, 填充 (33154) and 样片填充 (33158), and the fill menu (352) of a
// mark region: 编辑 (33156) and 删除 (33157).
//
// Both tools hatch the closed outline that the outline finder (CDrawFill::BuildFillRegion) finds
// among copies of the picked line-like entities, with the look that dialog 351 gives; the click
// that starts the search only starts it. 填充 adds the region as a free entity; 样片填充 puts it
// into the inner entities of a copy of the pattern piece, which replaces the piece.
//
// A linked region follows its boundary lines: the lines carry its link id. 填充 writes the ids
// in the same undo step that adds the region, so that undo takes both away; 样片填充 writes them
// into the copy of the piece only, the piece that undo brings back being the one that was there.
//
// 填充 keeps the document entities it picked in FillPicks, a list that owns nothing: the pick
// stack deletes what it holds when a tool ends, and those entities are the document's. The pick
// stack holds only the tool's own copy of them.
#include "view/DesignView.h"

#include "MessageBox.h"
#include "PopupMenu.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "dialogs/FillSettingDlg.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "fills/DrawMarkRegion.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "marks/DrawText.h"
#include "pieces/DrawPiece.h"
#include "tools/ToolHelpers.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {

constexpr const char* kNoFillRegionText = "未选择有效的填充区域！";

bool IsFillPieceMember(const CDrawObj* e)
{
    return (e->m_dwType & DOT_PIECE) && e->m_dwType != DOT_PIECE;
}

// The style of dialog 351 given to a region that exists (the link ids stay as they are).
void ApplyFillStyle(CDrawMarkRegion* region, const CFillSettingDlg& dlg)
{
    region->SetHatch(dlg.m_nHatchPattern, 0xFF0000);
    region->m_strCategory = dlg.m_strCategory;
    region->m_strName = dlg.m_strName;
    region->m_strDescription = dlg.m_strDescription;
    region->m_crHatchColor = dlg.m_crFillColor;
    region->m_bFollowLines = dlg.m_nLinked;
}

// The link state of a line, to be put back.
struct FillLinkState {
    CDrawLineBase* line;
    int32_t linked;
    std::vector<int32_t> ids;
};

} // namespace

// ---- 填充 ----

void CDesignView::OnEditFill()
{
    ActivateTool(kFillCommand);
}

void CDesignView::ToolFill(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kFillCommand);
    const bool click = (kind & 1u) != 0;

    if (step == 0) {
        if (click) {
            PickEntity(x, y, true, 0xFFFFFFFFu, 0);
            return;
        }
        // The selection is gathered; a selected pattern piece comes whole.
        CDrawBlock gathered;
        doc->CollectSelected(&gathered, 0xFFFFFFFFu, 0);
        std::vector<CDrawObj*> picks;
        for (int i = 0; i < gathered.GetChildCount(); ++i)
            if (CDrawObj* e = gathered.GetChild(i))
                picks.push_back(e);
        gathered.RemoveAllPoints(); // not owned: nothing is deleted

        // The markers of other tools and the regions already there take no part.
        std::erase_if(picks, [](CDrawObj* e) {
            const bool marker = toolhelpers::IsTemporaryMarker(e);
            const bool region = (e->m_dwType & DOT_MARKREGION) != 0;
            if (marker || region)
                e->Select(false);
            return marker || region;
        });
        for (CDrawObj* e : picks) {
            e->Select(false);
            if (auto* block = dynamic_cast<CDrawBlock*>(e))
                for (int i = 0; i < block->GetChildCount(); ++i)
                    if (CDrawObj* child = block->GetChild(i))
                        child->Select(false);
        }
        // Members of pattern pieces (but their texts) are not filled by this tool.
        std::erase_if(picks, [](CDrawObj* e) { return IsFillPieceMember(e) && !dynamic_cast<CDrawText*>(e); });
        if (picks.empty()) {
            EndTool();
            return;
        }

        auto copies = std::make_unique<CDrawBlock>();
        for (CDrawObj* e : picks)
            copies->AddChildCopy(e);
        if (!CopyMode)
            doc->AddToSelection(picks.data(), static_cast<int>(picks.size()), false, false);
        FillPicks = std::move(picks);
        doc->PushPicked(copies.release(), kFillCommand);
        doc->SetStep(1, kFillCommand);
        PostToMainWindow(WM_SHOWPROMPT, kFillCommand, 1);
        SetToolCursor(2, 0);
        return;
    }

    if (!click) {
        // Cancelled: the copies go with the pick stack, the picks are forgotten.
        FillPicks.clear();
        RestartTool();
        return;
    }
    BuildFillFromPicks();
}

void CDesignView::BuildFillFromPicks()
{
    CDesignDoc* doc = GetDocument();
    std::unique_ptr<CDrawObj> popped(doc->PopPicked(kFillCommand));
    auto* copies = dynamic_cast<CDrawBlock*>(popped.get());
    std::vector<CDrawObj*> picks = std::move(FillPicks);
    FillPicks.clear();
    if (!copies) {
        RestartTool();
        return;
    }

    // The search sees the line-like copies only.
    CDrawComposite source;
    for (int i = 0; i < copies->GetChildCount(); ++i) {
        const CDrawObj* e = copies->GetChild(i);
        if (e && (e->m_dwType & DOT_LINEBASE))
            source.AddChildCopy(e);
    }
    CDrawFill fill;
    if (source.GetChildCount() == 0 || !fill.BuildFillRegion(&source)) {
        ShowMessageBox(kNoFillRegionText, MB_OK);
        RestartTool();
        return;
    }
    CFillSettingDlg dlg(nullptr);
    if (dlg.DoModal() != IDOK) {
        RestartTool();
        return;
    }

    // Only picks that are still the document's line-like entities are linked.
    std::unordered_set<const CDrawObj*> present;
    for (int i = 0; i < doc->GetObjectCount(); ++i)
        if (CDrawObj* e = doc->GetObjectAt(i))
            present.insert(e);
    std::vector<CDrawObj*> lines;
    for (CDrawObj* e : picks)
        if (present.count(e) && (e->m_dwType & DOT_LINEBASE))
            lines.push_back(e);

    int linkId = -1;
    if (dlg.m_nLinked == 1)
        linkId = static_cast<int>(doc->NextLinkId++);
    CDrawMarkRegion* region = MakeFillRegion(dlg, fill, linkId);
    const bool added = linkId >= 0
                           ? doc->AddObjectLinkingLines(region, lines.data(), static_cast<int>(lines.size()), linkId)
                           : doc->AddObject(region);
    if (!added) {
        delete region;
        EndTool();
        return;
    }
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(region);
    }
    EndTool();
}

CDrawMarkRegion* CDesignView::MakeFillRegion(const CFillSettingDlg& dlg, CDrawFill& fill, int linkId)
{
    std::vector<CDrawObj*> boundary;
    for (int i = 0; i < fill.GetChildCount(); ++i)
        if (CDrawObj* e = fill.GetChild(i))
            boundary.push_back(e);
    auto* region = new CDrawMarkRegion;
    region->SetBoundary(boundary.data(), static_cast<int>(boundary.size()), linkId >= 0 ? 1 : 0, linkId,
                        dlg.m_nHatchPattern, dlg.m_crFillColor, dlg.m_strCategory, dlg.m_strName, dlg.m_strDescription);
    // The elements are the tool's temporary copies: the region keeps only its own outline.
    region->m_arrBoundary.clear();
    region->m_arrReversed.clear();
    return region;
}

// ---- 样片填充 ----

void CDesignView::OnPieceFill()
{
    ActivateTool(kPieceFillCommand);
}

void CDesignView::ToolPieceFill(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kPieceFillCommand);
    const bool click = (kind & 1u) != 0;
    if (step == 0) {
        if (click) {
            PickEntity(x, y, true, 0xFFFFFFFFu, 0);
        } else {
            doc->SetStep(1, kPieceFillCommand);
            PostToMainWindow(WM_SHOWPROMPT, kPieceFillCommand, 1);
        }
        return;
    }
    if (!click) {
        RestartTool();
        return;
    }
    PieceFillAt(x, y);
}

void CDesignView::PieceFillAt(float x, float y)
{
    CDesignDoc* doc = GetDocument();
    auto* piece = dynamic_cast<CDrawPiece*>(doc->HitTest(x, y, DOT_PIECE, 0, 20.0f / Scale));
    if (!piece)
        return;

    CDrawBlock gathered;
    piece->CollectSelected(&gathered, DOT_LINEBASE, 0);
    std::vector<CDrawObj*> picks;
    for (int i = 0; i < gathered.GetChildCount(); ++i)
        if (CDrawObj* e = gathered.GetChild(i))
            picks.push_back(e);
    gathered.RemoveAllPoints(); // not owned
    for (CDrawObj* e : picks)
        e->Select(false);
    if (picks.empty()) {
        EndTool();
        return;
    }
    if (!CopyMode)
        doc->AddToSelection(picks.data(), static_cast<int>(picks.size()), false, false);
    doc->SetStep(1, kPieceFillCommand);
    PostToMainWindow(WM_SHOWPROMPT, kPieceFillCommand, 1);

    // A chain of the outline takes part through its elements (one level of chains further down).
    std::vector<CDrawObj*> elements;
    auto addElements = [&elements](const CDrawObj* chain, auto& self, int depth) -> void {
        const auto* composite = dynamic_cast<const CDrawComposite*>(chain);
        if (!composite)
            return;
        for (int i = 0; i < composite->GetChildCount(); ++i) {
            CDrawObj* c = composite->GetChild(i);
            if (!c)
                continue;
            if (depth == 0 && (c->m_dwType & DOT_POLY) && dynamic_cast<const CDrawComposite*>(c))
                self(c, self, 1);
            else
                elements.push_back(c);
        }
    };
    for (CDrawObj* e : picks) {
        if ((e->m_dwType & DOT_POLY) && (e->m_dwType & DOT_PIECE) && dynamic_cast<CDrawComposite*>(e))
            addElements(e, addElements, 0);
        else
            elements.push_back(e);
    }

    CDrawComposite source;
    for (CDrawObj* e : elements) {
        const int before = source.GetChildCount();
        source.AddChildCopy(e);
        if (source.GetChildCount() > before)
            source.GetChild(before)->m_nIndex = before;
    }
    CDrawFill fill;
    if (source.GetChildCount() == 0 || !fill.BuildFillRegion(&source)) {
        ShowMessageBox(kNoFillRegionText, MB_OK);
        RestartTool();
        return;
    }
    CFillSettingDlg dlg(nullptr);
    if (dlg.DoModal() != IDOK) {
        RestartTool();
        return;
    }

    int linkId = -1;
    if (dlg.m_nLinked == 1)
        linkId = static_cast<int>(doc->NextLinkId++);
    std::unique_ptr<CDrawMarkRegion> region(MakeFillRegion(dlg, fill, linkId));

    // The copy of the piece carries the links; the piece itself stays as it is, for undo.
    std::vector<FillLinkState> saved;
    if (linkId >= 0) {
        for (CDrawObj* e : elements) {
            auto* line = (e->m_dwType & DOT_LINEBASE) ? dynamic_cast<CDrawLineBase*>(e) : nullptr;
            if (!line ||
                std::any_of(saved.begin(), saved.end(), [&](const FillLinkState& s) { return s.line == line; }))
                continue;
            saved.push_back({line, line->m_bLinked, line->m_linkIds});
            line->m_bLinked = 1;
            line->m_linkIds.push_back(linkId);
        }
    }
    std::unique_ptr<CDrawObj> copied(CloneObject(piece));
    for (const FillLinkState& s : saved) {
        s.line->m_bLinked = s.linked;
        s.line->m_linkIds = s.ids;
    }
    auto* copy = dynamic_cast<CDrawPiece*>(copied.get());
    if (!copy) {
        EndTool();
        return;
    }
    copy->AddInnerEntity(region.release(), 0);
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(copy);
    }
    if (doc->ReplaceObject(piece, copy))
        copied.release();
    EndTool();
}

// ---- The fill menu ----

void CDesignView::ShowFillContextMenu(CPoint point)
{
    FloatPoint m;
    CPoint converted = point; // the conversion works in place
    ClientToModel(&converted, 1, &m);
    CDrawObj* hit = GetDocument()->HitTest(m.x, m.y, 0xFFFFFFFFu, 0, 5.0f / Scale);
    if (!hit || !(hit->m_dwType & DOT_MARKREGION))
        return;
    MenuPoint = m;
    MenuClientPoint = point;

    CMenu menu;
    if (LoadPopupMenu(IDR_FILL_MENU, menu))
        TrackViewMenu(menu, point);
}

CDrawMarkRegion* CDesignView::MenuRegion(CDrawObj** piece, FloatPoint* at)
{
    *piece = nullptr;
    CDesignDoc* doc = GetDocument();
    CPoint client = MenuClientPoint;
    FloatPoint& m = *at;
    ClientToModel(&client, 1, &m);
    auto* region = dynamic_cast<CDrawMarkRegion*>(doc->HitTest(m.x, m.y, 0xFFFFFFFFu, 0, 5.0f / Scale));
    if (!region)
        return nullptr;
    if (region->m_dwType & DOT_PIECE) {
        *piece = doc->HitTest(m.x, m.y, DOT_PIECE, 0, 5.0f / Scale);
        if (!dynamic_cast<CDrawPiece*>(*piece))
            return nullptr;
    }
    return region;
}

void CDesignView::OnFillChangeStyle()
{
    CDrawObj* piece = nullptr;
    FloatPoint at;
    CDrawMarkRegion* region = MenuRegion(&piece, &at);
    if (!region)
        return;
    CFillSettingDlg dlg(nullptr);
    dlg.m_strCategory = region->m_strCategory;
    dlg.m_strName = region->m_strName;
    dlg.m_strDescription = region->m_strDescription;
    dlg.m_pSwatch->SetPattern(region->m_nHatchStyle);
    dlg.m_crFillColor = region->m_crHatchColor;
    dlg.m_pSwatch->SetColor(region->m_crHatchColor);
    dlg.m_nLinked = region->m_bFollowLines;
    if (dlg.DoModal() != IDOK)
        return;

    CDesignDoc* doc = GetDocument();
    if (!piece) {
        // A changed copy takes the region's place: one undo step, and the document has changed.
        std::unique_ptr<CDrawObj> copied(CloneObject(region));
        auto* copy = dynamic_cast<CDrawMarkRegion*>(copied.get());
        if (!copy)
            return;
        ApplyFillStyle(copy, dlg);
        if (doc->ReplaceObject(region, copy))
            copied.release();
        Invalidate(true);
        return;
    }
    std::unique_ptr<CDrawObj> copied(CloneObject(piece));
    float hx = at.x, hy = at.y;
    CDrawMarkRegion* target =
        copied ? dynamic_cast<CDrawMarkRegion*>(copied->HitTest(&hx, &hy, 5.0f, DOT_MARKREGION)) : nullptr;
    if (!target)
        return; // the copy shows no region there: nothing changes
    ApplyFillStyle(target, dlg);
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(piece);
    }
    if (doc->ReplaceObject(piece, copied.get()))
        copied.release();
    EndTool();
}

void CDesignView::OnFillDelete()
{
    CDrawObj* piece = nullptr;
    FloatPoint at;
    CDrawMarkRegion* region = MenuRegion(&piece, &at);
    CDesignDoc* doc = GetDocument();
    if (region && !piece) {
        doc->RemoveObject(region, true);
    } else if (region) {
        std::unique_ptr<CDrawObj> copied(CloneObject(piece));
        auto* copy = dynamic_cast<CDrawPiece*>(copied.get());
        float hx = at.x, hy = at.y;
        CDrawObj* target = copy ? copy->HitTest(&hx, &hy, 5.0f, DOT_MARKREGION) : nullptr;
        if (dynamic_cast<CDrawMarkRegion*>(target)) {
            copy->RemoveEntity(target, true);
            {
                CXorDrawing xorDrawing(*this);
                xorDrawing.Draw(piece);
            }
            if (doc->ReplaceObject(piece, copy))
                copied.release();
            EndTool();
        }
    }
    Invalidate(true);
}
