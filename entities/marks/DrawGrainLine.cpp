#include "marks/DrawGrainLine.h"

#include "DC.h"
#include "Deliverable.h"
#include "File.h"
#include "Numeric.h"
#include "TextCodec.h"
#include "base/BuildRules.h"
#include "base/PlotBuffer.h"
#include "base/PlotText.h"
#include "lines/StripWriter.h"
#include "marks/MarkHelpers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

LOGFONT MakeDefaultLabelFont()
{
    LOGFONT lf;
    lf.lfHeight = -12;
    lf.lfWidth = 0;
    lf.lfEscapement = 0;
    lf.lfOrientation = 0;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = 134;      // GB2312
    lf.lfOutPrecision = 3;   // stroke precision
    lf.lfClipPrecision = 2;  // stroke clipping
    lf.lfQuality = 1;        // draft
    lf.lfPitchAndFamily = 2; // variable pitch
    SetFaceName(lf, "\xCB\xCE\xCC\xE5"); // 宋体 in GB2312
    return lf;
}

// The largest text height of the label, as a multiple of the base height, and the smallest.
constexpr int kMaxHeightFactor = 5;
constexpr int kMinHeight = 20;

constexpr COLORREF kTextColour = RGB(0, 0, 255);
// The grading and marker programs hold their label to three times the base height.
constexpr int kOwnLabelMaxFactor = 3;

// The later builds' label lines from the grain line's own text: the text before the first
// newline and the text after it; without a newline all of it is the second line.
void SplitOwnLabel(const std::string& text, std::string& first, std::string& second)
{
    const size_t cut = text.find('\n');
    first = cut == std::string::npos ? std::string() : text.substr(0, cut);
    second = cut == std::string::npos ? text : text.substr(cut + 1);
}

// The grading and marker programs' label height: the base height times factor, at most three
// times the base height; 0 (no label) at a size of 1 or less.
int OwnLabelHeight(double factor)
{
    const int base = g_defaultLabelFont.lfHeight;
    int height = TruncToInt(static_cast<double>(base) * factor);
    if (std::abs(static_cast<int64_t>(height)) > kOwnLabelMaxFactor * std::abs(static_cast<int64_t>(base)))
        height = kOwnLabelMaxFactor * base;
    return std::abs(static_cast<int64_t>(height)) <= 1 ? 0 : height;
}

} // namespace

const LOGFONT g_defaultLabelFont = MakeDefaultLabelFont();

// ---------------------------------------------------------------------------------------------
// Construction and record

CDrawGrainLine::CDrawGrainLine(float x1, float y1, float x2, float y2) : CDrawLine(x1, y1, x2, y2)
{
    m_dwType |= DOT_GRAINLINE;
}

CDrawGrainLine::CDrawGrainLine(const CDrawGrainLine& src)
    : CDrawLine(src), m_strText(src.m_strText), m_logFont(src.m_logFont)
{
}

CDrawGrainLine::CDrawGrainLine(CFile* file) : CDrawLine(file)
{
    file->ReadExact(&m_logFont, sizeof(LOGFONT));
    // A face name that fills its field would run on into the bytes behind it.
    m_logFont.lfFaceName[sizeof(m_logFont.lfFaceName) - 1] = '\0';
    std::string text = file->ReadString();
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    m_strText = std::move(text);
}

CDrawGrainLine::~CDrawGrainLine() = default;

void CDrawGrainLine::Load(CFile* file)
{
    CDrawGrainLine loaded = ReadWhole<CDrawGrainLine>(file);
    TakeLineBaseRecord(loaded);
    m_nBounds = loaded.m_nBounds;
    m_nAux = 0;
    m_logFont = loaded.m_logFont;
    m_strText = std::move(loaded.m_strText);
}

void CDrawGrainLine::Save(CFile* file, bool withType)
{
    CDrawLine::Save(file, withType);
    file->Write(&m_logFont, sizeof(LOGFONT));
    file->WriteString(m_strText);
}

// ---------------------------------------------------------------------------------------------
// Geometry of the arrow

