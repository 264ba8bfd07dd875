// CDrawArc: drawing on a device context, the polylines relative to the centre, and plotter output
// as HPGL.
#include "arcs/DrawArc.h"

#include "DC.h"
#include "Numeric.h"
#include "base/BuildRules.h"
#include "base/PlotBuffer.h"
#include "base/PointList.h"
#include "lines/DrawLine.h"
#include "lines/StripWriter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// The paper offset added to a truncated plotter y, held to the int range.
int WithPlotOffset(int y)
{
    const int64_t v = static_cast<int64_t>(y) + g_nPlotYOffset;
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Drawing

float CDrawArc::Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int /*mode*/, float scaleY,
                     std::string /*text1*/, std::string /*text2*/)
{
    float rcx, rcy;
    float answer;
    if (!BeginOutput(rect, dc, scaleX, origin, scaleY, rcx, rcy, answer))
        return answer;
    if (m_dwState & (DOS_HIDDEN | DOS_NODRAW))
        return scaleX;
    // An arc without a centre has no shape to draw.
    if (!HasShape())
        return scaleX;
    // Each device coordinate is rounded to a float, then truncated toward zero.
    auto deviceX = [&](float x) { return static_cast<float>((static_cast<double>(x) - origin->x) * scaleX + rcx); };
    auto deviceY = [&](float y) { return static_cast<float>((static_cast<double>(y) - origin->y) * scaleY + rcy); };
    const float X = deviceX(m_pCenter->x);
    const float Y = deviceY(m_pCenter->y);
    const float rX = scaleX * m_fRadius;
    const float rY = scaleY * m_fRadius;
    const int left = TruncToInt(X - rX), top = TruncToInt(Y - rY);
    const int right = TruncToInt(X + rX), bottom = TruncToInt(Y + rY);
    if (IsFullCircle()) {
        dc->Ellipse(left, top, right, bottom);
        return scaleX;
    }
    const CPoint s0{TruncToInt(deviceX(m_points[0].x)), TruncToInt(deviceY(m_points[0].y))};
    const CPoint s2{TruncToInt(deviceX(m_points[2].x)), TruncToInt(deviceY(m_points[2].y))};
    // The window system draws from the start ray to the end ray counter-clockwise: a clockwise
    // arc is the counter-clockwise one from point 2 to point 0.
    if (m_nDirection == -1)
        dc->Arc(left, top, right, bottom, s2.x, s2.y, s0.x, s0.y);
    else
        dc->Arc(left, top, right, bottom, s0.x, s0.y, s2.x, s2.y);
    return scaleX;
}

// ---------------------------------------------------------------------------------------------
// Polylines relative to the centre

void CDrawArc::AppendCirclePoints(float step, CPointList* out, int maxPoints) const
{
    if (!IsDefined() || out == nullptr)
        return;
    const float s = step > 1.0f ? 1.0f : step;
    const int n = std::min(PolylineCount(GetLength(nullptr, false) / s, 12), std::max(maxPoints, 12));
    const double dA = static_cast<double>(kTwoPi) / n;
    auto add = [&](double angle, float tol) {
        out->AddPointIfApart(static_cast<float>(m_fRadius * std::cos(angle)),
                             static_cast<float>(m_fRadius * std::sin(angle)), tol);
    };
    // The first point is always kept, its repeat at k = 0 never; the closing point always.
    add(0.0, 0.0f);
    for (int k = 0; k < n; ++k)
        add(k * dA, 1.0f);
    add(kTwoPi, 0.0f);
}

