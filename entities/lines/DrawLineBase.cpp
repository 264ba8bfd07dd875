#include "lines/DrawLineBase.h"

#include "Deliverable.h"
#include "File.h"
#include "Numeric.h"
#include "base/BaseHelpers.h"
#include "base/PointList.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"

#include <cfloat>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// Construction

CDrawLineBase::CDrawLineBase()
{
    m_dwType |= DOT_LINEBASE;
}

CDrawLineBase::CDrawLineBase(const CDrawLineBase& src)
    : CDrawObj(src), m_bStretchable(src.m_bStretchable), m_bLinked(src.m_bLinked), m_linkIds(src.m_linkIds)
{
}

CDrawLineBase::CDrawLineBase(CFile* file) : CDrawObj(file)
{
    LoadLineBasePart(file);
}

CDrawLineBase& CDrawLineBase::operator=(const CDrawLineBase& src)
{
    if (this != &src) {
        CDrawObj::operator=(src);
        m_bStretchable = src.m_bStretchable;
        m_linkIds = src.m_linkIds;
        m_bLinked = src.m_bLinked;
    }
    return *this;
}

CDrawLineBase::~CDrawLineBase() = default;

// ---------------------------------------------------------------------------------------------
// Entity record: the line-base part
//
//   u8 stretchable, u32 reserved, i32 linked, i32 n, n × i32 link id
//
// 13 + 4n bytes after the base part.

namespace {

struct LineBasePart {
    uint8_t stretchable = 1;
    uint32_t reserved = 0;
    int32_t linked = 0;
    std::vector<int32_t> ids;
};

LineBasePart ReadLineBasePart(CFile* file)
{
    LineBasePart part;
    part.stretchable = file->ReadU8();
    part.reserved = file->ReadU32();
    part.linked = file->ReadI32();
    const int32_t n = file->ReadI32();
    // A count the rest of the file cannot hold is a damaged or hostile record: refused before
    // anything is allocated for it.
    if (n < 0)
        throw CFileException(CFileException::badFormat, "negative link-id count", file->GetFilePath());
    file->CheckCount(static_cast<uint64_t>(n), sizeof(int32_t));
    part.ids.resize(static_cast<size_t>(n));
    for (int32_t& id : part.ids)
        id = file->ReadI32();
    return part;
}

void ApplyLineBasePart(CDrawLineBase& line, LineBasePart& part)
{
    line.m_bStretchable = part.stretchable;
    line.m_dwReserved = part.reserved;
    line.m_bLinked = part.linked;
    line.m_linkIds.swap(part.ids);
    line.m_bShowPoints = 0;
}

} // namespace

void CDrawLineBase::Load(CFile* file)
{
    // The class is abstract: the base part is read into a plain entity, the line-base part
    // beside it, and this entity takes both over once both have been read.
    file->Guarded([&] {
        CDrawObj base(file);
        LineBasePart part = ReadLineBasePart(file);
        TakeBaseRecord(base);
        ApplyLineBasePart(*this, part);
    });
}

void CDrawLineBase::LoadLineBasePart(CFile* file)
{
    LineBasePart part = ReadLineBasePart(file);
    ApplyLineBasePart(*this, part);
}

void CDrawLineBase::TakeLineBaseRecord(CDrawLineBase& loaded)
{
    TakeBaseRecord(loaded);
    m_bStretchable = loaded.m_bStretchable;
    m_dwReserved = loaded.m_dwReserved;
    m_bLinked = loaded.m_bLinked;
    m_linkIds.swap(loaded.m_linkIds);
    m_bShowPoints = 0;
}

void CDrawLineBase::Save(CFile* file, bool withType)
{
    if (withType)
        file->WriteU32(m_dwType);
    CDrawObj::Save(file, false);
    SaveLineBasePart(file);
}

void CDrawLineBase::SaveLineBasePart(CFile* file) const
{
    file->WriteU8(m_bStretchable);
    file->WriteU32(m_dwReserved);
    file->WriteI32(m_bLinked);
    file->WriteI32(static_cast<int32_t>(m_linkIds.size()));
    for (int32_t id : m_linkIds)
        file->WriteI32(id);
}

// ---------------------------------------------------------------------------------------------
// Polyline output

