#include "cutpieces/CutPieceData.h"

#include "Deliverable.h"
#include "File.h"
#include "MessageBox.h"
#include "Numeric.h"
#include "Rgn.h"
#include "base/BaseHelpers.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "cutpieces/OutlineGrowth.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace {

float MinX(const CDrawRect& r)
{
    return r.GetPointX(0);
}
float MinY(const CDrawRect& r)
{
    return r.GetPointY(0);
}
float MaxX(const CDrawRect& r)
{
    return r.GetPointX(1);
}
float MaxY(const CDrawRect& r)
{
    return r.GetPointY(1);
}

// The points with collinear runs merged: the first two are always kept; a point on the line of the
// last step replaces the last point. With `keepSpikes` only a point that carries the last step on
// along its line (or repeats the last point) does, and one that turns straight back along it is
// kept: a spike out and back is part of the outline the spacing grows around. At least two points.
std::vector<CPoint> MergeCollinearRuns(const std::vector<CPoint>& points, bool keepSpikes = false)
{
    std::vector<CPoint> kept;
    kept.reserve(points.size());
    kept.push_back(points[0]);
    kept.push_back(points[1]);
    int64_t dx = int64_t{kept[1].x} - kept[0].x, dy = int64_t{kept[1].y} - kept[0].y;
    for (size_t i = 2; i < points.size(); ++i) {
        const CPoint q = points[i];
        const int64_t ex = int64_t{q.x} - kept.back().x, ey = int64_t{q.y} - kept.back().y;
        // Differences reach 2^32 on the clamped grid, so their products need 128 bits.
        const bool online = static_cast<__int128>(ex) * dy == static_cast<__int128>(ey) * dx;
        if (online && (!keepSpikes || static_cast<__int128>(ex) * dx + static_cast<__int128>(ey) * dy >= 0)) {
            kept.back() = q;
            const CPoint& before = kept[kept.size() - 2];
            dx = int64_t{q.x} - before.x;
            dy = int64_t{q.y} - before.y;
        } else {
            kept.push_back(q);
            dx = ex;
            dy = ey;
        }
    }
    return kept;
}

// ---- Parts of an outline without area ----

using Wide = __int128;

// floor(a / b) for b > 0.
Wide FloorDiv(Wide a, Wide b)
{
    const Wide q = a / b;
    return q * b > a ? q - 1 : q;
}

// Whether the closed outline encloses q by the alternate rule, q in quarter cells (the outline's
// points times four): a ray towards +x counted with each edge that crosses its row, the edge's
// rows half open.
bool EnclosesQuarter(const std::vector<CPoint>& outline, Wide qx, Wide qy)
{
    bool inside = false;
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const CPoint& a = outline[i];
        const CPoint& b = outline[(i + 1) % n];
        const Wide ax = Wide{a.x} * 4, ay = Wide{a.y} * 4, bx = Wide{b.x} * 4, by = Wide{b.y} * 4;
        if ((ay <= qy) == (by <= qy))
            continue;
        // The crossing lies beyond q: (ax - qx) (by - ay) + (qy - ay) (bx - ax) has the sign of by - ay.
        const Wide side = (ax - qx) * (by - ay) + (qy - ay) * (bx - ax);
        if (by > ay ? side > 0 : side < 0)
            inside = !inside;
    }
    return inside;
}