bool CDrawGrainLine::GetArrow(Arrow* arrow) const
{
    const float x0 = GetPointX(0), y0 = GetPointY(0);
    const float x1 = GetPointX(1), y1 = GetPointY(1);
    const double len = std::hypot(static_cast<double>(x1) - x0, static_cast<double>(y1) - y0);
    if (!(len > 0.0) || !std::isfinite(len))
        return false;
    // The barbs follow the shaft in the model, so that they stay on it under any mapping.
    const float ux = static_cast<float>((static_cast<double>(x1) - x0) / len);
    const float uy = static_cast<float>((static_cast<double>(y1) - y0) / len);
    arrow->p0 = {x0, y0};
    arrow->p1 = {x1, y1};
    arrow->a1 = {x1 - kAlong * ux + kAcross * uy, y1 - kAcross * ux - kAlong * uy};
    arrow->a2 = {x1 - kAlong * ux - kAcross * uy, y1 + kAcross * ux - kAlong * uy};
    arrow->b1 = {x0 + kAlong * ux - kAcross * uy, y0 + kAcross * ux + kAlong * uy};
    arrow->b2 = {x0 + kAlong * ux + kAcross * uy, y0 - kAcross * ux + kAlong * uy};
    return true;
}

void CDrawGrainLine::StoreTextAngle(double dx, double dy, bool yUp)
{
    // Counter-clockwise as seen: on a device whose y runs down a rising line has a negative dy.
    double angle = std::atan2(yUp ? dy : -dy, dx) * (1800.0 / M_PI);
    // Whole tenths that the conversion missed by a rounding error stay whole.
    const double whole = std::round(angle);
    if (std::fabs(angle - whole) < 1e-6)
        angle = whole;
    while (angle > 900.0)
        angle -= 1800.0;
    while (angle < -900.0)
        angle += 1800.0;
    const int tenths = TruncToInt(angle);
    m_logFont.lfEscapement = tenths;
    m_logFont.lfOrientation = tenths;
}

// ---------------------------------------------------------------------------------------------
// Drawing, plotting and output polylines

float CDrawGrainLine::Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int /*mode*/,
                           float scaleY, std::string text1, std::string text2)
{
    float cx, cy;
    float answer;
    if (!BeginOutput(rect, dc, scaleX, origin, scaleY, cx, cy, answer))
        return answer;
    if (m_dwState & (DOS_HIDDEN | DOS_NODRAW))
        return scaleX;
    Arrow arrow;
    if (!GetArrow(&arrow))
        return scaleX;
    auto device = [&](const FloatPoint& p) {
        return FloatPoint{static_cast<float>((static_cast<double>(p.x) - origin->x) * scaleX + cx),
                          static_cast<float>((static_cast<double>(p.y) - origin->y) * scaleY + cy)};
    };
    const FloatPoint s0 = device(arrow.p0), s1 = device(arrow.p1);
    const double dx = static_cast<double>(s1.x) - s0.x;
    const double dy = static_cast<double>(s1.y) - s0.y;
    const double dlen = std::hypot(dx, dy);
    if (!(dlen > 0.0) || !std::isfinite(dlen))
        return scaleX; // the mapping folds the shaft to a point
    auto moveTo = [&](const FloatPoint& p) {
        const FloatPoint d = device(p);
        dc->MoveTo(TruncToInt(d.x), TruncToInt(d.y));
    };
    auto lineTo = [&](const FloatPoint& p) {
        const FloatPoint d = device(p);
        dc->LineTo(TruncToInt(d.x), TruncToInt(d.y));
    };
    moveTo(arrow.p0);
    lineTo(arrow.p1);
    moveTo(arrow.a1);
    lineTo(arrow.p1);
    lineTo(arrow.a2);
    moveTo(arrow.b1);
    lineTo(arrow.p0);
    lineTo(arrow.b2);

    if (m_strText.empty())
        return scaleX;

    // Text runs along the shaft with increasing x.
    const bool yUp = dc->GetMapMode() == MM_LOMETRIC;
    StoreTextAngle(dx, dy, yUp);
    double ux = dx / dlen, uy = dy / dlen;
    if (dx < 0.0) {
        ux = -ux;
        uy = -uy;
    }
    int height = 0;
    if (PlotsIntoByteStream()) {
        // The grading and marker programs label the line with its own text, at half the base
        // height per unit of scale.
        SplitOwnLabel(m_strText, text1, text2);
        height = OwnLabelHeight(static_cast<double>(scaleX) * 0.5);
        if (height == 0)
            return scaleX;
    } else if (CurrentDeliverable() == Deliverable::Gradlib) {
        // The library's build labels the line with its own text, split at the first newline
        // (none: all of it on the second line), at -7 per unit of scale up to -70.
        SplitOwnLabel(m_strText, text1, text2);
        height = TruncToInt(-14.0f * scaleX * 0.5f);
        if (std::abs(static_cast<int64_t>(height)) > 70)
            height = -70;
        if (std::abs(static_cast<int64_t>(height)) <= 1)
            return scaleX;
    } else {
        const int base = g_defaultLabelFont.lfHeight;
        height = TruncToInt(static_cast<double>(base) * scaleX);
        if (std::abs(static_cast<int64_t>(height)) > kMaxHeightFactor * std::abs(base))
            height = -kMaxHeightFactor * std::abs(base);
        if (std::abs(static_cast<int64_t>(height)) > 1 && std::abs(static_cast<int64_t>(height)) <= kMinHeight)
            height = -kMinHeight;
    }
    if (height == 0)
        return scaleX;

    const int storedHeight = m_logFont.lfHeight;
    m_logFont.lfHeight = height;
    CFont font(m_logFont);
    CFont* oldFont = dc->SelectObject(&font);
    const double mx = (static_cast<double>(s0.x) + s1.x) / 2.0;
    const double my = (static_cast<double>(s0.y) + s1.y) / 2.0;
    // The left of the reading direction as seen on the device.
    const double nx = yUp ? -uy : uy;
    const double ny = yUp ? ux : -ux;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kTextColour);

    const std::string line1 = GbToUtf8(text1);
    const CSize e1 = dc->GetTextExtent(line1);
    dc->TextOut(TruncToInt(mx - 0.5 * e1.cx * ux + e1.cy * nx), TruncToInt(my - 0.5 * e1.cx * uy + e1.cy * ny), line1);
    const std::string line2 = GbToUtf8(text2);
    const CSize e2 = dc->GetTextExtent(line2);
    dc->TextOut(TruncToInt(mx - 0.5 * e2.cx * ux), TruncToInt(my - 0.5 * e2.cx * uy), line2);

    dc->SelectObject(oldFont);
    m_logFont.lfHeight = storedHeight;
    return scaleX;
}

