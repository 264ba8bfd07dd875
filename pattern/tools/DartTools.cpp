// The pattern view's dart construction tools: 自动做边省 (32844) opens a dart of a typed width in an
// edge, 省读入 (32849) turns an outline run shaped like a dart into one, 省山 (32851) and 删除省山
// (32871) put a cap on a dart and take it off, 省解散 (32874) dissolves a dart and 曲线省转化为直线省
// (32873) straightens curved legs. None has a preview.
//
// Every edit of a piece is made on a copy: the copy is edited, the post-edit passes run (seam
// allowance, seam corners, marks), and the copy takes the piece's place as one undo step only when
// the edit succeeded and changed something; the cut-piece bar is told afterwards. Until then the
// tools keep their picks in the document's run state (selection list and index array) and never
// change a document entity: a refusal, a cancel or an end of the tool records nothing.
#include "view/DesignView.h"

#include "MessageBox.h"
#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "app/MainFrame.h"
#include "bars/PieceBar.h"
#include "base/DrawObj.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "lines/LineHelpers.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"
#include "pieces/PieceExtract.h"
#include "pieces/PieceHelpers.h"
#include "pieces/PieceWorkCopy.h"
#include "tools/ToolHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace darttools {
namespace {

constexpr unsigned kEdgeDart = CDesignView::kAutoEdgeDartCommand;
constexpr unsigned kReadIn = CDesignView::kDartReadInCommand;
constexpr unsigned kCap = CDesignView::kDartCapCommand;

// The cursors: picking a dart's fold side, and waiting for a typed width.
constexpr int kSideCursor = 2;
constexpr int kWidthCursor = 16;

// The line-like entities and the members of pieces.
constexpr uint32_t kLineMask = DOT_PIECE | DOT_LINEBASE;

// Index array of 自动做边省: the mode (0 free lines, 1 a piece), then the pick point of the centre
// line (floats).
enum EdgeDartIndex { kModeEntry = 0, kPickXEntry = 1, kPickYEntry = 2, kEdgeDartEntries = 3 };

// Index array of 省读入: the piece's slot, the outline position of the first opening line (-1:
// none), the counts of the two legs' picks, then the outline positions of the picks.
enum ReadInIndex { kPieceSlot = 0, kFirstOpening = 1, kFirstLegCount = 2, kSecondLegCount = 3, kReadInHead = 4 };

bool IsTypedValue(unsigned kind)
{
    return (kind & 0x800000u) != 0;
}

using toolhelpers::Finite;

using toolhelpers::AsPiece;

CDrawPoly* AsChain(CDrawObj* e)
{
    return e && (e->m_dwType & DOT_POLY) ? dynamic_cast<CDrawPoly*>(e) : nullptr;
}

using toolhelpers::PieceBar;

using toolhelpers::CopyOf;

using toolhelpers::RunPostEditPasses;

// Puts the edited copy in the piece's place when it differs from the piece (one undo step) and
// lets the cut-piece bar make the piece's cut piece again. The copy goes to the document on
// success; else it stays the caller's. Answers whether the piece was replaced.
bool ReplaceByCopy(CDesignDoc* doc, CDrawPiece* piece, std::unique_ptr<CDrawPiece>& copy)
{
    if (toolhelpers::SavedRecord(*copy) == toolhelpers::SavedRecord(*piece))
        return false;
    if (!doc->ReplaceObject(piece, copy.get()))
        return false;
    toolhelpers::UpdateCutPieceOf(copy.release());
    return true;
}

// The piece under a point (not a member) and its dart record under the same point within tol.
struct DartPick {
    CDrawPiece* piece = nullptr;
    CDrawDart* dart = nullptr;
};

CDrawDart* DartOfPieceAt(CDrawPiece* piece, float x, float y, float tol)
{
    float hx = x, hy = y;
    CDrawObj* hit = piece->HitTest(&hx, &hy, tol, DOT_DART);
    return hit && (hit->m_dwType & DOT_DART) ? dynamic_cast<CDrawDart*>(hit) : nullptr;
}

DartPick FindDart(CDesignDoc* doc, float x, float y, float tol)
{
    DartPick pick;
    pick.piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol));
    if (pick.piece)
        pick.dart = DartOfPieceAt(pick.piece, x, y, tol);
    return pick;
}

// The picked dart's counterpart in a copy of the picked piece; null without a copy or a match.
CDrawDart* DartInCopy(const DartPick& pick, CDrawPiece* copy)
{
    return copy ? dynamic_cast<CDrawDart*>(piece_work_copy::Counterpart(*pick.piece, *copy, pick.dart)) : nullptr;
}

// The outline position of e in the piece; -1 when e is no outline element.
int OutlinePosition(const CDrawPiece& piece, const CDrawObj* e)
{
    const int n = piece.GetEntityCount(CDrawPiece::PART_OUTLINE);
    for (int i = 0; i < n; ++i)
        if (piece.GetOutlineElement(i) == e)
            return i;
    return -1;
}

// The outline element of the piece that a member hit stands for: the element itself, or the
// outline chain holding it; null when the member is not on the outline.
CDrawObj* OutlineElementOf(const CDrawPiece& piece, CDrawObj* member)
{
    if (!member)
        return nullptr;
    if (piece.IsOutlineElement(member))
        return member;
    int outlineIndex = -1, childIndex = -1;
    if (piece.FindInOutline(member, &outlineIndex, &childIndex))
        return piece.GetOutlineElement(outlineIndex);
    return nullptr;
}

bool Near(FloatPoint a, FloatPoint b, float tol)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

// Whether an end of the line lies within 0.1 of a joint of a chain nested in the chain (a dart or
// pleat already there).
bool TouchesNestedChain(const CDrawPoly& chain, const CDrawObj* line)
{
    const FloatPoint ends[2] = {First(line), Last(line)};
    for (const CDrawObj* m : chain.GetChildren()) {
        if (!m || !(m->m_dwType & DOT_POLY))
            continue;
        for (int k = 0; k < m->GetPointCount(); ++k)
            for (const FloatPoint& e : ends)
                if (Near(e, {m->GetPointX(k), m->GetPointY(k)}, 0.1f))
                    return true;
    }
    return false;
}