// The staircase polygon round the cells the segment from a to b passes through (a cell (i, j)
// holds the points with i <= x < i + 1 and j <= y < j + 1; a row's cells taken from both ends of
// the segment's part in it, so a part on a cell's edge takes the cell on its far side), grown by hx
// cells along x and hy along y. Empty when that spans more rows than a region holds.
std::vector<CPoint> CellStairs(CPoint a, CPoint b, int hx, int hy)
{
    if (a.y > b.y)
        std::swap(a, b);
    if (int64_t{b.y} - a.y + 2 * int64_t{hy} >= CRgn::kMaxRows)
        return {};
    const Wide dx = Wide{b.x} - a.x, dy = Wide{b.y} - a.y;
    // Columns of x at row y on the segment: its floor, and whether it lies on a column's edge.
    auto columnAt = [&](Wide y) {
        if (dy == 0)
            return std::pair<Wide, Wide>{std::min(a.x, b.x), std::max(a.x, b.x)};
        const Wide num = Wide{a.x} * dy + (y - a.y) * dx;
        const Wide lo = FloorDiv(num, dy);
        return std::pair<Wide, Wide>{lo, lo};
    };
    std::vector<std::pair<int, int>> spans; // by row from a.y: first column, last column + 1
    for (Wide y = a.y; y <= b.y; ++y) {
        const auto [l0, r0] = columnAt(y);
        const auto [l1, r1] = columnAt(std::min<Wide>(y + 1, b.y));
        spans.emplace_back(static_cast<int>(std::min(l0, l1)), static_cast<int>(std::max(r0, r1) + 1));
    }
    // Grown by the box: each row takes the spans of the rows within hy of it, widened by hx. The
    // spans move one way only as the rows go (the segment is straight): the rows' first and last
    // spans bound them all.
    const size_t rows = spans.size() + 2 * static_cast<size_t>(hy);
    std::vector<std::pair<int, int>> grown(rows);
    for (size_t g = 0; g < rows; ++g) {
        const size_t first = g >= 2 * static_cast<size_t>(hy) ? g - 2 * static_cast<size_t>(hy) : 0;
        const size_t last = std::min(g, spans.size() - 1);
        grown[g] = {std::min(spans[first].first, spans[last].first) - hx,
                    std::max(spans[first].second, spans[last].second) + hx};
    }
    const int top = a.y - hy;
    std::vector<CPoint> stairs;
    stairs.reserve(rows * 4);
    for (size_t k = 0; k < rows; ++k) {
        const int y = top + static_cast<int>(k);
        stairs.push_back({grown[k].first, y});
        stairs.push_back({grown[k].first, y + 1});
    }
    for (size_t k = rows; k-- > 0;) {
        const int y = top + static_cast<int>(k);
        stairs.push_back({grown[k].second, y + 1});
        stairs.push_back({grown[k].second, y});
    }
    return stairs;
}

// The stairs of every part of the closed outline with no area on either side, grown by (hx, hy): where edges run
// along one line over each other (a spike out and back, a wall of a slit of no width), each piece
// of such an edge between the ends of the others on its line is tested just off its middle on
// both sides, and taken where neither side is enclosed. An outline with no such edges gives none.
std::vector<std::vector<CPoint>> ZeroWidthStairs(const std::vector<CPoint>& outline, int hx, int hy)
{
    std::vector<std::vector<CPoint>> out;
    const size_t n = outline.size();
    if (n < 2)
        return out;
    // Each edge keyed by its line: the direction reduced and turned to one sense, and the line's
    // offset along its normal.
    struct Line {
        int64_t ux, uy;
        Wide offset;
        bool operator<(const Line& o) const
        {
            return ux != o.ux ? ux < o.ux : uy != o.uy ? uy < o.uy : offset < o.offset;
        }
        bool operator==(const Line& o) const { return ux == o.ux && uy == o.uy && offset == o.offset; }
    };
    std::vector<std::pair<Line, size_t>> lines;
    lines.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const CPoint& a = outline[i];
        const CPoint& b = outline[(i + 1) % n];
        int64_t ux = int64_t{b.x} - a.x, uy = int64_t{b.y} - a.y;
        if (ux == 0 && uy == 0)
            continue;
        const int64_t g = std::gcd(ux, uy);
        ux /= g, uy /= g;
        if (ux < 0 || (ux == 0 && uy < 0))
            ux = -ux, uy = -uy;
        lines.push_back({{ux, uy, Wide{a.x} * uy - Wide{a.y} * ux}, i});
    }
    std::sort(lines.begin(), lines.end(), [](const auto& p, const auto& q) {
        return p.first < q.first || (p.first == q.first && p.second < q.second);
    });
    for (size_t s = 0; s < lines.size();) {
        size_t e = s + 1;
        while (e < lines.size() && lines[e].first == lines[s].first)
            ++e;
        if (e - s >= 2) {
            // Positions along the line: each edge's ends projected on its direction.
            const Line& line = lines[s].first;
            auto along = [&](const CPoint& p) { return Wide{p.x} * line.ux + Wide{p.y} * line.uy; };
            std::vector<Wide> cuts;
            for (size_t k = s; k < e; ++k) {
                cuts.push_back(along(outline[lines[k].second]));
                cuts.push_back(along(outline[(lines[k].second + 1) % n]));
            }
            std::sort(cuts.begin(), cuts.end());
            cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
            const Wide unit = Wide{line.ux} * line.ux + Wide{line.uy} * line.uy;
            std::vector<bool> done(cuts.size(), false);
            for (size_t k = s; k < e; ++k) {
                const CPoint a = outline[lines[k].second];
                const CPoint b = outline[(lines[k].second + 1) % n];
                const Wide ta = along(a), tb = along(b);
                const Wide lo = std::min(ta, tb), hi = std::max(ta, tb);
                // Whether another edge of the line overlaps this one at all.
                bool shared = false;
                for (size_t m = s; m < e && !shared; ++m) {
                    if (m == k)
                        continue;
                    const Wide u = along(outline[lines[m].second]), v = along(outline[(lines[m].second + 1) % n]);
                    shared = std::max(lo, std::min(u, v)) < std::min(hi, std::max(u, v));
                }
                if (!shared)
                    continue;
                for (auto c = std::lower_bound(cuts.begin(), cuts.end(), lo); c + 1 != cuts.end() && *c < hi; ++c) {
                    const size_t piece = static_cast<size_t>(c - cuts.begin());
                    if (done[piece])
                        continue;
                    done[piece] = true;
                    // The piece's ends, on the grid (ends of edges on the line); its middle in
                    // quarter cells and a quarter cell off it on either side, across the line.
                    const Wide k0 = (*c - ta) / unit, k1 = (*(c + 1) - ta) / unit;
                    const CPoint p0{static_cast<int>(a.x + k0 * line.ux), static_cast<int>(a.y + k0 * line.uy)};
                    const CPoint p1{static_cast<int>(a.x + k1 * line.ux), static_cast<int>(a.y + k1 * line.uy)};
                    const Wide mx = 2 * (Wide{p0.x} + p1.x), my = 2 * (Wide{p0.y} + p1.y);
                    const bool steep = std::abs(line.uy) > std::abs(line.ux);
                    const Wide ox = steep ? 1 : 0, oy = steep ? 0 : 1;
                    if (EnclosesQuarter(outline, mx + ox, my + oy) || EnclosesQuarter(outline, mx - ox, my - oy))
                        continue;
                    std::vector<CPoint> stairs = CellStairs(p0, p1, hx, hy);
                    if (!stairs.empty())
                        out.push_back(std::move(stairs));
                }
            }
        }
        s = e;
    }
    return out;
}

