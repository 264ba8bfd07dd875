// The pattern view's piece split (样片分割, 32868) and net edge replacement (样片换净边, 32872).
//
// 样片分割 keeps the piece first in the selection and the picked lines in a chain on the pick
// stack that does not own them. The right click works on a copy of the piece: the darts the lines
// cross are dissolved there, and the copy is cut; the document changes only when the cut gives
// new pieces, one undo step.
//
// 样片换净边 keeps the piece and the outline positions of the picked edges in the view, the
// replacing lines in the selection (marked picked). The right click at step 2 works on a copy:
// what hangs on the replaced edges is taken off after one question per edge, the lines (copies)
// take the run's place in the outline, and the piece and the lines give way to the copy in one
// undo step.
#include "tools/ToolHelpers.h"
#include "view/DesignView.h"

#include "MessageBox.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "bars/PieceBar.h"
#include "base/DrawObj.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLineBase.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace piecesplittools {
namespace {

constexpr unsigned kSplit = CDesignView::kPieceSplitCommand;
constexpr unsigned kReplace = CDesignView::kReplaceNetEdgeCommand;

constexpr const char* kEndsText = "选取的线条与被替换净边首尾不重合，请重新选择.";
constexpr const char* kStepText = "净边上有段差，样片上所有的段差(缝边)将被删除，是否继续？";
constexpr const char* kSeamText = "净边上有缝边，样片上所有的缝边将被删除，是否继续？";
constexpr const char* kDartText = "净边上有省褶，删除？";
constexpr const char* kMarkText = "净边上有标注，是否继续？";
// The same questions on a piece with seam allowance, which goes with whatever is taken off.
constexpr const char* kDartSeamText = "净边上有省褶，样片上所有的缝边也将被删除，是否删除？";
constexpr const char* kMarkSeamText = "净边上有标注，样片上所有的缝边也将被删除，是否继续？";

// The ends of the replacing lines must meet the run's ends within this (model units).
constexpr float kEndTolerance = 1.0f;

using toolhelpers::AsPiece;

using toolhelpers::AsLine;

using toolhelpers::InDocument;

using toolhelpers::CopyOf;

using toolhelpers::PieceBar;

using toolhelpers::Counterpart;

struct Pt {
    float x, y;
};
Pt FirstOf(const CDrawObj* e)
{
    return {e->GetPointX(0), e->GetPointY(0)};
}
Pt LastOf(const CDrawObj* e)
{
    const int n = e->GetPointCount();
    return {e->GetPointX(n - 1), e->GetPointY(n - 1)};
}
float Dist(Pt a, Pt b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The outline positions as one run along the closed outline of n elements: the position of its
// first element and its length, or -1 when they are not consecutive.
int RunStart(const std::vector<int>& positions, int n)
{
    const int k = static_cast<int>(positions.size());
    if (k == 0 || k > n)
        return -1;
    std::vector<bool> in(static_cast<size_t>(n), false);
    for (int p : positions) {
        if (p < 0 || p >= n || in[static_cast<size_t>(p)])
            return -1;
        in[static_cast<size_t>(p)] = true;
    }
    if (k == n)
        return -1; // the whole outline is no run with two ends
    for (int s = 0; s < n; ++s) {
        if (!in[static_cast<size_t>(s)] || in[static_cast<size_t>((s + n - 1) % n)])
            continue;
        for (int i = 0; i < k; ++i)
            if (!in[static_cast<size_t>((s + i) % n)])
                return -1;
        return s;
    }
    return -1;
}

// The replacing lines joined from `from` on, each turned to run on from the one before: the
// order into order, whether each is reversed into reversed. False when a line never joins (within
// joinTol) or the chain does not start at `from` and end at `to` (each within the end tolerance).
bool JoinLines(const std::vector<CDrawObj*>& lines, Pt from, Pt to, float joinTol, std::vector<int>* order,
               std::vector<bool>* reversed)
{
    order->clear();
    reversed->clear();
    std::vector<bool> used(lines.size(), false);
    Pt s = from;
    for (size_t round = 0; round < lines.size(); ++round) {
        int found = -1;
        bool back = false;
        // The chain's first end is held to the run's end like its last one.
        const float tol = round == 0 ? kEndTolerance : joinTol;
        for (size_t i = 0; i < lines.size() && found < 0; ++i)
            if (!used[i] && Dist(FirstOf(lines[i]), s) <= tol)
                found = static_cast<int>(i);
        for (size_t i = 0; i < lines.size() && found < 0; ++i)
            if (!used[i] && Dist(LastOf(lines[i]), s) <= tol) {
                found = static_cast<int>(i);
                back = true;
            }
        if (found < 0)
            return false;
        used[static_cast<size_t>(found)] = true;
        order->push_back(found);
        reversed->push_back(back);
        s = back ? FirstOf(lines[static_cast<size_t>(found)]) : LastOf(lines[static_cast<size_t>(found)]);
    }
    return Dist(s, to) <= kEndTolerance;
}

// Whether e is a child (at any depth) of the composite c.
bool Holds(const CDrawObj* c, const CDrawObj* e)
{
    const auto* composite = c && (c->m_dwType & DOT_COMPOSITE) ? dynamic_cast<const CDrawComposite*>(c) : nullptr;
    if (!composite)
        return false;
    for (const CDrawObj* child : composite->GetChildren())
        if (child == e || Holds(child, e))
            return true;
    return false;
}

// The question for the first relation of the edge (rows of type -1 and mirror-twin rows are
// passed over); null when the edge has none to ask about.
const char* QuestionFor(const CDrawPiece& piece, const CDrawObj* edge)
{
    const CEntityRelationTable* table = piece.m_pRelations;
    if (!table)
        return nullptr;
    bool anySeam = false;
    for (int i = 0; i < table->GetCount(); ++i) {
        int type = 0;
        table->GetAt(i, nullptr, nullptr, &type, nullptr);
        anySeam = anySeam || type == PRT_SEAM_LINE;
    }
    for (int i = 0; i < table->GetCount(); ++i) {
        CDrawObj *a = nullptr, *b = nullptr;
        int type = 0;
        CRelationInfo* info = nullptr;
        table->GetAt(i, &a, &b, &type, &info);
        if (type < 0 || type == PRT_MIRROR_TWIN || (a != edge && b != edge))
            continue;
        if (type == PRT_SEAM_LINE)
            return info && (info->m_values[0] & SLK_STEP) ? kStepText : kSeamText;
        if (type == PRT_SEAM_CORNER)
            return kSeamText;
        if (type == PRT_DART_EDGE || type == PRT_PLEAT_SIDE1 || type == PRT_PLEAT_SIDE2 || type == PRT_PLEAT_ONE_EDGE)
            return anySeam ? kDartSeamText : kDartText;
        return anySeam ? kMarkSeamText : kMarkText;
    }
    return nullptr;
}

// Takes off the copy what hangs on the replaced edges, asking once per edge that carries
// something; false when a question was declined. Handling a relation takes every seam line and
// seam corner of the piece with it at once, so a later edge that had only seam allowance is not
// asked about again. A mirror-twin row only goes: the twin stays.
bool ClearReplacedEdges(CDrawPiece& copy, const std::vector<CDrawObj*>& edges)
{
    // An edge, or a part of one (a dart's legs in an outline chain): it goes with the edge.
    const auto isEdge = [&](const CDrawObj* e) {
        for (const CDrawObj* edge : edges)
            if (edge == e || Holds(edge, e))
                return true;
        return false;
    };
    std::vector<CDrawObj*> doomed;
    const auto doom = [&](CDrawObj* e) {
        if (e && !isEdge(e) && !copy.IsOutlineElement(e) && std::find(doomed.begin(), doomed.end(), e) == doomed.end())
            doomed.push_back(e);
    };
    // All seam allowance goes: the seam lines and the corner rows.
    const auto dropSeams = [&] {
        CEntityRelationTable* table = copy.m_pRelations;
        if (!table)
            return;
        for (int i = table->GetCount() - 1; i >= 0; --i) {
            CDrawObj *a = nullptr, *b = nullptr;
            int type = 0;
            table->GetAt(i, &a, &b, &type, nullptr);
            if (type != PRT_SEAM_LINE && type != PRT_SEAM_CORNER)
                continue;
            table->RemoveAt(i);
            if (type == PRT_SEAM_LINE)
                doom(copy.IsOutlineElement(a) ? b : a);
        }
    };
    for (CDrawObj* edge : edges) {
        bool asked = false;
        CEntityRelationTable* table = copy.m_pRelations;
        if (!table)
            break;
        for (;;) {
            int row = -1;
            for (int i = 0; i < table->GetCount() && row < 0; ++i) {
                CDrawObj *a = nullptr, *b = nullptr;
                int type = 0;
                table->GetAt(i, &a, &b, &type, nullptr);
                if (type >= 0 && (a == edge || b == edge))
                    row = i;
            }
            if (row < 0)
                break;
            CDrawObj *a = nullptr, *b = nullptr;
            int type = 0;
            table->GetAt(row, &a, &b, &type, nullptr);
            if (type == PRT_MIRROR_TWIN) {
                table->RemoveAt(row);
                continue;
            }
            if (!asked) {
                if (const char* question = QuestionFor(copy, edge))
                    if (ShowMessageBox(question, MB_OKCANCEL) != IDOK)
                        return false;
                asked = true;
            }
            CDrawObj* partner = a == edge ? b : a;
            table->RemoveAt(row);
            dropSeams();
            if (!partner)
                continue;
            // Every row of the partner goes; what it ties to the partner goes too, unless it is
            // an outline element or a chain of a pleat's opening.
            for (int i = 0; i < table->GetCount();) {
                CDrawObj *p = nullptr, *q = nullptr;
                int t = 0;
                table->GetAt(i, &p, &q, &t, nullptr);
                if (p != partner && q != partner) {
                    ++i;
                    continue;
                }
                CDrawObj* other = p == partner ? q : p;
                table->RemoveAt(i);
                const bool pleatChain = t == PRT_PLEAT_SIDE1 || t == PRT_PLEAT_SIDE2 || t == PRT_PLEAT_ONE_EDGE ||
                                        t == PRT_PLEAT_SEGMENT1 || t == PRT_PLEAT_SEGMENT2;
                if (!pleatChain && t != PRT_MIRROR_TWIN)
                    doom(other);
            }
            doom(partner);
        }
    }
    // A row between two entities that go would let the first removal take the second with it:
    // those rows go first, then each entity once.
    if (CEntityRelationTable* table = copy.m_pRelations)
        for (int i = table->GetCount() - 1; i >= 0; --i) {
            CDrawObj *a = nullptr, *b = nullptr;
            table->GetAt(i, &a, &b, nullptr, nullptr);
            const auto goes = [&](const CDrawObj* x) {
                return x && std::find(doomed.begin(), doomed.end(), x) != doomed.end();
            };
            if (goes(a) && goes(b))
                table->RemoveAt(i);
        }
    for (CDrawObj* e : doomed)
        copy.RemoveEntity(e, true);
    return true;
}

} // namespace
} // namespace piecesplittools

