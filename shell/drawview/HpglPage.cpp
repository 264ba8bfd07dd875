#include "drawview/HpglPage.h"
#include "drawview/PrintPages.h"

#include "DC.h"
#include "Numeric.h"
#include "PlotterModel.h"
#include "TextCodec.h"
#include "base/PlotBuffer.h"
#include "base/PlotText.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawPoint.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawDimension.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawText.h"
#include "store/PatternData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string PenUpMove(CPoint from, CPoint to)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s%d,%d;%s%d,%d;", "PU;PA", from.x, from.y, "PD", to.x, to.y);
    return text;
}

std::string PenDown(CPoint to)
{
    char text[48];
    std::snprintf(text, sizeof text, "%s%d,%d;", "PD", to.x, to.y);
    return text;
}

} // namespace

CHpglPageWriter::CHpglPageWriter(CPlotBuffer& buffer, const HpglPageSettings& s, CDC* dc)
    : m_buffer(buffer), m_s(s), m_dc(dc)
{
    const int column = (s.page - 1) % s.across;
    const int row = (s.page - 1) / s.across;
    m_offX = column * s.paperLength;
    const int pitch = s.extentHeight + 10 < s.paperWidth ? s.extentHeight + 10 : s.paperWidth;
    m_offY = -(row + 1) * pitch;
    m_sx = s.scale / s.errorX;
    m_sy = s.scale / s.errorY;
    m_pens.assign(static_cast<size_t>(std::max(0, s.lastSlot)) + 1, HpglPenState{});
}

CHpglPageWriter::CHpglPageWriter(CPlotBuffer& buffer, const HpglPageSettings& s, CDC* dc, int offX, int offY)
    : CHpglPageWriter(buffer, s, dc)
{
    m_offX = offX;
    m_offY = offY;
}

void CHpglPageWriter::Collect(CDrawObj* obj, std::vector<CPoint>& records)
{
    if (!obj)
        return;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    const size_t from = records.size();
    obj->GetOutputPolyline(records, colours, weights, m_s.origin.x, m_s.origin.y, m_sx, m_sy);
    // Shift the points, not the headers.
    size_t at = from;
    while (at < records.size()) {
        const int count = records[at].x;
        if (count < 0 || static_cast<size_t>(count) > records.size() - at - 1) {
            records.resize(at);
            break;
        }
        for (size_t i = at + 1; i <= at + static_cast<size_t>(count); ++i) {
            records[i].x -= 10 * m_offX;
            records[i].y -= 10 * m_offY;
        }
        at += static_cast<size_t>(count) + 1;
    }
}

void CHpglPageWriter::DrawRecords(const std::vector<CPoint>& records, bool carryOver)
{
    size_t at = 0;
    bool firstRecord = true;
    while (at < records.size()) {
        const int count = records[at].x;
        if (count < 0 || static_cast<size_t>(count) > records.size() - at - 1)
            return;
        const bool penUpFirst = !carryOver || firstRecord || m_s.segmented;
        for (int i = 1; i < count; ++i)
            DrawSegment(records[at + static_cast<size_t>(i)], records[at + static_cast<size_t>(i) + 1],
                        penUpFirst && i == 1);
        firstRecord = false;
        at += static_cast<size_t>(count) + 1;
    }
}

void CHpglPageWriter::PointMark(const CDrawPoint* point)
{
    if (!point || point->GetPointCount() < 1 || point->m_nDotShape == 4)
        return;
    const float X = MapX(point->GetPointX(0)), Y = MapY(point->GetPointY(0));
    // Only the page whose rectangle holds the point carries its mark.
    if (!m_s.clip.ContainsPoint({TruncToInt(X), TruncToInt(Y)}))
        return;
    const float sx = m_sx - 0.2f < 0.01f ? 2.0f * m_sx : m_sx;
    const float sy = m_sy - 0.2f < 0.01f ? 2.0f * m_sy : m_sy;
    const float dX = 14.0f * sx, dY = 14.0f * sy;
    const float px = X * m_s.factor, py = Y * m_s.factor;
    auto stroke = [&](float x0, float y0, float x1, float y1) {
        int slot = -1;
        if (m_s.segmented) {
            slot = SlotFor(px);
            if (slot < 0)
                return;
        }
        char text[96];
        std::snprintf(text, sizeof text, "%s;%s%d,%d;%s%d,%d;", "PU", "PA", TruncToInt(x0), TruncToInt(y0), "PD",
                      TruncToInt(x1), TruncToInt(y1));
        m_buffer.Append(text, slot);
        if (slot >= 0)
            m_pens[static_cast<size_t>(slot)].known = false;
        else
            m_pens[0].known = false;
    };
    if (point->m_nDotShape == 3) {
        stroke(px - dX, py, px + dX, py);
    } else {
        stroke(px - dX, py - dY, px + dX, py + dY);
        stroke(px - dX, py + dY, px + dX, py - dY);
    }
}

