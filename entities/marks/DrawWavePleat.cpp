#include "marks/DrawWavePleat.h"

#include "File.h"
#include "base/PointList.h"
#include "lines/DrawComposite.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// The wave swings this far off the element, and a stretch must be longer than it.
constexpr float kDepth = 10.0f;
constexpr int kMostHalfWaves = 5;

float HypotDistance(float x0, float y0, float x1, float y1)
{
    return static_cast<float>(std::hypot(static_cast<double>(x1) - x0, static_cast<double>(y1) - y0));
}

bool FirstAtLength(const CDrawLineBase* line, float len, FloatPoint* out)
{
    return line->FirstPointAtLength(len, out);
}

} // namespace

CDrawWavePleat::CDrawWavePleat(CDrawObj* element, float length1, float length2) : m_pElement(element)
{
    m_dwType |= DOT_WAVEPLEAT;
    const CDrawLineBase* line = dynamic_cast<const CDrawLineBase*>(element);
    const float a = std::fmin(length1, length2), b = std::fmax(length1, length2);
    if (line == nullptr || length1 < 0.0f || length2 < 0.0f)
        return;
    const float L = line->GetLength(nullptr, true);
    FloatPoint p1, p2;
    const bool found1 = FirstAtLength(line, a, &p1);
    const bool found2 = FirstAtLength(line, b, &p2);
    // Ends on element points (the last point is not looked at) follow them; the last match wins.
    const int count = element->GetPointCount();
    for (int i = 0; i <= count - 2; ++i) {
        const float x = element->GetPointX(i), y = element->GetPointY(i);
        if (found1 && HypotDistance(x, y, p1.x, p1.y) < 1.0f)
            m_nStartVertex = i;
        if (found2 && HypotDistance(x, y, p2.x, p2.y) < 1.0f)
            m_nEndVertex = count - i - 1;
    }
    if (L > 0.0f && std::isfinite(L)) {
        m_fStartFraction = a / L;
        m_fEndFraction = (L - b) / L;
    }
    Update(nullptr, -1.0f, -1.0f);
}

CDrawWavePleat::CDrawWavePleat(const CDrawWavePleat& src)
    : CDrawCurve(src), m_pElement(nullptr), m_fStartFraction(src.m_fStartFraction),
      m_fEndFraction(src.m_fEndFraction), m_nStartVertex(src.m_nStartVertex), m_nEndVertex(src.m_nEndVertex),
      m_strText(src.m_strText)
{
}

CDrawWavePleat::CDrawWavePleat(CFile* file) : CDrawCurve(file)
{
    ReadOwnPart(file);
}

CDrawWavePleat::~CDrawWavePleat() = default;

void CDrawWavePleat::ReadOwnPart(CFile* file)
{
    const float start = file->ReadF32();
    const float end = file->ReadF32();
    const int32_t startVertex = file->ReadI32();
    const int32_t endVertex = file->ReadI32();
    if (!std::isfinite(start) || !std::isfinite(end) || startVertex < -1 || endVertex < -1)
        throw CFileException(CFileException::badFormat, "wave pleat with a position it cannot have",
                             file->GetFilePath());
    m_fStartFraction = start;
    m_fEndFraction = end;
    m_nStartVertex = startVertex;
    m_nEndVertex = endVertex;
}

void CDrawWavePleat::Load(CFile* file)
{
    CDrawWavePleat loaded = ReadWhole<CDrawWavePleat>(file);
    TakeCurveRecord(loaded);
    m_pElement = nullptr;
    m_fStartFraction = loaded.m_fStartFraction;
    m_fEndFraction = loaded.m_fEndFraction;
    m_nStartVertex = loaded.m_nStartVertex;
    m_nEndVertex = loaded.m_nEndVertex;
}

void CDrawWavePleat::Save(CFile* file, bool withType)
{
    CDrawCurve::Save(file, withType);
    file->WriteF32(m_fStartFraction);
    file->WriteF32(m_fEndFraction);
    file->WriteI32(m_nStartVertex);
    file->WriteI32(m_nEndVertex);
}

bool CDrawWavePleat::MirrorAboutLine(float x1, float y1, float x2, float y2)
{
    std::swap(m_fStartFraction, m_fEndFraction);
    std::swap(m_nStartVertex, m_nEndVertex);
    return CDrawCurve::MirrorAboutLine(x1, y1, x2, y2);
}

void CDrawWavePleat::Empty()
{
    RemoveAllPoints();
    m_dwState &= ~static_cast<uint32_t>(DOS_VALID);
}