bool HasNotchOrButtons(const CDrawPiece& piece, const CDrawObj* e)
{
    return piece.FindRelation(e, PRT_NOTCH) >= 0 || piece.FindRelation(e, PRT_BUTTONS) >= 0;
}

bool HasPleats(const CDrawPiece& piece)
{
    for (int code = PRT_PLEAT_SIDE1; code <= PRT_PLEAT_MARK; ++code)
        for (int i = 0; piece.GetFeatureRecord(i); ++i)
            if (piece.FindRelation(piece.GetFeatureRecord(i), code) >= 0)
                return true;
    return false;
}

// The element's seam line goes with its seam-line and seam-corner rows.
void DropSeamRows(CDrawPiece& piece, CDrawObj* e)
{
    if (CDrawObj* seam = piece.GetSeamLine(e))
        piece.RemoveEntity(seam, true);
    if (piece.m_pRelations)
        for (int row = piece.FindRelation(e, PRT_SEAM_LINE); row >= 0; row = piece.FindRelation(e, PRT_SEAM_LINE))
            piece.m_pRelations->RemoveAt(row);
    piece.RemoveSeamCorner(e);
}

// The seam-line record of e, copied; null when e has none.
std::unique_ptr<CRelationInfo> SeamRecordOf(const CDrawPiece& piece, const CDrawObj* e)
{
    const int row = piece.FindRelation(e, PRT_SEAM_LINE);
    if (row < 0 || !piece.m_pRelations)
        return nullptr;
    CDrawObj *a = nullptr, *b = nullptr;
    int type = 0;
    CRelationInfo* info = nullptr;
    piece.m_pRelations->GetAt(row, &a, &b, &type, &info);
    return info ? std::make_unique<CRelationInfo>(*info) : nullptr;
}

std::unique_ptr<CRelationInfo> CornerRecordOf(const CDrawPiece& piece, const CDrawObj* e)
{
    const int row = piece.FindRelation(e, PRT_SEAM_CORNER);
    if (row < 0 || !piece.m_pRelations)
        return nullptr;
    CDrawObj *a = nullptr, *b = nullptr;
    int type = 0;
    CRelationInfo* info = nullptr;
    piece.m_pRelations->GetAt(row, &a, &b, &type, &info);
    return info ? std::make_unique<CRelationInfo>(*info) : nullptr;
}

// Joins the outline element `neighbour` with the opening element into one outline chain in the
// opening element's place (the neighbour before it when before, else after it), so that a dart
// near the opening element's end can reach into the neighbour. The elements themselves move into
// the chain, so that every relation they had (the opening element's seam line, marks of either)
// stays with them; the two seam lines and corners give way to the chain's: the start width of its
// first member, the end width and the corner of its last. An opening element that is a chain gives
// its members. Answers the chain.
CDrawPoly* JoinWithNeighbour(CDrawPiece& piece, CDrawObj* opening, CDrawObj* neighbour, bool before)
{
    CDrawObj* firstOne = before ? neighbour : opening;
    CDrawObj* lastOne = before ? opening : neighbour;
    std::unique_ptr<CRelationInfo> seam = SeamRecordOf(piece, firstOne);
    std::unique_ptr<CRelationInfo> lastSeam = SeamRecordOf(piece, lastOne);
    if (seam && lastSeam)
        seam->SetFloat(2, lastSeam->GetFloat(2));
    else if (!seam)
        seam = std::move(lastSeam);
    std::unique_ptr<CRelationInfo> corner = CornerRecordOf(piece, lastOne);
    DropSeamRows(piece, neighbour);
    DropSeamRows(piece, opening);
    auto* chain = new CDrawPoly;
    chain->m_dwType |= DOT_PIECE | (opening->m_dwType & DOT_MIRRORED);
    std::vector<CDrawObj*> members;
    CDrawPoly* openingChain = AsChain(opening);
    if (openingChain) {
        for (CDrawObj* m : openingChain->GetChildren())
            if (m)
                members.push_back(m);
    } else {
        members.push_back(opening);
    }
    if (before)
        members.insert(members.begin(), neighbour);
    else
        members.push_back(neighbour);
    // Out of the outline without deleting; the chain goes where the opening element stood.
    CDrawComposite olds;
    olds.SetOwnsChildren(false);
    olds.CDrawComposite::AddChild(neighbour);
    olds.CDrawComposite::AddChild(opening);
    piece.ReplaceOutlineElements(&olds, chain, false);
    // Members of an outline chain: their rows are moved with them when the chain is rebuilt.
    for (CDrawObj* m : members) {
        m->m_dwType |= DOT_CHAINMEMBER;
        chain->CDrawComposite::AddChild(m);
    }
    if (openingChain) {
        // The opening chain's own rows (its dart records) follow the new chain; its members
        // already stand in it.
        openingChain->SetOwnsChildren(false);
        openingChain->RemovePoints(0, openingChain->GetChildCount());
        piece.ReplaceEntity(openingChain, chain, false);
        delete openingChain;
    }
    if (seam)
        piece.PutNewSeamLine(chain, std::move(seam));
    if (corner)
        piece.AddEntityRelation(nullptr, chain, PRT_SEAM_CORNER, std::move(corner));
    piece.MarkMembers();
    piece.RebuildSeamAllowance();
    piece.RebuildSeamCorners(false);
    piece.NumberParts();
    return chain;
}

