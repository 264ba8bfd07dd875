#include "base/DrawObj.h"

#include "File.h"
#include "Numeric.h"
#include "base/PenDefaults.h"
#include "base/BuildRules.h"
#include "base/PlotBuffer.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Creation serials: every constructor takes the current value and moves it on.
uint32_t g_nNextSerial = 0;

uint32_t TakeSerial() { return g_nNextSerial++; }

// Two points coincide when they differ by at most 1.0 in x and in y.
bool Coincide(const FloatPoint& a, const FloatPoint& b)
{
    return std::fabs(a.x - b.x) <= 1.0f && std::fabs(a.y - b.y) <= 1.0f;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

CDrawObj::CDrawObj()
{
    m_nSerial = TakeSerial();
    const PenDefaults& pen = GetPenDefaults();
    m_crColor = pen.m_crColor;
    m_nLineStyle = pen.m_nLineStyle;
    m_nLineWeight = pen.m_nLineWeight;
}

CDrawObj::CDrawObj(const CDrawObj& src)
    : m_nIndex(src.m_nIndex),
      m_dwType(src.m_dwType),
      m_dwState(src.m_dwState),
      m_nRole(src.m_nRole),
      m_nSerial(TakeSerial()),
      m_nTag(src.m_nTag),
      m_crColor(src.m_crColor),
      m_nLineStyle(src.m_nLineStyle),
      m_nLineWeight(src.m_nLineWeight),
      m_nReserved(src.m_nReserved),
      m_points(src.m_points)
{
    m_points.SetSize(m_points.GetSize(), 10);
}

CDrawObj::CDrawObj(CFile* file)
{
    LoadBasePart(file);
    m_nSerial = TakeSerial();
}

CDrawObj& CDrawObj::operator=(const CDrawObj& src)
{
    if (this != &src) {
        m_nIndex = src.m_nIndex;
        m_dwType = src.m_dwType;
        m_dwState = src.m_dwState;
        m_nRole = src.m_nRole;
        m_nTag = src.m_nTag;
        m_crColor = src.m_crColor;
        m_nLineStyle = src.m_nLineStyle;
        m_nLineWeight = src.m_nLineWeight;
        m_nReserved = src.m_nReserved;
        m_points = src.m_points;
    }
    return *this;
}

CDrawObj::~CDrawObj() = default;

// ---------------------------------------------------------------------------------------------
// Transformations

void CDrawObj::RotateAboutPointObj(const CDrawObj* pt, float angle)
{
    Rotate(pt->GetPointX(0), pt->GetPointY(0), angle);
}

void CDrawObj::Rotate(float cx, float cy, float angle)
{
    for (int i = 0; i < m_points.GetSize(); ++i) {
        FloatPoint& p = m_points[i];
        const float dx = p.x - cx;
        const float dy = p.y - cy;
        float r = std::sqrt(dx * dx + dy * dy);
        // A point far from the centre (past about 1.8e19) squares past the float range: its
        // distance is taken in double, so that turning it gives a number, not infinity.
        if (!std::isfinite(r))
            r = static_cast<float>(std::hypot(static_cast<double>(dx), static_cast<double>(dy)));
        const double t = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) + angle;
        p.x = static_cast<float>(cx + r * std::cos(t));
        p.y = static_cast<float>(cy + r * std::sin(t));
    }
}

bool CDrawObj::MirrorAboutLineObj(const CDrawObj* line)
{
    return MirrorAboutLine(line->GetPointX(0), line->GetPointY(0), line->GetPointX(1), line->GetPointY(1));
}

void CDrawObj::MirrorAboutPointObj(const CDrawObj* pt)
{
    MirrorAboutPoint(pt->GetPointX(0), pt->GetPointY(0));
}

bool CDrawObj::MirrorAboutLine(float x1, float y1, float x2, float y2)
{
    double a = static_cast<double>(y2) - y1;
    double b = static_cast<double>(x1) - x2;
    double c = static_cast<double>(x2) * y1 - static_cast<double>(x1) * y2;
    const double n = std::sqrt(a * a + b * b);
    if (n + 1.0 == 1.0)
        return false;
    a /= n;
    b /= n;
    c /= n;
    const double d = a * a + b * b;
    for (int i = 0; i < m_points.GetSize(); ++i) {
        FloatPoint& p = m_points[i];
        const double x = p.x;
        const double y = p.y;
        const double along = b * x - a * y;
        const double across = a * x + b * y + 2.0 * c;
        p.x = static_cast<float>((b * along - a * across) / d);
        p.y = static_cast<float>((-b * across - a * along) / d);
    }
    return true;
}