bool IsMarker()
{
    return CurrentDeliverable() == Deliverable::Layora;
}

} // namespace

CCutPieceData::CCutPieceData() = default;

CCutPieceData::CCutPieceData(const CCutPieceData& src)
    : m_matchPoints(src.m_matchPoints), m_matchIds(src.m_matchIds), m_bounds(src.m_bounds), m_recordBounds(src.m_recordBounds), m_info(src.m_info),
      m_markerValue(src.m_markerValue), m_matchLinks(src.m_matchLinks), m_mainMatchPoints(src.m_mainMatchPoints),
      m_shrinkX(src.m_shrinkX), m_shrinkY(src.m_shrinkY)
{
    m_info.ApplyFlipRule();
}

void CCutPieceData::AssignCutPieceData(const CCutPieceData& src)
{
    if (&src == this)
        return;
    m_matchPoints = src.m_matchPoints;
    m_matchIds = src.m_matchIds;
    m_bounds = src.m_bounds;
    m_recordBounds = src.m_recordBounds;
    m_info = src.m_info;
    m_markerValue = src.m_markerValue;
    m_matchLinks = src.m_matchLinks;
    m_mainMatchPoints = src.m_mainMatchPoints;
    m_shrinkX = src.m_shrinkX;
    m_shrinkY = src.m_shrinkY;
    DropCutting();
    DropOutline();
    m_info.ApplyFlipRule();
}

void CCutPieceData::DropOutline()
{
    DeleteRegion();
    std::vector<CPoint>().swap(m_regionOutline);
    m_regionStairs.clear();
}

CCutPieceData::~CCutPieceData() = default;

void CCutPieceData::InitFromPiece(const CDrawRect& bounds, const std::string& material, const std::string& name,
                                  const std::string& sizeName, bool symmetric)
{
    m_bounds = bounds;
    m_recordBounds = GetRecordPieceBounds();
    m_info = CutPieceInfo{};
    UpdateExtents();
    m_info.SetText(CutPieceInfo::kMaterial, material);
    m_info.SetText(CutPieceInfo::kName, name);
    m_info.SetText(CutPieceInfo::kSizeName, sizeName);
    ComputeArea();
    m_info.SetInt(CutPieceInfo::kMainPiece, -1);
    m_info.SetInt(CutPieceInfo::kSlaveCount, -1);
    m_info.SetInt(CutPieceInfo::kId, -1);
    m_info.SetFloat(CutPieceInfo::kPlaidX, -1.0f);
    m_info.SetFloat(CutPieceInfo::kPlaidY, -1.0f);
    m_info.ApplyFlipRule();
    if (symmetric)
        m_info.SetInt(CutPieceInfo::kSymmetric, 1);
}

// ---- Record ----