// The first free line-like entity of the document other than the two given whose end lies within
// 1.0 of the point: the line that continues the opening line there.
CDrawObj* ContinuingLine(CDesignDoc* doc, FloatPoint at, const CDrawObj* opening, const CDrawObj* centre)
{
    for (int i = 0; i < doc->GetObjectCount(); ++i) {
        CDrawObj* e = doc->GetObjectAt(i);
        if (!e || e == opening || e == centre || (e->m_dwType & DOT_PIECE) || !(e->m_dwType & DOT_LINEBASE) ||
            (e->m_dwType & DOT_COMPOSITE) || !AsLine(e) || e->GetPointCount() < 2)
            continue;
        if (Near(First(e), at, 1.0f) || Near(Last(e), at, 1.0f))
            return e;
    }
    return nullptr;
}

// The line-like leaves of e: e itself, or the leaves of its members when it is a composite.
void Leaves(const CDrawObj* e, std::vector<const CDrawObj*>& out)
{
    if (!e)
        return;
    if (const auto* group = dynamic_cast<const CDrawComposite*>(e)) {
        for (const CDrawObj* child : group->GetChildren())
            Leaves(child, out);
        return;
    }
    out.push_back(e);
}

} // namespace
} // namespace darttools

using namespace darttools;

void CDesignView::MarkDartPick(CDrawObj* e)
{
    if (e)
        MarkPickedEntity(e);
}

// ---- 自动做边省 (32844) ----

void CDesignView::ToolAutoEdgeDart(unsigned kind, float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    doc->GetStep(kEdgeDart);
    const int n = doc->GetSelectionCount();
    const int mode = doc->GetIndexCount() >= kEdgeDartEntries ? doc->GetIndexArray()[kModeEntry] : -1;

    // The picks so far say what a call means; a typed value where a pick is due counts as a pick
    // at (value, 0).
    if (kind & 0x1u) {
        if (n == 0) {
            if (Finite(x, y))
                PickEdgeDartOpening(x, y);
            return;
        }
        if ((n == 1 && mode == 0) || (n == 2 && mode == 1)) {
            if (Finite(x, y))
                PickEdgeDartCentre(x, y, mode == 1);
            return;
        }
        if (IsTypedValue(kind) && n == 2 && mode == 0) {
            BuildFreeEdgeDart(x);
            return;
        }
        if (IsTypedValue(kind) && n == 3 && mode == 1) {
            BuildPieceEdgeDart(x);
            return;
        }
    }
    EndTool();
}

void CDesignView::PickEdgeDartOpening(float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    const float tol = 5.0f / Scale;
    CDrawObj* hit = doc->HitTest(x, y, kLineMask, 0, tol);
    if (!hit)
        return;
    // The mode belongs to this run of the tool: the document's index array keeps it.
    int mode = 0;
    CDrawPiece* piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol));
    if (piece)
        mode = 1;
    else if (hit->m_dwType & DOT_PIECE)
        return;
    std::vector<CDrawObj*> picks;
    if (mode == 1) {
        CDrawObj* element = (hit->m_dwType & DOT_LINEBASE) ? OutlineElementOf(*piece, hit) : nullptr;
        if (!element || !AsLine(element))
            return;
        CDC* dc = GetDC();
        DrawVertexMarks(dc, piece, 1);
        ReleaseDC(dc);
        SnapMarkerShown = 0;
        element->Select(true);
        MarkPickedEntity(element);
        picks = {piece, element};
    } else {
        if (!(hit->m_dwType & DOT_LINEBASE) || !AsLine(hit) || (hit->m_dwType & DOT_COMPOSITE))
            return;
        hit->Select(true);
        MarkPickedEntity(hit);
        picks = {hit};
    }
    if (!doc->AllocIndexArray(kEdgeDartEntries))
        return;
    doc->GetIndexArray()[kModeEntry] = mode;
    toolhelpers::StoreFloat(doc->GetIndexArray(), kPickXEntry, 0.0f);
    toolhelpers::StoreFloat(doc->GetIndexArray(), kPickYEntry, 0.0f);
    doc->AddToSelection(picks.data(), static_cast<int>(picks.size()), false, false);
    doc->SetStep(1, kEdgeDart);
    PostToMainWindow(WM_SHOWPROMPT, kEdgeDart, 1);
}

