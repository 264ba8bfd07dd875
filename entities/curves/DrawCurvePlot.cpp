// CDrawCurve: drawing on a device context and plotter output as HPGL. Both sample every segment
// in 20 steps (SampleSegment), so a curve of k segments gives k polylines, or k plotter strokes,
// whose ends meet at the nodes.
#include "curves/DrawCurve.h"

#include "DC.h"
#include "Numeric.h"
#include "base/BuildRules.h"
#include "base/PlotBuffer.h"
#include "lines/StripWriter.h"

#include <array>
#include <string>
#include <vector>

namespace {

constexpr int kSteps = 20;

} // namespace

float CDrawCurve::Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int /*mode*/, float scaleY,
                       std::string /*text1*/, std::string /*text2*/)
{
    const ChordSumScope sums(*this);
    float rcx, rcy, answer;
    if (!BeginOutput(rect, dc, scaleX, origin, scaleY, rcx, rcy, answer))
        return answer;
    if (m_dwState & (DOS_HIDDEN | DOS_NODRAW))
        return scaleX;
    std::array<FloatPoint, kSteps + 1> model;
    std::array<CPoint, kSteps + 1> device;
    for (int i = 0; i < GetSegmentCount(); ++i) {
        int n = kSteps;
        SampleSegment(i, model.data(), &n);
        for (int k = 0; k <= n; ++k) {
            device[static_cast<size_t>(k)] = {
                TruncToInt((model[static_cast<size_t>(k)].x - origin->x) * scaleX + rcx),
                TruncToInt((model[static_cast<size_t>(k)].y - origin->y) * scaleY + rcy)};
        }
        dc->Polyline(device.data(), n + 1);
    }
    return scaleX;
}

float CDrawCurve::Plot(CPlotBuffer* buffer, HANDLE /*port*/, float unitFactor, const float* rect, CDC* /*dc*/,
                       float scaleX, const FloatPoint* origin, int /*mode*/, float scaleY, std::string /*text1*/,
                       std::string /*text2*/)
{
    const ChordSumScope sums(*this);
    float rcx, rcy, answer;
    if (!BeginOutput(rect, buffer, scaleX, origin, scaleY, rcx, rcy, answer))
        return answer;
    if (m_dwState & (DOS_HIDDEN | DOS_NODRAW))
        return scaleX;
    std::array<FloatPoint, kSteps + 1> model;
    std::vector<CPoint> plotter;
    const bool whole = PlotsLinesWhole();
    for (int i = 0; i < GetSegmentCount(); ++i) {
        int n = kSteps;
        SampleSegment(i, model.data(), &n);
        // The device coordinate is cut to an integer first, then scaled to plotter steps; the
        // paper offset is added in y.
        plotter.clear();
        for (int k = 0; k <= n; ++k) {
            const FloatPoint& p = model[static_cast<size_t>(k)];
            plotter.push_back({ToPlotX(TruncToInt((p.x - origin->x) * scaleX + rcx), unitFactor),
                               ToPlotY(TruncToInt((p.y - origin->y) * scaleY + rcy), unitFactor)});
        }
        if (buffer->m_bStripMode && !whole) {
            PlotSegmentStrips(buffer, plotter);
            continue;
        }
        std::string text = PlotCommand("PU;PA", plotter[0].x, plotter[0].y) + "PD";
        for (size_t k = 1; k < plotter.size(); ++k) {
            text += std::to_string(plotter[k].x) + "," + std::to_string(plotter[k].y);
            text += k + 1 < plotter.size() ? "," : ";";
        }
        buffer->Append(text, whole ? -1 : 0);
    }
    return scaleX;
}

void CDrawCurve::PlotSegmentStrips(CPlotBuffer* buffer, const std::vector<CPoint>& pts)
{
    // Every segment starts its strips afresh, and its second step begins with a pen-up move in
    // whatever strip it lies.
    CStripWriter writer(buffer);
    for (size_t j = 0; j + 1 < pts.size(); ++j) {
        if (j == 1)
            writer.ForgetLastPoints();
        writer.Stroke(static_cast<float>(pts[j].x), static_cast<float>(pts[j].y), static_cast<float>(pts[j + 1].x),
                      static_cast<float>(pts[j + 1].y));
    }
}