void CHpglPageWriter::Text(CDrawText* text, bool forceFace)
{
    if (!text || text->GetPointCount() < 1)
        return;
    const int escapement = TruncToInt(text->m_fAngle * -1800.0f / 3.14159265f);
    text->m_lfFont.lfEscapement = escapement;
    text->m_lfFont.lfOrientation = escapement;
    if (std::abs(text->m_lfFont.lfHeight) <= 4)
        return;
    LOGFONT lf = text->m_lfFont;
    if (forceFace)
        SetFaceName(lf, Utf8ToGb("方正细等线简体"));
    lf.lfHeight = TruncToInt(lf.lfHeight * m_sy * 2.6);
    lf.lfWidth = 0;
    const int x = TruncToInt(MapX(text->GetPointX(0)) * m_s.factor);
    const int y = TruncToInt(MapY(text->GetPointY(0)) * m_s.factor);
    CPlotText(text->m_strText, lf, m_s.factor).WriteStrokes(&m_buffer, m_dc, x, y);
    ForgetPens();
}

void CHpglPageWriter::Label(CDrawText* label, bool scaled)
{
    if (!label || label->GetPointCount() < 1 || label->m_strText.empty())
        return;
    if (scaled) {
        const int escapement = TruncToInt(label->m_fAngle * -1800.0f / 3.14159265f);
        label->m_lfFont.lfEscapement = escapement;
        label->m_lfFont.lfOrientation = escapement;
    }
    label->m_lfFont.lfHeight = -14;
    LOGFONT lf = label->m_lfFont;
    lf.lfHeight = scaled ? TruncToInt(TruncToInt(-14 * m_sy) * 2.6) : TruncToInt(-14 * 2.6);
    lf.lfWidth = 0;
    const int x = TruncToInt(MapX(label->GetPointX(0)) * m_s.factor);
    const int y = TruncToInt(MapY(label->GetPointY(0)) * m_s.factor);
    CPlotText(label->m_strText, lf, m_s.factor).WriteStrokes(&m_buffer, m_dc, x, y);
    ForgetPens();
}

void CHpglPageWriter::GrainLabel(CDrawPiece* piece)
{
    // A pattern piece whose grain line holds no label is labelled with its own texts.
    if (!piece || piece->LabelText().empty())
        return;
    std::string first, second;
    piece->GetLabelLines(m_s.labels, &first, &second);
    WriteGrainLabel(piece->m_pGrainLine, first, second);
}

void CHpglPageWriter::GrainLabel(CDrawPiece* piece, const std::string& first, const std::string& second)
{
    CDrawGrainLine* grain = piece ? piece->m_pGrainLine : nullptr;
    if (grain && !grain->m_strText.empty())
        WriteGrainLabel(grain, first, second);
}