void CDesignView::PickEdgeDartCentre(float x, float y, bool inPiece)
{
    CDesignDoc* doc = m_pDocument;
    const float tol = 5.0f / Scale;
    CDrawObj* hit = doc->HitTest(x, y, kLineMask, 0, tol);
    if (!hit || !(hit->m_dwType & DOT_LINEBASE) || !AsLine(hit) || hit->GetPointCount() < 2)
        return;
    if (inPiece) {
        auto* piece = AsPiece(doc->GetSelectedAt(0));
        CDrawObj* opening = doc->GetSelectedAt(1);
        if (!piece || hit == opening || piece->OutlineHolds(hit))
            return;
        // A line of another piece is no centre line of this one.
        if ((hit->m_dwType & DOT_PIECE) && !piece->IsInnerEntity(hit))
            return;
        if (const CDrawPoly* chain = AsChain(opening); chain && TouchesNestedChain(*chain, hit)) {
            EndTool();
            return;
        }
    } else {
        if (hit == doc->GetSelectedAt(0) || (hit->m_dwType & DOT_PIECE))
            return;
        toolhelpers::StoreFloat(doc->GetIndexArray(), kPickXEntry, x);
        toolhelpers::StoreFloat(doc->GetIndexArray(), kPickYEntry, y);
    }
    // The centre line must meet the opening line, once: one that stops short of it (or crosses
    // it twice) is told, and the tool waits for another.
    CPointList meet;
    AsLine(hit)->GetIntersections(inPiece ? doc->GetSelectedAt(1) : doc->GetSelectedAt(0), &meet, 0);
    if (meet.GetSize() != 1) {
        ShowMessageBox("省中心线与省打开线不相交，请重新选择省中心线", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    hit->Select(true);
    MarkPickedEntity(hit);
    doc->AddToSelection(&hit, 1, false, false);
    doc->SetStep(2, kEdgeDart);
    PostToMainWindow(WM_SHOWPROMPT, kEdgeDart, 2);
    SetToolCursor(kWidthCursor, 0);
}

bool CDesignView::AcceptEdgeDartWidth(const CDrawObj* opening, float w)
{
    if (!std::isfinite(w) || !(w > kMinEdgeDartWidth)) {
        ShowMessageBox("省宽太小，请重新输入...", MB_OK);
        return false;
    }
    const CDrawLineBase* line = AsLine(opening);
    const float length = line ? line->GetLength(nullptr, false) : 0.0f;
    if (length < w) {
        char text[160];
        std::snprintf(text, sizeof text, "省宽超出省打开线的长度(%f)，请重新输入省宽",
                      static_cast<double>(length * DisplayFactor()));
        ShowMessageBox(text, MB_OK);
        return false;
    }
    return true;
}

void CDesignView::BuildFreeEdgeDart(float w)
{
    CDesignDoc* doc = m_pDocument;
    CDrawObj* opening = doc->GetSelectedAt(0);
    CDrawObj* centre = doc->GetSelectedAt(1);
    if (!opening || !centre || !AcceptEdgeDartWidth(opening, w))
        return;
    const float half = w / 2.0f;

    // Where the centre line meets the opening line: exactly once.
    CPointList meet;
    AsLine(centre)->GetIntersections(opening, &meet, 0);
    if (meet.GetSize() != 1)
        return;
    const FloatPoint p = meet[0];
    const float d0 = Dist(p, First(opening)), d1 = Dist(p, Last(opening));
    const float m = std::min(d0, d1);
    // A dart end within 1.0 of a corner of the opening line.
    if (std::fabs(m - half) < 1.0f) {
        EndTool();
        return;
    }

    // The edge: the opening line, or the opening line with the line continuing it where the dart
    // reaches over its end.
    std::unique_ptr<CDrawObj> edge(CloneObject(opening));
    CDrawObj* neighbour = nullptr;
    if (!(d0 > half + 0.1f && d1 > half + 0.1f)) {
        neighbour = ContinuingLine(doc, d0 <= d1 ? First(opening) : Last(opening), opening, centre);
        if (!neighbour) {
            EndTool();
            return;
        }
        auto chain = std::make_unique<CDrawPoly>();
        chain->AddChild(edge.release());
        if (chain->AddChildCopy(neighbour) < 0)
            return;
        edge = std::move(chain);
    }
    if (!edge)
        return;

    // The centre segment from the dart point to the opening line: the picked side of a centre
    // line drawn across the edge.
    std::unique_ptr<CDrawObj> segment;
    const bool startAtP = Near(First(centre), p, 1.0f), endAtP = Near(Last(centre), p, 1.0f);
    if (!startAtP && !endAtP) {
        CDrawComposite parts;
        AsLine(centre)->SplitAtPoints(&meet, &parts);
        if (parts.GetChildCount() != 2)
            return;
        const float px = toolhelpers::LoadFloat(doc->GetIndexArray(), kPickXEntry);
        const float py = toolhelpers::LoadFloat(doc->GetIndexArray(), kPickYEntry);
        const CDrawPoint pick(px, py);
        const float tol = 5.0f / Scale;
        const bool second = !parts.GetChild(0)->HitTestPointObj(&pick, tol, 0) &&
                            parts.GetChild(1)->HitTestPointObj(&pick, tol, 0);
        segment.reset(CloneObject(parts.GetChild(second ? 1 : 0)));
        if (segment && second)
            segment->ReversePoints();
    } else {
        segment.reset(CloneObject(centre));
        if (segment && startAtP)
            segment->ReversePoints();
    }
    if (!segment)
        return;

    CDrawPiece scratch;
    CDrawDart record;
    CDrawPoly* legs = nullptr;
    int first = -1, last = -1;
    std::unique_ptr<CDrawPoly> built(scratch.BuildEdgeDart(edge.get(), w, segment.get(), &legs, &first, &last, &record));
    if (!built || !legs)
        return;
    const FloatPoint tip = First(segment.get());

    // The new free entities: the edge's pieces, the legs flagged as dart legs, the dart point.
    std::vector<CDrawObj*> added;
    auto plain = [](CDrawObj* e) {
        e->m_dwType &= ~(DOT_PIECE | DOT_CHAINMEMBER);
        e->m_dwState &= ~DOS_SELECTED;
        return e;
    };
    for (CDrawObj* e : built->GetChildren()) {
        if (!e)
            continue;
        if (e == legs) {
            for (CDrawObj* leg : legs->GetChildren())
                if (CDrawObj* copy = leg ? CloneObject(leg) : nullptr) {
                    plain(copy)->m_dwType |= DOT_DARTLEG;
                    added.push_back(copy);
                }
        } else {
            // A piece of a cut chain may come as a chain of its own: its elements are the lines.
            std::vector<const CDrawObj*> leaves;
            Leaves(e, leaves);
            for (const CDrawObj* leaf : leaves)
                if (CDrawObj* copy = CloneObject(leaf))
                    added.push_back(plain(copy));
        }
    }
    auto* point = new CDrawPoint(tip.x, tip.y);
    point->m_nDotShape = kDartPointShape;
    added.push_back(point);

    opening->Select(false);
    centre->Select(false);
    std::vector<CDrawObj*> removed = {opening, centre};
    if (neighbour)
        removed.push_back(neighbour);
    if (!doc->ReplaceObjects(removed.data(), static_cast<int>(removed.size()), added.data(),
                             static_cast<int>(added.size())))
        for (CDrawObj* e : added)
            delete e;
    EndTool();
}

void CDesignView::BuildPieceEdgeDart(float w)
{
    CDesignDoc* doc = m_pDocument;
    auto* piece = AsPiece(doc->GetSelectedAt(0));
    CDrawObj* opening = doc->GetSelectedAt(1);
    CDrawObj* centre = doc->GetSelectedAt(2);
    if (!piece || !opening || !centre) {
        EndTool();
        return;
    }
    // The piece (or a free centre line) left the document while the width was awaited (its cut
    // piece deleted in the bar, say): the tool ends and nothing of it comes back. Compared by
    // address first, so that nothing gone is followed.
    if (!toolhelpers::InDocument(*doc, piece) ||
        !(toolhelpers::InDocument(*doc, centre) || piece->IsInnerEntity(centre))) {
        EndTool();
        return;
    }
    if (!AcceptEdgeDartWidth(opening, w))
        return;
    const float half = w / 2.0f;
    opening->Select(false);
    centre->Select(false);
    piece->NumberParts();
    std::unique_ptr<CDrawPiece> copy = CopyOf(piece);
    const bool innerCentre = piece->IsInnerEntity(centre);
    CDrawObj* edge = copy ? piece_work_copy::Counterpart(*piece, *copy, opening) : nullptr;
    CDrawObj* line = innerCentre && copy ? piece_work_copy::Counterpart(*piece, *copy, centre) : centre;
    if (!edge || !line || !AsLine(line)) {
        EndTool();
        return;
    }
    CPointList meet;
    AsLine(line)->GetIntersections(edge, &meet, 0);
    if (meet.GetSize() != 1) {
        EndTool();
        return;
    }
    const FloatPoint p = meet[0];

    // Near an end of the element, the dart may reach into the element beyond it.
    const bool nearStart = Dist(p, First(edge)) < half + 1.0f;
    const bool nearEnd = !nearStart && Dist(p, Last(edge)) < half + 1.0f;
    if (nearStart || nearEnd) {
        if (HasNotchOrButtons(*copy, edge) || (nearStart && HasPleats(*copy))) {
            EndTool();
            return;
        }
        const FloatPoint corner = nearStart ? First(edge) : Last(edge);
        CDrawObj* neighbour = nullptr;
        for (int i = 0; i < copy->GetEntityCount(CDrawPiece::PART_OUTLINE) && !neighbour; ++i) {
            CDrawObj* e = copy->GetOutlineElement(i);
            if (e && e != edge && !(e->m_dwType & DOT_POLY) && AsLine(e) &&
                (Near(First(e), corner, 1.0f) || Near(Last(e), corner, 1.0f)))
                neighbour = e;
        }
        if (!neighbour || HasNotchOrButtons(*copy, neighbour)) {
            EndTool();
            return;
        }
        edge = JoinWithNeighbour(*copy, edge, neighbour, nearStart);
    }

    CDrawDart* dart = copy->MakeEdgeDart(edge, line, w);
    if (!dart) {
        EndTool();
        return;
    }
    dart->Select(false);
    RunPostEditPasses(*copy);
    copy->MarkMembers();
    CDrawPiece* changed = copy.get();
    bool replaced = false;
    if (innerCentre) {
        replaced = doc->ReplaceObject(piece, changed);
    } else {
        CDrawObj* olds[2] = {centre, piece};
        CDrawObj* news[1] = {changed};
        replaced = doc->ReplaceObjects(olds, 2, news, 1);
    }
    if (replaced) {
        copy.release();
        {
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(changed);
        }
        toolhelpers::UpdateCutPieceOf(changed);
    }
    EndTool();
}

// ---- 省读入 (32849) ----

namespace darttools {
namespace {

// The read-in's picks as the index array keeps them.
struct ReadInPicks {
    int slot = -1;
    int first = -1;
    std::vector<int> leg1, leg2;
};

ReadInPicks LoadReadIn(CDesignDoc* doc)
{
    ReadInPicks r;
    const int n = doc->GetIndexCount();
    const int* a = doc->GetIndexArray();
    if (n < kReadInHead)
        return r;
    r.slot = a[kPieceSlot];
    r.first = a[kFirstOpening];
    const int c1 = a[kFirstLegCount], c2 = a[kSecondLegCount];
    if (c1 < 0 || c2 < 0 || kReadInHead + c1 + c2 > n)
        return ReadInPicks{};
    r.leg1.assign(a + kReadInHead, a + kReadInHead + c1);
    r.leg2.assign(a + kReadInHead + c1, a + kReadInHead + c1 + c2);
    return r;
}

bool StoreReadIn(CDesignDoc* doc, const ReadInPicks& r)
{
    const int n = kReadInHead + static_cast<int>(r.leg1.size() + r.leg2.size());
    if (!doc->AllocIndexArray(n))
        return false;
    int* a = doc->GetIndexArray();
    a[kPieceSlot] = r.slot;
    a[kFirstOpening] = r.first;
    a[kFirstLegCount] = static_cast<int>(r.leg1.size());
    a[kSecondLegCount] = static_cast<int>(r.leg2.size());
    std::copy(r.leg1.begin(), r.leg1.end(), a + kReadInHead);
    std::copy(r.leg2.begin(), r.leg2.end(), a + kReadInHead + r.leg1.size());
    return true;
}

// A chain of copies of the leg's elements, joined as the leg's chain joins them; false (with the
// chain's message) when the last one meets neither end.
bool LegJoins(const CDrawPiece& piece, const std::vector<int>& leg, int added)
{
    CDrawPoly chain;
    for (int pos : leg)
        if (chain.AddChildCopy(piece.GetOutlineElement(pos)) < 0)
            return false;
    return chain.AddJoiningCopy(piece.GetOutlineElement(added)) >= 0;
}

bool HasLeafCurve(const CDrawObj* e)
{
    if (!e)
        return false;
    if (e->m_dwType & DOT_CURVE)
        return true;
    if (const auto* group = dynamic_cast<const CDrawComposite*>(e))
        for (const CDrawObj* c : group->GetChildren())
            if (HasLeafCurve(c))
                return true;
    return false;
}

// The picks in outline order: the run of outline positions they cover with the group of each
// (0 first opening, 1 first leg, 2 second leg, 3 second opening); empty when the picks are not
// one run of distinct outline elements with the openings at its ends and each leg in one piece.
struct ReadInRun {
    std::vector<int> positions;
    std::vector<int> groups;
};

ReadInRun OrderReadIn(int count, const ReadInPicks& r, int second)
{
    std::vector<std::pair<int, int>> picks; // (position, group)
    if (r.first >= 0)
        picks.emplace_back(r.first, 0);
    for (int pos : r.leg1)
        picks.emplace_back(pos, 1);
    for (int pos : r.leg2)
        picks.emplace_back(pos, 2);
    if (second >= 0)
        picks.emplace_back(second, 3);
    const int len = static_cast<int>(picks.size());
    if (r.leg1.empty() || r.leg2.empty() || len >= count)
        return {};
    std::vector<int> groupAt(static_cast<size_t>(count), -1);
    for (auto [pos, group] : picks) {
        if (pos < 0 || pos >= count || groupAt[static_cast<size_t>(pos)] >= 0)
            return {};
        groupAt[static_cast<size_t>(pos)] = group;
    }
    // The run starts at the picked position whose predecessor is not picked.
    int start = -1;
    for (auto [pos, group] : picks)
        if (groupAt[static_cast<size_t>((pos + count - 1) % count)] < 0)
            start = start < 0 ? pos : -2;
    if (start < 0)
        return {};
    ReadInRun run;
    for (int k = 0; k < len; ++k) {
        const int pos = (start + k) % count;
        if (groupAt[static_cast<size_t>(pos)] < 0)
            return {};
        run.positions.push_back(pos);
        run.groups.push_back(groupAt[static_cast<size_t>(pos)]);
    }
    const bool rising = std::is_sorted(run.groups.begin(), run.groups.end());
    const bool falling = std::is_sorted(run.groups.rbegin(), run.groups.rend());
    if (!rising && !falling)
        return {};
    return run;
}

} // namespace
} // namespace darttools

void CDesignView::ToolDartReadIn(unsigned kind, float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(kReadIn);
    if (kind & 0x1u) {
        if (!Finite(x, y))
            return;
        if (step == 0)
            PickReadInStart(x, y, true);
        else if (step >= 1 && step <= 3)
            PickReadInElement(x, y, step);
        return;
    }
    if (!(kind & 0x2u)) {
        EndTool();
        return;
    }
    ReadInPicks r = LoadReadIn(doc);
    switch (step) {
    case 0:
        // The piece under the right click, without a first opening line.
        PickReadInStart(x, y, false);
        if (doc->GetStep(kReadIn) == 0)
            EndTool();
        return;
    case 1:
        if (r.leg1.empty()) {
            EndTool();
            return;
        }
        doc->SetStep(2, kReadIn);
        PostToMainWindow(WM_SHOWPROMPT, kReadIn, 2);
        return;
    case 2:
        if (r.leg2.empty()) {
            EndTool();
            return;
        }
        doc->SetStep(3, kReadIn);
        PostToMainWindow(WM_SHOWPROMPT, kReadIn, 3);
        return;
    case 3:
        // Built without a second opening line.
        BuildReadInDart(-1);
        return;
    default:
        EndTool();
    }
}

void CDesignView::PickReadInStart(float x, float y, bool withLine)
{
    CDesignDoc* doc = m_pDocument;
    const float tol = 5.0f / Scale;
    if (!Finite(x, y))
        return;
    CDrawPiece* piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol));
    if (!piece)
        return;
    ReadInPicks r;
    KeepPiece(&r.slot, piece);
    if (withLine) {
        CDrawObj* hit = doc->HitTest(x, y, kLineMask, 0, tol);
        if (hit && (hit->m_dwType & DOT_LINEBASE)) {
            // A member of an outline chain (an earlier dart's edge) stands for its chain.
            CDrawObj* element = OutlineElementOf(*piece, hit);
            r.first = element ? OutlinePosition(*piece, element) : -1;
            if (r.first >= 0) {
                // Drawn as selected, then deselected again: it does not go into the selection.
                element->Select(true);
                MarkPickedEntity(element);
                element->Select(false);
            }
        }
    }
    if (!StoreReadIn(doc, r))
        return;
    doc->SetStep(1, kReadIn);
    PostToMainWindow(WM_SHOWPROMPT, kReadIn, 1);
}

