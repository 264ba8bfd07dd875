#include "lines/DrawLine.h"

#include "DC.h"
#include "Deliverable.h"
#include "File.h"
#include "Numeric.h"
#include "base/BaseHelpers.h"
#include "base/BuildRules.h"
#include "base/PlotBuffer.h"
#include "base/PointList.h"
#include "lines/DrawComposite.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"
#include "lines/LineHelpers.h"
#include "lines/StripWriter.h"

#include <algorithm>
#include <climits>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// Construction

CDrawLine::CDrawLine()
{
    m_dwType |= DOT_LINEBASE | DOT_LINE;
    m_nBounds = 3;
    SetPointCount(2, 0);
    m_nAux = 0;
}

CDrawLine::CDrawLine(const CDrawObj& p0, const CDrawObj& p1) : CDrawLine()
{
    SetPointObj(0, &p0);
    SetPointObj(1, &p1);
    const float x0 = p0.GetPointX(0), y0 = p0.GetPointY(0);
    const float x1 = p1.GetPointX(0), y1 = p1.GetPointY(0);
    if (IsFinite(x0, y0) && IsFinite(x1, y1) && (std::fabs(x0 - x1) > 1.0f || std::fabs(y0 - y1) > 1.0f))
        m_dwState |= DOS_VALID;
}

CDrawLine::CDrawLine(float x1, float y1, float x2, float y2) : CDrawLine()
{
    if (!IsFinite(x1, y1) || !IsFinite(x2, y2))
        return;
    CDrawObj::SetPoint(0, x1, y1);
    CDrawObj::SetPoint(1, x2, y2);
    if (std::fabs(x1 - x2) > 1.0f || std::fabs(y1 - y2) > 1.0f)
        m_dwState |= DOS_VALID;
}

CDrawLine::CDrawLine(const CDrawLine& src) : CDrawLineBase(src), m_nBounds(src.m_nBounds), m_nAux(0)
{
}

CDrawLine::CDrawLine(CFile* file) : CDrawLineBase(file)
{
    m_nBounds = file->ReadU32();
    m_nAux = 0;
    CheckPoints(file);
}

CDrawLine& CDrawLine::operator=(const CDrawLine& src)
{
    CDrawLineBase::operator=(src);
    return *this;
}

CDrawLine::~CDrawLine() = default;

// ---------------------------------------------------------------------------------------------
// Entity record

void CDrawLine::Load(CFile* file)
{
    CDrawLine loaded = ReadWhole<CDrawLine>(file);
    TakeLineBaseRecord(loaded);
    m_nBounds = loaded.m_nBounds;
    m_nAux = 0;
}

void CDrawLine::Save(CFile* file, bool withType)
{
    if (withType)
        file->WriteU32(m_dwType);
    CDrawLineBase::Save(file, false);
    file->WriteU32(m_nBounds);
}

void CDrawLine::CheckPoints(CFile* file)
{
    bool sound = m_points.GetSize() == 2;
    for (int i = 0; sound && i < 2; ++i)
        sound = IsFinite(m_points[i].x, m_points[i].y);
    if (!sound)
        throw CFileException(CFileException::badFormat, "line record without two finite points", file->GetFilePath());
}

// ---------------------------------------------------------------------------------------------
// Own operations

bool CDrawLine::GetLineEquation(float* a, float* b, float* c) const
{
    const double x0 = GetPointX(0), y0 = GetPointY(0);
    const double x1 = GetPointX(1), y1 = GetPointY(1);
    double ea = y1 - y0;
    double eb = x0 - x1;
    double ec = x1 * y0 - x0 * y1;
    const double n = std::sqrt(ea * ea + eb * eb);
    const bool ok = n + 1.0 != 1.0;
    if (ok) {
        ea /= n;
        eb /= n;
        ec /= n;
    }
    *a = static_cast<float>(ea);
    *b = static_cast<float>(eb);
    *c = static_cast<float>(ec);
    return ok;
}

void CDrawLine::SetLine(float x0, float y0, float x1, float y1)
{
    if (!IsFinite(x0, y0) || !IsFinite(x1, y1))
        return;
    m_points[0] = {x0, y0};
    m_points[1] = {x1, y1};
    if (std::fabs(x0 - x1) < 1.0f && std::fabs(y0 - y1) < 1.0f)
        m_dwState &= ~DOS_VALID;
    else
        m_dwState |= DOS_VALID;
}

float CDrawLine::DirectionAngle() const
{
    return std::atan2(GetPointY(1) - GetPointY(0), GetPointX(1) - GetPointX(0));
}

void CDrawLine::SetAngle(float angle)
{
    const float length = GetLength(nullptr, false);
    const float x = GetPointX(0) + length * std::cos(angle);
    const float y = GetPointY(0) + length * std::sin(angle);
    if (IsFinite(x, y))
        m_points[1] = {x, y};
}