void CCutPieceData::SaveOwnPart(CFile* file)
{
    m_info.TerminateTexts();
    file->Write(m_info.bytes.data(), CutPieceInfo::kSize);
    m_recordBounds.CDrawObj::Save(file, false);
    const auto n = static_cast<uint32_t>(m_matchIds.size());
    file->WriteU32(n);
    for (int32_t id : m_matchIds)
        file->WriteI32(id);
    // The two lists always have the same length; a position missing for an id is written as
    // (0, 0) rather than read out of bounds.
    for (uint32_t i = 0; i < n; ++i) {
        const FloatPoint p =
            static_cast<int>(i) < m_matchPoints.GetSize() ? m_matchPoints[static_cast<int>(i)] : FloatPoint{};
        file->WriteF32(p.x);
        file->WriteF32(p.y);
    }
}

CCutPieceData::OwnPart CCutPieceData::ReadOwnPart(CFile* file)
{
    return file->Guarded([file] {
        OwnPart part;
        file->ReadExact(part.info.bytes.data(), CutPieceInfo::kSize);
        part.bounds = CDrawRect(file);
        const uint32_t n = file->ReadU32();
        if (n > kMaxMatchPoints)
            throw CFileException(CFileException::badFormat, "too many matching points in a cut piece");
        file->CheckCount(n, 12); // an id and a position each
        part.ids.resize(n);
        for (auto& id : part.ids)
            id = file->ReadI32();
        part.points.SetSize(static_cast<int>(n), 10);
        for (uint32_t i = 0; i < n; ++i) {
            part.points[static_cast<int>(i)].x = file->ReadF32();
            part.points[static_cast<int>(i)].y = file->ReadF32();
        }
        return part;
    });
}

void CCutPieceData::TakeOwnPart(OwnPart&& loaded)
{
    m_info = loaded.info;
    m_info.ApplyFlipRule();
    m_info.TerminateTexts();
    m_bounds = loaded.bounds;
    m_recordBounds = loaded.bounds;
    DropOutline();
    m_matchIds = std::move(loaded.ids);
    m_matchPoints = loaded.points;
    m_matchLinks.assign(m_matchIds.size(), MatchLinks{});
    m_mainMatchPoints.clear();
    ComputeArea();
}

// ---- Marker data ----

void CCutPieceData::SaveMarkerData(CFile* file) const
{
    const auto n = static_cast<int32_t>(m_matchIds.size());
    // A link missing for an id is written as 0 rather than read out of bounds.
    auto link = [this](int32_t i) {
        return static_cast<size_t>(i) < m_matchLinks.size() ? m_matchLinks[i] : MatchLinks{};
    };
    file->WriteI32(m_markerValue);
    file->WriteI32(n);
    for (int32_t i = 0; i < n; ++i)
        file->WriteI32(link(i).first);
    for (int32_t i = 0; i < n; ++i)
        file->WriteI32(link(i).third);
    file->WriteI32(static_cast<int32_t>(m_mainMatchPoints.size()));
    for (const MainMatchPoint& p : m_mainMatchPoints)
        file->WriteI32(p.second);
    for (const MainMatchPoint& p : m_mainMatchPoints)
        file->WriteI32(p.third);
    for (const MainMatchPoint& p : m_mainMatchPoints)
        file->WriteI32(p.first);
    for (const MainMatchPoint& p : m_mainMatchPoints) {
        file->WriteF32(p.position.x);
        file->WriteF32(p.position.y);
    }
}

void CCutPieceData::LoadMarkerData(CFile* file)
{
    struct Loaded {
        int32_t value = -1;
        std::vector<MatchLinks> links;
        std::vector<MainMatchPoint> main;
    };
    Loaded loaded = file->Guarded([this, file] {
        Loaded data;
        data.value = file->ReadI32();
        const int32_t n = file->ReadI32();
        // The links belong to the matching points of the record just read: as many, no more.
        if (n < 0 || static_cast<size_t>(n) != m_matchIds.size())
            throw CFileException(CFileException::badFormat,
                                 "the marker data does not match the piece's matching points");
        file->CheckCount(static_cast<uint64_t>(n), 8); // a first and a third int each
        data.links.resize(static_cast<size_t>(n));
        for (MatchLinks& l : data.links)
            l.first = file->ReadI32();
        for (MatchLinks& l : data.links)
            l.third = file->ReadI32();
        const int32_t m = file->ReadI32();
        if (m < 0 || static_cast<uint32_t>(m) > kMaxMatchPoints)
            throw CFileException(CFileException::badFormat, "bad main matching point count in a marker piece");
        file->CheckCount(static_cast<uint64_t>(m), 20); // three ints and a position each
        data.main.resize(static_cast<size_t>(m));
        for (MainMatchPoint& p : data.main)
            p.second = file->ReadI32();
        for (MainMatchPoint& p : data.main)
            p.third = file->ReadI32();
        for (MainMatchPoint& p : data.main)
            p.first = file->ReadI32();
        for (MainMatchPoint& p : data.main) {
            p.position.x = file->ReadF32();
            p.position.y = file->ReadF32();
        }
        return data;
    });
    m_markerValue = loaded.value;
    m_matchLinks = std::move(loaded.links);
    m_mainMatchPoints = std::move(loaded.main);
}

