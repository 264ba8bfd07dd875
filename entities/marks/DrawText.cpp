#include "marks/DrawText.h"

#include "DC.h"
#include "Deliverable.h"
#include "File.h"
#include "Numeric.h"
#include "TextCodec.h"
#include "base/BaseHelpers.h"
#include "base/PlotBuffer.h"
#include "base/PlotText.h"
#include "lines/DrawLine.h"
#include "lines/DrawRect.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The font's height in tenths of a degree, as the font record keeps its escapement.
int EscapementOf(float angle)
{
    return TruncToInt(-(angle / kPi) * 1800.0f);
}

} // namespace

int SplitLines(std::string text, std::vector<std::string>& lines)
{
    lines.clear();
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return static_cast<int>(lines.size());
}

int CDrawText::EscapementAsSeen(double dx, double dy, bool yUp)
{
    if (!(std::isfinite(dx) && std::isfinite(dy)) || (dx == 0.0 && dy == 0.0))
        return 0;
    double tenths = std::atan2(yUp ? dy : -dy, dx) * (1800.0 / M_PI);
    // Whole tenths missed by a rounding error stay whole.
    const double whole = std::round(tenths);
    if (std::fabs(tenths - whole) < 1e-3)
        tenths = whole;
    return TruncToInt(tenths);
}

// ---------------------------------------------------------------------------------------------
// Construction

LOGFONT CDrawText::DefaultFont()
{
    LOGFONT lf;
    lf.lfHeight = CurrentDeliverable() == Deliverable::Gradlib ? -14 : -12;
    lf.lfWidth = 0;
    lf.lfEscapement = 0;
    lf.lfOrientation = 0;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = 134;        // GB2312
    lf.lfOutPrecision = 3;     // stroke
    lf.lfClipPrecision = 2;    // stroke
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = 2;   // variable pitch
    SetFaceName(lf, Utf8ToGb("宋体"));
    return lf;
}

CDrawText::CDrawText() : m_lfFont(DefaultFont())
{
    m_dwType = DOT_TEXT;
    SetPointCount(6, -1);
}

CDrawText::CDrawText(const CDrawText& src)
    : CDrawObj(src), m_fAngle(src.m_fAngle), m_strText(src.m_strText), m_lfFont(src.m_lfFont),
      m_crTextColor(src.m_crTextColor)
{
}

CDrawText::CDrawText(CFile* file) : CDrawObj(file)
{
    LoadOwnPart(file);
}

CDrawText& CDrawText::operator=(const CDrawText& src)
{
    CDrawObj::operator=(src);
    m_fAngle = src.m_fAngle;
    m_strText = src.m_strText;
    m_lfFont = src.m_lfFont;
    m_crTextColor = src.m_crTextColor;
    return *this;
}

CDrawText::~CDrawText() = default;

// ---------------------------------------------------------------------------------------------
// Record

void CDrawText::LoadOwnPart(CFile* file)
{
    // Everyone reads the box's six points unchecked.
    if (GetPointCount() != 6)
        throw CFileException(CFileException::badFormat, "text record without exactly six points", file->GetFilePath());
    std::string text = file->ReadString();
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    m_strText = std::move(text);
    ReadLogFont(file, &m_lfFont);
    m_fAngle = file->ReadF32();
    m_crTextColor = file->ReadU32();
}

void CDrawText::Load(CFile* file)
{
    CDrawText loaded = ReadWhole<CDrawText>(file);
    TakeBaseRecord(loaded);
    m_strText = std::move(loaded.m_strText);
    m_lfFont = loaded.m_lfFont;
    m_fAngle = loaded.m_fAngle;
    m_crTextColor = loaded.m_crTextColor;
}

void CDrawText::Save(CFile* file, bool withType)
{
    if (withType)
        file->WriteU32(m_dwType);
    CDrawObj::Save(file, false);
    file->WriteString(m_strText);
    WriteLogFont(file, m_lfFont);
    file->WriteF32(m_fAngle);
    file->WriteU32(m_crTextColor);
}

// ---------------------------------------------------------------------------------------------
// The box

void CDrawText::RefreshExtremes()
{
    float minX = FLT_MAX, minY = FLT_MAX;
    float maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (int i = 0; i < 4; ++i) {
        minX = std::min(minX, m_points[i].x);
        minY = std::min(minY, m_points[i].y);
        maxX = std::max(maxX, m_points[i].x);
        maxY = std::max(maxY, m_points[i].y);
    }
    m_points[4] = {minX, minY};
    m_points[5] = {maxX, maxY};
}

