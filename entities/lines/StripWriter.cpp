#include "lines/StripWriter.h"

#include "Numeric.h"
#include "base/PlotBuffer.h"
#include "base/PointList.h"

#include <algorithm>
#include <cstdint>
#include <string>

CStripWriter::CStripWriter(CPlotBuffer* buffer)
    : m_pBuffer(buffer), m_nBorders(std::max(buffer->m_nStripCount, 0))
{
    const float paperTop = static_cast<float>(g_nPlotYOffset) + 10.0f;
    m_borders.reserve(static_cast<size_t>(m_nBorders));
    for (int k = 1; k <= m_nBorders; ++k) {
        const float x = static_cast<float>(k * static_cast<double>(buffer->m_nStripWidth) * 10.0 * buffer->m_dStripScale);
        m_borders.emplace_back(x, -10.0f, x, paperTop);
    }
    m_lastPoint.resize(static_cast<size_t>(m_nBorders) + 1);
}

void CStripWriter::Stroke(float ax, float ay, float bx, float by, bool penUp)
{
    // The stroke cut at every border it crosses, in the order of travel.
    const CDrawLine stroke(ax, ay, bx, by);
    CPointList pieces;
    pieces.AddPointIfApart(ax, ay, 1.0f);
    for (int n = 0; n < m_nBorders; ++n) {
        const int k = ax <= bx ? n : m_nBorders - 1 - n;
        CPointList crossing;
        if (stroke.GetIntersections(&m_borders[static_cast<size_t>(k)], &crossing, 0) && !crossing.IsEmpty())
            pieces.AddPointIfApart(crossing[0].x, crossing[0].y, 1.0f);
    }
    pieces.AddPointIfApart(bx, by, 1.0f);

    for (int i = 0; i + 1 < pieces.GetSize(); ++i) {
        const CPoint a{TruncToInt(pieces[i].x), TruncToInt(pieces[i].y)};
        const CPoint b{TruncToInt(pieces[i + 1].x), TruncToInt(pieces[i + 1].y)};
        const int mid = static_cast<int>((static_cast<int64_t>(a.x) + b.x) / 2);
        const int strip = m_pBuffer->StripForX(mid);
        if (strip < 0 || strip > m_nBorders)
            continue; // beyond the last strip: dropped
        std::optional<CPoint>& last = m_lastPoint[static_cast<size_t>(strip)];
        std::string text = CDrawObj::PlotCommand("PD", b.x, b.y);
        if (penUp || !(last && *last == a))
            text = CDrawObj::PlotCommand("PU;PA", a.x, a.y) + text;
        m_pBuffer->Append(text, strip);
        last = b;
    }
}

void CStripWriter::ForgetLastPoints()
{
    std::fill(m_lastPoint.begin(), m_lastPoint.end(), std::nullopt);
}
