#include "DxfExport.h"

#include "AtomicFile.h"
#include "Gdi.h"
#include "arcs/DrawArc.h"
#include "base/DrawObj.h"
#include "curves/DrawCurve.h"
#include "store/PatternData.h"

#include <charconv>
#include <vector>

namespace {

// A coordinate as printf's "%.1f" writes it in the "C" locale.
void AppendDxfNumber(std::string& out, double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    out.append(buffer, result.ptr);
    out += '\n';
}

void AppendDxfCross(std::string& out, double x, double y)
{
    constexpr double kHalf = 2.1;
    const double ends[2][4] = {{x - kHalf, y - kHalf, x + kHalf, y + kHalf}, {x - kHalf, y + kHalf, x + kHalf, y - kHalf}};
    for (const auto& e : ends) {
        out += "0\nLINE\n8\n0\n10\n";
        AppendDxfNumber(out, e[0]);
        out += "20\n";
        AppendDxfNumber(out, e[1]);
        out += "30\n0.0\n11\n";
        AppendDxfNumber(out, e[2]);
        out += "21\n";
        AppendDxfNumber(out, e[3]);
        out += "31\n0.0\n";
    }
}

// A full circle and a closed curve are loops, whether or not their polyline comes back to its
// first point.
bool DxfEntityIsLoop(const CDrawObj* obj)
{
    if (const auto* arc = dynamic_cast<const CDrawArc*>(obj))
        return arc->IsFullCircle();
    if (const auto* curve = dynamic_cast<const CDrawCurve*>(obj))
        return curve->m_bClosed != 0;
    return false;
}

void AppendDxfPolyline(std::string& out, const CPoint* points, int count, bool loop)
{
    const bool closed =
        count > 2 && (loop || (points[0].x == points[count - 1].x && points[0].y == points[count - 1].y));
    out += "0\nPOLYLINE\n8\n0\n66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n70\n";
    out += closed ? "1\n" : "0\n";
    for (int i = 0; i < count; ++i) {
        out += "0\nVERTEX\n8\n0\n10\n";
        AppendDxfNumber(out, points[i].x / 10.0);
        out += "20\n";
        AppendDxfNumber(out, points[i].y / 10.0);
        out += "30\n0.0\n";
    }
    out += "0\nSEQEND\n8\n0\n";
}

} // namespace

std::string BuildDxfText(const CPatternData& data)
{
    std::string out = "0\nSECTION\n2\nENTITIES\n";
    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    const int n = data.GetObjectCount();
    for (int i = 0; i < n; ++i) {
        CDrawObj* obj = data.GetObjectAt(i);
        if (!obj)
            continue;
        const uint32_t type = obj->m_dwType;
        if (type & DOT_TEXT)
            continue;
        if (type & DOT_POINT) {
            if (obj->GetPointCount() > 0)
                AppendDxfCross(out, obj->GetPointX(0), obj->GetPointY(0));
            continue;
        }
        if (!(type & DOT_LINEBASE))
            continue;
        records.clear();
        colours.clear();
        weights.clear();
        obj->GetOutputPolyline(records, colours, weights, 0.0f, 0.0f, 1.0f, 1.0f);
        // Each record: a header whose x is the point count, then the points.
        size_t at = 0;
        while (at < records.size()) {
            const long count = records[at].x;
            if (count < 0 || static_cast<size_t>(count) > records.size() - at - 1)
                break;
            AppendDxfPolyline(out, records.data() + at + 1, static_cast<int>(count), DxfEntityIsLoop(obj));
            at += static_cast<size_t>(count) + 1;
        }
    }
    out += "0\nENDSEC\n0\nEOF\n";
    return out;
}

void WriteDxfFile(const std::string& path, const CPatternData& data)
{
    const std::string text = BuildDxfText(data);
    WriteFileAtomically(path, text.data(), text.size());
}