void CDrawWavePleat::Update(CDrawObj* element, float length1, float length2)
{
    // 1, 2. The element and the two lengths.
    CDrawObj* target = element ? element : m_pElement;
    const CDrawLineBase* line = dynamic_cast<const CDrawLineBase*>(target);
    if (line == nullptr) {
        Empty();
        return;
    }
    const float L = line->GetLength(nullptr, true);
    if (!(L > 0.0f) || !std::isfinite(L)) {
        Empty();
        return;
    }
    float a = length1 == -1.0f ? L * m_fStartFraction : length1;
    float b = length2 == -1.0f ? (1.0f - m_fEndFraction) * L : length2;
    if (!(a >= 0.0f) || !(b >= 0.0f) || !std::isfinite(a) || !std::isfinite(b)) {
        Empty();
        return;
    }

    // 3. A stretch of 10 or less (in the order given) keeps its positions but no wave.
    m_pElement = target;
    if (a + kDepth >= b) {
        m_fStartFraction = a / L;
        m_fEndFraction = 1.0f - b / L;
        Empty();
        return;
    }

    // 4. The ends: on their element points, or at their lengths.
    if (a > b)
        std::swap(a, b);
    const int count = target->GetPointCount();
    FloatPoint p1, p2;
    bool found1, found2;
    if (m_nStartVertex == -1)
        found1 = FirstAtLength(line, a, &p1);
    else if ((found1 = m_nStartVertex < count))
        p1 = {target->GetPointX(m_nStartVertex), target->GetPointY(m_nStartVertex)};
    const int64_t endIndex = static_cast<int64_t>(count) - m_nEndVertex - 1;
    if (m_nEndVertex == -1)
        found2 = FirstAtLength(line, b, &p2);
    else if ((found2 = endIndex >= 0 && endIndex < count))
        p2 = {target->GetPointX(static_cast<int>(endIndex)), target->GetPointY(static_cast<int>(endIndex))};
    m_fStartFraction = a / L;
    m_fEndFraction = 1.0f - b / L;
    if (!found1 || !found2) {
        Empty();
        return;
    }

    // 5. The stretch: the piece of the split that starts at P1. Without one there is nothing to
    // lay the wave along.
    CPointList cuts;
    cuts.AddPointIfApart(p1.x, p1.y, 1.0f);
    cuts.AddPointIfApart(p2.x, p2.y, 1.0f);
    CDrawComposite pieces;
    line->SplitAtPoints(&cuts, &pieces);
    CDrawLineBase* stretch = nullptr;
    for (int i = 0; i < pieces.GetChildCount() && stretch == nullptr; ++i) {
        CDrawObj* piece = pieces.GetChild(i);
        if (piece && piece->GetPointCount() > 0 &&
            HypotDistance(piece->GetPointX(0), piece->GetPointY(0), p1.x, p1.y) < 1.0f)
            stretch = dynamic_cast<CDrawLineBase*>(piece);
    }
    if (stretch == nullptr) {
        Empty();
        return;
    }

    // 6. Half waves: half the element's length, at least 2, at most 5.
    int n = static_cast<int>(std::fmin(0.5f * L, 1.0e6f));
    if (n < 2) {
        Empty();
        return;
    }
    n = std::min(n, kMostHalfWaves);

    // 7. Equal steps along the stretch and along its copy moved off the element.
    CPointList onElement, offElement;
    stretch->DivideEqually(2 * n, &onElement);
    const bool moved = stretch->OffsetParallel(-kDepth, -kDepth, 0, 0);
    stretch->DivideEqually(2 * n, &offElement);
    const int last = stretch->GetPointCount() - 1;
    if (!moved || last < 0 || onElement.GetSize() != 2 * n - 1 || offElement.GetSize() != 2 * n - 1) {
        Empty();
        return;
    }

    // 8, 9. The nodes, zeroed segments of scale 1 and zero tangents; then the spline.
    RemoveAllPoints();
    AddPoint(stretch->GetPointX(0), stretch->GetPointY(0));
    for (int k = 1; k <= 2 * n - 1; ++k) {
        const FloatPoint& q = (k % 2 == 1) ? onElement[k - 1] : offElement[k - 1];
        AddPoint(q.x, q.y);
    }
    AddPoint(stretch->GetPointX(last), stretch->GetPointY(last));
    m_segments.assign(static_cast<size_t>(2 * n), CurveSegment{});
    m_tangents.assign(static_cast<size_t>(2 * n + 1), FloatPoint{0.0f, 0.0f});
    m_bComputed = 0;
    m_bTangentsFixed = 0;
    RecomputeSpline();
}