void CDrawObj::MirrorAboutPoint(float cx, float cy)
{
    const float twoX = 2.0f * cx;
    const float twoY = 2.0f * cy;
    for (int i = 0; i < m_points.GetSize(); ++i) {
        m_points[i].x = twoX - m_points[i].x;
        m_points[i].y = twoY - m_points[i].y;
    }
}

void CDrawObj::OffsetByPointObj(const CDrawObj* pt)
{
    Offset(pt->GetPointX(0), pt->GetPointY(0));
}

void CDrawObj::MovePoint(int i, float dx, float dy)
{
    if (i < 0 || i >= m_points.GetSize())
        return;
    m_points[i].x += dx;
    m_points[i].y += dy;
    if (CoincidesWithOther(i))
        m_dwState &= ~DOS_VALID;
}

void CDrawObj::Offset(float dx, float dy)
{
    for (int i = 0; i < m_points.GetSize(); ++i) {
        m_points[i].x += dx;
        m_points[i].y += dy;
    }
}

bool CDrawObj::IsSameAs(const CDrawObj* other) const
{
    if (other == nullptr || other->m_points.GetSize() != m_points.GetSize() || other->m_dwType != m_dwType)
        return false;
    if (m_points.IsEmpty())
        return true;
    return std::memcmp(m_points.GetData(), other->m_points.GetData(), sizeof(FloatPoint) * m_points.GetSize()) == 0;
}

bool CDrawObj::StretchAlongLine(const CDrawObj* line, float a, float b, float c)
{
    if (m_points.IsEmpty())
        return true;
    const FloatPoint l0{line->GetPointX(0), line->GetPointY(0)};
    const FloatPoint l1{line->GetPointX(1), line->GetPointY(1)};
    const bool vertical = std::fabs(l0.x - l1.x) < 0.001f;
    const bool horizontal = std::fabs(l0.y - l1.y) < 0.001f;
    // A line without length gives no direction to stretch along (and its halves no length to
    // interpolate over): nothing moves.
    if (vertical && horizontal)
        return true;

    const float midX = (l0.x + l1.x) / 2;
    const float midY = (l0.y + l1.y) / 2;
    // Amount at a height (or, for a horizontal line, a position) t along the line.
    auto amount = [&](float t, float start, float mid, float end) {
        if (t <= mid)
            return a + (t - start) * (b - a) / (mid - start);
        return b + (t - mid) * (c - b) / (end - mid);
    };

    for (int i = 0; i < m_points.GetSize(); ++i) {
        FloatPoint& p = m_points[i];
        if (vertical) {
            if (p.x > l0.x)
                p.x += amount(p.y, l0.y, midY, l1.y);
        } else if (horizontal) {
            if (p.y > l0.y)
                p.y += amount(p.x, l0.x, midX, l1.x);
        } else {
            // Each point decides for itself: it moves when it lies right of the line at its own
            // height, by the amount at the foot of its own perpendicular, perpendicular to the
            // line towards larger x.
            const float k = (l0.y - l1.y) / (l0.x - l1.x);
            if (p.x <= l0.x + (p.y - l0.y) / k)
                continue;
            const float dx = l1.x - l0.x;
            const float dy = l1.y - l0.y;
            const float t = ((p.x - l0.x) * dx + (p.y - l0.y) * dy) / (dx * dx + dy * dy);
            const float footY = l0.y + t * dy;
            const float s = amount(footY, l0.y, midY, l1.y);
            if (k > 0) {
                const float theta = std::atan(k);
                p.x += s * std::sin(theta);
                p.y -= s * std::cos(theta);
            } else {
                const float theta = std::atan(-k);
                p.x += s * std::sin(theta);
                p.y += s * std::cos(theta);
            }
        }
    }
    return true;
}

bool CDrawObj::IsPieceEntity(int, int, int, int) const { return false; }