bool CDrawLine::GetParallelLine(float d, CDrawLine* out) const
{
    float a, b, c;
    if (!GetLineEquation(&a, &b, &c))
        return false;
    const float dx = d * a;
    const float dy = d * b;
    if (!IsFinite(GetPointX(0) + dx, GetPointY(0) + dy) || !IsFinite(GetPointX(1) + dx, GetPointY(1) + dy))
        return false;
    *out = *this;
    out->Offset(dx, dy);
    return true;
}

void CDrawLine::GetLineMovedTo(float x, float y, CDrawLine* out) const
{
    const float dx = x - GetPointX(0);
    const float dy = y - GetPointY(0);
    if (!IsFinite(GetPointX(1) + dx, GetPointY(1) + dy) || !IsFinite(x, y))
        return;
    *out = *this;
    out->Offset(dx, dy);
}

void CDrawLine::GetAlignment(const CDrawLineBase* target, float* dx, float* dy, float* dAngle) const
{
    *dx = target->GetPointX(0) - GetPointX(0);
    *dy = target->GetPointY(0) - GetPointY(0);
    *dAngle = target->GetAngle(nullptr, nullptr) - GetAngle(nullptr, nullptr);
}

int CDrawLine::GetSideOfPoint(float x, float y) const
{
    float a, b, c;
    if (!GetLineEquation(&a, &b, &c))
        return kNoSide;
    const double d = static_cast<double>(a) * x + static_cast<double>(b) * y + c;
    // The grading program counts a point less than 1.0 from the line as on it.
    const double band = CurrentDeliverable() == Deliverable::Gradora ? 1.0 : 0.1;
    if (std::fabs(d) < band)
        return 0;
    return d < 0 ? -1 : 1;
}

int CDrawLine::GetSideOfPointObj(const CDrawObj* pt) const
{
    return GetSideOfPoint(pt->GetPointX(0), pt->GetPointY(0));
}

float CDrawLine::GetDistanceToXY(float x, float y) const
{
    float a, b, c;
    if (!GetLineEquation(&a, &b, &c))
        return kNoLength;
    return static_cast<float>(std::fabs(static_cast<double>(a) * x + static_cast<double>(b) * y + c));
}

// ---------------------------------------------------------------------------------------------
// CDrawObj operations

bool CDrawLine::IsHitAt(float x, float y, float tol) const
{
    const float x0 = GetPointX(0), y0 = GetPointY(0);
    const float x1 = GetPointX(1), y1 = GetPointY(1);
    if (x < std::min(x0, x1) - tol || x > std::max(x0, x1) + tol)
        return false;
    if (y < std::min(y0, y1) - tol || y > std::max(y0, y1) + tol)
        return false;
    float a, b, c;
    if (!GetLineEquation(&a, &b, &c))
        return false;
    const double d = static_cast<double>(a) * x + static_cast<double>(b) * y + c;
    const double n2 = static_cast<double>(a) * a + static_cast<double>(b) * b;
    return d * d < n2 * tol * tol;
}

CDrawObj* CDrawLine::HitTest(float* x, float* y, float tol, uint32_t /*typeMask*/)
{
    return IsHitAt(*x, *y, tol) ? this : nullptr;
}

bool CDrawLine::SetPoint(int i, float x, float y)
{
    if (i < 0 || i > 1 || !IsFinite(x, y))
        return false;
    m_points[i] = {x, y};
    if (std::fabs(GetPointX(1) - GetPointX(0)) <= 1.0f && std::fabs(GetPointY(1) - GetPointY(0)) <= 1.0f)
        m_dwState &= ~DOS_VALID;
    else
        m_dwState |= DOS_VALID;
    return true;
}

CDrawRect CDrawLine::GetBounds() const
{
    return CDrawRect(std::min(GetPointX(0), GetPointX(1)), std::min(GetPointY(0), GetPointY(1)),
                     std::max(GetPointX(0), GetPointX(1)), std::max(GetPointY(0), GetPointY(1)));
}

// ---------------------------------------------------------------------------------------------
// Drawing and plotting

float CDrawLine::Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int /*mode*/, float scaleY,
                      std::string /*text1*/, std::string /*text2*/)
{
    float cx, cy;
    float answer;
    if (!BeginOutput(rect, dc, scaleX, origin, scaleY, cx, cy, answer))
        return answer;
    if (m_dwState & (DOS_HIDDEN | DOS_NODRAW))
        return scaleX;
    // Each device coordinate is rounded to a float, then truncated toward zero.
    auto device = [&](int i) {
        const float x = static_cast<float>((static_cast<double>(GetPointX(i)) - origin->x) * scaleX + cx);
        const float y = static_cast<float>((static_cast<double>(GetPointY(i)) - origin->y) * scaleY + cy);
        return CPoint{TruncToInt(x), TruncToInt(y)};
    };
    const CPoint p0 = device(0);
    const CPoint p1 = device(1);
    dc->MoveTo(p0.x, p0.y);
    dc->LineTo(p1.x, p1.y);
    return scaleX;
}