// ---- Area and stored data ----

void CCutPieceData::ComputeArea()
{
    const size_t n = m_regionOutline.size();
    if (n < 1)
        return;
    // Integer products (in hundredths of a square millimetre) scaled as single-precision terms
    // and added up in the block's single-precision field.
    auto term = [](int64_t a, int64_t b) { return static_cast<float>(a * b) * 0.01f; };
    float area = 0.0f;
    for (size_t i = 1; i < n; ++i) {
        const CPoint& p = m_regionOutline[i];
        const CPoint& q = m_regionOutline[i - 1];
        area += term(p.y, q.x) - term(p.x, q.y);
    }
    const CPoint& last = m_regionOutline[n - 1];
    const CPoint& first = m_regionOutline[0];
    area = (area + (term(last.x, first.y) - term(last.y, first.x))) * 0.5f;
    m_info.SetFloat(CutPieceInfo::kArea, std::fabs(area) * 0.01f);
}

void CCutPieceData::UpdateExtents()
{
    m_info.SetFloat(CutPieceInfo::kExtentX, std::fabs(MaxX(m_recordBounds) - MinX(m_recordBounds)));
    m_info.SetFloat(CutPieceInfo::kExtentY, std::fabs(MaxY(m_recordBounds) - MinY(m_recordBounds)));
}

void CCutPieceData::UpdateExtentsKeepingClose()
{
    // The extents were taken when the piece last turned or changed its size; each move since
    // rounded its corners, so the bounds now may give an extent a few float steps away.
    const struct {
        CutPieceInfo::Offset field;
        float low, high;
    } axes[] = {{CutPieceInfo::kExtentX, MinX(m_recordBounds), MaxX(m_recordBounds)},
                {CutPieceInfo::kExtentY, MinY(m_recordBounds), MaxY(m_recordBounds)}};
    for (const auto& axis : axes) {
        const float held = m_info.GetFloat(axis.field);
        const float own = std::fabs(axis.high - axis.low);
        const float size = std::fmax(std::fabs(axis.low), std::fabs(axis.high));
        const float slack = std::fmax(0.01f, 64.0f * std::numeric_limits<float>::epsilon() * size);
        const bool close = std::isfinite(held) && held >= 0.0f && std::isfinite(own) && std::fabs(held - own) <= slack;
        m_info.SetFloat(axis.field, close ? held : own);
    }
}

namespace {

void SetOutputs(float* x, float* y, int* a, int* b, int* c, FloatPoint p, int va, int vb, int vc)
{
    if (x)
        *x = p.x;
    if (y)
        *y = p.y;
    if (a)
        *a = va;
    if (b)
        *b = vb;
    if (c)
        *c = vc;
}

} // namespace

void CCutPieceData::GetMatchPoint(int i, float* x, float* y, int* id, int* first, int* third) const
{
    if (!IsMarker() || i < 0 || i >= GetMatchPointCount() || i >= m_matchPoints.GetSize()) {
        SetOutputs(x, y, id, first, third, {-1.0f, -1.0f}, -1, -1, -1);
        return;
    }
    const FloatPoint corner = BoundsCorner();
    const FloatPoint p = m_matchPoints[i];
    const MatchLinks links =
        static_cast<size_t>(i) < m_matchLinks.size() ? m_matchLinks[static_cast<size_t>(i)] : MatchLinks{};
    SetOutputs(x, y, id, first, third, {p.x + corner.x, p.y + corner.y}, m_matchIds[static_cast<size_t>(i)],
               links.first, links.third);
}

int CCutPieceData::GetMainMatchPointCount() const
{
    return IsMarker() ? static_cast<int>(m_mainMatchPoints.size()) : 0;
}

void CCutPieceData::GetMainMatchPoint(int i, float* x, float* y, int* second, int* first, int* third) const
{
    if (i < 0 || i >= GetMainMatchPointCount()) {
        SetOutputs(x, y, second, first, third, {-1.0f, -1.0f}, -1, -1, -1);
        return;
    }
    const FloatPoint corner = BoundsCorner();
    const MainMatchPoint& p = m_mainMatchPoints[static_cast<size_t>(i)];
    SetOutputs(x, y, second, first, third, {p.position.x + corner.x, p.position.y + corner.y}, p.second, p.first,
               p.third);
}

