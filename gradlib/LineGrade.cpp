#include "LineGrade.h"

#include "TextCodec.h"
#include "base/PointList.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"
#include "pieces/DrawPiece.h"
#include "lines/DrawBlock.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "marks/DrawNotches.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kFarAway = 1073741823.0;
constexpr double kRayEnd = 1073741824.0;
constexpr double kRaySpread = 107374184.0;

uint8_t* LineEntryBytes(int g, int e, GradingSpace* space)
{
    if (g < 0 || static_cast<size_t>(g) >= space->groups.size())
        return nullptr;
    const PieceGroupRecord& record = space->groups[static_cast<size_t>(g)];
    return const_cast<uint8_t*>(record.Entry(e));
}

const CDrawLineBase* AsLineBase(const CDrawObj* e)
{
    return e && (e->m_dwType & DOT_LINEBASE) ? static_cast<const CDrawLineBase*>(e) : nullptr;
}

bool IsUnset(FloatPoint p) { return p.x > kUnsetCoordinateLimit || p.y > kUnsetCoordinateLimit; }

// Every crossing of the line with the elements, with its length along the line.
struct LineCrossing {
    FloatPoint at;
    float length = 0.0f;
};
void CollectLineCrossings(const CDrawPoly* line, const CDrawObj* other, std::vector<LineCrossing>& out)
{
    if (!line || !other)
        return;
    CPointList points;
    line->GetIntersections(other, &points, 0);
    for (int i = 0; i < points.GetSize(); ++i)
        out.push_back({points[i], line->LengthToXY(points[i].x, points[i].y, 1)});
}

std::vector<LineCrossing> OutlineCrossings(const CDrawPoly* line, const CDrawCutPiece* base)
{
    std::vector<LineCrossing> out;
    if (!line || !base)
        return out;
    const int n = base->GetEntityCount(CDrawPiece::PART_OUTLINE);
    for (int i = 0; i < n; ++i)
        CollectLineCrossings(line, base->GetOutlineElement(i), out);
    return out;
}

// The grading line's points in whole units, run out far at both ends across the other axis
// (vertical line) or along it (horizontal line).
std::vector<std::pair<double, double>> SideChain(const CDrawPoly* line, bool horizontal)
{
    std::vector<std::pair<double, double>> pts;
    const int n = line ? line->GetPointCount() : 0;
    if (n <= 0)
        return pts;
    for (int i = 0; i < n; ++i)
        pts.emplace_back(std::trunc(static_cast<double>(line->GetPointX(i))),
                         std::trunc(static_cast<double>(line->GetPointY(i))));
    const auto first = pts.front(), last = pts.back();
    if (!horizontal) {
        const double E = last.second < first.second ? kFarAway : -kFarAway;
        pts.insert(pts.begin(), {first.first, E});
        pts.emplace_back(last.first, -E);
    } else {
        const double E = last.first < first.first ? kFarAway : -kFarAway;
        pts.insert(pts.begin(), {E, first.second});
        pts.emplace_back(-E, last.second);
    }
    return pts;
}

// The number of segments of the chain that the segment a-b meets (ends included).
int CountChainCrossings(const std::vector<std::pair<double, double>>& chain, double ax, double ay, double bx,
                        double by)
{
    int count = 0;
    const double rx = bx - ax, ry = by - ay;
    for (size_t i = 1; i < chain.size(); ++i) {
        const double cx = chain[i - 1].first, cy = chain[i - 1].second;
        const double sx = chain[i].first - cx, sy = chain[i].second - cy;
        const double denom = rx * sy - ry * sx;
        if (denom == 0.0)
            continue;
        const double t = ((cx - ax) * sy - (cy - ay) * sx) / denom;
        const double u = ((cx - ax) * ry - (cy - ay) * rx) / denom;
        if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0)
            ++count;
    }
    return count;
}

