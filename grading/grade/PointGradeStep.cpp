#include "grade/PointGradeStep.h"

#include "grade/OutlineKeeper.h"

#include "MessageBox.h"
#include "Spreading.h"
#include "TextCodec.h"
#include "marks/DrawNotches.h"
#include "arcs/DrawArc.h"
#include "fills/DrawFill.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The group run: the list index of the group's first base-size piece, -1 when none.
int BasePieceSlot(const GradePointRecord& record, GradingSpace* space)
{
    const auto [name, material] = CGradePointList::RecordKey(record);
    for (size_t i = 0; i < space->pieces.size(); ++i) {
        const CDrawCutPiece* p = space->pieces[i].get();
        if (p && PieceName(p) == name && PieceMaterial(p) == material && IsBaseSizePiece(p, space))
            return static_cast<int>(i);
    }
    return -1;
}

CDrawCutPiece* PieceAt(int slot, GradingSpace* space)
{
    if (slot < 0 || static_cast<size_t>(slot) >= space->pieces.size())
        return nullptr;
    return space->pieces[static_cast<size_t>(slot)].get();
}

// The point of a link in a piece. The library's lookup answers no point of a notch group (the
// group is neither point- nor line-like), so a notch point is read from the group itself.
FloatPoint LinkPoint(const GradePointRecord& record, int link, const CDrawCutPiece* piece, GradingSpace* space)
{
    const int part = record.partIndex[link], point = record.pointIndex[link];
    const CDrawObj* e = piece && part >= 0 ? GetPiecePart(piece, part, space) : nullptr;
    if (e && (e->m_dwType & DOT_NOTCHES))
        return point >= 0 && point < e->GetPointCount() ? FloatPoint{e->GetPointX(point), e->GetPointY(point)}
                                                        : FloatPoint{0.0f, 0.0f};
    return GetPartPoint(piece, part, point, space);
}

// The notch groups along the piece's outline built again on their elements and seam lines.
void RefitNotches(CDrawCutPiece* piece)
{
    const int count = piece->GetEntityCount(CDrawPiece::PART_OUTLINE);
    for (int i = 0; i < count; ++i) {
        CDrawObj* e = piece->GetOutlineElement(i);
        if (!e)
            continue;
        if (auto* notches = dynamic_cast<CDrawNotches*>(piece->GetRelationPartner(e, PRT_NOTCH)))
            notches->BuildMarks(e, piece->GetSeamLine(e), true);
    }
}

CDrawNotches* AsNotches(CDrawObj* e) { return e && (e->m_dwType & DOT_NOTCHES) ? dynamic_cast<CDrawNotches*>(e) : nullptr; }

const CDrawArc* AsArc(const CDrawObj* e) { return e && (e->m_dwType & DOT_ARC) ? dynamic_cast<const CDrawArc*>(e) : nullptr; }

float RadiusOf(const CDrawCutPiece* piece, int part, GradingSpace* space)
{
    const CDrawArc* arc = AsArc(GetPiecePart(piece, part, space));
    return arc ? arc->GetRadius() : 0.0f;
}

// Whether no step can open an outline joint of the group: a joint's ends move only with the
// records that link them, so each joint is held when some record of the group links both its ends
// (the element ending there at its last point, the next at its first) and no record links one end
// without the other. Any other group may open: a record that leaves a part unlinked, a record on
// a part between its points (its link is resolved to a point when graded), a record that holds all
// its links (the parts beyond them move only where it is the first record at their place), or a
// size whose outline holds other counts of parts or points than the base's (its parts are not
// spread).
// The point count of each element of the piece's outline, in order (-1 for an element missing).
std::vector<int> OutlinePointCounts(const CDrawCutPiece* piece)
{
    std::vector<int> out;
    if (piece && piece->m_pOutline)
        for (const CDrawObj* e : piece->m_pOutline->GetChildren())
            out.push_back(e ? e->GetPointCount() : -1);
    return out;
}

