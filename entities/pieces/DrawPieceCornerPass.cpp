// The seam-corner pass of a pattern piece: after an edit every stored seam corner is shaped again
// between the fresh seam lines (the corners at the symmetry axis always extended), and when every
// corner has one, the corners are put in outline order, a seam line that runs past its neighbour
// is cut back to the crossing, a chain seam line that loops at its corner is rebuilt without the
// loop, and after such a rebuild the corners are shaped once more.
#include "pieces/DrawPiece.h"

#include "Deliverable.h"
#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "pieces/SeamTools.h"

#include <algorithm>
#include <vector>

using namespace seam_tools;

namespace {

// The most members of a chain seam line whose loops are looked for: every pair of members may be
// asked whether they cross, so a damaged piece with a huge chain is left as it is.
constexpr int kMaxLoopMembers = 500;

// Within the 1.0 of two points that count as one.
bool CloserThanUnit(FloatPoint a, FloatPoint b)
{
    return Distance(a, b) < 1.0f;
}

bool Crosses(const CDrawObj* a, const CDrawObj* b)
{
    return a && b && !Crossings(a, b).IsEmpty();
}

// What became of a chain seam line looked at for loops.
enum class LoopRepair {
    Clean,   // it runs from the previous seam line to the next one without a gap: left alone
    Rebuilt, // *out holds the loop-free chain that takes its place
    Failed,  // it is not clean, but no loop-free path through its members was found
};

// The chain seam line sE of a corner, between the previous seam line sP and the next one sN,
// which sN crosses first at firstCrossing. When its members do not run on from sP to sN, a path of
// members is found from sN back to sP that goes round the loops (a member that crosses a later one
// leads straight to it) and each member of the path is trimmed to the stretch between its
// neighbours on the path.
// The library's build lets a member that crosses the path's last one in two points join the path
// whatever else it crosses (countPoints): it counts the crossing points, where the other builds
// count that crossing once. The grading program turns each trimmed member unless it already ends
// within 1.0 of the point it is to meet (endTest); the others turn it when it starts nearer to
// that point than it ends.
LoopRepair RebuildLoopingChain(const CDrawComposite& sE, const CDrawObj* sP, const CDrawObj* sN,
                               FloatPoint firstCrossing, bool countPoints, bool endTest,
                               std::unique_ptr<CDrawPoly>* out)
{
    std::vector<std::unique_ptr<CDrawObj>> members;
    for (const CDrawObj* child : sE.GetChildren())
        if (child && AsLine(child))
            members.push_back(Clone(child));
    const int m = static_cast<int>(members.size());
    if (m == 0)
        return LoopRepair::Clean;

    bool clean = CloserThanUnit(LastPoint(sP), FirstPoint(members.front().get())) &&
                 CloserThanUnit(LastPoint(members.back().get()), FirstPoint(sN));
    for (int i = 0; clean && i + 1 < m; ++i)
        clean = CloserThanUnit(LastPoint(members[i].get()), FirstPoint(members[i + 1].get()));
    if (clean)
        return LoopRepair::Clean;
    if (m > kMaxLoopMembers)
        return LoopRepair::Failed;

    // Whether two members cross, each pair asked once (a reversal does not change it).
    std::vector<signed char> known(static_cast<size_t>(m * m), -1);
    auto cross = [&](int i, int k) {
        signed char& c = known[static_cast<size_t>(i * m + k)];
        if (c < 0) {
            c = Crosses(members[i].get(), members[k].get()) ? 1 : 0;
            known[static_cast<size_t>(k * m + i)] = c;
        }
        return c == 1;
    };

    // 1. The path starts at the first member that crosses sN, turned to end there.
    std::vector<int> path;
    std::vector<bool> inPath(static_cast<size_t>(m), false);
    for (int i = 0; i < m && path.empty(); ++i)
        if (Crosses(members[i].get(), sN)) {
            if (!CloserThanUnit(LastPoint(members[i].get()), firstCrossing))
                members[i]->ReversePoints();
            path.push_back(i);
            inPath[static_cast<size_t>(i)] = true;
        }
    if (path.empty())
        return LoopRepair::Failed;

    // 2. It grows by the first member that crosses its last one and crosses some member off the
    // path besides (or, in the library, crosses the last one twice), until a member reaches sP.
    bool complete = false;
    while (!complete) {
        int next = -1;
        for (int M = 0; M < m && next < 0; ++M) {
            if (inPath[static_cast<size_t>(M)] || !cross(M, path.back()))
                continue;
            if (countPoints && Crossings(members[M].get(), members[path.back()].get()).GetSize() >= 2) {
                next = M;
                break;
            }
            for (int j = 0; j < m; ++j)
                if (j != M && !inPath[static_cast<size_t>(j)] && cross(M, j)) {
                    next = M;
                    break;
                }
        }
        if (next < 0)
            break;
        path.push_back(next);
        inPath[static_cast<size_t>(next)] = true;
        complete = Crosses(members[next].get(), sP);
    }
    // 3. Short of sP: the first member off the path that crosses its last one ends it.
    if (!complete)
        for (int M = 0; M < m; ++M)
            if (!inPath[static_cast<size_t>(M)] && cross(M, path.back())) {
                path.push_back(M);
                inPath[static_cast<size_t>(M)] = true;
                break;
            }

    // 4. Each member trimmed to the stretch between its neighbours on the path (the first one
    // between sN and the second, the last one between the one before it and sP) and turned to run
    // towards the member before it; the chain joins the pieces where they meet.
    auto chain = std::make_unique<CDrawPoly>();
    const size_t n = path.size();
    std::vector<std::unique_ptr<CDrawObj>> taken(n);
    auto current = [&](size_t k) -> const CDrawObj* {
        return taken[k] ? taken[k].get() : members[static_cast<size_t>(path[k])].get();
    };
    for (size_t k = 0; k < n; ++k) {
        const CDrawObj* member = members[static_cast<size_t>(path[k])].get();
        std::unique_ptr<CDrawObj> piece;
        if (n == 1) {
            piece = Clone(member);
        } else {
            const CDrawObj* before = k > 0 ? current(k - 1) : sN;
            const CDrawObj* after = k + 1 < n ? current(k + 1) : sP;
            CPointList cuts;
            auto addCuts = [&cuts](const CPointList& points) {
                for (int i = 0; i < points.GetSize(); ++i)
                    cuts.Add(points[i]);
            };
            if (k > 0)
                addCuts(Crossings(member, before));
            if (k + 1 < n)
                addCuts(Crossings(member, after));
            auto pieces = SplitInto(member, cuts);
            if (pieces.empty())
                pieces.push_back(Clone(member));
            for (auto& candidate : pieces)
                if (candidate && Crosses(candidate.get(), before) && Crosses(candidate.get(), after)) {
                    piece = std::move(candidate);
                    break;
                }
            if (!piece)
                return LoopRepair::Failed;
        }
        const FloatPoint towards = k > 0 ? FirstPoint(current(k - 1)) : FirstPoint(sN);
        const bool turn = endTest ? !CloserThanUnit(LastPoint(piece.get()), towards)
                                  : Distance(FirstPoint(piece.get()), towards) < Distance(LastPoint(piece.get()), towards);
        if (turn)
            piece->ReversePoints();
        auto copy = Clone(piece.get());
        if (!copy || chain->AddChild(copy.get()) < 0)
            return LoopRepair::Failed;
        copy.release();
        taken[k] = std::move(piece);
    }
    // 5. Running from sP to sN.
    if (chain->GetChildCount() < 1)
        return LoopRepair::Failed;
    if (!Crosses(chain->GetChild(chain->GetChildCount() - 1), sN))
        chain->ReversePoints();
    *out = std::move(chain);
    return LoopRepair::Rebuilt;
}

} // namespace