bool SideOfGradeLine(const CDrawPoly* line, double x, double y, bool horizontal)
{
    const auto chain = SideChain(line, horizontal);
    int m[3];
    const double spread[3] = {0.0, kRaySpread, -kRaySpread};
    for (int k = 0; k < 3; ++k) {
        if (horizontal)
            m[k] = CountChainCrossings(chain, x, y, x + spread[k], kRayEnd);
        else
            m[k] = CountChainCrossings(chain, x, y, -kRayEnd, y + spread[k]);
    }
    if (m[0] == m[1] || m[0] == m[2])
        return m[0] % 2 == 0;
    return m[1] % 2 == 0;
}

// The grading-point records of the base piece that link part V at a point other than its first
// and last, beside each crossing of the part with the grading line, become grading points.
void FlagPointsAtCrossings(const CDrawPoly* line, const CDrawObj* X, const CDrawCutPiece* base, int part,
                           GradingSpace* space)
{
    const CDrawLineBase* xl = AsLineBase(X);
    if (!xl || X->GetPointCount() <= 1)
        return;
    CPointList crossings;
    xl->GetIntersections(line, &crossings, 0);
    if (crossings.IsEmpty())
        return;
    const std::string name = PieceName(base), material = PieceMaterial(base);
    const int last = X->GetPointCount() - 1;
    std::vector<std::pair<float, GradePointRecord*>> along;
    for (auto pos = space->points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos)) {
        GradePointRecord* r = CGradePointList::GetRecord(pos);
        const auto [rn, rm] = CGradePointList::RecordKey(*r);
        if (rn != CGradePointList::KeyText(name) || rm != CGradePointList::KeyText(material))
            continue;
        const int links = std::clamp(r->linkCount, 0, GradePointRecord::kMaxLinks);
        for (int k = 0; k < links; ++k)
            if (r->partIndex[k] == part && r->pointIndex[k] != 0 && r->pointIndex[k] != last) {
                along.emplace_back(xl->LengthToXY(r->x, r->y, 1), r);
                break;
            }
    }
    for (int c = 0; c < crossings.GetSize(); ++c) {
        const FloatPoint at = crossings[c];
        const float s = xl->LengthToXY(at.x, at.y, 1);
        GradePointRecord* before = nullptr;
        GradePointRecord* after = nullptr;
        float lb = 0.0f, la = 0.0f;
        for (const auto& [len, r] : along) {
            if (len < s - 0.05f && (!before || len > lb)) {
                before = r;
                lb = len;
            }
            if (len > s + 0.05f && (!after || len < la)) {
                after = r;
                la = len;
            }
        }
        if (before)
            before->grading = 1;
        if (after)
            after->grading = 1;
        const CDrawPoint p(at.x, at.y);
        if (X->FindPointNear(&p) >= 0)
            if (GradePointRecord* r = CGradePointList::GetRecord(space->points.FindIndexAt(name, material, at.x, at.y)))
                r->grading = 1;
    }
}

bool IsAway(FloatPoint a, float x, float y) { return std::fabs(a.x - x) > 1.0f || std::fabs(a.y - y) > 1.0f; }

bool HitsAt(CDrawObj* e, FloatPoint p)
{
    float x = p.x, y = p.y;
    return e && e->HitTest(&x, &y, 1.0f, 0xFFFFFFFFu) != nullptr;
}

void RefitOutlineNotches(CDrawCutPiece* piece)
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

// The crossing nearest the line's start, or its end point when none lies before it.
FloatPoint EarliestGradeLineCrossing(const CDrawPoly* line, const std::vector<LineCrossing>& crossings)
{
    const int n = line->GetPointCount();
    FloatPoint best{line->GetPointX(n - 1), line->GetPointY(n - 1)};
    float length = line->LengthToXY(best.x, best.y, 1);
    for (const LineCrossing& c : crossings)
        if (c.length < length) {
            best = c.at;
            length = c.length;
        }
    return best;
}

} // namespace

// ---- The entries ----

float GetGradeLineAmount(int g, int e, int which, int size, GradingSpace* space)
{
    const uint8_t* entry = LineEntryBytes(g, e, ResolveSpace(space));
    if (!entry || which < 0 || which > 2 || size < 0 || size >= kMaxGradingSizes)
        return 0.0f;
    float v = 0.0f;
    std::memcpy(&v, entry + kGradeLineAmountOffset + (which * kMaxGradingSizes + size) * 4, 4);
    return v;
}