bool JointsHeldTogether(int first, int n, const CDrawCutPiece* base, GradingSpace* space)
{
    const std::vector<int> counts = OutlinePointCounts(base);
    const int parts = static_cast<int>(counts.size());
    if (parts < 1 || parts != base->GetEntityCount(CDrawPiece::PART_OUTLINE) ||
        std::any_of(counts.begin(), counts.end(), [](int c) { return c < 1; }))
        return false;
    std::vector<int> last(counts);
    for (int& l : last)
        --l;
    for (int r = 0; r < n; ++r)
        if (OutlinePointCounts(PieceAt(first + r, space)) != counts)
            return false;
    // Per joint a (the end of part a, the start of the next): records linking both ends.
    std::vector<char> held(static_cast<size_t>(parts), 0);
    auto pos = space->points.FindPieceRecord(base);
    while (const GradePointRecord* r = space->points.GetNextOfPiece(base, pos, false)) {
        const int links = std::min(r->linkCount, GradePointRecord::kMaxLinks);
        const auto linked = [&](int part, int point) {
            for (int k = 0; k < links; ++k)
                if (r->partIndex[k] == part && r->pointIndex[k] == point)
                    return true;
            return false;
        };
        for (int k = 0; k < links; ++k) {
            const int part = r->partIndex[k], point = r->pointIndex[k];
            if (part < 0 || part >= parts)
                continue;
            if (point < 0 || links >= GradePointRecord::kMaxLinks)
                return false;
            const int a = point == last[static_cast<size_t>(part)] ? part : -1;
            const int before = point == 0 ? (part + parts - 1) % parts : -1;
            if (a >= 0 && !linked((a + 1) % parts, 0))
                return false;
            if (before >= 0 && !linked(before, last[static_cast<size_t>(before)]))
                return false;
            if (a >= 0)
                held[static_cast<size_t>(a)] = 1;
        }
    }
    return std::all_of(held.begin(), held.end(), [](char h) { return h != 0; });
}

// Before a step moves the pieces of a group (its base-size piece base): each of its n pieces from
// slot first kept, copied only where the step could open a joint (JointsHeldTogether), else with
// its joints only checked.
void KeepGroup(OutlineKeeper& keeper, const CDrawCutPiece* base, int first, int n, GradingSpace* space)
{
    if (keeper.Holds(base))
        return;
    const bool copy = !base || !JointsHeldTogether(first, n, base, space);
    for (int r = 0; r < n; ++r)
        keeper.Keep(PieceAt(first + r, space), copy);
}

} // namespace

float NotchDistance(const CDrawNotches* notches, int point)
{
    if (!notches || point < 0 || point >= CDrawNotches::kMaxNotches)
        return 0.0f;
    const bool ratio = notches->IsRatioMode() && notches->m_afSpacing[0] < 1.0f;
    const float scale = ratio ? notches->GetMeasuredLength() : 1.0f;
    float sum = 0.0f;
    for (int k = 0; k <= point; ++k)
        sum += notches->m_afSpacing[static_cast<size_t>(k)] * scale;
    return sum;
}

FloatPoint GradeLinkPoint(const GradePointRecord& record, int link, const CDrawCutPiece* piece, GradingSpace* space)
{
    return LinkPoint(record, link, piece, ResolveSpace(space));
}

int GradeBasePieceSlot(const GradePointRecord& record, GradingSpace* space)
{
    return BasePieceSlot(record, ResolveSpace(space));
}

void EnterMultiPoint(PointGradeState* state, PointGradeAmounts* amounts)
{
    state->multi = true;
    state->circle = false;
    state->notch = false;
    state->current = -1;
    amounts->SetColumns(2);
    amounts->ClearXY();
}

int NotchLinkOf(const GradePointRecord& record, const CDrawCutPiece* base, GradingSpace* space)
{
    const int links = std::min(record.linkCount, GradePointRecord::kMaxLinks);
    for (int i = 0; i < links && base; ++i) {
        if (dynamic_cast<const CDrawNotches*>(GetPiecePart(base, record.partIndex[i], space)))
            return i;
    }
    return 0;
}