std::unique_ptr<CRelationInfo> CDrawPiece::NewSeamCornerRecord(int kind, int side, float valueA, float valueB)
{
    auto info = std::make_unique<CRelationInfo>();
    info->m_nTag = PRT_SEAM_CORNER;
    info->m_values[0] = kind;
    info->m_values[1] = side;
    info->SetFloat(2, valueA);
    info->SetFloat(3, valueB);
    return info;
}

void CDrawPiece::RemoveSeamCorner(const CDrawObj* e)
{
    const ShapeEditScope edited{*this};
    if (!m_pRelations)
        return;
    for (int row = m_pRelations->GetCount() - 1; row >= 0; --row) {
        CDrawObj *a = nullptr, *b = nullptr;
        int type = 0;
        m_pRelations->GetAt(row, &a, &b, &type, nullptr);
        if (type == PRT_SEAM_CORNER && (a == e || b == e))
            m_pRelations->RemoveAt(row);
    }
}

void CDrawPiece::ShapeStoredCorners(bool noTicks, int* corners)
{
    // The marks of the last shaping go first.
    if (m_pMarks)
        for (int i = static_cast<int>(m_pMarks->m_children.size()) - 1; i >= 0; --i) {
            if (i >= static_cast<int>(m_pMarks->m_children.size()))
                continue;
            CDrawObj* mark = m_pMarks->m_children[static_cast<size_t>(i)];
            if (mark && (mark->m_nRole == PER_CORNER_PIECE || mark->m_nRole == PER_ROUND_CORNER ||
                         mark->m_nRole == PER_BEVEL_CORNER))
                RemoveEntity(mark, true);
        }
    NumberParts();
    const int count = GetEntityCount(PART_OUTLINE);
    *corners = 0;
    for (int row = 0; row < m_pRelations->GetCount(); ++row) {
        CDrawObj *a = nullptr, *b = nullptr;
        int type = 0;
        CRelationInfo* info = nullptr;
        m_pRelations->GetAt(row, &a, &b, &type, &info);
        if (type != PRT_SEAM_CORNER)
            continue;
        ++*corners;
        CDrawObj* e = a ? a : b;
        const int index = e && m_pOutline ? m_pOutline->FindChild(e) : -1;
        if (!info || index < 0 || count < 1)
            continue;
        CDrawObj* n = GetOutlineElement((index + 1) % count);
        // A copy of the record: a shape may change the table.
        const CRelationInfo corner = *info;
        const int side = corner.m_values[1];
        switch (corner.m_values[0]) {
        case SCK_EXTENDED:
            MakeExtendedCorner(e, n, noTicks);
            break;
        case SCK_REVERSED:
            MakeReversedCorner(e, n, side, noTicks);
            break;
        case SCK_RIGHT_ANGLE:
            MakeAngleCorner(e, n, side, 3.1415927f * 0.5f, noTicks);
            break;
        case SCK_ANGLE:
            MakeAngleCorner(e, n, side, corner.GetFloat(3), noTicks);
            break;
        case SCK_ROUND:
            MakeRoundCorner(e, n, corner.GetFloat(2), noTicks);
            break;
        case SCK_BEVEL:
            MakeBevelCorner(e, n, corner.GetFloat(2), corner.GetFloat(3), noTicks);
            break;
        default: // the parallel-line kind and unknown kinds keep the seam lines as they are
            break;
        }
    }
}