void CDrawLineBase::GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours,
                                      std::vector<int>& weights, float originX, float originY, float sx, float sy)
{
    // The library's build outputs no polyline, and so no colour or weight either: the three
    // lists stay in step.
    if (CurrentDeliverable() == Deliverable::Gradlib)
        return;
    CPointList pts;
    CollectPoints(1.0f, &pts, 0);
    if (pts.GetSize() < 2)
        return;

    const float fx = sx * 10.0f;
    const float fy = sy == -1.0f ? fx : sy * 10.0f;
    std::vector<CPoint> kept;
    kept.reserve(static_cast<size_t>(pts.GetSize()));
    for (int i = 0; i < pts.GetSize(); ++i) {
        const CPoint p{TruncToInt((pts[i].x - originX) * fx), TruncToInt((pts[i].y - originY) * fy)};
        if (kept.size() >= 2) {
            // A point on the straight continuation of the last two kept points replaces the last
            // one. Far-away points are clamped to the int range, so the products need more than
            // 64 bits.
            const CPoint& a = kept[kept.size() - 2];
            const CPoint& b = kept.back();
            const __int128 lhs =
                static_cast<__int128>(static_cast<int64_t>(p.x) - b.x) * (static_cast<int64_t>(b.y) - a.y);
            const __int128 rhs =
                static_cast<__int128>(static_cast<int64_t>(p.y) - b.y) * (static_cast<int64_t>(b.x) - a.x);
            if (lhs == rhs) {
                kept.back() = p;
                continue;
            }
        }
        kept.push_back(p);
    }
    records.push_back({static_cast<int>(kept.size()), 0});
    records.insert(records.end(), kept.begin(), kept.end());
    colours.push_back(m_crColor);
    weights.push_back(m_nLineWeight);
}

// ---------------------------------------------------------------------------------------------
// Line-like interface: the base answers

bool CDrawLineBase::SplitAtPoints(const CPointList*, CDrawComposite*) const
{
    return false;
}

float CDrawLineBase::GetLength(const CDrawObj*, bool) const
{
    return kNoLength;
}

bool CDrawLineBase::GetPerpendicularLine(float, float, CDrawLine*) const
{
    return false;
}

bool CDrawLineBase::GetFootOfPerpendicular(float, float, CPointList*) const
{
    return false;
}

bool CDrawLineBase::PointsAtDistance(float, CPointList*, const CDrawObj*) const
{
    return false;
}

bool CDrawLineBase::FirstPointAtLength(float len, FloatPoint* out) const
{
    CPointList points;
    if (PointsAtDistance(len, &points, nullptr) && !points.IsEmpty()) {
        *out = points[0];
        return true;
    }
    const int count = GetPointCount();
    if (count < 1 || !(std::fabs(GetLength(nullptr, true) - len) < 0.01f))
        return false;
    *out = {GetPointX(count - 1), GetPointY(count - 1)};
    return true;
}

bool CDrawLineBase::Trim(float, float, const CPointList*, CDrawComposite*) const
{
    return false;
}

bool CDrawLineBase::IsNearBounds(float, float) const
{
    return false;
}

bool CDrawLineBase::ExtendToBoundary(const CDrawObj*, float, float)
{
    return false;
}

bool CDrawLineBase::SetEndPoint(int, float, float)
{
    return false;
}

bool CDrawLineBase::SetEndPoints(float, float, float, float)
{
    return false;
}

bool CDrawLineBase::GetTangentPoints(float, float, CPointList*) const
{
    return false;
}

bool CDrawLineBase::GetTangentLineAt(float, float, CDrawLine*) const
{
    return false;
}

bool CDrawLineBase::GetTangentFrom(float, float, float, float, CDrawLine*) const
{
    return false;
}

bool CDrawLineBase::GetCommonTangents(const CDrawObj*, const CDrawObj*, const CDrawObj*, CDrawLine*) const
{
    return false;
}