bool BuildGradeAmounts(int record, PointGradeState* state, PointGradeAmounts* amounts, GradingSpace* space)
{
    space = ResolveSpace(space);
    const GradePointRecord* d = space->points.GetAt(record);
    const int n = space->SizeCount();
    const int i0 = d && record >= 0 && n > 0 ? BasePieceSlot(*d, space) : -1;
    if (i0 < 0)
        return false;
    const CDrawCutPiece* base = PieceAt(i0, space);
    const int link = NotchLinkOf(*d, base, space);
    CDrawObj* s = GetPiecePart(base, d->partIndex[link], space);
    const CDrawNotches* notches = AsNotches(s);
    state->multi = false;
    // A full circle keeps no points of its own (it answers its centre as its one point).
    state->circle = AsArc(s) && AsArc(s)->IsFullCircle();
    state->notch = notches != nullptr;
    state->shown = record;
    state->current = record;

    const int baseRow = i0 % n;
    *amounts = PointGradeAmounts(n, baseRow, state->circle || state->notch ? 3 : 2);
    const FloatPoint b = LinkPoint(*d, link, base, space);
    const float baseDistance = NotchDistance(notches, d->pointIndex[link]);
    for (int r = 0; r < n; ++r) {
        const CDrawCutPiece* p = PieceAt(n * (i0 / n) + r, space);
        if (r == baseRow || !p)
            continue;
        const FloatPoint q = LinkPoint(*d, link, p, space);
        double dx = q.x - b.x, dy = q.y - b.y;
        if (d->angleMode) {
            double u = 0, v = 0;
            ToTurnedFrame(dx, dy, d->angle, &u, &v);
            dx = u;
            dy = v;
        }
        amounts->Set(r, kAmountX, dx);
        amounts->Set(r, kAmountY, dy);
        if (state->circle)
            amounts->Set(r, kAmountL, RadiusOf(p, d->partIndex[0], space) - RadiusOf(base, d->partIndex[0], space));
        else if (notches && !d->angleMode)
            amounts->Set(r, kAmountL,
                         NotchDistance(AsNotches(GetPiecePart(p, d->partIndex[link], space)), d->pointIndex[link]) -
                             baseDistance);
    }
    if (state->mode == kRelativeAmounts)
        amounts->ConvertMode(kAbsoluteAmounts, kRelativeAmounts);
    return true;
}

bool HasVertexLink(const GradePointRecord& record, int part, int except)
{
    const int links = std::min(record.linkCount, GradePointRecord::kMaxLinks);
    for (int i = 0; i < links; ++i)
        if (i != except && record.partIndex[i] == part && record.pointIndex[i] >= 0)
            return true;
    return false;
}

void RemoveGradeLink(GradePointRecord& record, int link)
{
    const int links = std::min(record.linkCount, GradePointRecord::kMaxLinks);
    if (link < 0 || link >= links)
        return;
    for (int i = link; i + 1 < links; ++i) {
        record.partIndex[i] = record.partIndex[i + 1];
        record.pointIndex[i] = record.pointIndex[i + 1];
    }
    record.partIndex[links - 1] = 0;
    record.pointIndex[links - 1] = 0;
    record.linkCount = links - 1;
}

void ResolveGradeLinks(GradePointRecord& record, GradingSpace* space)
{
    space = ResolveSpace(space);
    const auto [name, material] = CGradePointList::RecordKey(record);
    for (int i = 0; i < std::min(record.linkCount, GradePointRecord::kMaxLinks); ++i)
        if (record.pointIndex[i] < -1 && HasVertexLink(record, record.partIndex[i], i))
            RemoveGradeLink(record, i--);
    const int links = std::min(record.linkCount, GradePointRecord::kMaxLinks);
    for (int i = 0; i < links; ++i) {
        if (record.pointIndex[i] > -1)
            continue;
        int found = -1;
        for (const auto& piece : space->pieces) {
            if (!piece || PieceName(piece.get()) != name || PieceMaterial(piece.get()) != material)
                continue;
            const FloatPoint p = LinkPoint(record, 0, piece.get(), space);
            const CDrawObj* part = GetPiecePart(piece.get(), record.partIndex[i], space);
            const CDrawPoint at(p.x, p.y);
            found = part ? part->FindPointNear(&at) : -1;
        }
        record.pointIndex[i] = found;
    }
}

FloatPoint ReadRowAmount(const PointGradeAmounts& amounts, int row, const PointGradeState& state,
                         const GradePointRecord& record, const CDrawCutPiece* piece, const CDrawCutPiece* base,
                         GradingSpace* space)
{
    FloatPoint present;
    if (!amounts.IsSet(row, kAmountX) || !amounts.IsSet(row, kAmountY)) {
        const FloatPoint q = LinkPoint(record, 0, piece, space), b = LinkPoint(record, 0, base, space);
        present = FloatPoint{q.x - b.x, q.y - b.y};
    }
    auto read = [&](int column, float now) {
        if (!amounts.IsSet(row, column))
            return static_cast<double>(now);
        return state.mode == kRelativeAmounts ? amounts.AbsoluteAmount(row, column) : amounts.Get(row, column);
    };
    double dx = read(kAmountX, present.x), dy = read(kAmountY, present.y);
    if (record.angleMode) {
        double x = 0, y = 0;
        FromTurnedFrame(dx, dy, record.angle, &x, &y);
        dx = x;
        dy = y;
    }
    return FloatPoint{static_cast<float>(dx), static_cast<float>(dy)};
}