CDrawObj* CDrawObj::HitTestPointObj(const CDrawObj* pt, float tol, int /*ignored*/)
{
    float x = pt->GetPointX(0);
    float y = pt->GetPointY(0);
    return HitTest(&x, &y, tol, 0xFFFFFFFFu);
}

CDrawObj* CDrawObj::HitTest(float*, float*, float, uint32_t) { return nullptr; }

float CDrawObj::Draw(const float*, CDC*, float, const FloatPoint*, int, float, std::string, std::string)
{
    return -1.0f;
}

float CDrawObj::Plot(CPlotBuffer*, HANDLE, float, const float*, CDC*, float, const FloatPoint*, int, float,
                     std::string, std::string)
{
    return -1.0f;
}

// ---------------------------------------------------------------------------------------------
// Points

bool CDrawObj::SetPointObj(int i, const CDrawObj* pt)
{
    return SetPoint(i, pt->GetPointX(0), pt->GetPointY(0));
}

bool CDrawObj::SetPoint(int i, float x, float y)
{
    if (i < 0 || i >= m_points.GetSize())
        return false;
    m_points[i] = {x, y};
    if (CoincidesWithOther(i))
        m_dwState &= ~DOS_VALID;
    return true;
}

int CDrawObj::GetPointCount() const { return m_points.GetSize(); }

float CDrawObj::GetPointY(int i) const { return m_points[i].y; }

float CDrawObj::GetPointX(int i) const { return m_points[i].x; }

void CDrawObj::InsertPoint(int i, float x, float y)
{
    if (i < m_points.GetSize()) {
        m_points.InsertAt(i, {x, y});
    } else {
        m_points.SetSize(i + 1);
        m_points[i] = {x, y};
    }
}

void CDrawObj::RemoveAllPoints() { m_points.RemoveAll(); }

void CDrawObj::RemovePoints(int i, int n) { m_points.RemoveAt(i, n); }

void CDrawObj::AddPoint(float x, float y) { m_points.Add({x, y}); }

void CDrawObj::GetOutputPolyline(std::vector<CPoint>&, std::vector<COLORREF>&, std::vector<int>&, float, float, float,
                                 float)
{
}

bool CDrawObj::CoincidesWithOther(int i) const
{
    for (int j = 0; j < m_points.GetSize(); ++j)
        if (j != i && Coincide(m_points[i], m_points[j]))
            return true;
    return false;
}

int CDrawObj::FindPointNear(const CDrawObj* pt) const
{
    const float x = pt->GetPointX(0);
    const float y = pt->GetPointY(0);
    for (int i = 0; i < m_points.GetSize(); ++i)
        if (std::fabs(m_points[i].x - x) < 1.0f && std::fabs(m_points[i].y - y) < 1.0f)
            return i;
    return -1;
}

void CDrawObj::SetPointCount(int n, int growBy) { m_points.SetSize(n, growBy); }

void CDrawObj::ReversePoints()
{
    if (!m_points.IsEmpty())
        std::reverse(m_points.GetData(), m_points.GetData() + m_points.GetSize());
}

void CDrawObj::Select(bool on)
{
    if (on)
        m_dwState |= DOS_SELECTED;
    else
        m_dwState &= ~DOS_SELECTED;
}

void CDrawObj::Scale(float cx, float cy, float sx, float sy)
{
    for (int i = 0; i < m_points.GetSize(); ++i) {
        m_points[i].x = sx * m_points[i].x + (1.0f - sx) * cx;
        m_points[i].y = sy * m_points[i].y + (1.0f - sy) * cy;
    }
}

// ---------------------------------------------------------------------------------------------
// Entity record: the base part
//
//   i32 point count n, n × (f32 x, f32 y), u32 type word, i32 index, u32 0, u32 0, i32 role,
//   u32 state, u32 colour, i32 line style, i32 line weight, i32 reserved word
//
// little-endian, no padding: 44 + 8n bytes.

void CDrawObj::Load(CFile* file)
{
    file->Guarded([&] { LoadBasePart(file); });
}