void CDrawText::RefreshAfterTransform()
{
    RefreshExtremes();
    m_fAngle = std::atan2(m_points[1].y - m_points[0].y, m_points[1].x - m_points[0].x);
}

void CDrawText::SetBox(float x, float y, float w, float h, float angle, const std::string& text)
{
    m_strText = text;
    m_fAngle = angle;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m_points[0] = {x, y};
    m_points[1] = {x + w * c, y + w * s};
    m_points[2] = {x + h * s, y - h * c};
    m_points[3] = {m_points[2].x + m_points[1].x - m_points[0].x, m_points[2].y + m_points[1].y - m_points[0].y};
    RefreshExtremes();
    m_dwState |= DOS_VALID;
}

void CDrawText::MeasureBox(CDC* dc)
{
    if (!dc)
        return;
    dc->SetMapMode(MM_LOMETRIC);
    CFont font(m_lfFont);
    CFont* oldFont = dc->SelectObject(&font);
    std::vector<std::string> lines;
    const int count = SplitLines(m_strText, lines);
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, dc->GetTextExtent(GbToUtf8(line)).cx);
    const float w = std::fabs(std::trunc(static_cast<float>(widest) * 0.25f));
    const float h = std::fabs(std::trunc(static_cast<float>(static_cast<int64_t>(m_lfFont.lfHeight) * count) * 0.25f));
    dc->SelectObject(oldFont);
    font.DeleteObject();
    SetBox(m_points[0].x, m_points[0].y, w, h, m_fAngle, m_strText);
}

void CDrawText::UpdateBox(CDC* dc)
{
    MeasureBox(dc);
    m_dwState |= DOS_VALID;
}

void CDrawText::GetBoxEdge(CDrawLine& line, int k) const
{
    static const int kEdges[4][2] = {{0, 2}, {0, 1}, {1, 3}, {2, 3}};
    if (k < 0 || k > 3)
        return;
    const FloatPoint& a = m_points[kEdges[k][0]];
    const FloatPoint& b = m_points[kEdges[k][1]];
    line.SetLine(a.x, a.y, b.x, b.y);
}

// ---------------------------------------------------------------------------------------------
// Transforms and queries

void CDrawText::Rotate(float cx, float cy, float angle)
{
    CDrawObj::Rotate(cx, cy, angle);
    RefreshAfterTransform();
}

bool CDrawText::MirrorAboutLine(float x1, float y1, float x2, float y2)
{
    if (!CDrawObj::MirrorAboutLine(x1, y1, x2, y2))
        return false;
    // The mirror of the old top-right corner is the new top left: the text still reads forward.
    std::swap(m_points[0], m_points[1]);
    std::swap(m_points[2], m_points[3]);
    RefreshAfterTransform();
    return true;
}

void CDrawText::MirrorAboutPoint(float cx, float cy)
{
    CDrawObj::MirrorAboutPoint(cx, cy);
    RefreshAfterTransform();
}

CDrawObj* CDrawText::HitTest(float* x, float* y, float /*tol*/, uint32_t /*typeMask*/)
{
    // Points 4 and 5 in either order: a text scaled by a negative factor has them swapped.
    const float left = std::min(m_points[4].x, m_points[5].x), right = std::max(m_points[4].x, m_points[5].x);
    const float bottom = std::min(m_points[4].y, m_points[5].y), top = std::max(m_points[4].y, m_points[5].y);
    return *x > left && *x < right && *y > bottom && *y < top ? this : nullptr;
}

CDrawRect CDrawText::GetBounds() const
{
    float minX = FLT_MAX, minY = FLT_MAX;
    float maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (int i = 0; i < 4; ++i) {
        minX = std::min(minX, m_points[i].x);
        minY = std::min(minY, m_points[i].y);
        maxX = std::max(maxX, m_points[i].x);
        maxY = std::max(maxY, m_points[i].y);
    }
    return CDrawRect(minX, minY, maxX, maxY);
}

// ---------------------------------------------------------------------------------------------
// Drawing and plotting

void CDrawText::StoreEscapement()
{
    const int e = EscapementOf(m_fAngle);
    m_lfFont.lfEscapement = e;
    m_lfFont.lfOrientation = e;
}