bool ApplyPointGrading(const PointGradeAmounts& amounts, PointGradeState& state,
                       const std::vector<CDrawCutPiece*>& selected, GradingSpace* space)
{
    space = ResolveSpace(space);
    const int n = space->SizeCount();
    if (n == 0 || amounts.Rows() != n)
        return false;

    // The pieces moved, each built again on its outline once, when every point is graded. A step
    // that would open an outline where it was closed (a part at the point that the point cannot
    // move) is given back whole and the grader told: every piece of a group whose joints could
    // open is kept before the step first moves it.
    std::vector<CDrawCutPiece*> moved;
    OutlineKeeper keeper(space, true);
    auto note = [&moved](CDrawCutPiece* piece) {
        if (piece && std::find(moved.begin(), moved.end(), piece) == moved.end())
            moved.push_back(piece);
    };
    auto rebuildMoved = [&] {
        for (CDrawCutPiece* piece : moved)
            RebuildOnOutline(*piece);
        if (const CDrawCutPiece* opened = keeper.Opened()) {
            // (A group not copied has every joint held by its records: no step opens it.)
            keeper.GiveBack();
            TellOutlineWouldOpen(opened);
            return false;
        }
        return true;
    };

    // One record graded in every size of its group; the base piece stays where it is (its
    // outline's parts are built again like the others').
    auto gradeRecord = [&](int index) {
        GradePointRecord* h = space->points.GetAt(index);
        const int i0 = h ? BasePieceSlot(*h, space) : -1;
        if (i0 < 0)
            return;
        CDrawCutPiece* base = PieceAt(i0, space);
        KeepGroup(keeper, base, n * (i0 / n), n, space);
        ResolveGradeLinks(*h, space);
        for (int r = 0; r < n; ++r) {
            CDrawCutPiece* q = PieceAt(n * (i0 / n) + r, space);
            if (!q)
                continue;
            const FloatPoint d = ReadRowAmount(amounts, r, state, *h, q, base, space);
            const float dr = state.circle && !state.multi ? static_cast<float>(amounts.Get(r, kAmountL)) : 0.0f;
            space->points.ClearMarks();
            PropagateGradeDisplacement(index, q, d.x, d.y, dr, space);
            RefitNotches(q);
            note(q);
        }
    };

    if (state.notch && !state.multi) {
        // A notch point: placed along its line only when "放码" asked for it; its other links
        // graded as ordinary points.
        GradePointRecord* d = space->points.GetAt(state.shown);
        const int i0 = d && !state.multi && state.request ? BasePieceSlot(*d, space) : -1;
        if (i0 < 0)
            return false;
        CDrawCutPiece* base = PieceAt(i0, space);
        const int link = NotchLinkOf(*d, base, space);
        CDrawNotches* s = AsNotches(GetPiecePart(base, d->partIndex[link], space));
        if (!s)
            return false;
        KeepGroup(keeper, base, n * (i0 / n), n, space);
        s->UpdatePositions();
        const FloatPoint sp = LinkPoint(*d, link, base, space);
        const int point = d->pointIndex[link];
        for (int r = 0; r < n; ++r) {
            CDrawCutPiece* p = PieceAt(n * (i0 / n) + r, space);
            CDrawNotches* own = p ? AsNotches(GetPiecePart(p, d->partIndex[link], space)) : nullptr;
            const CDrawObj* line = own ? own->m_pElement : nullptr;
            if (!own || !line || !(line->m_dwType & DOT_LINEBASE) || point < 0 ||
                point >= CDrawNotches::kMaxNotches)
                continue;
            const FloatPoint np = LinkPoint(*d, link, p, space);
            double dx = amounts.IsSet(r, kAmountX) ? (state.mode == kRelativeAmounts ? amounts.AbsoluteAmount(r, kAmountX)
                                                                                      : amounts.Get(r, kAmountX))
                                                   : np.x - sp.x;
            double dy = amounts.IsSet(r, kAmountY) ? (state.mode == kRelativeAmounts ? amounts.AbsoluteAmount(r, kAmountY)
                                                                                      : amounts.Get(r, kAmountY))
                                                   : np.y - sp.y;
            if (d->angleMode) {
                double x = 0, y = 0;
                FromTurnedFrame(dx, dy, d->angle, &x, &y);
                dx = x;
                dy = y;
            }
            const auto* l = static_cast<const CDrawLineBase*>(line);
            float x = sp.x + static_cast<float>(dx), y = sp.y + static_cast<float>(dy);
            if (!l->PlacePointOn(&x, &y))
                continue;
            const float place = l->LengthToXY(x, y, 1);
            own->UpdatePositions();
            // The position entries run from the line's start in either direction of measure (a
            // group measured from the end keeps its distances from the end in its spacings), so
            // the place is stored as it is; turning it round again would put the notch on the
            // wrong side of the line.
            own->m_afPosition[static_cast<size_t>(point)] = place;
            own->UpdateSpacings();
            own->BuildMarks(nullptr, nullptr, false);
            note(p);
        }
        state.request = false;
        // The point's other links (an outline or inner line through it) follow as an ordinary
        // point would.
        const int links = std::min(d->linkCount, GradePointRecord::kMaxLinks);
        bool others = false;
        for (int i = 0; i < links; ++i)
            others = others || i != link;
        if (others && d->grading) {
            ResolveGradeLinks(*d, space);
            for (int r = 0; r < n; ++r) {
                CDrawCutPiece* q = PieceAt(n * (i0 / n) + r, space);
                if (!q)
                    continue;
                const FloatPoint m = ReadRowAmount(amounts, r, state, *d, q, base, space);
                space->points.ClearMarks();
                PropagateGradeDisplacement(state.shown, q, m.x, m.y, 0.0f, space);
                note(q);
            }
        }
        return rebuildMoved();
    }

    if (!state.multi) {
        const GradePointRecord* h = space->points.GetAt(state.current);
        if (state.current < 0 || !h || !h->grading)
            return false;
        gradeRecord(state.current);
        return rebuildMoved();
    }
    bool graded = false;
    for (const CDrawCutPiece* piece : selected) {
        if (!piece)
            continue;
        auto pos = space->points.FindPieceRecord(piece);
        std::vector<int> marked;
        while (GradePointRecord* rec = space->points.GetNextOfPiece(piece, pos, false)) {
            if (rec->selected == 1 && rec->grading)
                marked.push_back(space->points.IndexOf(rec));
        }
        for (int index : marked) {
            gradeRecord(index);
            graded = true;
        }
    }
    return rebuildMoved() && graded;
}

