#include "base/PlotText.h"

#include "Deliverable.h"
#include "Numeric.h"
#include "TextCodec.h"
#include "base/PlotBuffer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace {

// The angles of the text: the line's with 3.14 for pi, the glyphs' in single precision.
double LineAngle(int escapement)
{
    return escapement * 3.14 / 1800;
}

float GlyphAngle(int escapement)
{
    return static_cast<float>(escapement) * 3.1415927f * 0.00055555557f;
}

uint32_t ReadWord(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

int32_t ReadInt(const uint8_t* p)
{
    return static_cast<int32_t>(ReadWord(p));
}

void AppendNumber(std::string& out, int v)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end);
}

// ",x,y"
void AppendPoint(std::string& out, int x, int y)
{
    out += ',';
    AppendNumber(out, x);
    out += ',';
    AppendNumber(out, y);
}

// "PU;PAx,y;PDx,y": pen up, to the first point, pen down on it.
void BeginStroke(std::string& out, int x, int y)
{
    out = "PU;PA";
    AppendNumber(out, x);
    out += ',';
    AppendNumber(out, y);
    out += ";PD";
    AppendNumber(out, x);
    out += ',';
    AppendNumber(out, y);
}

// A character of the text: its code (a byte, or lead × 256 + trail) and its bytes.
struct TextChar {
    uint32_t code;
    std::string bytes;
};

// The character at text[i] (i moves past it); false at the end, or for a lone lead byte there.
bool NextChar(const std::string& text, size_t& i, TextChar& c)
{
    if (i >= text.size())
        return false;
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead & 0x80) {
        if (i + 1 >= text.size()) {
            i = text.size();
            return false;
        }
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        c.code = static_cast<uint32_t>(lead) * 256 + trail;
        c.bytes.assign(text, i, 2);
        i += 2;
        return true;
    }
    c.code = lead;
    c.bytes.assign(1, static_cast<char>(lead));
    ++i;
    return true;
}

// The UTF-8 form of a character's GB bytes; converted once per thread.
const std::string& CharToUtf8(const TextChar& c)
{
    thread_local std::unordered_map<uint32_t, std::string> converted;
    auto it = converted.find(c.code);
    if (it == converted.end()) {
        if (converted.size() > 70000)
            converted.clear();
        it = converted.emplace(c.code, c.code < 0x80 ? c.bytes : GbToUtf8(c.bytes)).first;
    }
    return it->second;
}

// Sends one stroke or contour text, whose first point is (x0, y0) in plotter units, to the
// buffer (see the header). outline: the segment test compares plotter x with the segment's end
// in plotter units, as the outline path always did; else the point in tenths of a millimetre.
void EmitPlotText(CPlotBuffer* buffer, const std::string& text, int x0, int y0, bool outline)
{
    double f = buffer->m_dStripScale;
    if (!(f > 0.0) || !std::isfinite(f))
        f = 1.0;
    const int px = TruncToInt(x0 / f);
    const int py = TruncToInt(y0 / f);
    if (!buffer->m_bNoClip && !buffer->TextClipContains(px, py))
        return;
    if (!buffer->m_bStripMode) {
        buffer->Append(text, -1);
        return;
    }
    const int last = buffer->m_nStripCount;
    if (last < 0)
        return;
    const double unit = outline ? buffer->m_nStripWidth * f * 10.0 : buffer->m_nStripWidth * 10.0;
    const double v = outline ? x0 : px;
    // The smallest k in 0 … last with v <= (k + 1) × unit.
    int64_t k = 0;
    if (unit > 0.0) {
        const double guess = std::ceil(v / unit) - 1.0;
        if (guess > static_cast<double>(last))
            return;
        if (guess > 0.0)
            k = static_cast<int64_t>(guess);
        while (k > 0 && v <= static_cast<double>(k) * unit)
            --k;
        while (k <= last && v > static_cast<double>(k + 1) * unit)
            ++k;
    } else if (v > 0.0) {
        return;
    }
    if (k > last)
        return;
    buffer->Append(text, static_cast<int>(k));
}

// Sends one stroke glyph's record, each stroke as one run of points, to the buffer; place turns a
// glyph's own coordinates (x, y) into plotter units. The record was checked whole against the
// image: every stroke lies inside it.
template <typename Place>
void EmitStrokeGlyph(CPlotBuffer* buffer, std::string& command, const uint8_t* glyph, int length,
                     Place place)
{
    int at = 8;
    while (at < length) {
        const uint32_t b = ReadWord(glyph + at);
        at += 4;
        const uint32_t points = b / 8 > 0 ? b / 8 : 1;
        int firstX = 0, firstY = 0;
        for (uint32_t p = 0; p < points; ++p, at += 8) {
            int X = 0, Y = 0;
            place(ReadInt(glyph + at), ReadInt(glyph + at + 4), X, Y);
            if (p == 0) {
                firstX = X;
                firstY = Y;
                BeginStroke(command, X, Y);
            } else {
                AppendPoint(command, X, Y);
            }
        }
        command += ';';
        EmitPlotText(buffer, command, firstX, firstY, false);
    }
}

} // namespace

