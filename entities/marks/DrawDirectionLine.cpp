#include "marks/DrawDirectionLine.h"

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

CDrawDirectionLine::CDrawDirectionLine(float x1, float y1, float x2, float y2) : CDrawLine(x1, y1, x2, y2)
{
    m_dwType |= DOT_DIRECTIONLINE;
}

CDrawDirectionLine::CDrawDirectionLine(CFile* file) : CDrawLine(file) {}

CDrawDirectionLine::~CDrawDirectionLine() = default;

bool CDrawDirectionLine::GetBarbs(FloatPoint* barb1, FloatPoint* barb2) const
{
    const float x1 = GetPointX(0), y1 = GetPointY(0);
    const float x2 = GetPointX(1), y2 = GetPointY(1);
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    const float ux = dx / length, uy = dy / length;
    *barb1 = {x2 - kAlong * ux + kAcross * uy, y2 - kAcross * ux - kAlong * uy};
    *barb2 = {x2 - kAlong * ux - kAcross * uy, y2 + kAcross * ux - kAlong * uy};
    return true;
}

float CDrawDirectionLine::Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int /*mode*/,
                               float scaleY, std::string /*text1*/, std::string /*text2*/)
{
    float cx, cy;
    float answer;
    if (!BeginOutput(rect, dc, scaleX, origin, scaleY, cx, cy, answer))
        return answer;
    FloatPoint w1, w2;
    if (!GetBarbs(&w1, &w2))
        return scaleX;
    auto device = [&](float x, float y) {
        return CPoint{TruncToInt(static_cast<float>((static_cast<double>(x) - origin->x) * scaleX + cx)),
                      TruncToInt(static_cast<float>((static_cast<double>(y) - origin->y) * scaleY + cy))};
    };
    const CPoint tail = device(GetPointX(0), GetPointY(0));
    const CPoint head = device(GetPointX(1), GetPointY(1));
    const CPoint b1 = device(w1.x, w1.y);
    const CPoint b2 = device(w2.x, w2.y);
    dc->MoveTo(tail);
    dc->LineTo(head);
    dc->MoveTo(b1);
    dc->LineTo(head);
    dc->LineTo(b2);
    return scaleX;
}

float CDrawDirectionLine::Plot(CPlotBuffer* buffer, HANDLE /*port*/, float unitFactor, const float* rect, CDC* /*dc*/,
                               float scaleX, const FloatPoint* origin, int /*mode*/, float scaleY,
                               std::string /*text1*/, std::string /*text2*/)
{
    float cx, cy;
    float answer;
    if (!BeginOutput(rect, buffer, scaleX, origin, scaleY, cx, cy, answer))
        return answer;
    FloatPoint w1, w2;
    if (!GetBarbs(&w1, &w2))
        return scaleX;
    // Plotter values: the device point as a float times the plotter factor.
    auto plot = [&](float x, float y) {
        const float dx = static_cast<float>((static_cast<double>(x) - origin->x) * scaleX + cx);
        const float dy = static_cast<float>((static_cast<double>(y) - origin->y) * scaleY + cy);
        return FloatPoint{dx * unitFactor, dy * unitFactor};
    };
    const FloatPoint path[5] = {plot(GetPointX(0), GetPointY(0)), plot(GetPointX(1), GetPointY(1)), plot(w1.x, w1.y),
                                plot(GetPointX(1), GetPointY(1)), plot(w2.x, w2.y)};

    if (!buffer->m_bStripMode || PlotsIntoByteStream()) {
        // The offset is added to the truncated y, held to the int range.
        auto command = [&](const char* name, const FloatPoint& p) {
            const int64_t y = static_cast<int64_t>(TruncToInt(p.y)) + g_nPlotYOffset;
            return PlotCommand(name, TruncToInt(p.x), static_cast<int>(std::clamp<int64_t>(y, INT_MIN, INT_MAX)));
        };
        const int slot = PlotsIntoByteStream() ? -1 : 0;
        buffer->Append(command("PU;PA", path[0]), slot);
        buffer->Append(command("PD", path[1]), slot);
        buffer->Append(command("PU;PA", path[2]), slot);
        buffer->Append(command("PD", path[3]), slot);
        buffer->Append(command("PD", path[4]), slot);
        return scaleX;
    }
    // In strips the offset is added to the float y before truncation. The stroke from the head
    // to the first barb always starts with the pen up.
    const float offset = static_cast<float>(g_nPlotYOffset);
    CStripWriter writer(buffer);
    for (int i = 0; i < 4; ++i)
        writer.Stroke(path[i].x, path[i].y + offset, path[i + 1].x, path[i + 1].y + offset, i == 1);
    return scaleX;
}

void CDrawDirectionLine::GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours,
                                           std::vector<int>& weights, float originX, float originY, float sx, float sy)
{
    FloatPoint w1, w2;
    if (!GetBarbs(&w1, &w2))
        return;
    const float fx = 10.0f * sx;
    const float fy = sy == -1.0f ? fx : 10.0f * sy;
    auto tenths = [&](float x, float y) {
        return CPoint{TruncToInt(static_cast<float>((x - originX) * fx)), TruncToInt(static_cast<float>((y - originY) * fy))};
    };
    const CPoint tail = tenths(GetPointX(0), GetPointY(0));
    const CPoint head = tenths(GetPointX(1), GetPointY(1));
    records.push_back({2, 0});
    records.push_back(tail);
    records.push_back(head);
    colours.push_back(m_crColor);
    weights.push_back(m_nLineWeight);
    records.push_back({3, 0});
    records.push_back(tenths(w2.x, w2.y));
    records.push_back(head);
    records.push_back(tenths(w1.x, w1.y));
    colours.push_back(m_crColor);
    weights.push_back(m_nLineWeight);
}