float CDrawText::Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int /*mode*/, float scaleY,
                      std::string /*text1*/, std::string /*text2*/)
{
    float cx, cy;
    float answer;
    if (!BeginOutput(rect, dc, scaleX, origin, scaleY, cx, cy, answer))
        return answer;
    const int oldBkMode = dc->SetBkMode(TRANSPARENT);
    StoreEscapement();

    LOGFONT lf = m_lfFont;
    int h = TruncToInt(static_cast<float>(lf.lfHeight) * scaleX * 0.25f);
    const int64_t size = std::abs(static_cast<int64_t>(h)); // h may be INT_MIN
    if (size <= 1) {
        dc->SetBkMode(oldBkMode);
        return scaleX;
    }
    if (size < 20)
        h = -20;
    lf.lfHeight = h;

    // The stored escapement is the file's; the font is turned the way the base line runs as
    // the device shows it.
    const float s = std::sin(m_fAngle);
    const float c = std::cos(m_fAngle);
    const int seen = EscapementAsSeen(static_cast<double>(c) * scaleX, static_cast<double>(s) * scaleY,
                                      dc->GetMapMode() == MM_LOMETRIC);
    lf.lfEscapement = seen;
    lf.lfOrientation = seen;
    CFont font(lf);
    CFont* oldFont = dc->SelectObject(&font);
    const COLORREF oldColour = dc->SetTextColor(m_crTextColor == kWhite ? kBlue : m_crTextColor);

    // Lines step down the box, whichever sign the font's height has.
    const float step = -static_cast<float>(std::abs(static_cast<int64_t>(h))) / scaleX;
    std::vector<std::string> lines;
    const int count = SplitLines(m_strText, lines);
    for (int i = 0; i < count; ++i) {
        const float mx = m_points[0].x + static_cast<float>(i) * step * -s;
        const float my = m_points[0].y + static_cast<float>(i) * step * c;
        const int x = TruncToInt(static_cast<float>((static_cast<double>(mx) - origin->x) * scaleX + cx));
        const int y = TruncToInt(static_cast<float>((static_cast<double>(my) - origin->y) * scaleY + cy));
        dc->TextOut(x, y, GbToUtf8(lines[static_cast<size_t>(i)]));
    }

    dc->SetTextColor(oldColour);
    dc->SelectObject(oldFont);
    dc->SetBkMode(oldBkMode);
    font.DeleteObject();
    return scaleX;
}

float CDrawText::Plot(CPlotBuffer* buffer, HANDLE /*port*/, float unitFactor, const float* rect, CDC* dc,
                      float scaleX, const FloatPoint* origin, int /*mode*/, float scaleY, std::string /*text1*/,
                      std::string /*text2*/)
{
    float cx, cy;
    float answer;
    if (!BeginOutput(rect, buffer, scaleX, origin, scaleY, cx, cy, answer))
        return answer;
    StoreEscapement();
    // The strokes are measured with the view's context: without one there is nothing to measure.
    if (!dc)
        return scaleX;
    const int oldBkMode = dc->SetBkMode(TRANSPARENT);
    LOGFONT lf = m_lfFont;
    const int h = TruncToInt(static_cast<float>(lf.lfHeight) * scaleX * 0.25f);
    if (std::abs(static_cast<int64_t>(m_lfFont.lfHeight)) <= 2) {
        dc->SetBkMode(oldBkMode);
        return scaleX;
    }
    lf.lfHeight = h;
    CFont font(lf);
    CFont* oldFont = dc->SelectObject(&font);
    const COLORREF oldColour = dc->SetTextColor(m_crTextColor);

    const double x0 = TruncToInt(static_cast<float>((static_cast<double>(m_points[0].x) - origin->x) * scaleX + cx));
    const double y0 = TruncToInt(static_cast<float>((static_cast<double>(m_points[0].y) - origin->y) * scaleY + cy));
    const double a = m_fAngle;
    std::vector<std::string> lines;
    const int count = SplitLines(m_strText, lines);
    for (int i = 0; i < count; ++i) {
        const int x = TruncToInt((x0 - static_cast<double>(i) * h * std::sin(a)) * unitFactor);
        const int y = ClampToInt(static_cast<int64_t>(TruncToInt(
                                     (y0 + static_cast<double>(i) * h * std::cos(a) * scaleY / scaleX) * unitFactor)) +
                                 g_nPlotYOffset);
        CPlotText writer(lines[static_cast<size_t>(i)], lf, unitFactor);
        writer.WriteStrokes(buffer, dc, x, y);
    }

    dc->SetTextColor(oldColour);
    dc->SelectObject(oldFont);
    dc->SetBkMode(oldBkMode);
    return scaleX;
}