void CDrawPiece::RebuildSeamCorners(bool noTicks)
{
    const ShapeEditScope edited{*this};
    if (!m_pRelations)
        return;
    const int count = GetEntityCount(PART_OUTLINE);

    // The corners at the symmetry axis: always extended, without ticks, and never stored.
    if (CDrawObj* axis = GetSymmetryAxis(); axis && count > 0) {
        if (!(m_dwFlags & 0x1)) {
            int i = m_pOutline ? m_pOutline->FindChild(axis) : -1;
            if (i < 0)
                i = count;
            CDrawObj* before = GetOutlineElement(i - 1 < 0 ? count - 1 : i - 1);
            RemoveSeamCorner(before);
            MakeExtendedCorner(before, axis, true);
            CDrawObj* after = GetOutlineElement(i + 1 >= count ? i + 1 - count : i + 1);
            RemoveSeamCorner(axis);
            MakeExtendedCorner(axis, after, true);
        } else {
            RemoveSeamCorner(axis);
            for (int i = 0; i < count; ++i) {
                CDrawObj* e = GetOutlineElement(i);
                CDrawObj* n = GetOutlineElement((i + 1) % count);
                if (e && n && ((e->m_dwType ^ n->m_dwType) & DOT_MIRRORED)) {
                    RemoveSeamCorner(e);
                    MakeExtendedCorner(e, n, true);
                }
            }
        }
    }

    int corners = 0;
    ShapeStoredCorners(noTicks, &corners);
    NumberParts();
    // The marker program and the library order and repair whatever corners there are.
    if (count < 1 || (corners < count && CurrentDeliverable() != Deliverable::Layora &&
                      CurrentDeliverable() != Deliverable::Gradlib))
        return;

    // Every corner has one: the corner rows in outline order, in the slots they held.
    struct Row {
        int slot, element;
        CDrawObj *a, *b;
        int type;
        CRelationInfo record;
    };
    std::vector<Row> rows;
    for (int row = 0; row < m_pRelations->GetCount(); ++row) {
        Row r{row, 0, nullptr, nullptr, 0, {}};
        CRelationInfo* info = nullptr;
        m_pRelations->GetAt(row, &r.a, &r.b, &r.type, &info);
        if (r.type != PRT_SEAM_CORNER)
            continue;
        CDrawObj* e = r.a ? r.a : r.b;
        r.element = e && m_pOutline ? m_pOutline->FindChild(e) : -1;
        if (r.element < 0)
            r.element = count;
        if (info)
            r.record = *info;
        rows.push_back(r);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        size_t smallest = i;
        for (size_t j = i + 1; j < rows.size(); ++j)
            if (rows[j].element < rows[smallest].element)
                smallest = j;
        if (smallest != i)
            std::swap(rows[i], rows[smallest]);
    }
    std::vector<int> slots;
    for (const Row& r : rows)
        slots.push_back(r.slot);
    std::sort(slots.begin(), slots.end());
    for (size_t j = 0; j < rows.size(); ++j)
        m_pRelations->SetAt(slots[j], rows[j].a, rows[j].b, rows[j].type,
                            std::make_unique<CRelationInfo>(rows[j].record));

    // A seam line that runs past its neighbour is cut back at the crossing; a chain seam line that
    // loops on its way from the previous seam line to the next is rebuilt without the loop.
    bool reshape = false;
    for (int row = 0; row < m_pRelations->GetCount(); ++row) {
        CDrawObj *a = nullptr, *b = nullptr;
        int type = 0;
        m_pRelations->GetAt(row, &a, &b, &type, nullptr);
        if (type != PRT_SEAM_CORNER)
            continue;
        CDrawObj* e = a ? a : b;
        const int index = e && m_pOutline ? m_pOutline->FindChild(e) : -1;
        if (index < 0)
            continue;
        CDrawObj* n = GetOutlineElement((index + 1) % count);
        CDrawObj* p = GetOutlineElement((count + index - 1) % count);
        CDrawObj* sE = GetSeamLine(e);
        CDrawObj* sN = GetSeamLine(n);
        CDrawObj* sP = GetSeamLine(p);
        if (!sE || !sN || !sP)
            continue;
        const CPointList crossings = Crossings(sN, sE);
        if (crossings.IsEmpty())
            continue;
        auto pieces = SplitInto(sE, crossings);
        if (!pieces.empty()) {
            CDrawObj* first = pieces.front().release();
            PlaceSeamLine(sE, first, true);
            sE = first;
        }
        const auto* chain = dynamic_cast<const CDrawPoly*>(sE);
        if (!chain || !Crosses(sE, sP))
            continue;
        std::unique_ptr<CDrawPoly> rebuilt;
        const LoopRepair repair =
            RebuildLoopingChain(*chain, sP, sN, crossings[0], CurrentDeliverable() == Deliverable::Gradlib,
                                CurrentDeliverable() == Deliverable::Gradora, &rebuilt);
        if (repair == LoopRepair::Clean)
            continue;
        reshape = true;
        if (repair == LoopRepair::Rebuilt)
            PlaceSeamLine(sE, rebuilt.release(), true);
    }

    // After a rebuild every corner is shaped once more on the repaired seam lines.
    if (reshape) {
        ShapeStoredCorners(noTicks, &corners);
        NumberParts();
    }
}