void CDesignView::PickReadInElement(float x, float y, int step)
{
    CDesignDoc* doc = m_pDocument;
    ReadInPicks r = LoadReadIn(doc);
    // Found again by the view's key: another piece taken out, or the slots closed up, leave the
    // slot naming another piece; a piece that left the document ends the tool.
    CDrawPiece* piece = KeptPiece(&r.slot);
    if (!piece) {
        EndTool();
        return;
    }
    const float tol = 5.0f / Scale;
    float hx = x, hy = y;
    CDrawObj* hit = piece->HitTest(&hx, &hy, tol, DOT_LINEBASE);
    if (!hit || hit == piece || !(hit->m_dwType & DOT_LINEBASE))
        return;
    // Only direct outline elements, each once.
    const int pos = OutlinePosition(*piece, hit);
    if (pos < 0 || pos == r.first || std::count(r.leg1.begin(), r.leg1.end(), pos) ||
        std::count(r.leg2.begin(), r.leg2.end(), pos))
        return;
    if (step == 3) {
        BuildReadInDart(pos);
        return;
    }
    std::vector<int>& leg = step == 1 ? r.leg1 : r.leg2;
    // Drawn as selected (a refused one too), then deselected again.
    hit->Select(true);
    MarkPickedEntity(hit);
    hit->Select(false);
    if (!LegJoins(*piece, leg, pos))
        return;
    leg.push_back(pos);
    if (!StoreReadIn(doc, r))
        return;
    doc->AddToSelection(&hit, 1, true, false);
    if (step == 2)
        PostToMainWindow(WM_SHOWPROMPT, kReadIn, 2);
}

