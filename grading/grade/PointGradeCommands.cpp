#include "grade/PointGradeCommands.h"

#include "Spreading.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "marks/DrawGrainLine.h"

namespace {

bool SameGroup(const GradePointRecord& a, const GradePointRecord& b)
{
    return CGradePointList::RecordKey(a) == CGradePointList::RecordKey(b);
}

// The record leaves the numbering: the later grading points of its group move up one.
void Unnumber(GradePointRecord& record, GradingSpace* space)
{
    const int n = record.ordinal;
    record.grading = 0;
    if (n == -1)
        return;
    for (int i = 0; i < space->points.GetCount(); ++i) {
        GradePointRecord* r = space->points.GetAt(i);
        if (r != &record && SameGroup(*r, record) && r->ordinal > n)
            --r->ordinal;
    }
    record.ordinal = -1;
}

// The formula a pick gives a box: the source's own, or mirrored; false when the mirrored one
// does not fit a record.
bool PickedFormula(const std::string& formula, bool mirror, std::string* out)
{
    if (!mirror || formula.empty()) {
        *out = FitFormula(formula);
        return true;
    }
    return MirrorFormula(formula, out);
}

} // namespace

bool CopyPointAmounts(int mode, int source, const PointGradeState& state, PointGradeAmounts* amounts,
                      PointGradeFormulas* boxes, GradingSpace* space)
{
    space = ResolveSpace(space);
    if (state.current < 0 && !state.multi)
        return false;
    const GradePointRecord* src = space->points.GetAt(source);
    const int n = space->SizeCount();
    const int i0 = src && source >= 0 && n > 0 ? GradeBasePieceSlot(*src, space) : -1;
    if (i0 < 0 || amounts->Rows() != n)
        return false;
    const bool copyX = mode == 2 || mode == 4 || mode == 14 || mode == 15;
    const bool copyY = mode == 3 || mode == 5 || mode == 14 || mode == 15;
    const bool mirror = mode == 4 || mode == 5 || mode == 15;
    if (!copyX && !copyY)
        return false;

    const CDrawCutPiece* base = space->pieces[static_cast<size_t>(i0)].get();
    const FloatPoint b = GradeLinkPoint(*src, 0, base, space);
    const bool turned = src->angleMode != 0;
    const bool amountsCopied = !turned || (mode != 14 && mode != 15);
    for (int r = 0; r < n && amountsCopied; ++r) {
        const CDrawCutPiece* p = space->pieces[static_cast<size_t>(n * (i0 / n) + r)].get();
        if (r == i0 % n || !p)
            continue;
        const FloatPoint q = GradeLinkPoint(*src, 0, p, space);
        double dx = q.x - b.x, dy = q.y - b.y;
        if (turned)
            ToTurnedFrame(q.x - b.x, q.y - b.y, src->angle, &dx, &dy);
        const double sign = mirror ? -1.0 : 1.0;
        if (copyX)
            amounts->Set(r, kAmountX, sign * dx);
        if (copyY)
            amounts->Set(r, kAmountY, sign * dy);
    }

    // Formulas: the boxes, and the current record when there is one.
    GradePointRecord* target = state.multi ? nullptr : space->points.GetAt(state.current);
    const std::string fx(src->dxRule, strnlen(src->dxRule, sizeof src->dxRule));
    const std::string fy(src->dyRule, strnlen(src->dyRule, sizeof src->dyRule));
    auto take = [&](bool x, const std::string& formula) {
        std::string text;
        if (!PickedFormula(formula, mirror, &text))
            return;
        (x ? boxes->dx : boxes->dy) = text;
        if (target)
            StoreFormula(x ? target->dxRule : target->dyRule, text);
    };
    if (mode == 14 || mode == 15) {
        if (!fx.empty()) {
            take(true, fx);
            take(false, fy);
        } else if (!fy.empty()) {
            take(false, fy);
        }
    } else if (copyX && !fx.empty()) {
        take(true, fx);
    } else if (copyY && !fy.empty()) {
        take(false, fy);
    }

    if (state.mode == kRelativeAmounts && amountsCopied) {
        if (copyX)
            amounts->ToRelative(kAmountX);
        if (copyY)
            amounts->ToRelative(kAmountY);
    }
    return true;
}

int StepGradePoint(int current, bool forward, GradingSpace* space)
{
    space = ResolveSpace(space);
    const GradePointRecord* d = space->points.GetAt(current);
    const int count = space->points.GetCount();
    if (current < 0 || !d)
        return -1;
    auto fits = [&](int i) {
        const GradePointRecord* r = space->points.GetAt(i);
        return r->grading && SameGroup(*r, *d);
    };
    if (forward) {
        for (int i = current + 1; i < count; ++i)
            if (fits(i))
                return i;
        for (int i = 0; i < count; ++i)
            if (fits(i))
                return i;
    } else {
        for (int i = current - 1; i >= 0; --i)
            if (fits(i))
                return i;
        for (int i = count - 1; i >= 0; --i)
            if (fits(i))
                return i;
    }
    return -1;
}