void CCutPieceData::ClearMatchPoints()
{
    m_matchIds.clear();
    m_matchPoints.SetSize(0, 10);
    m_matchLinks.clear();
    m_mainMatchPoints.clear();
}

void CCutPieceData::AddMatchPoint(float x, float y, int first, int id, int third)
{
    // The three lists go together: a list left short by a record of another program is filled
    // up first.
    const FloatPoint corner = BoundsCorner();
    m_matchLinks.resize(m_matchIds.size());
    m_matchPoints.SetSize(static_cast<int>(m_matchIds.size()), 10);
    m_matchIds.push_back(id);
    m_matchLinks.push_back({first, third});
    m_matchPoints.Add({x - corner.x, y - corner.y});
}

void CCutPieceData::AddMainMatchPoint(float x, float y, int first, int second, int third)
{
    const FloatPoint corner = BoundsCorner();
    m_mainMatchPoints.push_back({{x - corner.x, y - corner.y}, first, second, third});
}

void CCutPieceData::SetSpacing(int32_t sx, int32_t sy)
{
    const FloatPoint oldCorner = BoundsCorner();
    m_info.SetInt(CutPieceInfo::kSpacingX, std::max(sx, 0));
    m_info.SetInt(CutPieceInfo::kSpacingY, std::max(sy, 0));
    SetBoundsFromPiece(true);
    UpdateExtents();
    MoveRelativePoints(oldCorner, [](FloatPoint p) { return p; });
    DropOutline();
}

void CCutPieceData::GetPlaidReference(FloatPoint* position, int* index) const
{
    const int main = m_info.GetInt(CutPieceInfo::kMainPiece);
    if (index)
        *index = main;
    if (!position)
        return;
    if (main < 0) {
        *position = {-1.0f, -1.0f};
        return;
    }
    position->x = m_info.GetFloat(CutPieceInfo::kPlaidX) + MinX(m_recordBounds);
    position->y = m_info.GetFloat(CutPieceInfo::kPlaidY) + MinY(m_recordBounds);
}

// ---- Region ----

void CCutPieceData::SetBoundsFromPiece(bool widen)
{
    m_bounds = GetPieceBounds();
    m_recordBounds = GetRecordPieceBounds();
    if (widen) {
        WidenBySpacing(m_bounds);
        WidenBySpacing(m_recordBounds);
    }
}

void CCutPieceData::WidenBySpacing(CDrawRect& r) const
{
    const int32_t sx = m_info.GetInt(CutPieceInfo::kSpacingX);
    const int32_t sy = m_info.GetInt(CutPieceInfo::kSpacingY);
    if (sx == 0 && sy == 0)
        return;
    const float x0 = MinX(r), y0 = MinY(r), x1 = MaxX(r), y1 = MaxY(r);
    r.SetPoint(0, x0 - 0.5f * static_cast<float>(sx), y0 - 0.5f * static_cast<float>(sy));
    r.SetPoint(1, x1 + 0.5f * static_cast<float>(sx), y1 + 0.5f * static_cast<float>(sy));
}