bool SetGradeLineAmount(int g, int e, int which, int size, float value, GradingSpace* space)
{
    uint8_t* entry = LineEntryBytes(g, e, ResolveSpace(space));
    if (!entry || which < 0 || which > 2 || size < 0 || size >= kMaxGradingSizes)
        return false;
    std::memcpy(entry + kGradeLineAmountOffset + (which * kMaxGradingSizes + size) * 4, &value, 4);
    return true;
}

std::string GetGradeLineFormula(int g, int e, int which, GradingSpace* space)
{
    const uint8_t* entry = LineEntryBytes(g, e, ResolveSpace(space));
    if (!entry || which < 0 || which > 2)
        return {};
    const char* p = reinterpret_cast<const char*>(entry + kGradeLineFormulaOffset + which * kGradeLineFormulaSize);
    return std::string(p, strnlen(p, kGradeLineFormulaSize));
}

bool SetGradeLineFormula(int g, int e, int which, const std::string& gb, GradingSpace* space)
{
    uint8_t* entry = LineEntryBytes(g, e, ResolveSpace(space));
    if (!entry || which < 0 || which > 2)
        return false;
    const std::string cut = CutGbToField(gb.substr(0, gb.find('\0')), kGradeLineFormulaSize - 1);
    uint8_t* field = entry + kGradeLineFormulaOffset + which * kGradeLineFormulaSize;
    std::memset(field, 0, kGradeLineFormulaSize);
    std::memcpy(field, cut.data(), cut.size());
    return true;
}

bool DeleteGradeLineEntry(int g, int e, GradingSpace* space)
{
    space = ResolveSpace(space);
    if (!LineEntryBytes(g, e, space))
        return false;
    PieceGroupRecord& record = space->groups[static_cast<size_t>(g)];
    const int n = record.EntryCount();
    const auto from = record.bytes.begin() + PieceGroupRecord::kHeaderSize + static_cast<std::ptrdiff_t>(e) * PieceGroupRecord::kEntrySize;
    record.bytes.erase(from, from + PieceGroupRecord::kEntrySize);
    if (static_cast<size_t>(e) < record.lines.size())
        record.lines.erase(record.lines.begin() + e);
    const int32_t count = n - 1;
    const int32_t inMemory = static_cast<int32_t>(record.bytes.size()) + PieceGroupRecord::kEntrySize;
    std::memcpy(record.bytes.data() + PieceGroupRecord::kEntryCountOffset, &count, 4);
    std::memcpy(record.bytes.data(), &inMemory, 4);
    return true;
}

// ---- Crossings and sides ----

FloatPoint FirstOutlineCrossing(const CDrawPoly* line, const CDrawCutPiece* base)
{
    const auto crossings = OutlineCrossings(line, base);
    if (crossings.size() < 2)
        return {kUnsetCrossing, kUnsetCrossing};
    return EarliestGradeLineCrossing(line, crossings);
}

FloatPoint LastOutlineCrossing(const CDrawPoly* line, const CDrawCutPiece* base)
{
    const auto crossings = OutlineCrossings(line, base);
    if (crossings.size() < 2)
        return {kUnsetCrossing, kUnsetCrossing};
    FloatPoint best{line->GetPointX(0), line->GetPointY(0)};
    float length = 0.0f;
    for (const LineCrossing& c : crossings)
        if (c.length > length) {
            best = c.at;
            length = c.length;
        }
    return best;
}

FloatPoint FirstLineCrossing(const CDrawPoly* line, const PieceGroupRecord& group, int skip)
{
    std::vector<LineCrossing> crossings;
    for (int e = 0; e < group.EntryCount(); ++e) {
        const CDrawPoly* other = group.Line(e);
        if (e != skip && other && other != line && other->GetChildCount() > 0)
            CollectLineCrossings(line, other, crossings);
    }
    if (crossings.empty() || !line)
        return {kUnsetCrossing, kUnsetCrossing};
    return EarliestGradeLineCrossing(line, crossings);
}

bool IsLeftOfGradeLine(const CDrawPoly* line, float x, float y) { return SideOfGradeLine(line, x, y, false); }

