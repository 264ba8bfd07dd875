#include "grade/PointGradeStep.h"

#include "Spreading.h"
#include "marks/DrawNotches.h"
#include "lines/DrawPoint.h"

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

FloatPoint LinkPoint(const GradePointRecord& record, int link, const CDrawCutPiece* piece, GradingSpace* space)
{
    return GetPartPoint(piece, record.partIndex[link], record.pointIndex[link], space);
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

} // namespace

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
    const CDrawObj* s = GetPiecePart(base, d->partIndex[link], space);
    state->multi = false;
    state->circle = s && (s->m_dwType & DOT_ARC) && s->GetPointCount() == 0;
    state->notch = dynamic_cast<const CDrawNotches*>(s) != nullptr;
    state->shown = record;
    state->current = record;

    const int baseRow = i0 % n;
    *amounts = PointGradeAmounts(n, baseRow, state->circle || state->notch ? 3 : 2);
    const FloatPoint b = LinkPoint(*d, link, base, space);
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
    }
    if (state->mode == kRelativeAmounts)
        amounts->ConvertMode(kAbsoluteAmounts, kRelativeAmounts);
    return true;
}

void ResolveGradeLinks(GradePointRecord& record, GradingSpace* space)
{
    space = ResolveSpace(space);
    const auto [name, material] = CGradePointList::RecordKey(record);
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
    if (n == 0 || amounts.Rows() != n || state.notch)
        return false;

    // One record graded in every size of its group; the base piece stays where it is.
    auto gradeRecord = [&](int index, bool refitAll) {
        GradePointRecord* h = space->points.GetAt(index);
        const int i0 = h ? BasePieceSlot(*h, space) : -1;
        if (i0 < 0)
            return;
        ResolveGradeLinks(*h, space);
        CDrawCutPiece* base = PieceAt(i0, space);
        for (int r = 0; r < n; ++r) {
            CDrawCutPiece* q = PieceAt(n * (i0 / n) + r, space);
            if (!q)
                continue;
            const FloatPoint d = ReadRowAmount(amounts, r, state, *h, q, base, space);
            const float dr = state.circle && !state.multi ? static_cast<float>(amounts.Get(r, kAmountL)) : 0.0f;
            space->points.ClearMarks();
            PropagateGradeDisplacement(index, q, d.x, d.y, dr, space);
            RefitNotches(q);
            if (refitAll) {
                q->RebuildSeamAllowance();
                q->RebuildSeamCorners(false);
                q->RefitMarks(true);
            }
        }
    };

    if (!state.multi) {
        const GradePointRecord* h = space->points.GetAt(state.current);
        if (state.current < 0 || !h || !h->grading)
            return false;
        gradeRecord(state.current, true);
        return true;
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
            gradeRecord(index, false);
            graded = true;
        }
    }
    return graded;
}