void CHpglPageWriter::WriteGrainLabel(CDrawGrainLine* grain, const std::string& first, const std::string& second)
{
    if (!grain || grain->GetPointCount() < 2)
        return;
    const float x0 = grain->GetPointX(0), y0 = grain->GetPointY(0);
    const float x1 = grain->GetPointX(1), y1 = grain->GetPointY(1);
    double dx = x1 - x0, dy = y1 - y0;
    const double length = std::hypot(dx, dy);
    if (length <= 0.0)
        return;
    double ux = dx / length, uy = dy / length;
    if (ux < 0.0) {
        ux = -ux;
        uy = -uy;
    }
    double degrees = (m_bCounterClockwise ? 1.0 : -1.0) * std::atan2(dy, dx) * 180.0 / 3.14159265358979323846 * 10.0;
    while (degrees > 900.0)
        degrees -= 1800.0;
    while (degrees < -900.0)
        degrees += 1800.0;
    grain->m_logFont.lfEscapement = TruncToInt(degrees);
    grain->m_logFont.lfOrientation = grain->m_logFont.lfEscapement;
    grain->m_logFont.lfHeight = -60;
    const double mx = (MapX(x0) + MapX(x1)) / 2.0, my = (MapY(y0) + MapY(y1)) / 2.0;
    CFont font(grain->m_logFont);
    CFont* old = m_dc->SelectObject(&font);
    const CSize e1 = m_dc->GetTextExtent(GbToUtf8(first));
    const CSize e2 = m_dc->GetTextExtent(GbToUtf8(second));
    m_dc->SelectObject(old);
    const double f = m_s.factor;
    CPlotText(first, grain->m_logFont, m_s.factor)
        .WriteStrokes(&m_buffer, m_dc, TruncToInt((mx - ux * e1.cx / 2.0 - uy * e1.cy) * f),
                      TruncToInt((my - uy * e1.cx / 2.0 + ux * e1.cy) * f));
    CPlotText(second, grain->m_logFont, m_s.factor)
        .WriteStrokes(&m_buffer, m_dc, TruncToInt((mx - ux * e2.cx / 2.0) * f),
                      TruncToInt((my - uy * e2.cx / 2.0) * f));
    ForgetPens();
}

void CHpglPageWriter::PageEnd()
{
    const int W = m_s.extentWidth < m_s.paperLength ? m_s.extentWidth : m_s.paperLength;
    PageEnd(TruncToInt(static_cast<double>(W) * m_s.factor * m_s.scale * 10.0));
}

void CHpglPageWriter::PageEnd(int x)
{
    m_buffer.FlushSlots();
    m_buffer.Append(PlotterPageEnd(x), -1);
    m_buffer.m_arrSlots.assign(static_cast<size_t>(std::max(0, m_s.lastSlot)) + 1, std::string());
}

void CHpglPageWriter::ForgetPens()
{
    for (HpglPenState& pen : m_pens)
        pen.known = false;
}

int CHpglPageWriter::SlotFor(double x) const
{
    for (int k = 0; k <= m_s.lastSlot; ++k)
        if (x <= static_cast<double>(k + 1) * m_s.segmentLength * m_s.factor * 10.0)
            return k;
    return -1;
}

CPoint CHpglPageWriter::Scaled(CPoint p) const
{
    return {TruncToInt(p.x * static_cast<double>(m_s.factor)), TruncToInt(p.y * static_cast<double>(m_s.factor))};
}

void CHpglPageWriter::Write(int slot, CPoint from, CPoint to, bool penUpFirst)
{
    HpglPenState& pen = m_pens[static_cast<size_t>(std::max(0, slot))];
    if (!penUpFirst && pen.known && pen.at == from)
        m_buffer.Append(PenDown(to), slot);
    else
        m_buffer.Append(PenUpMove(from, to), slot);
    pen.known = true;
    pen.at = to;
}