void MakeGradingPoint(int record, GradingSpace* space)
{
    space = ResolveSpace(space);
    GradePointRecord* d = space->points.GetAt(record);
    if (record < 0 || !d)
        return;
    d->grading = 1;
    if (d->ordinal == -1) {
        int numbered = 0;
        for (int i = 0; i < space->points.GetCount(); ++i) {
            const GradePointRecord* r = space->points.GetAt(i);
            if (SameGroup(*r, *d) && r->ordinal != -1)
                ++numbered;
        }
        d->ordinal = numbered;
    }
    ResolveGradeLinks(*d, space);
}

void MakeFollowPoint(int record, GradingSpace* space)
{
    space = ResolveSpace(space);
    GradePointRecord* d = space->points.GetAt(record);
    if (record < 0 || !d)
        return;
    Unnumber(*d, space);
    const auto [name, material] = CGradePointList::RecordKey(*d);
    for (int i = 0; i < std::min(d->linkCount, GradePointRecord::kMaxLinks); ++i) {
        if (d->pointIndex[i] >= -1)
            continue;
        const int part = d->partIndex[i];
        // A fixed-length link added beside the point's vertex of the same part goes; any other
        // becomes a link between vertices again.
        if (HasVertexLink(*d, part, i))
            RemoveGradeLink(*d, i--);
        else
            d->pointIndex[i] = -1;
        space->points.ClearMarks();
        RegradePartAllSizes(part, name, material, space);
    }
}

bool MarkFixedLength(GradePointRecord& record, int link, int end)
{
    const int links = std::min(record.linkCount, GradePointRecord::kMaxLinks);
    if (link < 0 || link >= links || end > -2)
        return false;
    const int part = record.partIndex[link];
    for (int i = 0; i < links; ++i)
        if (record.partIndex[i] == part && record.pointIndex[i] < -1) {
            record.pointIndex[i] = end;
            return true;
        }
    if (record.pointIndex[link] < 0) {
        record.pointIndex[link] = end;
        return true;
    }
    if (links >= GradePointRecord::kMaxLinks)
        return false;
    record.partIndex[links] = part;
    record.pointIndex[links] = end;
    record.linkCount = links + 1;
    return true;
}

void MakeFixedLengthPoint(int record, GradingSpace* space)
{
    space = ResolveSpace(space);
    GradePointRecord* d = space->points.GetAt(record);
    if (record >= 0 && d)
        Unnumber(*d, space);
}

bool AlignSizesAtPoint(int k, const std::string& name, const std::string& material, GradingSpace* space)
{
    space = ResolveSpace(space);
    const CDrawCutPiece* base = FindBaseSizePiece(name, material, space);
    const GradePointRecord* d = k >= 0 ? space->points.GetAt(k) : nullptr;
    if (!base || (k >= 0 && !d) || (k < 0 && !base->m_pGrainLine))
        return false;
    auto anchor = [&](const CDrawCutPiece* piece, FloatPoint* at) {
        if (d) {
            *at = GradeLinkPoint(*d, 0, piece, space);
            return true;
        }
        if (!piece->m_pGrainLine || piece->m_pGrainLine->GetPointCount() < 1)
            return false; // a size without a grain line stays where it is
        *at = {piece->m_pGrainLine->GetPointX(0), piece->m_pGrainLine->GetPointY(0)};
        return true;
    };
    FloatPoint b;
    if (!anchor(base, &b))
        return false;
    for (int size = 0; size < space->SizeCount(); ++size) {
        CDrawCutPiece* p = GetGroupPieceAt(name, material, size, space);
        FloatPoint at;
        if (!p || p == base || IsBaseSizeIndex(size, space) || !anchor(p, &at))
            continue;
        p->Offset(b.x - at.x, b.y - at.y);
    }
    return true;
}

bool LinkDirection(const GradePointRecord& record, int link, bool normal, float* angle, GradingSpace* space)
{
    space = ResolveSpace(space);
    const int i0 = link >= 0 && link < std::min(record.linkCount, GradePointRecord::kMaxLinks)
                       ? GradeBasePieceSlot(record, space)
                       : -1;
    if (i0 < 0)
        return false;
    const CDrawCutPiece* base = space->pieces[static_cast<size_t>(i0)].get();
    const CDrawObj* part = GetPiecePart(base, record.partIndex[link], space);
    if (!part || !(part->m_dwType & DOT_LINEBASE))
        return false;
    const FloatPoint p = GradeLinkPoint(record, record.pointIndex[link] >= 0 ? link : 0, base, space);
    const CDrawPoint at(p.x, p.y);
    const float radians = static_cast<const CDrawLineBase*>(part)->GetAngle(nullptr, &at);
    if (radians == -10.0f) // no direction at that point: the angle stays
        return false;
    *angle = radians * 180.0f / 3.1415927f + (normal ? 90.0f : 0.0f);
    return true;
}