using namespace piecesplittools;

// ---- 样片分割 (32868) ----

void CDesignView::ToolPieceSplit(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kSplit);
    const float tol = 5.0f / Scale;

    // The line under the point: a line-like entity, else a member of a piece; the piece itself
    // counts as none.
    auto lineAt = [&](CDrawPiece* piece) -> CDrawObj* {
        CDrawObj* hit = doc->HitTest(x, y, DOT_LINEBASE, 0, tol);
        if (!hit)
            hit = doc->HitTest(x, y, DOT_PIECE | DOT_LINEBASE, 0, tol);
        if (!hit || hit == piece || hit->m_dwType == DOT_PIECE || !(hit->m_dwType & DOT_LINEBASE))
            return nullptr;
        if (piece && piece->OutlineHolds(hit))
            return nullptr; // the outline itself cuts nothing

        return hit;
    };

    if (kind & TOOL_LCLICK) {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        if (step == 0) {
            CDrawPiece* piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol));
            if (!piece)
                return;
            CDrawObj* line = lineAt(piece);
            {
                CXorDrawing xorDrawing(*this);
                DrawVertexMarks(xorDrawing.DC(), piece, 0);
            }
            CDrawObj* chosen = piece;
            doc->AddToSelection(&chosen, 1, false, false);
            auto chain = std::make_unique<CDrawPoly>();
            chain->SetOwnsChildren(false);
            if (line) {
                MarkPickedEntity(line);
                chain->CDrawComposite::AddChild(line);
                chosen = line;
                doc->AddToSelection(&chosen, 1, true, false);
                line->Select(true);
            }
            doc->PushPicked(chain.release(), kSplit);
            SetToolStep(kSplit, 1);
            return;
        }
        if (step == 1) {
            auto* chain = dynamic_cast<CDrawPoly*>(doc->TopPicked(kSplit));
            CDrawPiece* piece = doc->GetSelectionCount() > 0 ? AsPiece(doc->GetSelectedAt(0)) : nullptr;
            CDrawObj* line = lineAt(piece);
            if (!chain || !line || chain->FindChild(line) >= 0)
                return;
            chain->CDrawComposite::AddChild(line);
            CDrawObj* chosen = line;
            doc->AddToSelection(&chosen, 1, true, false);
            MarkPickedEntity(line);
            line->Select(true);
            return;
        }
        return;
    }

    if ((kind & TOOL_RCLICK) && step == 1)
        ApplyPieceSplit();
    EndTool();
}