float CDrawLine::Plot(CPlotBuffer* buffer, HANDLE /*port*/, float unitFactor, const float* rect, CDC* /*dc*/,
                      float scaleX, const FloatPoint* origin, int /*mode*/, float scaleY, std::string /*text1*/,
                      std::string /*text2*/)
{
    float cx, cy;
    float answer;
    if (!BeginOutput(rect, buffer, scaleX, origin, scaleY, cx, cy, answer))
        return answer;
    if (m_dwState & (DOS_HIDDEN | DOS_NODRAW))
        return scaleX;
    // Plotter values: the device coordinate as a float times the plotter factor, rounded to a
    // float; truncated only where the text is written.
    auto plotX = [&](int i) {
        const float dx = static_cast<float>((static_cast<double>(GetPointX(i)) - origin->x) * scaleX + cx);
        return dx * unitFactor;
    };
    auto plotY = [&](int i) {
        const float dy = static_cast<float>((static_cast<double>(GetPointY(i)) - origin->y) * scaleY + cy);
        return dy * unitFactor;
    };
    const float x0 = plotX(0), y0 = plotY(0);
    const float x1 = plotX(1), y1 = plotY(1);

    const bool whole = PlotsLinesWhole();
    if (!buffer->m_bStripMode || whole) {
        // The paper offset is added to the truncated y, held to the int range.
        auto withOffset = [](float y) {
            const int64_t v = static_cast<int64_t>(TruncToInt(y)) + g_nPlotYOffset;
            return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
        };
        const int slot = whole ? -1 : 0;
        buffer->Append(PlotCommand("PU;PA", TruncToInt(x0), withOffset(y0)), slot);
        buffer->Append(PlotCommand("PD", TruncToInt(x1), withOffset(y1)), slot);
        return scaleX;
    }
    // In strips the offset is added to the float y before truncation.
    const float offset = static_cast<float>(g_nPlotYOffset);
    CStripWriter(buffer).Stroke(x0, y0 + offset, x1, y1 + offset);
    return scaleX;
}

// ---------------------------------------------------------------------------------------------
// Line-like interface: measuring and editing

bool CDrawLine::GetPerpendicularLine(float x, float y, CDrawLine* out) const
{
    float a, b, c;
    if (!GetLineEquation(&a, &b, &c))
        return false;
    CPointList foot;
    if (!GetFootOfPerpendicular(x, y, &foot) || foot.IsEmpty())
        return false;
    const FloatPoint f = foot[0];
    const float dx = f.x - x;
    const float dy = f.y - y;
    if (std::sqrt(dx * dx + dy * dy) >= 1.0f) {
        out->SetLine(x, y, f.x, f.y);
    } else {
        // The point lies on the line: the perpendicular through it, as long as the line,
        // towards the positive side.
        const float length = GetLength(nullptr, false);
        out->SetLine(x, y, f.x + length * a, f.y + length * b);
    }
    return true;
}

bool CDrawLine::GetFootOfPerpendicular(float x, float y, CPointList* out) const
{
    const double x0 = GetPointX(0), y0 = GetPointY(0);
    const double x1 = GetPointX(1), y1 = GetPointY(1);
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double l2 = dx * dx + dy * dy;
    if (l2 == 0.0)
        return false;
    const double t = dx * x + dy * y;
    const double c = x1 * y0 - x0 * y1;
    const float fx = static_cast<float>((t * dx - c * dy) / l2);
    const float fy = static_cast<float>((t * dy + c * dx) / l2);
    if (!IsFinite(fx, fy))
        return false;
    out->AddPointIfApart(fx, fy, 1.0f);
    return true;
}

bool CDrawLine::IsNearBounds(float x, float y) const
{
    const float x0 = GetPointX(0), y0 = GetPointY(0);
    const float x1 = GetPointX(1), y1 = GetPointY(1);
    return std::min(x0, x1) - 1.0f < x && x < std::max(x0, x1) + 1.0f && std::min(y0, y1) - 1.0f < y &&
           y < std::max(y0, y1) + 1.0f;
}

bool CDrawLine::SetEndPoint(int which, float x, float y)
{
    if (!IsFinite(x, y))
        return false;
    m_points[which != 0 ? 1 : 0] = {x, y};
    return true;
}

bool CDrawLine::SetEndPoints(float x0, float y0, float x1, float y1)
{
    if (!IsFinite(x0, y0) || !IsFinite(x1, y1))
        return false;
    m_points[0] = {x0, y0};
    m_points[1] = {x1, y1};
    return true;
}