bool CCutPieceData::BuildOutline(bool snap)
{
    DeleteRegion();
    CDrawRect r = GetPieceBounds();
    if (snap) {
        // Move the piece so that the corner of its record's bounds comes near the 0.1 mm grid
        // (for a piece sewn on some edges only, the corner of its outline, as every file has
        // it); the move itself is cut to whole hundredths, so the corner ends near, not on, the
        // grid.
        m_bounds = r;
        m_recordBounds = GetRecordPieceBounds();
        // A corner beyond the grid's integer range (a piece without an outline spans the plane)
        // is not snapped: the move would be anything but small.
        const double x0 = MinX(m_recordBounds), y0 = MinY(m_recordBounds);
        if (std::fabs(x0) < 1e8 && std::fabs(y0) < 1e8) {
            const int kx = TruncToInt(10.0f * MinX(m_recordBounds));
            const int ky = TruncToInt(10.0f * MinY(m_recordBounds));
            OffsetCutPiece(static_cast<float>(-(x0 - 0.1 * kx)), static_cast<float>(-(y0 - 0.1 * ky)));
        }
        r = m_bounds;
    }
    CPointList points;
    CollectPiecePoints(&points);
    if (points.GetSize() < 2)
        return false;

    // With a spacing the region's frame starts at the bounds widened by half of it on either side;
    // the outline's points keep their place, on the grid of the piece's own corner.
    const float px = MinX(r), py = MinY(r);
    const int32_t sx = m_info.GetInt(CutPieceInfo::kSpacingX);
    const int32_t sy = m_info.GetInt(CutPieceInfo::kSpacingY);
    const bool spaced = sx != 0 || sy != 0;
    if (spaced) {
        WidenBySpacing(r);
        if (snap) {
            m_bounds = r;
            WidenBySpacing(m_recordBounds);
        }
    }
    // Half the spacing in the grid's tenths of a millimetre.
    const int64_t halfX = spaced ? int64_t{5} * sx : 0, halfY = spaced ? int64_t{5} * sy : 0;
    auto toGrid = [px, py, shiftX = halfX, shiftY = halfY](const FloatPoint& p) {
        const int64_t x = int64_t{TruncToInt(10.0f * (p.x - px))} + shiftX;
        const int64_t y = int64_t{TruncToInt(10.0f * (p.y - py))} + shiftY;
        return CPoint{static_cast<int>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
                      static_cast<int>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX))};
    };
    std::vector<CPoint> grid;
    grid.reserve(static_cast<size_t>(points.GetSize()));
    for (int i = 0; i < points.GetSize(); ++i)
        grid.push_back(toGrid(points[i]));
    // Spikes out and back are kept: the region holds the cells they pass through. An outline all
    // on one line without a spacing stays two points, which make no region.
    std::vector<CPoint> kept = MergeCollinearRuns(grid, spaced);
    if (kept.size() >= 3 && !spaced)
        kept = MergeCollinearRuns(grid, true);
    // The parts of no area, grown by the spacing: where one is along an axis without a spacing
    // across it the growth leaves it without area, and where it lies a little off an axis, a
    // sliver too thin to hold a cell.
    auto cells = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, CRgn::kMaxRows)); };
    m_regionStairs = ZeroWidthStairs(kept, cells(halfX), cells(halfY));
    if (spaced) {
        // The spacing holds along every edge: the outline grows outward by half the spacing along
        // x and half along y wherever it runs, so two copies' outlines keep X向间隔 along x and
        // Y向间隔 along y apart, spikes and crossings included. Only an outline on one line, which
        // encloses nothing, has nothing to grow and keeps its points.
        auto half = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -1, INT32_MAX)); };
        std::vector<CPoint> grown = GrowOutlineByBox(kept, half(halfX), half(halfY));
        // With one of the spacings 0 a spike along that axis grows along its line only and stays a
        // spike: it is kept.
        if (!grown.empty())
            kept = MergeCollinearRuns(grown, true);
    }
    const float ox = MinX(r), oy = MinY(r);
    m_regionOutline = std::move(kept);
    m_regionOrigin = {ox, oy};
    m_regionLimit = {MaxX(r), MaxY(r)};
    return true;
}

bool CCutPieceData::MakeMovedRegion(CRgn& out, int dx, int dy, bool across) const
{
    auto moved = [&](std::vector<CPoint> points) {
        for (CPoint& p : points) {
            p.x += dx;
            p.y += dy;
            if (across)
                std::swap(p.x, p.y);
        }
        return points;
    };
    const bool still = dx == 0 && dy == 0 && !across;
    const std::vector<CPoint> outline = still ? std::vector<CPoint>{} : moved(m_regionOutline);
    const std::vector<CPoint>& o = still ? m_regionOutline : outline;
    CRgn region;
    if (o.size() < 3 || !region.CreatePolygonRgn(o.data(), static_cast<int>(o.size()), ALTERNATE))
        return false;
    // Each part of no area adds the cells it passes through.
    for (const std::vector<CPoint>& stairs : m_regionStairs) {
        const std::vector<CPoint> s = moved(stairs);
        CRgn cells;
        if (!cells.CreatePolygonRgn(s.data(), static_cast<int>(s.size()), ALTERNATE) ||
            region.CombineRgn(&region, &cells, RGN_OR) == RGN_ERROR)
            return false;
    }
    out = std::move(region);
    return true;
}

bool CCutPieceData::MakeRegionFromOutline()
{
    if (m_hRegion)
        return true;
    auto region = std::make_unique<CRgn>();
    if (!MakeMovedRegion(*region, 0, 0, false))
        return false;
    m_hRegion = std::move(region);
    return true;
}

bool CCutPieceData::MakeRegion(bool create)
{
    if (!m_regionOutline.empty())
        return MakeRegionFromOutline();
    if (!BuildOutline(true))
        return !create;
    if (create && !MakeRegionFromOutline()) {
        PostMessageBox("region create err!", MB_OK, "");
        return false;
    }
    return true;
}

void CCutPieceData::DeleteRegion()
{
    m_hRegion.reset();
}