void CDesignView::ApplyPieceSplit()
{
    CDesignDoc* doc = GetDocument();
    std::unique_ptr<CDrawObj> top(doc->PopPicked(kSplit));
    auto* chain = dynamic_cast<CDrawPoly*>(top.get());
    CDrawPiece* piece = doc->GetSelectionCount() > 0 ? AsPiece(doc->GetSelectedAt(0)) : nullptr;
    if (!chain || chain->GetChildCount() == 0 || !piece || !InDocument(*doc, piece))
        return;

    // The cut is made on a copy: its own lines stand for the piece's lines picked.
    piece->NumberParts();
    std::unique_ptr<CDrawPiece> copy = CopyOf(piece);
    if (!copy)
        return;
    copy->Select(false);
    copy->NumberParts();
    std::vector<CDrawObj*> lines;
    std::vector<bool> ownLine;
    for (CDrawObj* line : chain->GetChildren()) {
        if (!line)
            continue;
        const bool member = piece->ContainsEntity(line);
        CDrawObj* own = member ? Counterpart(line, *copy) : line;
        if (own) {
            lines.push_back(own);
            ownLine.push_back(member);
        }
    }
    if (lines.empty())
        return;

    // The darts whose legs a line crosses are dissolved after their question (declined: the dart
    // stays). The records are found again by serial, as dissolving takes records away.
    for (size_t k = 0; k < lines.size(); ++k) {
        CDrawObj* line = lines[k];
        if (ownLine[k] && !copy->ContainsEntity(line))
            continue;
        std::vector<uint32_t> serials;
        for (int i = 0; i < copy->GetEntityCount(CDrawPiece::PART_FEATURES); ++i)
            if (const CDrawObj* r = copy->GetFeatureRecord(i); r && (r->m_dwType & DOT_DART))
                serials.push_back(r->m_nSerial);
        for (uint32_t serial : serials) {
            CDrawDart* dart = nullptr;
            for (int i = 0; i < copy->GetEntityCount(CDrawPiece::PART_FEATURES) && !dart; ++i)
                if (CDrawObj* r = copy->GetFeatureRecord(i); r && r->m_nSerial == serial)
                    dart = dynamic_cast<CDrawDart*>(r);
            if (!dart || (ownLine[k] && !copy->ContainsEntity(line)))
                continue;
            const auto* legs = AsLine(copy->GetDartSidePartner(dart));
            if (!legs)
                continue;
            CPointList crossings;
            legs->GetIntersections(line, &crossings, 0);
            if (crossings.GetSize() > 0)
                copy->DissolveDart(dart);
        }
    }
    // A line of the piece that a dissolution took away no longer cuts.
    CDrawPoly cutter;
    cutter.SetOwnsChildren(false);
    for (size_t k = 0; k < lines.size(); ++k)
        if (!ownLine[k] || copy->ContainsEntity(lines[k]))
            cutter.CDrawComposite::AddChild(lines[k]);

    CDrawBlock pieces;
    pieces.m_bOwnsChildren = 0;
    if (cutter.GetChildCount() == 0 || !copy->SplitPiece(&cutter, &pieces) || pieces.GetChildCount() == 0) {
        for (int i = 0; i < pieces.GetChildCount(); ++i)
            delete pieces.GetChild(i);
        return; // nothing divided: nothing changes
    }
    std::vector<CDrawObj*> news;
    for (int i = 0; i < pieces.GetChildCount(); ++i)
        if (CDrawObj* p = pieces.GetChild(i))
            news.push_back(p);
    CDrawObj* old = piece;
    const bool done = CopyMode ? doc->AddObjects(news.data(), static_cast<int>(news.size()))
                               : doc->ReplaceObjects(&old, 1, news.data(), static_cast<int>(news.size()));
    if (!done) {
        for (CDrawObj* p : news)
            delete p;
        return;
    }
    CXorDrawing xorDrawing(*this);
    for (CDrawObj* p : news)
        xorDrawing.Draw(p);
}