bool IsAboveGradeLine(const CDrawPoly* line, float x, float y) { return SideOfGradeLine(line, x, y, true); }

// ---- The step ----

std::vector<GradedPart> GradedParts(const CDrawPiece* piece)
{
    std::vector<GradedPart> parts;
    if (!piece)
        return parts;
    int n = 0;
    if (piece->m_pOutline)
        for (CDrawObj* e : piece->m_pOutline->GetChildren())
            if (e)
                parts.push_back({n++, e});
    n += piece->GetEntityCount(CDrawPiece::PART_SEAM);
    if (piece->m_pInner)
        for (CDrawObj* e : piece->m_pInner->m_children)
            if (e)
                parts.push_back({n++, e});
    return parts;
}

std::vector<int> GradedPartNumbers(const CDrawPiece* piece)
{
    std::vector<int> numbers;
    for (const GradedPart& p : GradedParts(piece))
        numbers.push_back(p.number);
    return numbers;
}

namespace {

void GradeAlongLineWith(const std::string& name, const std::string& material, int entry, int size, bool horizontal,
                        const std::vector<FreeEnd>* knownEnds, GradingSpace* space)
{
    if (IsBaseSizeIndex(size, space))
        return;
    const int g = FindGroupIndex(name, material, space);
    CDrawCutPiece* base = FindBaseSizePiece(name, material, space);
    CDrawCutPiece* piece = GetGroupPieceAt(name, material, size, space);
    if (g < 0 || !base || !piece || piece == base)
        return;
    const PieceGroupRecord& group = space->groups[static_cast<size_t>(g)];
    const CDrawPoly* line = group.Line(entry);
    if (!group.Entry(entry) || !line || line->GetChildCount() == 0)
        return;
    bool first = true;
    for (int e = 0; e < entry; ++e)
        if (GetGradeLineKind(g, e, space) != 3)
            first = false;

    const FloatPoint p1 = FirstOutlineCrossing(line, base), p3 = LastOutlineCrossing(line, base);
    FloatPoint p2 = FirstLineCrossing(line, group, entry);
    if (IsUnset(p2))
        p2 = {(p1.x + p3.x) / 2.0f, (p1.y + p3.y) / 2.0f};
    auto param = [horizontal](FloatPoint p) { return static_cast<double>(horizontal ? p.x : p.y); };
    const double t1 = param(p1), t3 = param(p3);
    double t2 = param(p2);
    if (std::trunc(t1 - t3) == 0.0)
        return;
    if (std::trunc(t1 - t2) == 0.0 || std::trunc(t2 - t3) == 0.0)
        t2 += 1.0;

    const double q1 = GetGradeLineAmount(g, entry, 0, size, space);
    const double q2 = GetGradeLineAmount(g, entry, 1, size, space);
    const double q3 = GetGradeLineAmount(g, entry, 2, size, space);
    FloatPoint b{kUnsetCrossing, kUnsetCrossing};
    GetGroupReferencePoint(g, &b, space);
    const bool baseSet = !IsUnset(b);
    auto side = [&](double x, double y) {
        return horizontal ? IsAboveGradeLine(line, static_cast<float>(x), static_cast<float>(y))
                          : IsLeftOfGradeLine(line, static_cast<float>(x), static_cast<float>(y));
    };
    const bool baseSide = baseSet && side(b.x, b.y);

    const std::vector<GradedPart> sizeParts = GradedParts(piece), baseParts = GradedParts(base);
    for (size_t v = 0; v < sizeParts.size() && v < baseParts.size(); ++v) {
        CDrawObj* W = sizeParts[v].part;
        const CDrawObj* X = baseParts[v].part;
        const int V = baseParts[v].number;
        if (sizeParts[v].number != V)
            continue;
        FlagPointsAtCrossings(line, X, base, V, space);
        const int count = std::min(W->GetPointCount(), X->GetPointCount());
        for (int i = 0; i < count; ++i) {
            const double x = X->GetPointX(i), y = X->GetPointY(i);
            const double ox = first ? W->GetPointX(i) - x : 0.0, oy = first ? W->GetPointY(i) - y : 0.0;
            const double t = horizontal ? x : y;
            const bool onFirstSide = t1 > t2 ? t > t2 : t < t2;
            double R = 0.0;
            if (onFirstSide) {
                const double u = (t - t2) / (t1 - t2);
                R = q1 * u + q2 * (1.0 - u);
            } else {
                const double u = (t - t3) / (t2 - t3);
                R = q2 * u + q3 * (1.0 - u);
            }
            const bool s = side(x, y);
            double d = 0.0;
            if (!baseSet)
                d = s ? R / 2.0 : -R / 2.0;
            else if (baseSide)
                d = s ? 0.0 : -R;
            else
                d = s ? R : 0.0;
            // The +y side of a horizontal cut moves up; the -x side of a vertical cut moves left.
            const double dx = horizontal ? 0.0 : -d, dy = horizontal ? d : 0.0;
            W->MovePoint(i, static_cast<float>(dx - ox), static_cast<float>(dy - oy));
        }
    }
    if (knownEnds)
        ReattachEnds(piece, *knownEnds, space);
    else
        ReattachFreeEnds(piece, base, space);
    RefitOutlineNotches(piece);
    // The points were moved from outside the piece's operations: what it keeps of its cutting is
    // checked again (the group's run builds each piece again on its outline after, a single step
    // does not).
    piece->ShapeEdited();
}

} // namespace