void CDesignView::BuildReadInDart(int secondOpening)
{
    CDesignDoc* doc = m_pDocument;
    ReadInPicks r = LoadReadIn(doc);
    CDrawPiece* piece = KeptPiece(&r.slot);
    if (!piece) {
        EndTool();
        return;
    }
    const int count = piece->GetEntityCount(CDrawPiece::PART_OUTLINE);
    const ReadInRun run = OrderReadIn(count, r, secondOpening);
    if (run.positions.empty()) {
        // Not a dart's run of the outline: the picks are refused and the piece stays as it was.
        EndTool();
        return;
    }
    doc->EmptySelection();
    std::unique_ptr<CDrawPiece> copy = CopyOf(piece);
    if (!copy) {
        EndTool();
        return;
    }
    CDrawPiece& q = *copy;
    std::vector<CDrawObj*> elements;
    for (int pos : run.positions)
        elements.push_back(q.GetOutlineElement(pos));
    const size_t len = elements.size();
    const bool rising = std::is_sorted(run.groups.begin(), run.groups.end());

    // The seam of the run: the start width of its first element and the end width of its last;
    // the corner at its end.
    std::unique_ptr<CRelationInfo> seam = SeamRecordOf(q, elements.front());
    if (std::unique_ptr<CRelationInfo> lastSeam = SeamRecordOf(q, elements.back()); seam && lastSeam)
        seam->SetFloat(2, lastSeam->GetFloat(2));
    std::unique_ptr<CRelationInfo> corner = CornerRecordOf(q, elements.back());
    for (CDrawObj* e : elements)
        DropSeamRows(q, e);

    // The legs chain: the leg that comes first along the outline is child 0.
    auto legs = std::make_unique<CDrawPoly>();
    legs->SetOwnsChildren(true);
    for (int group : {rising ? 1 : 2, rising ? 2 : 1}) {
        std::vector<CDrawObj*> leg;
        for (size_t k = 0; k < len; ++k)
            if (run.groups[k] == group)
                leg.push_back(elements[k]);
        if (leg.size() == 1) {
            legs->CDrawComposite::AddChild(leg.front());
        } else {
            auto* nested = new CDrawPoly;
            nested->m_dwType |= DOT_PIECE;
            for (CDrawObj* e : leg)
                nested->CDrawComposite::AddChild(e);
            legs->CDrawComposite::AddChild(nested);
        }
    }
    legs->m_dwType |= DOT_PIECE | DOT_CHAINMEMBER;
    // A leg element that carries rows is now held inside the chain: mark it so the chain's edits
    // move its rows.
    if (q.m_pRelations)
        for (size_t k = 0; k < len; ++k)
            for (int i = 0; (run.groups[k] == 1 || run.groups[k] == 2) && i < q.m_pRelations->GetCount(); ++i) {
                CDrawObj* e = elements[k];
                CDrawObj *a = nullptr, *b = nullptr;
                q.m_pRelations->GetAt(i, &a, &b, nullptr, nullptr);
                if (a == e || b == e) {
                    e->m_dwType |= DOT_CHAINMEMBER;
                    break;
                }
            }

    // The edge chain: the opening before the legs (a chain gives its members), the legs, the
    // opening after them.
    auto* edge = new CDrawPoly;
    edge->m_dwType |= DOT_PIECE | (elements.front()->m_dwType & DOT_MIRRORED);
    std::vector<CDrawPoly*> emptied;
    auto takeOpening = [&](CDrawObj* o) {
        if (CDrawPoly* chain = AsChain(o)) {
            for (CDrawObj* m : chain->GetChildren())
                if (m)
                    edge->CDrawComposite::AddChild(m);
            emptied.push_back(chain);
        } else {
            edge->CDrawComposite::AddChild(o);
        }
    };
    std::vector<CDrawObj*> openings;
    if (run.groups.front() == 0 || run.groups.front() == 3)
        openings.push_back(elements.front());
    CDrawPoly* legsChain = legs.get();
    if (!openings.empty())
        takeOpening(elements.front());
    edge->CDrawComposite::AddChild(legs.release());
    if (run.groups.back() == 0 || run.groups.back() == 3) {
        takeOpening(elements.back());
        openings.push_back(elements.back());
    }

    // Out of the outline; the edge chain goes where the run began.
    CDrawComposite olds;
    olds.SetOwnsChildren(false);
    for (size_t k = 1; k < len; ++k)
        olds.CDrawComposite::AddChild(elements[k]);
    olds.CDrawComposite::AddChild(elements.front());
    q.ReplaceOutlineElements(&olds, edge, false);

    // What the openings had passes to the edge chain; an opening chain's members already stand
    // in it, so the chain is emptied first and its rows follow as they are.
    for (CDrawPoly* chain : emptied) {
        chain->SetOwnsChildren(false);
        chain->RemovePoints(0, chain->GetChildCount());
    }
    for (CDrawObj* o : openings)
        q.ReplaceEntity(o, edge, false);
    for (CDrawPoly* chain : emptied)
        delete chain;

    auto* dart = new CDrawDart;
    dart->m_bCurvedLegs = HasLeafCurve(legsChain) ? 1 : 0;
    dart->m_dwType |= edge->m_dwType & DOT_MIRRORED;
    q.AddFeatureRecord(dart, 0);
    q.AddEntityRelation(edge, dart, PRT_DART_EDGE);
    q.AddEntityRelation(dart, legsChain, PRT_DART_SIDE);
    if (seam)
        q.PutNewSeamLine(edge, std::move(seam));
    if (corner)
        q.AddEntityRelation(nullptr, edge, PRT_SEAM_CORNER, std::move(corner));
    q.MarkMembers();
    for (CDrawObj* e : elements)
        if (e)
            e->m_dwState &= ~(DOS_SELECTED);
    RunPostEditPasses(q);
    ReplaceByCopy(doc, piece, copy);
    EndTool();
}