// ---- 样片换净边 (32872) ----

void CDesignView::ToolReplaceNetEdge(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kReplace);
    const float tol = 5.0f / Scale;

    if (kind & TOOL_LCLICK) {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        if (step == 0 || step == 1) {
            CDrawPiece* piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol));
            if (!piece || (step == 1 && piece != NetEdgePiece))
                return;
            // The outline element under the point (asked one by one: the piece's own hit test
            // answers the piece where its reference point lies).
            CDrawObj* hit = nullptr;
            int position = -1;
            for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_OUTLINE) && position < 0; ++i) {
                CDrawObj* e = piece->GetOutlineElement(i);
                float hx = x, hy = y;
                if (e && (e->m_dwType & DOT_LINEBASE) && e->HitTest(&hx, &hy, tol, 0xFFFFFFFFu)) {
                    hit = e;
                    position = i;
                }
            }
            if (position < 0)
                return;
            if (step == 1 &&
                std::find(NetEdgePositions.begin(), NetEdgePositions.end(), position) != NetEdgePositions.end())
                return; // an edge is replaced once
            if (step == 0) {
                NetEdgePiece = piece;
                NetEdgePositions.clear();
            }
            NetEdgePositions.push_back(position);
            MarkPickedEntity(hit);
            SetToolStep(kReplace, 1);
            return;
        }
        if (step == 2) {
            CDrawObj* line = doc->HitTest(x, y, DOT_LINEBASE, DOT_PIECE, tol);
            if (!line || !(line->m_dwType & DOT_LINEBASE))
                return; // members of pieces do not replace net edges
            MarkPickedEntity(line);
            CDrawObj* chosen = line;
            doc->AddToSelection(&chosen, 1, true, false);
            return;
        }
        return;
    }

    if ((kind & TOOL_RCLICK) && step == 1) {
        SetToolStep(kReplace, 2);
        return;
    }
    if ((kind & TOOL_RCLICK) && step == 2) {
        if (!ApplyNetEdgeReplace())
            return;
    }
    NetEdgePiece = nullptr;
    NetEdgePositions.clear();
    EndTool();
}

