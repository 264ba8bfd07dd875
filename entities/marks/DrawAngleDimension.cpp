#include "marks/DrawAngleDimension.h"

#include "DC.h"
#include "Deliverable.h"
#include "File.h"
#include "Numeric.h"
#include "TextCodec.h"
#include "base/BaseHelpers.h"
#include "base/PointList.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// The label sits this far outside the arc, in a first box 5 mm per byte wide and 10 mm high.
constexpr float kLabelGap = 10.0f;
constexpr float kLabelWidthPerByte = 5.0f;
constexpr float kLabelHeight = 10.0f;
// The label's shift across the bisector per byte of text: centred by the tool, nearly at the
// bisector after a refit.
constexpr float kCentredShift = 2.5f;
constexpr float kRefitShift = 0.5f;
// The font height the painter gives the label (14 logical units, whatever the zoom).
constexpr int32_t kPaintedLabelHeight = -14;

// The element's direction at v, turned by pi when reversed, brought into [0, 2pi]; false when
// the element cannot tell it.
bool DirectionAt(const CDrawObj* element, FloatPoint v, int32_t reverse, float* out)
{
    const CDrawLineBase* line = dynamic_cast<const CDrawLineBase*>(element);
    if (line == nullptr)
        return false;
    const CDrawPoint at(v.x, v.y);
    float a = line->GetAngle(nullptr, &at);
    if (a == CDrawLineBase::kNoAngle || !std::isfinite(a) || std::fabs(a) > 4.0f * kTwoPi)
        return false;
    if (reverse == 1)
        a += kPi;
    while (a > kTwoPi)
        a -= kTwoPi;
    while (a < 0.0f)
        a += kTwoPi;
    *out = a;
    return true;
}

float LengthAlong(const CDrawObj* element, FloatPoint v)
{
    const CDrawLineBase* line = dynamic_cast<const CDrawLineBase*>(element);
    return line ? line->LengthToXY(v.x, v.y, 1) : CDrawLineBase::kNoLength;
}

} // namespace

std::string CDrawAngleDimension::FormatLabel(float degrees)
{
    const char* format = CurrentDeliverable() == Deliverable::Gradlib ? "夹角为:%.1f度" : "夹角为:%.3f度";
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, static_cast<double>(degrees));
    return Utf8ToGb(buffer);
}

// ---------------------------------------------------------------------------------------------
// Construction and record

CDrawAngleDimension::CDrawAngleDimension(CDrawObj* line1, CDrawObj* line2, CDrawObj* vertex, int reverse1,
                                         int reverse2)
    : m_pLine1(line1), m_pLine2(line2), m_bReverse1(reverse1), m_bReverse2(reverse2)
{
    m_dwType |= DOT_ANGLEDIMENSION;
    if (vertex == nullptr || vertex->GetPointCount() < 1)
        return;
    const FloatPoint v{vertex->GetPointX(0), vertex->GetPointY(0)};
    m_fVertexAlong1 = LengthAlong(line1, v);
    m_fVertexAlong2 = LengthAlong(line2, v);
    Build(v, kNewRadius, kCentredShift);
}

CDrawAngleDimension::CDrawAngleDimension(const CDrawAngleDimension& src)
    : CDrawArc(src), m_pLine1(nullptr), m_pLine2(nullptr), m_fVertexAlong1(src.m_fVertexAlong1),
      m_fVertexAlong2(src.m_fVertexAlong2), m_bReverse1(src.m_bReverse1), m_bReverse2(src.m_bReverse2),
      m_label(src.m_label)
{
}

CDrawAngleDimension::CDrawAngleDimension(CFile* file) : CDrawArc(file)
{
    ReadOwnPart(file);
}

CDrawAngleDimension::~CDrawAngleDimension() = default;

void CDrawAngleDimension::ReadOwnPart(CFile* file)
{
    m_fVertexAlong1 = file->ReadF32();
    m_fVertexAlong2 = file->ReadF32();
    m_bReverse1 = file->ReadI32();
    m_bReverse2 = file->ReadI32();
    m_pLine1 = m_pLine2 = nullptr;
    m_label.Load(file);
}