bool GradeNotchFromColumn(const PointGradeAmounts& amounts, PointGradeState& state, GradingSpace* space)
{
    space = ResolveSpace(space);
    const int n = space->SizeCount();
    GradePointRecord* d = state.notch && !state.multi ? space->points.GetAt(state.shown) : nullptr;
    const int i0 = d && n > 0 && amounts.Rows() == n ? BasePieceSlot(*d, space) : -1;
    if (i0 < 0)
        return false;
    CDrawCutPiece* base = PieceAt(i0, space);
    const int link = NotchLinkOf(*d, base, space);
    CDrawNotches* s = AsNotches(GetPiecePart(base, d->partIndex[link], space));
    const int point = d->pointIndex[link];
    if (!s || point < 0 || point >= CDrawNotches::kMaxNotches)
        return false;
    // The position entries run from the line's start whichever end the group measures from (see
    // the step above), so the base place is the entry itself.
    s->UpdatePositions();
    const float place = s->m_afPosition[static_cast<size_t>(point)];
    for (int r = 0; r < n; ++r) {
        CDrawCutPiece* p = PieceAt(n * (i0 / n) + r, space);
        CDrawNotches* own = p && r != i0 % n ? AsNotches(GetPiecePart(p, d->partIndex[link], space)) : nullptr;
        if (!own)
            continue;
        const double dl = state.mode == kRelativeAmounts ? amounts.AbsoluteAmount(r, kAmountL) : amounts.Get(r, kAmountL);
        own->UpdatePositions();
        own->m_afPosition[static_cast<size_t>(point)] = place + static_cast<float>(dl);
        own->UpdateSpacings();
        own->BuildMarks(nullptr, nullptr, false);
        RebuildOnOutline(*p);
    }
    state.request = false;
    return true;
}
