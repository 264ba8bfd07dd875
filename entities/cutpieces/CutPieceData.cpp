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
    DeleteRegion();
    std::vector<CPoint>().swap(m_regionOutline);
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
    std::vector<CPoint> kept = MergeCollinearRuns(grid, spaced);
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

bool CCutPieceData::MakeRegionFromOutline()
{
    if (m_hRegion)
        return true;
    auto region = std::make_unique<CRgn>();
    if (!region->CreatePolygonRgn(m_regionOutline.data(), static_cast<int>(m_regionOutline.size()), ALTERNATE))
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