void CDrawAngleDimension::Load(CFile* file)
{
    CDrawAngleDimension loaded = ReadWhole<CDrawAngleDimension>(file);
    TakeLineBaseRecord(loaded);
    m_nDirection = loaded.m_nDirection;
    m_fRadius = loaded.m_fRadius;
    m_fStartAngle = loaded.m_fStartAngle;
    m_fEndAngle = loaded.m_fEndAngle;
    m_pCenter = std::move(loaded.m_pCenter);
    m_pLine1 = m_pLine2 = nullptr;
    m_fVertexAlong1 = loaded.m_fVertexAlong1;
    m_fVertexAlong2 = loaded.m_fVertexAlong2;
    m_bReverse1 = loaded.m_bReverse1;
    m_bReverse2 = loaded.m_bReverse2;
    m_label = loaded.m_label;
}

void CDrawAngleDimension::Save(CFile* file, bool withType)
{
    CDrawArc::Save(file, withType);
    file->WriteF32(m_fVertexAlong1);
    file->WriteF32(m_fVertexAlong2);
    file->WriteI32(m_bReverse1);
    file->WriteI32(m_bReverse2);
    m_label.Save(file, false);
}

// ---------------------------------------------------------------------------------------------
// Fitting

bool CDrawAngleDimension::Build(FloatPoint v, float radius, float labelShift)
{
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(radius) || radius < 0.0f)
        return false;
    // Directions: the sweep runs counter-clockwise from a1 to a2, so that a1 <= a2 and the sweep
    // a2 - a1 lies in [0, 2pi]. A mirrored dimension (one whose arc runs clockwise) keeps its sense
    // of rotation: the mirror turned the elements' directions over with the arc, so the same angle
    // is the clockwise sweep from a1 to a2, stored ascending from a2 to a1.
    float a1, a2;
    if (!DirectionAt(m_pLine1, v, m_bReverse1, &a1) || !DirectionAt(m_pLine2, v, m_bReverse2, &a2))
        return false;
    const bool clockwise = m_nDirection == -1;
    if (clockwise) {
        while (a2 > a1)
            a2 -= kTwoPi;
    } else {
        while (a1 > a2)
            a1 -= kTwoPi;
    }
    const float start = clockwise ? a2 : a1, end = clockwise ? a1 : a2;

    // The arc about the vertex from the first direction to the second, valid even when it has no
    // sweep.
    const float mid = (start + end) / 2.0f;
    m_pCenter = std::make_unique<FloatPoint>(v);
    m_fRadius = radius;
    m_fStartAngle = start;
    m_fEndAngle = end;
    m_nDirection = clockwise ? -1 : 1;
    RemoveAllPoints();
    for (const float a : {a1, mid, a2})
        AddPoint(static_cast<float>(v.x + radius * std::cos(static_cast<double>(a))),
                 static_cast<float>(v.y + radius * std::sin(static_cast<double>(a))));
    m_dwState |= DOS_VALID;

    // The label outside the arc, across its bisector.
    const std::string text = FormatLabel((end - start) / kPi * 180.0f);
    const float n = static_cast<float>(text.size());
    const float cm = std::cos(mid), sm = std::sin(mid);
    const float reach = radius + kLabelGap;
    const float x = v.x + reach * cm - labelShift * n * sm;
    const float y = v.y + reach * sm + labelShift * n * cm;
    m_label.SetBox(x, y, kLabelWidthPerByte * n, kLabelHeight, mid - kPi / 2.0f, text);
    // Measured with the fixed metrics of the font record, so that the box is the same on every
    // machine and without a screen, and at the height the label is painted with (which painting
    // writes into it): a box measured at another height would be measured anew, to another size,
    // by the refit of the next reading.
    m_label.m_lfFont.lfHeight = kPaintedLabelHeight;
    CRecordingDC measure;
    m_label.UpdateBox(&measure);
    return true;
}