void CHpglPageWriter::DrawSegment(CPoint a, CPoint b, bool firstOfPolyline)
{
    if (!m_s.clip.ClipSegment(&a, &b)) {
        // The next segment that is drawn starts with a pen-up move.
        if (!m_s.segmented)
            m_pens[0].known = false;
        return;
    }
    if (!m_s.segmented) {
        Write(-1, Scaled(a), Scaled(b), firstOfPolyline);
        return;
    }
    // Split at the cut lines between segments, in the segment's direction.
    std::vector<std::pair<double, CPoint>> cuts;
    const double top = (m_s.paperWidth + 1) * 10.0;
    for (int k = 1; k <= m_s.lastSlot; ++k) {
        const double cx = static_cast<double>(k) * m_s.segmentLength * 10.0;
        if ((a.x < cx && b.x > cx) || (a.x > cx && b.x < cx)) {
            const double t = (cx - a.x) / static_cast<double>(b.x - a.x);
            const double cy = a.y + t * (b.y - a.y);
            if (cy >= -10.0 && cy <= top)
                cuts.push_back({t, CPoint{TruncToInt(cx), TruncToInt(cy)}});
        }
    }
    std::sort(cuts.begin(), cuts.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    // Every part of a polyline's first segment begins with a pen-up move in its slot.
    CPoint from = a;
    auto part = [&](CPoint p0, CPoint p1) {
        const CPoint s0 = Scaled(p0), s1 = Scaled(p1);
        const int slot = SlotFor(static_cast<double>((static_cast<int64_t>(s0.x) + s1.x) / 2));
        if (slot >= 0)
            Write(slot, s0, s1, firstOfPolyline);
    };
    for (const auto& cut : cuts) {
        part(from, cut.second);
        from = cut.second;
    }
    part(from, b);
}

CClipRect HpglPageClip(int paperLength, int paperWidth)
{
    return CClipRect(10 * paperLength + 3, -3, 10 * paperWidth + 3, -3);
}

void BuildHpglPage(CPlotBuffer& buffer, CPatternData& data, const HpglPageSettings& s, CDC* dc)
{
    if (s.across <= 0 || s.down <= 0 || s.paperLength <= 0 || s.paperWidth <= 0 || s.errorX <= 0.0f || s.errorY <= 0.0f)
        return;
    buffer.m_arrSlots.assign(static_cast<size_t>(std::max(0, s.lastSlot)) + 1, std::string());
    // The text writer reads the segments and the page's rectangle from the buffer.
    buffer.m_bStripMode = s.segmented ? 1 : 0;
    buffer.m_nStripWidth = s.segmentLength;
    buffer.m_nStripCount = s.segmented ? s.lastSlot : 0;
    buffer.m_dStripScale = s.factor;
    buffer.m_rcTextClip = CRect{s.clip.m_nLeft, s.clip.m_nTop, s.clip.m_nRight, s.clip.m_nBottom};
    CDC measuring;
    CHpglPageWriter page(buffer, s, dc ? dc : &measuring);
    const int n = data.GetObjectCount();
    std::vector<CPoint> records;
    for (int i = 0; i < n; ++i) {
        CDrawObj* obj = data.GetObjectAt(i);
        if (!obj)
            continue;
        const uint32_t type = obj->m_dwType;
        if (type & DOT_TEXT) {
            if (s.annotations)
                page.Text(dynamic_cast<CDrawText*>(obj), true);
            continue;
        }
        if (type & DOT_POINT) {
            page.PointMark(dynamic_cast<CDrawPoint*>(obj));
            continue;
        }
        if (type & DOT_LINEBASE) {
            records.clear();
            page.Collect(obj, records);
            page.DrawRecords(records, false);
            continue;
        }
        auto* piece = (type & DOT_PIECE) && !(obj->m_dwState & DOS_HIDDEN) ? dynamic_cast<CDrawPiece*>(obj) : nullptr;
        if (!piece)
            continue;
        // The page builder lays the notches for the plot; the plot command puts them back on
        // the seam line after its last page.
        RebuildPieceNotches(piece, s.seamLines);
        records.clear();
        if (std::unique_ptr<CDrawFill> corners{piece->MakeOutlineWithCorners()})
            page.Collect(corners.get(), records);
        else if (s.netOutline)
            page.Collect(piece->m_pOutline, records);
        if (piece->m_pInner) {
            page.Collect(piece->m_pInner, records);
            for (CDrawObj* child : PrintBlockChildren(piece->m_pInner)) {
                if (child && (child->m_dwType & DOT_POINT))
                    page.PointMark(dynamic_cast<CDrawPoint*>(child));
                else if (child && (child->m_dwType & DOT_TEXT))
                    page.Text(dynamic_cast<CDrawText*>(child), false);
            }
        }
        if (s.seamLines)
            page.Collect(piece->m_pSeamOutline, records);
        if (s.annotations) {
            page.Collect(piece->m_pMarks, records);
            for (CDrawObj* mark : PrintBlockChildren(piece->m_pMarks)) {
                if (auto* dim = dynamic_cast<CDrawDimension*>(mark); dim && (mark->m_dwType & DOT_DIMENSION))
                    page.Label(&dim->m_label);
                else if (auto* angle = dynamic_cast<CDrawAngleDimension*>(mark);
                         angle && (mark->m_dwType & DOT_ANGLEDIMENSION))
                    page.Label(&angle->m_label);
            }
            page.Collect(piece->m_pGrainLine, records);
            page.GrainLabel(piece);
        }
        page.DrawRecords(records, true);
    }
    page.PageEnd();
}