void GradeAlongLine(const std::string& name, const std::string& material, int entry, int size, bool horizontal,
                    GradingSpace* space)
{
    GradeAlongLineWith(name, material, entry, size, horizontal, nullptr, ResolveSpace(space));
}

bool GradeGroupAlongLines(const std::string& name, const std::string& material, GradingSpace* space)
{
    space = ResolveSpace(space);
    const int g = FindGroupIndex(name, material, space);
    if (g < 0)
        return false;
    const int n = space->SizeCount();
    std::vector<bool> graded(static_cast<size_t>(n), false);
    // The free ends depend on the base piece alone, which no step moves.
    const std::vector<FreeEnd> ends = FindFreeEnds(FindBaseSizePiece(name, material, space), space);
    for (int e = 0; e < space->groups[static_cast<size_t>(g)].EntryCount(); ++e) {
        const int kind = GetGradeLineKind(g, e, space);
        if (kind != kGradeLineVertical && kind != kGradeLineHorizontal)
            continue;
        for (int j = 0; j < n; ++j) {
            GradeAlongLineWith(name, material, e, j, kind == kGradeLineHorizontal, &ends, space);
            graded[static_cast<size_t>(j)] = !IsBaseSizeIndex(j, space);
        }
    }
    for (int j = 0; j < n; ++j)
        if (graded[static_cast<size_t>(j)])
            if (CDrawCutPiece* piece = GetGroupPieceAt(name, material, j, space)) {
                RebuildOnOutline(*piece, space);
            }
    return true;
}