void CDrawLineBase::GetExtremePoint(int which, float* x, float* y) const
{
    CPointList pts;
    CollectPoints(1.0f, &pts, 0);
    which %= 4;
    if (which < 0)
        which += 4;

    switch (which) {
    case 0:
        *x = FLT_MAX;
        break;
    case 1:
        *x = -FLT_MAX;
        break;
    case 2:
        *y = FLT_MAX;
        break;
    default:
        *y = -FLT_MAX;
        break;
    }
    for (int i = 0; i < pts.GetSize(); ++i) {
        const FloatPoint& p = pts[i];
        if (which <= 1) {
            // Leftmost / rightmost: within 1.0 of the best x the higher point wins.
            if (std::fabs(p.x - *x) >= 1.0f) {
                if (which == 0 ? p.x < *x : p.x > *x) {
                    *x = p.x;
                    *y = p.y;
                }
            } else if (p.y > *y) {
                *y = p.y;
            }
        } else {
            // Lowest / highest: within 1.0 of the best y the point further right wins.
            if (std::fabs(p.y - *y) >= 1.0f) {
                if (which == 2 ? p.y < *y : p.y > *y) {
                    *x = p.x;
                    *y = p.y;
                }
            } else if (p.x > *x) {
                *x = p.x;
            }
        }
    }
}

bool CDrawLineBase::CutCorner(float, const CDrawObj*, float, CDrawComposite*) const
{
    return false;
}

bool CDrawLineBase::BuildTransitionWith(const CDrawObj*, const CDrawObj*, const CDrawObj*, float, bool,
                                        CDrawComposite*) const
{
    return false;
}

bool CDrawLineBase::GetIntersections(const CDrawObj*, CPointList*, int) const
{
    return false;
}

bool CDrawLineBase::KeepSideOf(const CDrawLine*, CDrawComposite*, int) const
{
    return false;
}

bool CDrawLineBase::Intersects(const CDrawObj*) const
{
    return false;
}

float CDrawLineBase::GetAngle(const CDrawObj*, const CDrawObj*) const
{
    return kNoAngle;
}

void CDrawLineBase::CollectPoints(float, CPointList*, int) const
{
}

int CDrawLineBase::GetSideOf(const CDrawObj*) const
{
    return kNoSide;
}

float CDrawLineBase::GetEndAngle(int) const
{
    return kNoAngle;
}

bool CDrawLineBase::MergeWith(const CDrawObj*)
{
    return false;
}

bool CDrawLineBase::OffsetParallel(float, float, int, int)
{
    return false;
}

bool CDrawLineBase::SetLength(float)
{
    return false;
}