void CDrawObj::LoadBasePart(CFile* file)
{
    const int32_t n = file->ReadI32();
    const int count = n > 0 ? n : 0;
    file->CheckCount(static_cast<uint64_t>(count), sizeof(FloatPoint));

    // Everything is read before anything is stored, so that a record cut short leaves this
    // entity as it was.
    CFloatPointArray points(10);
    points.SetSize(count);
    for (int i = 0; i < count; ++i) {
        points[i].x = file->ReadF32();
        points[i].y = file->ReadF32();
    }
    const uint32_t type = file->ReadU32();
    const int32_t index = file->ReadI32();
    file->ReadU32(); // two reserved words, written as 0
    file->ReadU32();
    const int32_t role = file->ReadI32();
    const uint32_t state = file->ReadU32();
    const COLORREF colour = file->ReadU32();
    const int32_t lineStyle = file->ReadI32();
    const int32_t lineWeight = file->ReadI32();
    const int32_t reserved = file->ReadI32();

    m_dwType = type;
    m_nIndex = index;
    m_nRole = role;
    m_dwState = state;
    m_crColor = colour;
    m_nLineStyle = lineStyle;
    m_nLineWeight = lineWeight;
    m_nReserved = reserved;
    m_points = points;
    m_points.SetSize(count, 10);
}

void CDrawObj::TakeBaseRecord(CDrawObj& loaded)
{
    m_dwType = loaded.m_dwType;
    m_nIndex = loaded.m_nIndex;
    m_nRole = loaded.m_nRole;
    m_dwState = loaded.m_dwState;
    m_crColor = loaded.m_crColor;
    m_nLineStyle = loaded.m_nLineStyle;
    m_nLineWeight = loaded.m_nLineWeight;
    m_nReserved = loaded.m_nReserved;
    m_points = loaded.m_points;
    m_points.SetSize(m_points.GetSize(), 10);
}

void CDrawObj::Save(CFile* file, bool withType)
{
    if (withType)
        file->WriteU32(m_dwType);
    file->WriteI32(m_points.GetSize());
    for (int i = 0; i < m_points.GetSize(); ++i) {
        file->WriteF32(m_points[i].x);
        file->WriteF32(m_points[i].y);
    }
    file->WriteU32(m_dwType);
    file->WriteI32(m_nIndex);
    file->WriteU32(0);
    file->WriteU32(0);
    file->WriteI32(m_nRole);
    file->WriteU32(m_dwState);
    file->WriteU32(m_crColor);
    file->WriteI32(m_nLineStyle);
    file->WriteI32(m_nLineWeight);
    file->WriteI32(m_nReserved);
}

// ---------------------------------------------------------------------------------------------
// Drawing contract helpers

void CDrawObj::GetDeviceCentre(const float* rect, float& cx, float& cy)
{
    if (rect == nullptr) {
        cx = 0.0f;
        cy = 0.0f;
        return;
    }
    cx = (rect[0] + rect[2]) / 2;
    cy = (rect[1] + rect[3]) / 2;
}

bool CDrawObj::BeginOutput(const float* rect, const void* target, float scaleX, const FloatPoint* origin, float& scaleY,
                           float& cx, float& cy, float& answer)
{
    answer = -1.0f;
    if (scaleX == -1.0f || origin == nullptr)
        return false;
    // Without a device context or buffer (a caller that only wants the scale, or a group handed
    // none) nothing is output; the scale is still the answer.
    answer = scaleX;
    if (target == nullptr)
        return false;
    if (scaleY == -1.0f)
        scaleY = scaleX;
    GetDeviceCentre(rect, cx, cy);
    return true;
}

int CDrawObj::ToPlotX(int x, float unitFactor)
{
    return TruncToInt(static_cast<float>(x) * unitFactor);
}

int CDrawObj::ToPlotY(int y, float unitFactor)
{
    // Clamped in 64 bits: the offset may not push a clamped far-away value past the int range.
    const int64_t v = static_cast<int64_t>(TruncToInt(static_cast<float>(y) * unitFactor)) + g_nPlotYOffset;
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

std::string CDrawObj::PlotCommand(const char* command, int x, int y)
{
    return std::string(command) + std::to_string(x) + "," + std::to_string(y) + ";";
}

void CDrawObj::AppendPlotCommand(CPlotBuffer* buffer, const std::string& text, int plotX)
{
    if (PlotsIntoByteStream()) {
        buffer->Append(text, -1);
        return;
    }
    if (!buffer->m_bStripMode) {
        buffer->Append(text, 0);
        return;
    }
    const int strip = buffer->StripForX(plotX);
    if (strip >= 0)
        buffer->Append(text, strip);
}