bool CDrawLine::GetTangentLineAt(float x, float y, CDrawLine* out) const
{
    if (!IsHitAt(x, y, 1.0f))
        return false;
    const double alpha = DirectionAngle();
    out->SetLine(x, y, static_cast<float>(x + kTangentLength * std::cos(alpha)),
                 static_cast<float>(y + kTangentLength * std::sin(alpha)));
    return true;
}

bool CDrawLine::GetTangentFrom(float x, float y, float /*pickX*/, float /*pickY*/, CDrawLine* out) const
{
    return GetTangentLineAt(x, y, out);
}

void CDrawLine::CollectPoints(float /*step*/, CPointList* out, int /*mode*/) const
{
    out->AddPointIfApart(GetPointX(0), GetPointY(0), 0.0f);
    out->AddPointIfApart(GetPointX(1), GetPointY(1), 1.0f);
}

int CDrawLine::GetSideOf(const CDrawObj* other) const
{
    if (other == nullptr)
        return kNoSide;
    if (other->m_dwType & DOT_POINT)
        return GetSideOfPointObj(other);
    if ((other->m_dwType & DOT_TEXT) || !(other->m_dwType & DOT_LINEBASE))
        return kNoSide;

    // The sides of the parts are combined: a part on the line takes the side of the others, two
    // parts on opposite sides give -2 at once.
    auto combine = [](int& s, int t) {
        if (s == 0)
            s = t;
        else if (t != s && t != 0)
            return false;
        return true;
    };
    if (other->m_dwType & DOT_COMPOSITE) {
        const CDrawComposite* group = dynamic_cast<const CDrawComposite*>(other);
        if (group == nullptr)
            return kNoSide;
        // Empty slots are passed over; a composite without children has no side.
        bool first = true;
        int s = kNoSide;
        for (int i = 0; i < group->GetChildCount(); ++i) {
            const CDrawObj* child = group->GetChild(i);
            if (child == nullptr)
                continue;
            const int t = GetSideOf(child);
            if (first) {
                s = t;
                first = false;
            } else if (!combine(s, t)) {
                return kNoSide;
            }
        }
        return s;
    }
    const int count = other->GetPointCount();
    if (count == 0)
        return kNoSide;
    int s = GetSideOfPoint(other->GetPointX(0), other->GetPointY(0));
    for (int i = 1; i < count; ++i)
        if (!combine(s, GetSideOfPoint(other->GetPointX(i), other->GetPointY(i))))
            return kNoSide;
    return s;
}

float CDrawLine::GetEndAngle(int /*i*/) const
{
    return DirectionAngle();
}

bool CDrawLine::OffsetParallel(float dStart, float dEnd, int /*reserved1*/, int /*reserved2*/)
{
    float a, b, c;
    if (!GetLineEquation(&a, &b, &c) || !(std::sqrt(a * a + b * b) > 0.0f))
        return false;
    const FloatPoint p0{GetPointX(0) + dStart * a, GetPointY(0) + dStart * b};
    const FloatPoint p1{GetPointX(1) + dEnd * a, GetPointY(1) + dEnd * b};
    if (!IsFinite(p0.x, p0.y) || !IsFinite(p1.x, p1.y))
        return false;
    m_points[0] = p0;
    m_points[1] = p1;
    return true;
}

bool CDrawLine::SetLength(float len)
{
    const float alpha = DirectionAngle();
    const float x = GetPointX(0) + len * std::cos(alpha);
    const float y = GetPointY(0) + len * std::sin(alpha);
    if (!IsFinite(x, y))
        return false;
    m_points[1] = {x, y};
    if (std::fabs(len) <= 1.0f) {
        m_dwState &= ~DOS_VALID;
        return false;
    }
    return true;
}

bool CDrawLine::PlacePointOn(float* x, float* y) const
{
    const float x0 = GetPointX(0), y0 = GetPointY(0);
    const float x1 = GetPointX(1), y1 = GetPointY(1);
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    // A line without length gives no coordinate to solve.
    if (dx == 0.0f && dy == 0.0f)
        return false;
    if (std::fabs(dx) > std::fabs(dy)) {
        if (!(std::min(x0, x1) <= *x && *x <= std::max(x0, x1)))
            return false;
        *y = y0 + (*x - x0) * dy / dx;
    } else {
        if (!(std::min(y0, y1) <= *y && *y <= std::max(y0, y1)))
            return false;
        *x = x0 + (*y - y0) * dx / dy;
    }
    return true;
}

bool CDrawLine::GetFootFromPointObj(const CDrawObj* pt, CPointList* out) const
{
    return GetFootOfPerpendicular(pt->GetPointX(0), pt->GetPointY(0), out);
}

