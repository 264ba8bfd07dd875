// CDrawDimension: drawing, plotting and output polylines.
#include "marks/DrawDimension.h"

#include "DC.h"
#include "Numeric.h"
#include "base/BuildRules.h"
#include "base/PlotBuffer.h"
#include "lines/StripWriter.h"
#include "marks/MarkHelpers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// End marks run 20 device units across the line, ticks 5.
constexpr float kMarkLength = 20.0f;

} // namespace

void CDrawDimension::ComputeStrokes(float scaleX, float scaleY, const FloatPoint* origin, float cx, float cy,
                                    float tick, Strokes* out) const
{
    const float ax = GetPointX(0), ay = GetPointY(0);
    const float bx = GetPointX(1), by = GetPointY(1);
    const double len = std::hypot(static_cast<double>(bx) - ax, static_cast<double>(by) - ay);
    // A line folded to a point has no direction: its marks and ticks fold onto its ends.
    if (len > 0.0 && std::isfinite(len)) {
        out->ux = static_cast<float>((static_cast<double>(bx) - ax) / len);
        out->uy = static_cast<float>((static_cast<double>(by) - ay) / len);
    }
    auto device = [&](float x, float y) {
        return FloatPoint{static_cast<float>((static_cast<double>(x) - origin->x) * scaleX + cx),
                          static_cast<float>((static_cast<double>(y) - origin->y) * scaleY + cy)};
    };
    out->a = device(ax, ay);
    out->b = device(bx, by);
    const float ux = out->ux, uy = out->uy;
    out->markA = {out->a.x + kMarkLength * uy, out->a.y - kMarkLength * ux};
    out->markB = {out->b.x + kMarkLength * uy, out->b.y - kMarkLength * ux};
    auto tickEnd = [&](const FloatPoint& p) {
        switch (m_nKind) {
        case DIM_HEIGHT: return FloatPoint{p.x - tick, p.y};
        case DIM_WIDTH: return FloatPoint{p.x, p.y - tick};
        default: return FloatPoint{p.x - tick * uy, p.y + tick * ux};
        }
    };
    out->tickA = tickEnd(out->a);
    out->tickB = tickEnd(out->b);
}

float CDrawDimension::Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode,
                           float scaleY, std::string /*text1*/, std::string /*text2*/)
{
    float cx, cy;
    float answer;
    const float givenScaleY = scaleY;
    if (!BeginOutput(rect, dc, scaleX, origin, scaleY, cx, cy, answer))
        return answer;
    Strokes s;
    ComputeStrokes(scaleX, scaleY, origin, cx, cy, kTickLength, &s);
    auto segment = [&](const FloatPoint& p, const FloatPoint& q) {
        dc->MoveTo(TruncToInt(p.x), TruncToInt(p.y));
        dc->LineTo(TruncToInt(q.x), TruncToInt(q.y));
    };
    segment(s.a, s.b);
    segment(s.a, s.markA);
    segment(s.b, s.markB);
    segment(s.a, s.tickA);
    segment(s.b, s.tickB);
    m_label.Draw(rect, dc, scaleX, origin, mode, givenScaleY, std::string(), std::string());
    return scaleX;
}

float CDrawDimension::Plot(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc,
                           float scaleX, const FloatPoint* origin, int mode, float scaleY, std::string /*text1*/,
                           std::string /*text2*/)
{
    float cx, cy;
    float answer;
    const float givenScaleY = scaleY;
    if (!BeginOutput(rect, buffer, scaleX, origin, scaleY, cx, cy, answer))
        return answer;
    const float k = unitFactor;
    const bool whole = PlotsIntoByteStream();
    const bool strip = buffer->m_bStripMode != 0 && !whole;
    // Plain output adds the plot offset to the truncated y, strip output before truncating.
    auto map = [&](const FloatPoint& p) {
        if (strip)
            return CPoint{TruncToInt(static_cast<double>(k) * p.x),
                          TruncToInt(static_cast<double>(k) * p.y + g_nPlotYOffset)};
        return CPoint{TruncToInt(static_cast<double>(k) * p.x),
                      ClampToInt(static_cast<int64_t>(TruncToInt(static_cast<double>(k) * p.y)) + g_nPlotYOffset)};
    };
    Strokes s;
    ComputeStrokes(scaleX, scaleY, origin, cx, cy, kTickLength, &s);
    const CPoint a = map(s.a), b = map(s.b);
    const CPoint markA = map(s.markA), markB = map(s.markB);

    if (!strip) {
        auto stroke = [&](const CPoint& p, const CPoint& q) {
            buffer->Append(PlotCommand("PU;PA", p.x, p.y), whole ? -1 : 0);
            buffer->Append(PlotCommand("PD", q.x, q.y), whole ? -1 : 0);
        };
        stroke(a, b);
        stroke(a, markA);
        stroke(b, markB);
        stroke(a, map(s.tickA));
        stroke(b, map(s.tickB));
    } else {
        CStripWriter writer(buffer);
        writer.Stroke(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                      static_cast<float>(b.y));
        // Ticks are a whole number of plotter units from their mapped start.
        const int t = TruncToInt(static_cast<double>(kTickLength) * k);
        auto tickEnd = [&](const CPoint& p) {
            switch (m_nKind) {
            case DIM_HEIGHT: return CPoint{ClampToInt(static_cast<int64_t>(p.x) - t), p.y};
            case DIM_WIDTH: return CPoint{p.x, ClampToInt(static_cast<int64_t>(p.y) - t)};
            default:
                return CPoint{TruncToInt(static_cast<double>(p.x) - static_cast<double>(t) * s.uy),
                              TruncToInt(static_cast<double>(p.y) + static_cast<double>(t) * s.ux)};
            }
        };
        auto whole = [&](const CPoint& p, const CPoint& q) {
            AppendPlotCommand(buffer, PlotCommand("PU;PA", p.x, p.y) + PlotCommand("PD", q.x, q.y), p.x);
        };
        whole(a, markA);
        whole(b, markB);
        whole(a, tickEnd(a));
        whole(b, tickEnd(b));
    }
    m_label.Plot(buffer, port, unitFactor, rect, dc, scaleX, origin, mode, givenScaleY, std::string(), std::string());
    return scaleX;
}

void CDrawDimension::GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours,
                                       std::vector<int>& weights, float originX, float originY, float sx, float sy)
{
    CDrawLine::GetOutputPolyline(records, colours, weights, originX, originY, sx, sy);
    const float fx = 10.0f * sx;
    const float fy = sy == -1.0f ? fx : 10.0f * sy;
    const float mx = ((GetPointX(0) + GetPointX(1)) / 2.0f - originX) * fx;
    const float my = ((GetPointY(0) + GetPointY(1)) / 2.0f - originY) * fy;
    records.push_back({2, 0});
    records.push_back({TruncToInt(mx - 21.0f), TruncToInt(my - 21.0f)});
    records.push_back({TruncToInt(mx + 21.0f), TruncToInt(my + 21.0f)});
    colours.push_back(m_crColor);
    weights.push_back(m_nLineWeight);
}