int ScaleStrokeCoord(int32_t v, double s)
{
    return TruncToInt(v * s);
}

int ScaleFixedToPlot(int32_t v, float s)
{
    // The grading program's outlines come out a tenth larger.
    if (CurrentDeliverable() == Deliverable::Gradora)
        return TruncToInt(std::trunc(static_cast<double>(v) * s * 1.1) / 65536.0);
    return TruncToInt(std::trunc(static_cast<double>(v) * s) / 65536.0);
}

CPlotText::CPlotText(const std::string& text, const LOGFONT& font, float scale)
    : m_fScale(scale), m_lfFont(font), m_strText(text)
{
}

CPlotText::~CPlotText() = default;

void CPlotText::WriteStrokes(CPlotBuffer* buffer, CDC* dc, int x, int y)
{
    if (m_strText.empty() || !buffer || !dc)
        return;
    CFont font(m_lfFont);
    CFont* oldFont = dc->SelectObject(&font);
    dc->GetTextMetrics(&m_tm);
    if (buffer->HasStrokeFont()) {
        const int oldMode = dc->SetMapMode(MM_TEXT);
        WriteStrokeFont(buffer, dc, x, y);
        if (oldMode)
            dc->SetMapMode(oldMode);
    } else {
        WriteOutlines(buffer, dc, x, y);
    }
    dc->SelectObject(oldFont);
    m_pGlyph = nullptr;
    m_outline.clear();
}

void CPlotText::WriteStrokeFont(CPlotBuffer* buffer, CDC* dc, int x, int y)
{
    if (CurrentDeliverable() == Deliverable::Gradora) {
        WriteStrokeFontTurned(buffer, dc, x, y);
        return;
    }
    const double s0 = m_fScale;
    const int e = m_lfFont.lfEscapement;
    const int cy = dc->GetTextExtent(GbToUtf8(m_strText)).cy;
    const double s = s0 * std::fabs(cy / 72.0);
    const double a1 = LineAngle(e);
    const float a2 = GlyphAngle(e);
    const double cos2 = std::cos(static_cast<double>(a2)), sin2 = std::sin(static_cast<double>(a2));
    const int x0 = TruncToInt(x - std::sin(a1) * cy * s0);
    const int y0 = TruncToInt(y - std::cos(a1) * cy * s0);
    int px = x0, py = y0;
    double lineOffset = 0.0;
    std::string command;
    TextChar c;
    size_t i = 0;
    while (i < m_strText.size()) {
        if (m_strText[i] == '\n') {
            ++i;
            lineOffset += cy;
            px = TruncToInt(x0 - std::sin(a1) * lineOffset * s0);
            py = TruncToInt(y0 - std::cos(a1) * lineOffset * s0);
            continue;
        }
        if (!NextChar(m_strText, i, c))
            break;
        int length = 0;
        if (!buffer->FindStrokeGlyph(c.code, &length, &m_pGlyph))
            continue; // absent: the pen stays
        ABC abc;
        dc->GetCharABCWidths(CharToUtf8(c), &abc);
        EmitStrokeGlyph(buffer, command, m_pGlyph, length, [&](int32_t rx, int32_t ry, int& X, int& Y) {
            const int gx = ScaleStrokeCoord(rx, s);
            const int gy = ScaleStrokeCoord(ry, s);
            X = TruncToInt(px + gx * cos2 + gy * sin2 + 0.5);
            Y = TruncToInt(py + gy * cos2 - gx * sin2 + 0.5);
        });
        const int adv = TruncToInt((m_tm.tmExternalLeading + static_cast<double>(abc.abcB)) * s0);
        px = TruncToInt(cos2 * adv + px);
        py = TruncToInt(py - sin2 * adv);
    }
}