bool CDrawLineBase::GetAngleBisector(const CDrawObj* other, CDrawComposite* out) const
{
    const CDrawLineBase* otherLine = dynamic_cast<const CDrawLineBase*>(other);
    if (otherLine == nullptr || out == nullptr)
        return false;
    CPointList crossings;
    if (!GetIntersections(other, &crossings, 0) || crossings.IsEmpty())
        return false;
    const FloatPoint p = crossings[0];

    CDrawLine tangentOther;
    CDrawLine tangentThis;
    if (!otherLine->GetTangentLineAt(p.x, p.y, &tangentOther) || !GetTangentLineAt(p.x, p.y, &tangentThis))
        return false;
    const float a1 = tangentOther.GetAngle(nullptr, nullptr);
    const float a2 = tangentThis.GetAngle(nullptr, nullptr);
    const float b = (a1 + a2) * 0.5f;
    // The candidates reach 10000.0 out as whole numbers.
    const float c = static_cast<float>(TruncToInt(std::cos(b) * 10000.0));
    const float s = static_cast<float>(TruncToInt(std::sin(b) * 10000.0));
    out->AddChild(new CDrawLine(p.x, p.y, p.x + c, p.y + s));
    out->AddChild(new CDrawLine(p.x, p.y, p.x - c, p.y + s));
    out->AddChild(new CDrawLine(p.x, p.y, p.x + c, p.y - s));
    out->AddChild(new CDrawLine(p.x, p.y, p.x - c, p.y - s));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Utilities built on the interface

void CDrawLineBase::DivideEqually(int n, CPointList* out) const
{
    if (n <= 1)
        return;
    const float length = GetLength(nullptr, false);
    for (int i = 1; i < n; ++i)
        PointsAtDistance(static_cast<float>(i) * length / static_cast<float>(n), out, nullptr);
}

void CDrawLineBase::PointAtFraction(float t, CDrawPoint* out) const
{
    if ((m_dwType & DOT_LINE) && GetPointCount() >= 2) {
        const float x = GetPointX(0) * (1.0f - t) + GetPointX(1) * t;
        const float y = GetPointY(0) * (1.0f - t) + GetPointY(1) * t;
        if (std::isfinite(x) && std::isfinite(y))
            out->SetXY(x, y);
        return;
    }
    CPointList pts;
    PointsAtDistance(GetLength(nullptr, false) * t, &pts, nullptr);
    if (!pts.IsEmpty())
        out->SetXY(pts[0].x, pts[0].y);
}

void CDrawLineBase::GetMidPoint(CDrawPoint* out) const
{
    PointAtFraction(0.5f, out);
}

float CDrawLineBase::LengthToXY(float x, float y, int mode) const
{
    const CDrawPoint at(x, y);
    return GetLength(&at, mode != 0);
}

bool CDrawLineBase::PerpendicularFromPoint(const CDrawObj* pt, CDrawLine* out) const
{
    return GetPerpendicularLine(pt->GetPointX(0), pt->GetPointY(0), out);
}

bool CDrawLineBase::PointAtLengthFromXY(float dist, CPointList* out, float x, float y) const
{
    const CDrawPoint from(x, y);
    return PointsAtDistance(dist, out, &from);
}

bool CDrawLineBase::TrimAtPoint(const CDrawObj* pt, const CPointList* cuts, CDrawComposite* out) const
{
    return Trim(pt->GetPointX(0), pt->GetPointY(0), cuts, out);
}

bool CDrawLineBase::IsPointNearBounds(const CDrawObj* pt) const
{
    return IsNearBounds(pt->GetPointX(0), pt->GetPointY(0));
}

bool CDrawLineBase::SharesEndPointWith(const CDrawObj* other) const
{
    const int last = GetPointCount() - 1;
    const int otherLast = other->GetPointCount() - 1;
    if (last < 0 || otherLast < 0)
        return false;
    const int mine[4] = {0, 0, last, last};
    const int theirs[4] = {0, otherLast, otherLast, 0};
    for (int k = 0; k < 4; ++k) {
        if (Dist(GetPointX(mine[k]), GetPointY(mine[k]), other->GetPointX(theirs[k]), other->GetPointY(theirs[k])) <
            1.0f)
            return true;
    }
    return false;
}

bool CDrawLineBase::HasEndsAt(CDrawPoint a, CDrawPoint b) const
{
    const int last = GetPointCount() - 1;
    if (last < 0)
        return false;
    const float sx = GetPointX(0), sy = GetPointY(0);
    const float ex = GetPointX(last), ey = GetPointY(last);
    return (a.DistanceToXY(sx, sy) < 1.0f && b.DistanceToXY(ex, ey) < 1.0f) ||
           (b.DistanceToXY(sx, sy) < 1.0f && a.DistanceToXY(ex, ey) < 1.0f);
}

bool CDrawLineBase::HasEndsAtXY(float x1, float y1, float x2, float y2) const
{
    const int last = GetPointCount() - 1;
    if (last < 0)
        return false;
    const float sx = GetPointX(0), sy = GetPointY(0);
    const float ex = GetPointX(last), ey = GetPointY(last);
    return (Dist(sx, sy, x1, y1) < 0.01f && Dist(ex, ey, x2, y2) < 0.01f) ||
           (Dist(sx, sy, x2, y2) < 0.01f && Dist(ex, ey, x1, y1) < 0.01f);
}

// ---------------------------------------------------------------------------------------------
// Link ids

bool CDrawLineBase::HasLinkId(int id) const
{
    if (m_bLinked == 0 || m_linkIds.empty())
        return false;
    for (int32_t linkId : m_linkIds)
        if (linkId == id)
            return true;
    return false;
}

bool CDrawLineBase::PopLinkId(int id)
{
    if (m_bLinked == 0 || m_linkIds.empty())
        return false;
    // Only the first entry is removed, and only when it is the id asked for.
    if (m_linkIds.front() == id)
        m_linkIds.erase(m_linkIds.begin());
    return true;
}

bool CDrawLineBase::MeetingPoint(const CDrawObj* other, const CDrawObj* at, FloatPoint& p) const
{
    if (at != nullptr) {
        p = {at->GetPointX(0), at->GetPointY(0)};
        return true;
    }
    CPointList crossings;
    if (!GetIntersections(other, &crossings, 0) || crossings.IsEmpty())
        return false;
    p = crossings[0];
    return true;
}
