#include "lines/DrawPoint.h"

#include "DC.h"
#include "Deliverable.h"
#include "File.h"
#include "Numeric.h"
#include "base/PlotBuffer.h"
#include "base/PointDefaults.h"
#include "lines/DrawRect.h"

#include <cmath>

namespace {

// Half the size of the drawn cross, in millimetres.
constexpr double kCrossHalf = 2.1;

} // namespace

CDrawPoint::CDrawPoint() : CDrawPoint(0.0f, 0.0f) {}

CDrawPoint::CDrawPoint(float x, float y)
{
    m_dwType |= DOT_POINT;
    TakeDotSettings();
    m_points.SetSize(1, 0);
    m_points[0] = {x, y};
    m_fAngle = 0.0f;
    m_dwState |= DOS_VALID;
}

CDrawPoint::CDrawPoint(const CDrawPoint& src)
    : CDrawObj(src), m_nDotShape(src.m_nDotShape), m_fAngle(src.m_fAngle)
{
    m_dwType |= DOT_POINT;
    m_points.SetSize(1, 0);
    m_dwState |= DOS_VALID;
}

CDrawPoint::CDrawPoint(CFile* file) : CDrawObj(file)
{
    LoadOwnPart(file);
}

CDrawPoint& CDrawPoint::operator=(const CDrawPoint& src)
{
    CDrawObj::operator=(src);
    m_nDotShape = src.m_nDotShape;
    m_fAngle = src.m_fAngle;
    return *this;
}

CDrawPoint::~CDrawPoint() = default;

void CDrawPoint::TakeDotSettings()
{
    // Only the pattern design program has dot settings; the other programs draw every point as
    // the cross and keep the pen's line weight.
    if (CurrentDeliverable() != Deliverable::Velmora) {
        m_nDotShape = 0;
        return;
    }
    m_nDotShape = g_nDotShape;
    if (g_bHasMainWindow)
        m_nLineWeight = TruncToInt(g_fDotSize * 10000.0f);
}

CDrawObj* CDrawPoint::HitTest(float* x, float* y, float tol, uint32_t /*typeMask*/)
{
    const float dx = GetPointX(0) - *x;
    const float dy = GetPointY(0) - *y;
    return dx * dx + dy * dy <= tol * tol ? this : nullptr;
}

float CDrawPoint::Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int /*mode*/,
                       float scaleY, std::string /*text1*/, std::string /*text2*/)
{
    float cx, cy;
    float answer;
    if (!BeginOutput(rect, dc, scaleX, origin, scaleY, cx, cy, answer))
        return answer;
    const double x = GetPointX(0);
    const double y = GetPointY(0);
    const int xPlus = TruncToInt((x + kCrossHalf - origin->x) * scaleX + cx);
    const int xMinus = TruncToInt((x - kCrossHalf - origin->x) * scaleX + cx);
    const int yPlus = TruncToInt((y + kCrossHalf - origin->y) * scaleY + cy);
    const int yMinus = TruncToInt((y - kCrossHalf - origin->y) * scaleY + cy);
    dc->MoveTo(xPlus, yPlus);
    dc->LineTo(xMinus, yMinus);
    dc->MoveTo(xPlus, yMinus);
    dc->LineTo(xMinus, yPlus);
    return scaleX;
}

float CDrawPoint::Plot(CPlotBuffer* buffer, HANDLE /*port*/, float unitFactor, const float* rect, CDC* /*dc*/,
                       float scaleX, const FloatPoint* origin, int /*mode*/, float scaleY, std::string /*text1*/,
                       std::string /*text2*/)
{
    float cx, cy;
    float answer;
    if (!BeginOutput(rect, buffer, scaleX, origin, scaleY, cx, cy, answer))
        return answer;
    const double x = GetPointX(0);
    const double y = GetPointY(0);
    const int xPlus = ToPlotX(TruncToInt((x + kCrossHalf - origin->x) * scaleX + cx), unitFactor);
    const int xMinus = ToPlotX(TruncToInt((x - kCrossHalf - origin->x) * scaleX + cx), unitFactor);
    const int yPlus = ToPlotY(TruncToInt((y + kCrossHalf - origin->y) * scaleY + cy), unitFactor);
    const int yMinus = ToPlotY(TruncToInt((y - kCrossHalf - origin->y) * scaleY + cy), unitFactor);

    // P1 = (X+, Y+), P2 = (X+, Y-), P3 = (X-, Y+), P4 = (X-, Y-): strokes P1-P4 and P2-P3.
    const std::string up1 = PlotCommand("PU;PA", xPlus, yPlus);
    const std::string down4 = PlotCommand("PD", xMinus, yMinus);
    const std::string up2 = PlotCommand("PU;PA", xPlus, yMinus);
    const std::string down3 = PlotCommand("PD", xMinus, yPlus);
    if (!buffer->m_bStripMode) {
        AppendPlotCommand(buffer, up1, xPlus);
        AppendPlotCommand(buffer, down4, xMinus);
        AppendPlotCommand(buffer, up2, xPlus);
        AppendPlotCommand(buffer, down3, xMinus);
    } else {
        // In strips each stroke travels whole, placed by its first point.
        AppendPlotCommand(buffer, up1 + down4, xPlus);
        AppendPlotCommand(buffer, up2 + down3, xPlus);
    }
    return scaleX;
}

CDrawRect CDrawPoint::GetBounds() const
{
    return CDrawRect(GetPointX(0), GetPointY(0), GetPointX(0), GetPointY(0));
}

void CDrawPoint::Load(CFile* file)
{
    CDrawPoint loaded = ReadWhole<CDrawPoint>(file);
    TakeBaseRecord(loaded);
    m_nDotShape = loaded.m_nDotShape;
    m_fAngle = loaded.m_fAngle;
}

void CDrawPoint::LoadOwnPart(CFile* file)
{
    // A point has exactly one point; its copies keep no other.
    if (GetPointCount() != 1)
        throw CFileException(CFileException::badFormat, "point record without exactly one point",
                             file->GetFilePath());
    m_nDotShape = file->ReadI32();
    m_fAngle = file->ReadF32();
}

void CDrawPoint::Save(CFile* file, bool withType)
{
    if (withType)
        file->WriteU32(m_dwType);
    CDrawObj::Save(file, false);
    file->WriteI32(m_nDotShape);
    file->WriteF32(m_fAngle);
}

float CDrawPoint::AngleFrom(const CDrawObj* other) const
{
    return AngleFromXY(other->GetPointX(0), other->GetPointY(0));
}

float CDrawPoint::AngleFromXY(float x, float y) const
{
    return std::atan2(GetPointY(0) - y, GetPointX(0) - x);
}

float CDrawPoint::DistanceTo(const CDrawObj* other) const
{
    return DistanceToXY(other->GetPointX(0), other->GetPointY(0));
}

float CDrawPoint::DistanceToXY(float x, float y) const
{
    const float dx = GetPointX(0) - x;
    const float dy = GetPointY(0) - y;
    return std::sqrt(dx * dx + dy * dy);
}

bool CDrawPoint::IsNear(const CDrawObj* other) const { return DistanceTo(other) < 1.0f; }

CDrawPoint* CDrawPoint::SetFromEntity(const CDrawObj* other)
{
    SetXY(other->GetPointX(0), other->GetPointY(0));
    return this;
}

void CDrawPoint::SetXY(float x, float y) { m_points[0] = {x, y}; }

// The entity base answers its points as point entities; defined here, with the class it makes.
CDrawPoint CDrawObj::GetPointEntity(int i) const
{
    return CDrawPoint(GetPointX(i), GetPointY(i));
}
