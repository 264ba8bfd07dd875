// CDrawMarkRegion: drawing (the hatched area) and plotting (the outline).
#include "fills/DrawMarkRegion.h"

#include "DC.h"
#include "MemoryDC.h"
#include "Numeric.h"
#include "Rgn.h"
#include "SysColor.h"
#include "base/BuildRules.h"
#include "base/PlotBuffer.h"
#include "lines/StripWriter.h"

#include <string>
#include <vector>

namespace {

// The device points of the outline by the drawing contract: each coordinate rounded to a float,
// then truncated toward zero.
std::vector<CPoint> DevicePoints(const CFloatPointArray& points, const FloatPoint* origin, float scaleX, float scaleY,
                                 float cx, float cy)
{
    std::vector<CPoint> device(static_cast<size_t>(points.GetSize()));
    for (int i = 0; i < points.GetSize(); ++i) {
        const float x = static_cast<float>((static_cast<double>(points[i].x) - origin->x) * scaleX + cx);
        const float y = static_cast<float>((static_cast<double>(points[i].y) - origin->y) * scaleY + cy);
        device[static_cast<size_t>(i)] = {TruncToInt(x), TruncToInt(y)};
    }
    return device;
}

// Whether the window system could make a polygon region of the points: at least three, each
// within the range of region coordinates.
bool CanMakeRegion(const std::vector<CPoint>& points)
{
    if (points.size() < 3)
        return false;
    for (const CPoint& p : points)
        if (p.x < -CRgn::kMaxCoord || p.x > CRgn::kMaxCoord || p.y < -CRgn::kMaxCoord || p.y > CRgn::kMaxCoord)
            return false;
    return true;
}

} // namespace

float CDrawMarkRegion::Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int /*mode*/,
                            float scaleY, std::string /*text1*/, std::string /*text2*/)
{
    if (scaleX == -1.0f || origin == nullptr)
        return -1.0f;
    if (m_points.GetSize() < 3)
        return -1.0f;
    if (dc == nullptr)
        return scaleX;
    if (scaleY == -1.0f)
        scaleY = scaleX;
    float cx, cy;
    GetDeviceCentre(rect, cx, cy);

    // The gaps between the hatch lines take the background colour: on the screen the desktop's
    // face colour; off the screen (a piece's thumbnail) the one the bitmap's owner set.
    if (!dc->IsPrinting() && !dynamic_cast<const CMemoryDC*>(dc))
        dc->SetBkColor(GetSysColor(COLOR_3DFACE));
    const std::vector<CPoint> device = DevicePoints(m_points, origin, scaleX, scaleY, cx, cy);
    CRgn region;
    if (region.CreatePolygonRgn(device.data(), static_cast<int>(device.size()), ALTERNATE)) {
        CBrush brush(m_nHatchStyle, m_crHatchColor);
        CBrush* oldBrush = dc->SelectObject(&brush);
        const int oldMode = dc->SetBkMode(OPAQUE);
        dc->PaintRgn(&region);
        dc->SetBkMode(oldMode);
        dc->SelectObject(oldBrush);
    }
    return scaleX;
}

float CDrawMarkRegion::Plot(CPlotBuffer* buffer, HANDLE /*port*/, float unitFactor, const float* rect, CDC* /*dc*/,
                            float scaleX, const FloatPoint* origin, int /*mode*/, float scaleY, std::string /*text1*/,
                            std::string /*text2*/)
{
    // The grading and marker programs plot no mark region.
    if (scaleX == -1.0f || origin == nullptr || PlotsIntoByteStream())
        return -1.0f;
    if (m_points.GetSize() < 3)
        return -1.0f;
    if (buffer == nullptr)
        return scaleX;
    if (scaleY == -1.0f)
        scaleY = scaleX;
    float cx, cy;
    GetDeviceCentre(rect, cx, cy);

    // Plotter points; the plot offset is added to y once the region test has passed.
    const std::vector<CPoint> device = DevicePoints(m_points, origin, scaleX, scaleY, cx, cy);
    std::vector<CPoint> plot(device.size());
    for (size_t i = 0; i < device.size(); ++i)
        plot[i] = {ToPlotX(device[i].x, unitFactor), TruncToInt(static_cast<float>(device[i].y) * unitFactor)};
    if (!CanMakeRegion(plot))
        return scaleX;
    for (size_t i = 0; i < device.size(); ++i)
        plot[i].y = ToPlotY(device[i].y, unitFactor);

    const size_t n = plot.size();
    if (!buffer->m_bStripMode) {
        buffer->Append(PlotCommand("PU;PA", plot[0].x, plot[0].y), 0);
        std::string pd = "PD";
        for (size_t i = 1; i < n; ++i)
            pd += std::to_string(plot[i].x) + "," + std::to_string(plot[i].y) + ",";
        pd += std::to_string(plot[0].x) + "," + std::to_string(plot[0].y) + ";";
        buffer->Append(pd, 0);
        return scaleX;
    }

    // Strip output: the edges in order, the last one back to point 0, cut at the strip borders.
    CStripWriter writer(buffer);
    for (size_t i = 0; i < n; ++i) {
        const CPoint a = plot[i];
        const CPoint b = plot[(i + 1) % n];
        writer.Stroke(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                      static_cast<float>(b.y));
    }
    return scaleX;
}