bool CCutPieceData::ContainsModelPoint(float x, float y)
{
    if (std::isnan(x) || std::isnan(y))
        return false;
    // The pre-test on the rectangle the outline is (or would be) made in: the piece's bounds
    // widened by the spacing, taken afresh when no outline is cached.
    FloatPoint lo = m_regionOrigin, hi = m_regionLimit;
    if (m_regionOutline.empty()) {
        CDrawRect frame = GetPieceBounds();
        WidenBySpacing(frame);
        lo = {MinX(frame), MinY(frame)};
        hi = {MaxX(frame), MaxY(frame)};
    }
    if (x < lo.x || x > hi.x || y < lo.y || y > hi.y)
        return false;
    if (m_regionOutline.empty()) {
        if (!BuildOutline(false))
            return false;
        if (!MakeRegionFromOutline()) {
            PostMessageBox("region create err!", MB_OK, "");
            return false;
        }
    } else if (!MakeRegionFromOutline()) {
        return false;
    }
    const int ix = TruncToInt(10.0f * (x - m_regionOrigin.x));
    const int iy = TruncToInt(10.0f * (y - m_regionOrigin.y));
    const bool inside = m_hRegion->PtInRegion(ix, iy);
    // The marker program makes the region for each test and keeps none.
    if (!inside || IsMarker())
        DeleteRegion();
    return inside;
}

// ---- Placement ----

void CCutPieceData::OffsetCutPiece(float dx, float dy)
{
    const int ix = TruncToInt(100.0f * dx);
    const int iy = TruncToInt(100.0f * dy);
    if (ix == 0 && iy == 0)
        return;
    const float mx = static_cast<float>(ix) * 0.01f;
    const float my = static_cast<float>(iy) * 0.01f;
    OffsetPiecePart(mx, my);
    m_bounds.Offset(mx, my);
    m_recordBounds.Offset(mx, my);
    m_regionOrigin.x += mx;
    m_regionOrigin.y += my;
    m_regionLimit.x += mx;
    m_regionLimit.y += my;
}

bool CCutPieceData::RotateIfAllowed(float cx, float cy, float angle, bool force, bool accumulate)
{
    const int32_t rule = m_info.GetInt(CutPieceInfo::kRotationRule);
    if (!force && rule == -1 && angle != kPi)
        return false;
    if (!force && rule == 1)
        return false;
    if (angle == 0.0f)
        return false;
    const FloatPoint oldCorner = BoundsCorner();
    RotatePiecePart(cx, cy, angle);
    SetBoundsFromPiece(true);
    UpdateExtents();
    if (IsMarker()) {
        // The marks of the plaid turn with the piece.
        const double c = std::cos(static_cast<double>(angle)), s = std::sin(static_cast<double>(angle));
        MoveRelativePoints(oldCorner, [&](FloatPoint p) {
            const double dx = p.x - cx, dy = p.y - cy;
            return FloatPoint{static_cast<float>(cx + dx * c - dy * s), static_cast<float>(cy + dx * s + dy * c)};
        });
    }
    if (accumulate)
        m_info.SetFloat(CutPieceInfo::kRotation, m_info.GetFloat(CutPieceInfo::kRotation) + angle);
    DropOutline();
    return true;
}

bool CCutPieceData::FitsWithinLimits(CPageLimits limits) const
{
    const double length = static_cast<double>(int64_t{limits.length} * 10);
    const double top = static_cast<double>(int64_t{limits.width} * 10 - limits.margin);
    return MinX(m_bounds) >= 0.0f && MinY(m_bounds) >= static_cast<double>(limits.margin) && MaxX(m_bounds) <= length &&
           MaxY(m_bounds) <= top;
}

COLORREF CCutPieceData::GetDrawColour(COLORREF colour, const CDC* dc) const
{
    if (colour != static_cast<COLORREF>(-1))
        return colour;
    const COLORREF piece = m_info.GetColour();
    const bool printing = dc && dc->IsPrinting();
    if (printing && piece == RGB(255, 255, 255))
        return RGB(0, 0, 0);
    if (!printing && piece == RGB(0, 0, 0))
        return RGB(255, 255, 255);
    return piece;
}

// ---- Outline queries ----

bool CCutPieceData::IsAxisParallelAngle(float a)
{
    const float r = a - std::trunc(a / kPi) * kPi;
    return std::fabs(r) < 0.005 || std::fabs(r - kPi * 0.5) < 0.005;
}

int CCutPieceData::CountAxisParallelElements(const CDrawComposite* outline)
{
    int count = 0;
    if (!outline)
        return 0;
    for (int i = 0; i < outline->GetChildCount(); ++i) {
        const auto* element = dynamic_cast<const CDrawLineBase*>(outline->GetChild(i));
        if (element && IsAxisParallelAngle(element->GetAngle(nullptr, nullptr)))
            ++count;
    }
    return count;
}