// ---- 省山 (32851) and 删除省山 (32871) ----

void CDesignView::ToolDartCap(unsigned kind, float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    if (!Finite(x, y))
        return;
    const int step = doc->GetStep(kCap);
    const float tol = 5.0f / Scale;
    if (step == 0) {
        const DartPick pick = FindDart(doc, x, y, tol);
        if (!pick.dart)
            return;
        // The dart is shown picked; the document's piece is not changed until the cap is built.
        CDC* dc = GetDC();
        dc->SetROP2(R2_MASKNOTPEN);
        CBrush* oldBrush = dc->SelectObject(&HollowBrush);
        pick.dart->Select(true);
        if (CDrawObj* cap = pick.piece->GetDartCapPartner(pick.dart))
            DrawAdjacentElements(dc, pick.piece, cap);
        if (CDrawObj* legs = pick.piece->GetDartSidePartner(pick.dart))
            DrawAdjacentElements(dc, pick.piece, legs);
        dc->SelectObject(oldBrush);
        ReleaseDC(dc);
        SnapMarkerShown = 0;
        CDrawObj* picks[2] = {pick.piece, pick.dart};
        doc->AddToSelection(picks, 2, true, false);
        doc->SetStep(1, kCap);
        PostToMainWindow(WM_SHOWPROMPT, kCap, 1);
        SetToolCursor(kSideCursor, 0);
        return;
    }
    if (step != 1)
        return;
    auto* piece = AsPiece(doc->GetSelectedAt(0));
    auto* dart = dynamic_cast<CDrawDart*>(doc->GetSelectedAt(1));
    if (!piece || !dart) {
        EndTool();
        return;
    }
    // The marks of the pick leave the piece before it is copied.
    doc->EmptySelection();
    dart->Select(false);
    piece->Select(false);
    std::unique_ptr<CDrawPiece> copy = CopyOf(piece);
    auto* dartCopy = copy ? dynamic_cast<CDrawDart*>(piece_work_copy::Counterpart(*piece, *copy, dart)) : nullptr;
    const CDrawPoint click(x, y);
    CDrawObj* cap = dartCopy ? copy->MakeDartCap(dartCopy, &click) : nullptr;
    if (cap) {
        RunPostEditPasses(*copy);
        CDrawPiece* changed = copy.get();
        if (ReplaceByCopy(doc, piece, copy)) {
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(changed->GetDartCapPartner(dartCopy));
        }
    }
    EndTool();
}