bool CDesignView::ApplyNetEdgeReplace()
{
    CDesignDoc* doc = GetDocument();
    CDrawPiece* piece = NetEdgePiece;
    std::vector<CDrawObj*> lines;
    for (int i = 0; i < doc->GetSelectionCount(); ++i)
        if (CDrawObj* e = doc->GetSelectedAt(i); e && AsLine(e) && !(e->m_dwType & DOT_PIECE) && InDocument(*doc, e))
            lines.push_back(e);
    if (!piece || !InDocument(*doc, piece) || lines.empty())
        return true;
    piece->NumberParts();
    std::unique_ptr<CDrawPiece> copy = CopyOf(piece);
    if (!copy)
        return true;
    copy->Select(false);
    copy->NumberParts();
    const int n = copy->GetEntityCount(CDrawPiece::PART_OUTLINE);

    // The replaced edges, in pick order, and the run they make along the outline: the new lines
    // go in from the run's first point (in the outline's direction) to its last.
    std::vector<CDrawObj*> edges, originals;
    for (int p : NetEdgePositions) {
        edges.push_back(copy->GetOutlineElement(p));
        originals.push_back(piece->GetOutlineElement(p));
    }
    const int start = RunStart(NetEdgePositions, n);
    std::vector<int> order;
    std::vector<bool> reversed;
    bool fits = start >= 0 && std::all_of(edges.begin(), edges.end(), [](const CDrawObj* e) {
        return e && e->GetPointCount() > 0;
    });
    CDrawObj* anchor = nullptr;
    if (fits) {
        anchor = copy->GetOutlineElement(start);
        const CDrawObj* last = copy->GetOutlineElement((start + static_cast<int>(edges.size()) - 1) % n);
        fits = JoinLines(lines, FirstOf(anchor), LastOf(last), 5.0f / Scale, &order, &reversed);
        if (!fits) {
            // Lines picked from the run's end: joined from there, then the chain turned round.
            fits = JoinLines(lines, LastOf(last), FirstOf(anchor), 5.0f / Scale, &order, &reversed);
            if (fits) {
                std::reverse(order.begin(), order.end());
                std::reverse(reversed.begin(), reversed.end());
                reversed.flip();
            }
        }
    }
    if (!fits) {
        ShowMessageBox(kEndsText, MB_OK);
        doc->EmptySelection();
        Invalidate(true);
        return false;
    }

    // What hangs on the replaced edges goes, after the questions.
    if (!ClearReplacedEdges(*copy, edges))
        return true;

    // The replacing lines' copies, as members, in the outline's direction.
    CDrawComposite chain;
    chain.SetOwnsChildren(false);
    std::vector<std::unique_ptr<CDrawObj>> made;
    for (size_t i = 0; i < order.size(); ++i) {
        std::unique_ptr<CDrawObj> c(CloneObject(lines[static_cast<size_t>(order[i])]));
        if (!c)
            return true;
        c->Select(false);
        c->m_dwState &= ~static_cast<uint32_t>(DOS_PICKED);
        c->m_dwType |= DOT_PIECE;
        // The member follows no mark region: the regions lose the line as it leaves.
        if (auto* line = dynamic_cast<CDrawLineBase*>(c.get())) {
            line->m_bLinked = 0;
            line->m_linkIds.clear();
        }
        if (reversed[i])
            c->ReversePoints();
        chain.CDrawComposite::AddChild(c.get());
        made.push_back(std::move(c));
    }
    // The ends of the chain sit exactly on the run's ends, so that the outline stays closed.
    {
        const CDrawObj* last = copy->GetOutlineElement((start + static_cast<int>(edges.size()) - 1) % n);
        const Pt a = FirstOf(anchor), b = LastOf(last);
        CDrawObj* head = chain.GetChild(0);
        CDrawObj* tail = chain.GetChild(chain.GetChildCount() - 1);
        const Pt h = FirstOf(head), t = LastOf(tail);
        head->MovePoint(0, a.x - h.x, a.y - h.y);
        tail->MovePoint(tail->GetPointCount() - 1, b.x - t.x, b.y - t.y);
    }
    // The other edges of the run leave; the anchor's slot takes the chain.
    for (CDrawObj* e : edges)
        if (e != anchor)
            copy->RemoveEntity(e, true);
    const int slot = copy->m_pOutline ? copy->m_pOutline->FindChild(anchor) : -1;
    CDrawComposite forBar;
    forBar.SetOwnsChildren(false);
    for (CDrawObj* e : chain.GetChildren())
        forBar.CDrawComposite::AddChild(e);
    if (slot < 0 || copy->m_pOutline->ReplaceChildByChildren(slot, &chain, true) < 0)
        return true;
    for (auto& c : made)
        (void)c.release(); // the outline owns them now
    copy->RemoveEntity(anchor, false);
    if (copy->m_pRelations)
        copy->m_pRelations->RemoveEntity(anchor);
    delete anchor;
    copy->MarkMembers();
    copy->NumberParts();
    toolhelpers::RunPostEditPasses(*copy);

    // The piece and the lines give way to the copy: one undo step, which also keeps the mark
    // regions that stop following the lines.
    std::vector<CDrawObj*> olds{piece};
    olds.insert(olds.end(), lines.begin(), lines.end());
    doc->EmptySelection();
    CDrawPiece* edited = copy.get();
    CDrawObj* news[] = {edited};
    if (!doc->ReplaceObjects(olds.data(), static_cast<int>(olds.size()), news, 1, true))
        return true;
    (void)copy.release();
    // The other sizes of a graded set take the same edge (the piece that left the document still
    // holds the replaced edges).
    if (CPieceBar* bar = PieceBar())
        bar->SyncNetEdgeReplace(&forBar, originals.data(), static_cast<int>(originals.size()), edited);
    return true;
}