void CDrawAngleDimension::Refit(CDrawObj* line1, CDrawObj* line2)
{
    if (line1 != nullptr)
        m_pLine1 = line1;
    if (line2 != nullptr)
        m_pLine2 = line2;
    const CDrawLineBase* first = dynamic_cast<const CDrawLineBase*>(m_pLine1);
    if (first == nullptr || dynamic_cast<const CDrawLineBase*>(m_pLine2) == nullptr)
        return;

    // The vertex: the crossing nearest the stored length along the first element. Elements that
    // no longer meet leave the dimension as it is.
    CPointList crossings;
    first->GetIntersections(m_pLine2, &crossings, 0);
    if (crossings.IsEmpty())
        return;
    FloatPoint v = crossings[0];
    if (crossings.GetSize() > 1) {
        float best = -1.0f;
        for (int i = 0; i < crossings.GetSize(); ++i) {
            const float off = std::fabs(first->LengthToXY(crossings[i].x, crossings[i].y, 1) - m_fVertexAlong1);
            if (best < 0.0f || off < best) {
                best = off;
                v = crossings[i];
            }
        }
    }
    if (!Build(v, m_fRadius, kRefitShift))
        return;
    m_fVertexAlong1 = LengthAlong(m_pLine1, v);
    m_fVertexAlong2 = LengthAlong(m_pLine2, v);
}

// ---------------------------------------------------------------------------------------------
// Transforms

void CDrawAngleDimension::Rotate(float cx, float cy, float angle)
{
    CDrawArc::Rotate(cx, cy, angle);
    m_label.Rotate(cx, cy, angle);
}

bool CDrawAngleDimension::MirrorAboutLine(float x1, float y1, float x2, float y2)
{
    if (!CDrawArc::MirrorAboutLine(x1, y1, x2, y2))
        return false;
    m_bReverse1 = 1 - m_bReverse1;
    m_bReverse2 = 1 - m_bReverse2;
    return m_label.MirrorAboutLine(x1, y1, x2, y2);
}

void CDrawAngleDimension::MirrorAboutPoint(float cx, float cy)
{
    CDrawArc::MirrorAboutPoint(cx, cy);
    m_label.MirrorAboutPoint(cx, cy);
}

void CDrawAngleDimension::Offset(float dx, float dy)
{
    CDrawArc::Offset(dx, dy);
    m_label.Offset(dx, dy);
}

// ---------------------------------------------------------------------------------------------
// Output

float CDrawAngleDimension::Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode,
                                float scaleY, std::string /*text1*/, std::string /*text2*/)
{
    if (scaleX == -1.0f || dc == nullptr)
        return -1.0f;
    CDrawArc::Draw(rect, dc, scaleX, origin, mode, scaleY, std::string(), std::string());
    m_label.Draw(rect, dc, scaleX, origin, mode, scaleY, std::string(), std::string());
    return scaleX;
}

float CDrawAngleDimension::Plot(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc,
                                float scaleX, const FloatPoint* origin, int mode, float scaleY, std::string /*text1*/,
                                std::string /*text2*/)
{
    if (scaleX == -1.0f || buffer == nullptr)
        return -1.0f;
    CDrawArc::Plot(buffer, port, unitFactor, rect, dc, scaleX, origin, mode, scaleY, std::string(), std::string());
    m_label.Plot(buffer, port, unitFactor, rect, dc, scaleX, origin, mode, scaleY, std::string(), std::string());
    return scaleX;
}

void CDrawAngleDimension::GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours,
                                            std::vector<int>& weights, float originX, float originY, float sx,
                                            float sy)
{
    CDrawArc::GetOutputPolyline(records, colours, weights, originX, originY, sx, sy);
    if (!m_pCenter)
        return;
    const float fx = 10.0f * sx;
    const float fy = sy == -1.0f ? fx : 10.0f * sy;
    const double m = (static_cast<double>(m_fStartAngle) + m_fEndAngle) / 2.0;
    const double px = (m_pCenter->x + m_fRadius * std::cos(m) - originX) * fx;
    const double py = (m_pCenter->y + m_fRadius * std::sin(m) - originY) * fy;
    records.push_back({2, 0});
    records.push_back({TruncToInt(px - 21.0), TruncToInt(py - 21.0)});
    records.push_back({TruncToInt(px + 21.0), TruncToInt(py + 21.0)});
    colours.push_back(m_crColor);
    weights.push_back(m_nLineWeight);
}