float CDrawGrainLine::Plot(CPlotBuffer* buffer, HANDLE /*port*/, float unitFactor, const float* rect, CDC* dc,
                           float scaleX, const FloatPoint* origin, int /*mode*/, float scaleY, std::string text1,
                           std::string text2)
{
    if (CurrentDeliverable() == Deliverable::Gradlib)
        return 0.0f; // the library's build plots no grain line
    float cx, cy;
    float answer;
    if (!BeginOutput(rect, buffer, scaleX, origin, scaleY, cx, cy, answer))
        return answer;
    if (m_dwState & (DOS_HIDDEN | DOS_NODRAW))
        return scaleX;
    Arrow arrow;
    if (!GetArrow(&arrow))
        return scaleX;
    auto plot = [&](const FloatPoint& p) {
        const float dx = static_cast<float>((static_cast<double>(p.x) - origin->x) * scaleX + cx);
        const float dy = static_cast<float>((static_cast<double>(p.y) - origin->y) * scaleY + cy);
        const int64_t y = static_cast<int64_t>(TruncToInt(dy * unitFactor)) + g_nPlotYOffset;
        return CPoint{TruncToInt(dx * unitFactor), static_cast<int>(std::clamp<int64_t>(y, INT_MIN, INT_MAX))};
    };
    const CPoint p0 = plot(arrow.p0), p1 = plot(arrow.p1);
    const CPoint a1 = plot(arrow.a1), a2 = plot(arrow.a2);
    const CPoint b1 = plot(arrow.b1), b2 = plot(arrow.b2);

    const bool whole = PlotsIntoByteStream();
    if (!buffer->m_bStripMode || whole) {
        const int slot = whole ? -1 : 0;
        buffer->Append(PlotCommand("PU;PA", p0.x, p0.y), slot);
        buffer->Append(PlotCommand("PD", p1.x, p1.y), slot);
        buffer->Append(PlotCommand("PU;PA", a1.x, a1.y), slot);
        buffer->Append(PlotCommand("PD", p1.x, p1.y), slot);
        buffer->Append(PlotCommand("PD", a2.x, a2.y), slot);
        buffer->Append(PlotCommand("PU;PA", b1.x, b1.y), slot);
        buffer->Append(PlotCommand("PD", p0.x, p0.y), slot);
        buffer->Append(PlotCommand("PD", b2.x, b2.y), slot);
    } else {
        // Each stroke on its own: its first piece in a strip always begins with a pen-up move.
        CStripWriter writer(buffer);
        const CPoint strokes[5][2] = {{p0, p1}, {a1, p1}, {p1, a2}, {b1, p0}, {p0, b2}};
        for (const auto& s : strokes) {
            writer.ForgetLastPoints();
            writer.Stroke(static_cast<float>(s[0].x), static_cast<float>(s[0].y), static_cast<float>(s[1].x),
                          static_cast<float>(s[1].y));
        }
    }

    if (whole)
        SplitOwnLabel(m_strText, text1, text2); // the grading and marker programs' own label
    if (!m_strText.empty() && dc) {
        // The plotter's y runs up.
        const double dx = static_cast<double>(p1.x) - p0.x;
        const double dy = static_cast<double>(p1.y) - p0.y;
        if (dx != 0.0 || dy != 0.0) {
            StoreTextAngle(dx, dy, true);
            PlotTexts(buffer, dc, unitFactor, arrow, origin, scaleX, cx, p0, p1, text1, text2);
        }
    }
    return scaleX;
}

