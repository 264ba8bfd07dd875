#include "lines/DrawRect.h"

#include "DC.h"
#include "Deliverable.h"
#include "File.h"
#include "Numeric.h"
#include "base/PlotBuffer.h"
#include "base/PointList.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/StripWriter.h"
#include "pieces/PieceOperations.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// A plotted y: the whole number, then the plot offset, held to the int range.
int PlotY(float y)
{
    const int64_t v = static_cast<int64_t>(TruncToInt(y)) + g_nPlotYOffset;
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// The window system's point-in-rectangle rule: the left and top borders are inside, the right
// and bottom ones outside.
struct IntRect {
    int left, top, right, bottom;
    bool Contains(float x, float y) const
    {
        const int px = TruncToInt(x);
        const int py = TruncToInt(y);
        return left <= px && px < right && top <= py && py < bottom;
    }
};

// Combines the answers of the parts of a block or chain: their common answer when every part
// gives the same non-zero one, otherwise 0 (also without parts).
template <typename Children> int ClassifyParts(const CDrawRect& box, const Children& children)
{
    int common = 0;
    for (const CDrawObj* child : children) {
        const int v = child ? box.ClassifyEntity(child) : 0;
        if (v == 0 || (common != 0 && v != common))
            return 0;
        common = v;
    }
    return common;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

CDrawRect::CDrawRect()
{
    m_dwType |= DOT_RECT;
    m_points.SetSize(2);
}

CDrawRect::CDrawRect(float x0, float y0, float x1, float y1)
{
    m_dwType |= DOT_RECT;
    m_points.SetSize(2);
    m_points[0] = {std::min(x0, x1), std::min(y0, y1)};
    m_points[1] = {std::max(x0, x1), std::max(y0, y1)};
    m_dwState |= DOS_VALID;
}

CDrawRect::CDrawRect(const CDrawRect& src) : CDrawObj(src)
{
}

CDrawRect::CDrawRect(CFile* file) : CDrawObj(file)
{
    CheckCorners(file);
}

CDrawRect::~CDrawRect() = default;

void CDrawRect::Load(CFile* file)
{
    CDrawRect loaded = ReadWhole<CDrawRect>(file);
    TakeBaseRecord(loaded);
}

void CDrawRect::CheckCorners(CFile* file)
{
    if (GetPointCount() < 2)
        throw CFileException(CFileException::badFormat, "rectangle record without its corners", file->GetFilePath());
}

CDrawRect CDrawRect::GetBounds() const
{
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Box operations

void CDrawRect::Normalize()
{
    const FloatPoint a = m_points[0];
    const FloatPoint b = m_points[1];
    m_points[0] = {std::min(a.x, b.x), std::min(a.y, b.y)};
    m_points[1] = {std::max(a.x, b.x), std::max(a.y, b.y)};
}

CDrawRect* CDrawRect::SetFromEntity(const CDrawObj* e)
{
    if (e != nullptr && e->GetPointCount() >= 2) {
        m_points[0] = {e->GetPointX(0), e->GetPointY(0)};
        m_points[1] = {e->GetPointX(1), e->GetPointY(1)};
    }
    return this;
}

bool CDrawRect::ContainsPoint(float x, float y) const
{
    const float minX = std::min(m_points[0].x, m_points[1].x);
    const float maxX = std::max(m_points[0].x, m_points[1].x);
    const float minY = std::min(m_points[0].y, m_points[1].y);
    const float maxY = std::max(m_points[0].y, m_points[1].y);
    return minX <= x + 0.1f && minY <= y + 0.1f && x <= maxX + 0.1f && y <= maxY + 0.1f;
}

bool CDrawRect::ContainsPointObj(const CDrawObj* pt) const
{
    const float x = pt->GetPointX(0);
    const float y = pt->GetPointY(0);
    return m_points[0].x <= x + 0.001f && m_points[0].y <= y + 0.001f && x <= m_points[1].x + 0.001f &&
           y <= m_points[1].y + 0.001f;
}

bool CDrawRect::IsCrossedBy(const CDrawObj* e) const
{
    const float x0 = m_points[0].x;
    const float y0 = m_points[0].y;
    const float x1 = m_points[1].x;
    const float y1 = m_points[1].y;
    const CDrawLine edges[] = {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
    for (const CDrawLine& edge : edges)
        if (edge.Intersects(e))
            return true;
    return false;
}

int CDrawRect::ClassifyEntity(const CDrawObj* e) const
{
    if (e == nullptr)
        return 0;
    const uint32_t type = e->m_dwType;
    if (!(e->m_dwState & DOS_VALID) && !(type & DOT_POLY))
        return 0;
    if (type & DOT_BLOCK) {
        const auto* block = dynamic_cast<const CDrawBlock*>(e);
        return block ? ClassifyParts(*this, block->m_children) : 0;
    }
    if (type & DOT_POLY) {
        const auto* chain = dynamic_cast<const CDrawComposite*>(e);
        return chain ? ClassifyParts(*this, chain->GetChildren()) : 0;
    }

    const IntRect box{
        TruncToInt(std::min(m_points[0].x, m_points[1].x)), TruncToInt(std::min(m_points[0].y, m_points[1].y)),
        TruncToInt(std::max(m_points[0].x, m_points[1].x)), TruncToInt(std::max(m_points[0].y, m_points[1].y))};

    // The defining points themselves: a full circle keeps none, although it answers one.
    const int count = e->m_points.GetSize();
    if (count == 0) {
        if (!(type & DOT_ARC))
            return -1;
        // A full circle: the two corners of its bounding square.
        const CDrawRect square = e->GetBounds();
        const bool lowIn = box.Contains(square.GetPointX(0), square.GetPointY(0));
        const bool highIn = box.Contains(square.GetPointX(1), square.GetPointY(1));
        if (lowIn != highIn)
            return 0;
        return lowIn ? 1 : -1;
    }
    // A pattern piece is placed by its reference point, in place of its point 0.
    bool firstIn = false;
    if (type == DOT_PIECE) {
        CPieceOperations* pieces = CPieceOperations::Installed();
        const CDrawPoint* ref = pieces ? pieces->GetReferencePointEntity(const_cast<CDrawObj*>(e)) : nullptr;
        if (!ref || ref->GetPointCount() < 1)
            return 0;
        firstIn = box.Contains(ref->GetPointX(0), ref->GetPointY(0));
    } else {
        firstIn = box.Contains(e->GetPointX(0), e->GetPointY(0));
    }
    for (int i = 1; i < count; ++i)
        if (box.Contains(e->GetPointX(i), e->GetPointY(i)) != firstIn)
            return 0;
    return firstIn ? 1 : -1;
}

bool CDrawRect::Overlaps(const CDrawRect* other)
{
    Normalize();
    if (other->m_points[1].x + 1.0f < m_points[0].x || other->m_points[1].y + 1.0f < m_points[0].y ||
        m_points[1].x + 1.0f < other->m_points[0].x || m_points[1].y + 1.0f < other->m_points[0].y)
        return false;
    return true;
}

bool CDrawRect::AddEdgeLines(CDrawComposite* out) const
{
    const float x0 = m_points[0].x;
    const float y0 = m_points[0].y;
    const float x1 = m_points[1].x;
    const float y1 = m_points[1].y;
    if (out == nullptr || std::fabs(x1 - x0) <= 1.0f || std::fabs(y1 - y0) <= 1.0f)
        return false;
    const float edges[4][4] = {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
    for (const auto& e : edges) {
        auto* line = new CDrawLine(e[0], e[1], e[2], e[3]);
        if (out->AddChild(line) < 0)
            delete line; // refused (a chain takes only elements that connect)
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Output

void CDrawRect::MapPoint(float x, float y, const FloatPoint* origin, float scaleX, float scaleY, float cx, float cy,
                         double& X, double& Y)
{
    X = (x - origin->x) * scaleX + cx;
    Y = (y - origin->y) * scaleY + cy;
}

float CDrawRect::Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int /*mode*/, float scaleY,
                      std::string /*text1*/, std::string /*text2*/)
{
    float cx, cy;
    float answer;
    if (!BeginOutput(rect, dc, scaleX, origin, scaleY, cx, cy, answer))
        return answer;
    double X0, Y0, X1, Y1;
    MapPoint(m_points[0].x, m_points[0].y, origin, scaleX, scaleY, cx, cy, X0, Y0);
    MapPoint(m_points[1].x, m_points[1].y, origin, scaleX, scaleY, cx, cy, X1, Y1);
    dc->Rectangle(TruncToInt(X0), TruncToInt(Y0), TruncToInt(X1), TruncToInt(Y1));
    return scaleX;
}

float CDrawRect::Plot(CPlotBuffer* buffer, HANDLE /*port*/, float unitFactor, const float* rect, CDC* /*dc*/,
                      float scaleX, const FloatPoint* origin, int /*mode*/, float scaleY, std::string /*text1*/,
                      std::string /*text2*/)
{
    float cx, cy;
    float answer;
    if (!BeginOutput(rect, buffer, scaleX, origin, scaleY, cx, cy, answer))
        return answer;
    double X0, Y0, X1, Y1;
    MapPoint(m_points[0].x, m_points[0].y, origin, scaleX, scaleY, cx, cy, X0, Y0);
    MapPoint(m_points[1].x, m_points[1].y, origin, scaleX, scaleY, cx, cy, X1, Y1);
    const float x0 = static_cast<float>(X0) * unitFactor;
    const float y0 = static_cast<float>(Y0) * unitFactor;
    const float x1 = static_cast<float>(X1) * unitFactor;
    const float y1 = static_cast<float>(Y1) * unitFactor;

    // The grading and marker programs know only the plain form, and write it straight into the
    // byte stream.
    const Deliverable program = CurrentDeliverable();
    const bool stripsKnown = program == Deliverable::Velmora || program == Deliverable::Gradlib;
    if (stripsKnown && buffer->m_bStripMode) {
        PlotStrips(buffer, x0, static_cast<double>(y0) + g_nPlotYOffset, x1, static_cast<double>(y1) + g_nPlotYOffset);
        return scaleX;
    }
    const int slot = stripsKnown ? 0 : -1;
    const int px0 = TruncToInt(x0);
    const int px1 = TruncToInt(x1);
    const int py0 = PlotY(y0);
    const int py1 = PlotY(y1);
    buffer->Append(PlotCommand("PU;PA", px0, py0), slot);
    buffer->Append(PlotCommand("PD", px0, py1), slot);
    buffer->Append(PlotCommand("PD", px1, py1), slot);
    buffer->Append(PlotCommand("PD", px1, py0), slot);
    buffer->Append(PlotCommand("PD", px0, py0), slot);
    return scaleX;
}

void CDrawRect::PlotStrips(CPlotBuffer* buffer, double x0, double y0, double x1, double y1) const
{
    // The outline from the upper left corner: down, right, up, left.
    const FloatPoint corners[5] = {{static_cast<float>(x0), static_cast<float>(y1)},
                                   {static_cast<float>(x0), static_cast<float>(y0)},
                                   {static_cast<float>(x1), static_cast<float>(y0)},
                                   {static_cast<float>(x1), static_cast<float>(y1)},
                                   {static_cast<float>(x0), static_cast<float>(y1)}};
    CStripWriter writer(buffer);
    for (int k = 0; k < 4; ++k)
        writer.Stroke(corners[k].x, corners[k].y, corners[k + 1].x, corners[k + 1].y);
}

// An entity without points has empty bounds; defined here, with the class it makes.
CDrawRect CDrawObj::GetBounds() const { return CDrawRect(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX); }