namespace {

// The bounds of a part widened by the hit tolerance, for a quick test before the hit test.
struct PartBox {
    float x0, y0, x1, y1;
    bool Holds(FloatPoint p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};
PartBox BoxOfPart(const CDrawObj* e)
{
    const CDrawRect r = e->GetBounds();
    const float ax = r.GetPointX(0), bx = r.GetPointX(1), ay = r.GetPointY(0), by = r.GetPointY(1);
    return {std::min(ax, bx) - 1.5f, std::min(ay, by) - 1.5f, std::max(ax, bx) + 1.5f, std::max(ay, by) + 1.5f};
}

EndAttachment FindAttachmentAmong(const std::vector<GradedPart>& parts, const std::vector<PartBox>& boxes, int part,
                                  FloatPoint p)
{
    EndAttachment found;
    for (size_t i = 0; i < parts.size(); ++i) {
        CDrawObj* c = parts[i].part;
        const int k = parts[i].number;
        const int n = c ? c->GetPointCount() : 0;
        if (k == part || !AsLineBase(c) || c->m_nRole == PER_PLEAT_MARK || n < 1 || !boxes[i].Holds(p) || !HitsAt(c, p))
            continue;
        if (!IsAway({c->GetPointX(0), c->GetPointY(0)}, p.x, p.y))
            continue;
        if (!IsAway({c->GetPointX(n - 1), c->GetPointY(n - 1)}, p.x, p.y))
            continue;
        found.element = k;
        for (int v = 1; v + 1 < n && n > 2; ++v)
            if (!IsAway({c->GetPointX(v), c->GetPointY(v)}, p.x, p.y)) {
                found.vertex = v;
                return found;
            }
    }
    return found;
}

std::vector<PartBox> BoxesOfParts(const std::vector<GradedPart>& parts)
{
    std::vector<PartBox> boxes;
    boxes.reserve(parts.size());
    for (const GradedPart& p : parts)
        boxes.push_back(AsLineBase(p.part) ? BoxOfPart(p.part) : PartBox{1, 1, 0, 0});
    return boxes;
}

} // namespace

EndAttachment FindEndAttachment(const CDrawCutPiece* piece, int part, FloatPoint p, GradingSpace*)
{
    const std::vector<GradedPart> parts = GradedParts(piece);
    return FindAttachmentAmong(parts, BoxesOfParts(parts), part, p);
}

std::vector<FreeEnd> FindFreeEnds(const CDrawCutPiece* base, GradingSpace*)
{
    std::vector<FreeEnd> ends;
    const std::vector<GradedPart> parts = GradedParts(base);
    const std::vector<PartBox> boxes = BoxesOfParts(parts);
    for (const GradedPart& gp : parts) {
        const CDrawObj* B = gp.part;
        if (!AsLineBase(B) || (B->m_dwType & DOT_TEXT) || B->m_nRole == PER_PLEAT_MARK ||
            ((B->m_dwType & DOT_COMPOSITE) && !(B->m_dwType & DOT_POLY)))
            continue;
        const int nb = B->GetPointCount();
        if (nb < 1)
            continue;
        for (int end = 0; end < 2; ++end) {
            const int bi = end == 0 ? 0 : nb - 1;
            const EndAttachment at = FindAttachmentAmong(parts, boxes, gp.number, {B->GetPointX(bi), B->GetPointY(bi)});
            if (at.element >= 0 && at.vertex < 0)
                ends.push_back({gp.number, end, at.element});
        }
    }
    return ends;
}

void ReattachFreeEnds(CDrawCutPiece* piece, const CDrawCutPiece* base, GradingSpace* space)
{
    if (piece && base)
        ReattachEnds(piece, FindFreeEnds(base, space), space);
}

void ReattachEnds(CDrawCutPiece* piece, const std::vector<FreeEnd>& ends, GradingSpace* space)
{
    space = ResolveSpace(space);
    if (!piece || ends.empty())
        return;
    const std::vector<GradedPart> parts = GradedParts(piece);
    auto partNumbered = [&parts](int number) -> CDrawObj* {
        const auto it = std::lower_bound(parts.begin(), parts.end(), number,
                                         [](const GradedPart& p, int n) { return p.number < n; });
        return it != parts.end() && it->number == number ? it->part : nullptr;
    };
    for (const FreeEnd& fe : ends) {
        CDrawObj* P = partNumbered(fe.part);
        CDrawObj* K = partNumbered(fe.element);
        const CDrawLineBase* kl = AsLineBase(K);
        const int np = P ? P->GetPointCount() : 0;
        if (!kl || np < 1)
            continue;
        const int pi = fe.end == 0 ? 0 : np - 1;
        const FloatPoint pe{P->GetPointX(pi), P->GetPointY(pi)};
        if (HitsAt(K, pe))
            continue;
        CPointList feet;
        kl->GetFootOfPerpendicular(pe.x, pe.y, &feet);
        if (feet.IsEmpty())
            continue;
        FloatPoint best = feet[0];
        double bestDist = std::hypot(best.x - pe.x, best.y - pe.y);
        for (int f = 1; f < feet.GetSize(); ++f) {
            const double d = std::hypot(feet[f].x - pe.x, feet[f].y - pe.y);
            if (d < bestDist) {
                best = feet[f];
                bestDist = d;
            }
        }
        P->MovePoint(pi, best.x - pe.x, best.y - pe.y);
    }
}