void CDrawGrainLine::PlotTexts(CPlotBuffer* buffer, CDC* dc, float unitFactor, const Arrow& arrow,
                               const FloatPoint* origin, float scaleX, float cx, CPoint p0,
                               CPoint p1, const std::string& text1, const std::string& text2)
{
    if (!(unitFactor != 0.0f) || !std::isfinite(unitFactor))
        return;
    // The ends on the device: x as mapped, y back from the plotter value (with its truncation).
    auto screen = [&](const FloatPoint& p, CPoint plotted) {
        const double x = static_cast<float>((static_cast<double>(p.x) - origin->x) * scaleX + cx);
        const double y = (static_cast<double>(plotted.y) - g_nPlotYOffset) / unitFactor;
        return std::pair<double, double>{x, y};
    };
    const auto [x0, y0] = screen(arrow.p0, p0);
    const auto [x1, y1] = screen(arrow.p1, p1);
    const double dx = x1 - x0, dy = y1 - y0;
    const double len = std::hypot(dx, dy);
    if (!(len > 0.0) || !std::isfinite(len))
        return;
    // The text reads with increasing x.
    double ux = dx / len, uy = dy / len;
    if (dx < 0.0) {
        ux = -ux;
        uy = -uy;
    }
    // The grading and marker programs plot the label at the base height per unit of scale.
    const int height = PlotsIntoByteStream() ? OwnLabelHeight(scaleX) : 5 * g_defaultLabelFont.lfHeight;
    if (height == 0)
        return;
    const int storedHeight = m_logFont.lfHeight;
    m_logFont.lfHeight = height;
    // The plotter text turns clockwise on the page by its escapement; the stored angle counts
    // counter-clockwise.
    LOGFONT plotFont = m_logFont;
    plotFont.lfEscapement = -m_logFont.lfEscapement;
    plotFont.lfOrientation = plotFont.lfEscapement;
    CFont font(m_logFont);
    CFont* oldFont = dc->SelectObject(&font);
    const int oldBkMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->SetTextColor(kTextColour);
    const double mx = (x0 + x1) / 2.0, my = (y0 + y1) / 2.0;
    auto write = [&](const std::string& text, bool above) {
        if (text.empty())
            return;
        CFont measureFont(m_logFont);
        CFont* previous = dc->SelectObject(&measureFont);
        const CSize e = dc->GetTextExtent(GbToUtf8(text));
        dc->SelectObject(previous);
        double tx = mx - 0.5 * e.cx * ux;
        double ty = my - 0.5 * e.cx * uy;
        if (above) {
            tx += e.cy * -uy;
            ty += e.cy * ux;
        }
        const int x = TruncToInt(tx * unitFactor);
        const int y = ClampToInt(static_cast<int64_t>(TruncToInt(ty * unitFactor)) + g_nPlotYOffset);
        CPlotText writer(text, plotFont, unitFactor);
        writer.WriteStrokes(buffer, dc, x, y);
    };
    write(text1, true);
    write(text2, false);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldBkMode);
    dc->SelectObject(oldFont);
    m_logFont.lfHeight = storedHeight;
}

void CDrawGrainLine::GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours,
                                       std::vector<int>& weights, float originX, float originY, float sx, float sy)
{
    Arrow arrow;
    if (!GetArrow(&arrow))
        return;
    const float fx = 10.0f * sx;
    const float fy = sy == -1.0f ? fx : 10.0f * sy;
    auto map = [&](const FloatPoint& p) { return CPoint{TruncToInt((p.x - originX) * fx), TruncToInt((p.y - originY) * fy)}; };
    auto polyline = [&](std::initializer_list<FloatPoint> points) {
        records.push_back({static_cast<int>(points.size()), 0});
        for (const FloatPoint& p : points)
            records.push_back(map(p));
        colours.push_back(m_crColor);
        weights.push_back(m_nLineWeight);
    };
    polyline({arrow.b1, arrow.p0, arrow.p1, arrow.a1});
    polyline({arrow.b2, arrow.p0});
    polyline({arrow.a2, arrow.p1});
}