void CDrawArc::AppendArcPoints(float step, CPointList* out, int maxPoints) const
{
    if (out == nullptr)
        return;
    const float s = step > 1.0f ? 1.0f : step;
    const int n = std::min(PolylineCount(m_fRadius * (m_fEndAngle - m_fStartAngle) / s, 12), std::max(maxPoints, 12));
    const bool reversed = m_nDirection == -1;
    const float a0 = reversed ? m_fEndAngle : m_fStartAngle;
    const float aEnd = reversed ? m_fStartAngle : m_fEndAngle;
    const float dA = (aEnd - a0) / static_cast<float>(n);
    auto add = [&](double angle, float tol) {
        out->AddPointIfApart(static_cast<float>(m_fRadius * std::cos(angle)),
                             static_cast<float>(m_fRadius * std::sin(angle)), tol);
    };
    add(a0, 0.0f);
    for (int k = 0; k < n; ++k)
        add(static_cast<double>(a0) + static_cast<double>(k) * dA, 1.0f);
    add(aEnd, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Plotting

float CDrawArc::Plot(CPlotBuffer* buffer, HANDLE /*port*/, float unitFactor, const float* rect, CDC* /*dc*/,
                     float scaleX, const FloatPoint* origin, int /*mode*/, float scaleY, std::string /*text1*/,
                     std::string /*text2*/)
{
    float rcx, rcy;
    float answer;
    if (!BeginOutput(rect, buffer, scaleX, origin, scaleY, rcx, rcy, answer))
        return answer;
    if (m_dwState & (DOS_HIDDEN | DOS_NODRAW))
        return scaleX;
    if (!HasShape())
        return scaleX;
    const float X = static_cast<float>((static_cast<double>(m_pCenter->x) - origin->x) * scaleX + rcx) * unitFactor;
    const float Y = static_cast<float>((static_cast<double>(m_pCenter->y) - origin->y) * scaleY + rcy) * unitFactor;

    // Vertices less than a plotter unit apart fall together on the paper: the polyline holds no
    // more points than its length in plotter units (at a normal scale that is more than the
    // one point per millimetre it asks for, so only a drawing plotted very small is thinned).
    const double sweep =
        IsFullCircle() ? static_cast<double>(kTwoPi) : static_cast<double>(m_fEndAngle) - m_fStartAngle;
    const double outputLength = static_cast<double>(m_fRadius) * std::fabs(sweep) * std::fabs(unitFactor) *
                                std::max(std::fabs(scaleX), std::fabs(scaleY));
    const int maxPoints = PolylineCount(outputLength, 12);
    CPointList pts;
    if (IsFullCircle())
        AppendCirclePoints(1.0f, &pts, maxPoints);
    else
        AppendArcPoints(1.0f, &pts, maxPoints);
    if (pts.GetSize() < 2)
        return scaleX;
    const float fx = unitFactor * scaleX;
    const float fy = unitFactor * scaleY;
    for (int k = 0; k < pts.GetSize(); ++k) {
        pts[k].x *= fx;
        pts[k].y *= fy;
    }

    const bool whole = PlotsIntoByteStream();
    if (!buffer->m_bStripMode || whole) {
        // One text: pen up to the first point, pen down through the others.
        std::string text = "PU;PA" + std::to_string(TruncToInt(X + pts[0].x)) + "," +
                           std::to_string(WithPlotOffset(TruncToInt(Y + pts[0].y))) + ";PD";
        const int last = pts.GetSize() - 1;
        for (int k = 1; k <= last; ++k) {
            text += std::to_string(TruncToInt(X + pts[k].x)) + "," +
                    std::to_string(WithPlotOffset(TruncToInt(Y + pts[k].y))) + (k < last ? "," : ";");
        }
        buffer->Append(text, whole ? -1 : 0);
        return scaleX;
    }
    PlotStrips(buffer, pts, X, Y);
    return scaleX;
}

void CDrawArc::PlotStrips(CPlotBuffer* buffer, const CPointList& pts, float X, float Y) const
{
    // Each edge from whole plotter values, the offset in y.
    const float offset = static_cast<float>(g_nPlotYOffset);
    CStripWriter writer(buffer);
    for (int k = 0; k + 1 < pts.GetSize(); ++k) {
        writer.Stroke(static_cast<float>(TruncToInt(X + pts[k].x)), static_cast<float>(TruncToInt(Y + pts[k].y + offset)),
                      static_cast<float>(TruncToInt(X + pts[k + 1].x)),
                      static_cast<float>(TruncToInt(Y + pts[k + 1].y + offset)));
    }
}