void CPlotText::WriteOutlines(CPlotBuffer* buffer, CDC* dc, int x, int y)
{
    const double s0 = m_fScale;
    const int e = m_lfFont.lfEscapement;
    const int cy = dc->GetTextExtent(GbToUtf8(m_strText)).cy;
    const int h = TruncToInt(cy * s0);
    // The grading program turns its texts counter-clockwise: the start one height along
    // (sin, -cos), each line one more, each glyph along (cos, sin).
    const bool ccw = CurrentDeliverable() == Deliverable::Gradora;
    const double a1 = ccw ? e * 0.0017444444444444445 : LineAngle(e);
    const double cos1 = std::cos(a1), sin1 = std::sin(a1);
    const int x0 = TruncToInt(ccw ? x + sin1 * h : x - sin1 * h);
    const int y0 = TruncToInt(y - cos1 * h);
    // The glyphs turn with the text, clockwise on the page by the escapement (counter-clockwise
    // in the grading program).
    m_mat.eM11 = ToFixed(cos1);
    m_mat.eM21 = ToFixed(ccw ? -sin1 : sin1);
    m_mat.eM12 = ToFixed(ccw ? sin1 : -sin1);
    m_mat.eM22 = ToFixed(cos1);
    int px = x0, py = y0;
    int64_t lineOffset = 0;
    std::string command;
    TextChar c;
    size_t i = 0;
    while (i < m_strText.size()) {
        if (m_strText[i] == '\n') {
            ++i;
            lineOffset += h;
            px = TruncToInt(ccw ? x0 + sin1 * static_cast<double>(lineOffset)
                                : x0 - sin1 * static_cast<double>(lineOffset));
            py = TruncToInt(y0 - cos1 * static_cast<double>(lineOffset));
            continue;
        }
        if (!NextChar(m_strText, i, c))
            break;
        const std::string& utf8 = CharToUtf8(c);
        const int adv = TruncToInt(dc->GetTextExtent(utf8).cx * s0);
        if (!dc->GetGlyphOutline(utf8, m_mat, &m_gm, &m_outline))
            return; // the rest of the text is dropped
        const float sf = m_fScale;
        for (const TTPOLYGON& polygon : m_outline) {
            const int sx = ClampToInt(static_cast<int64_t>(ScaleFixedToPlot(polygon.pfxStart.x, sf)) + px);
            const int sy = ClampToInt(static_cast<int64_t>(ScaleFixedToPlot(polygon.pfxStart.y, sf)) + py);
            BeginStroke(command, sx, sy);
            for (const TTPOLYCURVE& curve : polygon.curves)
                for (const POINTFX& p : curve.apfx)
                    AppendPoint(command, ClampToInt(static_cast<int64_t>(ScaleFixedToPlot(p.x, sf)) + px),
                                ClampToInt(static_cast<int64_t>(ScaleFixedToPlot(p.y, sf)) + py));
            AppendPoint(command, sx, sy);
            command += ';';
            EmitPlotText(buffer, command, sx, sy, true);
        }
        px = TruncToInt(cos1 * adv + px);
        py = TruncToInt(ccw ? py + sin1 * adv : py - sin1 * adv);
    }
}

void CPlotText::WriteStrokeFontTurned(CPlotBuffer* buffer, CDC* dc, int x, int y)
{
    // The grading program's stroke text: glyphs turned counter-clockwise by the escapement, the
    // start one text height along (sin, -cos), lines below along the same, glyphs advancing along
    // (cos, sin); the glyph's A width leads it.
    const double o = m_fScale;
    const int e = m_lfFont.lfEscapement;
    const int h = dc->GetTextExtent(GbToUtf8(m_strText)).cy;
    const double s = std::fabs(h / 72.0) * o;
    const double A = static_cast<double>(GlyphAngle(e));
    const double B = e * 0.0017444444444444445;
    const double cosA = std::cos(A), sinA = std::sin(A), cosB = std::cos(B), sinB = std::sin(B);
    const int x0 = TruncToInt(x + sinA * h * o);
    const int y0 = TruncToInt(y - cosA * h * o);
    int px = x0, py = y0;
    double lineOffset = 0.0;
    std::string command;
    TextChar c;
    size_t i = 0;
    while (i < m_strText.size()) {
        if (m_strText[i] == '\n') {
            ++i;
            lineOffset += h;
            px = TruncToInt(x0 + sinB * lineOffset * o);
            py = TruncToInt(y0 - cosB * lineOffset * o);
            continue;
        }
        if (!NextChar(m_strText, i, c))
            break;
        ABC abc;
        dc->GetCharABCWidths(CharToUtf8(c), &abc);
        int length = 0;
        if (!buffer->FindStrokeGlyph(c.code, &length, &m_pGlyph))
            continue; // absent: the pen stays
        EmitStrokeGlyph(buffer, command, m_pGlyph, length, [&](int32_t rx, int32_t ry, int& X, int& Y) {
            const int gx = TruncToInt((static_cast<double>(rx) + abc.abcA) * s);
            const int gy = ScaleStrokeCoord(ry, s);
            X = TruncToInt(gx * cosA - gy * sinA + px + 0.5);
            Y = TruncToInt(gx * sinA + gy * cosA + py + 0.5);
        });
        const int d = TruncToInt((m_tm.tmExternalLeading + static_cast<double>(abc.abcB)) * o);
        px = TruncToInt(px + cosB * d);
        py = TruncToInt(py + sinB * d);
    }
}