void CDesignView::ToolDartCapDelete(unsigned kind, float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    if (!(kind & 0x1u)) {
        if (kind & 0x2u)
            EndTool();
        return;
    }
    if (!Finite(x, y) || doc->GetStep(kDartCapDeleteCommand) != 0)
        return;
    const DartPick pick = FindDart(doc, x, y, 5.0f / Scale);
    if (!pick.dart || !pick.dart->m_bCapped)
        return;
    if (CDrawObj* cap = pick.piece->GetDartCapPartner(pick.dart))
        MarkPickedEntity(cap);
    std::unique_ptr<CDrawPiece> copy = CopyOf(pick.piece);
    CDrawDart* dartCopy = DartInCopy(pick, copy.get());
    if (!dartCopy)
        return;
    copy->RemoveDartCap(dartCopy);
    RunPostEditPasses(*copy);
    ReplaceByCopy(doc, pick.piece, copy);
    EndTool();
}

// ---- 省解散 (32874) and 曲线省转化为直线省 (32873) ----

void CDesignView::ToolDartDissolve(unsigned kind, float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    if (!Finite(x, y))
        return;
    const DartPick pick = FindDart(doc, x, y, 5.0f / Scale);
    if (!pick.dart)
        return;
    std::unique_ptr<CDrawPiece> copy = CopyOf(pick.piece);
    CDrawDart* dartCopy = DartInCopy(pick, copy.get());
    if (dartCopy && copy->DissolveDart(dartCopy)) {
        RunPostEditPasses(*copy);
        ReplaceByCopy(doc, pick.piece, copy);
    }
    EndTool();
}

void CDesignView::ToolCurvedDartToStraight(unsigned kind, float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    if (!Finite(x, y))
        return;
    const DartPick pick = FindDart(doc, x, y, 5.0f / Scale);
    if (!pick.dart)
        return;
    auto* legs = AsChain(pick.piece->GetDartSidePartner(pick.dart));
    if (!legs || legs->GetChildCount() != 2 || !legs->GetChild(0) || !legs->GetChild(1))
        return;
    if (!HasLeafCurve(legs->GetChild(0)) && !HasLeafCurve(legs->GetChild(1)))
        return;
    std::unique_ptr<CDrawPiece> copy = CopyOf(pick.piece);
    CDrawDart* dartCopy = DartInCopy(pick, copy.get());
    auto* legsCopy = dartCopy ? AsChain(copy->GetDartSidePartner(dartCopy)) : nullptr;
    if (!legsCopy || legsCopy->GetChildCount() != 2)
        return;
    // Straight lines between the same ends, in the legs chain's order.
    CDrawObj* lines[2] = {};
    for (int k = 0; k < 2; ++k) {
        const CDrawObj* leg = legsCopy->GetChild(k);
        auto* line = new CDrawLine(First(leg).x, First(leg).y, Last(leg).x, Last(leg).y);
        line->m_dwType |= leg->m_dwType & (DOT_PIECE | DOT_MIRRORED);
        lines[k] = line;
    }
    // The rows of each old leg (and of the members of a two-element leg) pass to its line before
    // the old legs are deleted.
    for (int k = 0; k < 2; ++k) {
        CDrawObj* leg = legsCopy->GetChild(k);
        if (auto* nested = dynamic_cast<CDrawComposite*>(leg))
            for (CDrawObj* m : nested->GetChildren())
                if (m)
                    copy->ReplaceEntity(m, lines[k], false);
        copy->ReplaceEntity(leg, lines[k], false);
    }
    legsCopy->RemoveAllPoints();
    legsCopy->CDrawComposite::AddChild(lines[0]);
    legsCopy->CDrawComposite::AddChild(lines[1]);
    dartCopy->m_bCurvedLegs = 0;
    RunPostEditPasses(*copy);
    ReplaceByCopy(doc, pick.piece, copy);
    EndTool();
}
