#include "marks/DrawTopstitch.h"

#include "Deliverable.h"
#include "File.h"
#include "base/BaseHelpers.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"
#include "pieces/DrawPiece.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kMostDivisions = 10;

// The point at length len along line (of whole length whole) from its start: its first or last
// point at or beyond the ends.
bool PointAtLengthClamped(const CDrawLineBase* line, float len, float whole, FloatPoint* out)
{
    const int count = line->GetPointCount();
    if (len <= 0.0f || len >= whole) {
        if (count < 1)
            return false;
        *out = PointOf(line, len <= 0.0f ? 0 : count - 1);
        return true;
    }
    CPointList points;
    if (!line->PointsAtDistance(len, &points, nullptr) || points.IsEmpty())
        return false;
    *out = points[0];
    return true;
}

// A stitch line along part: its ends and the points dividing it into n equal lengths, n one per
// 10 mm and at most 10, as the nodes of a smooth curve. Null when the part gives no curve.
std::unique_ptr<CDrawCurve> StitchLineAlong(const CDrawLineBase* part)
{
    const int count = part->GetPointCount();
    const float len = part->GetLength(nullptr, true);
    if (count < 2 || !std::isfinite(len) || !(len > 0.0f))
        return nullptr;
    // Compared before the conversion: a huge part would not fit an int.
    const int n = static_cast<int>(std::min(0.1f * len + 1.0f, static_cast<float>(kMostDivisions)));
    CPointList inner;
    part->DivideEqually(n, &inner);
    auto curve = std::make_unique<CDrawCurve>();
    curve->AppendNode(part->GetPointX(0), part->GetPointY(0), 1.0f, true);
    for (int i = 0; i < inner.GetSize(); ++i)
        curve->AppendNode(inner[i].x, inner[i].y, 1.0f, true);
    curve->AppendNode(part->GetPointX(count - 1), part->GetPointY(count - 1), 1.0f, true);
    if (curve->GetPointCount() < 2)
        return nullptr;
    // Appending solves the spline from the third node on: a line of two nodes is solved here, so
    // that a short stitch line is drawn as well.
    if (!(curve->m_dwState & DOS_VALID))
        curve->RecomputeSpline();
    return curve;
}

} // namespace

CDrawTopstitch::CDrawTopstitch(CDrawObj* edge, const float* distances, CDrawPiece* piece, int lineCount)
    : m_pEdge(edge)
{
    m_dwType |= DOT_TOPSTITCH;
    if (distances && lineCount > 0) {
        m_nLineCount = lineCount;
        m_pfDistances.assign(distances, distances + lineCount);
    }
    Rebuild(nullptr, piece);
}

CDrawTopstitch::CDrawTopstitch(const CDrawTopstitch& src)
    : CDrawComposite(src), m_pEdge(nullptr), m_nLineCount(src.m_nLineCount), m_pfDistances(src.m_pfDistances)
{
}

CDrawTopstitch::CDrawTopstitch(CFile* file) : CDrawComposite(file)
{
    ReadOwnPart(file);
}

CDrawTopstitch::~CDrawTopstitch() = default;

void CDrawTopstitch::ReadOwnPart(CFile* file)
{
    const int32_t count = file->ReadI32();
    if (count < 0)
        throw CFileException(CFileException::badFormat, "topstitch with a negative line count", file->GetFilePath());
    file->CheckCount(static_cast<uint64_t>(count), 4);
    std::vector<float> distances(static_cast<size_t>(count));
    for (float& d : distances) {
        d = file->ReadF32();
        if (!std::isfinite(d))
            throw CFileException(CFileException::badFormat, "topstitch with a distance that is no number",
                                 file->GetFilePath());
    }
    m_nLineCount = count;
    m_pfDistances.swap(distances);
    m_pEdge = nullptr;
}

void CDrawTopstitch::Load(CFile* file)
{
    CDrawTopstitch loaded = ReadWhole<CDrawTopstitch>(file);
    TakeLineBaseRecord(loaded);
    DeleteChildren();
    m_children.swap(loaded.m_children);
    m_bOwnsChildren = 1;
    m_nLineCount = loaded.m_nLineCount;
    m_pfDistances.swap(loaded.m_pfDistances);
    m_pEdge = nullptr;
}

void CDrawTopstitch::Save(CFile* file, bool withType)
{
    CDrawComposite::Save(file, withType);
    file->WriteI32(m_nLineCount);
    for (int k = 0; k < m_nLineCount; ++k)
        file->WriteF32(m_pfDistances[static_cast<size_t>(k)]);
}

void CDrawTopstitch::TrimLengths(float len, bool memberRule, float d0, float* start, float* end)
{
    // The later builds leave the same free ends on a whole edge as on a dart's stretches.
    if (memberRule || CurrentDeliverable() != Deliverable::Velmora) {
        *start = std::fmin(0.2f * len, 25.0f);
        *end = std::fmax(0.8f * len, len - 25.0f);
    } else {
        *start = d0;
        *end = len - d0;
    }
}

bool CDrawTopstitch::StitchStretch(const CDrawObj* stretch, bool memberRule, std::vector<CDrawObj*>& lines) const
{
    const auto* line = dynamic_cast<const CDrawLineBase*>(stretch);
    if (!line)
        return false;
    const float L = line->GetLength(nullptr, true);
    if (!std::isfinite(L) || !(L > 0.0f))
        return false;
    float s = 0.0f, e = 0.0f;
    TrimLengths(L, memberRule, m_pfDistances[0], &s, &e);
    FloatPoint ps, pe;
    if (!(s >= 0.0f) || !(e <= L) || !(e - s >= 1.0f) || !PointAtLengthClamped(line, s, L, &ps) ||
        !PointAtLengthClamped(line, e, L, &pe) || RoundedDistance(ps, pe) < 1.0f)
        return false;

    // The middle part: the piece of the split that runs from the point at s to the point at e.
    // A trim point at an end of the stretch makes no cut there.
    CPointList cuts;
    cuts.AddPointIfApart(ps.x, ps.y, 1.0f);
    cuts.AddPointIfApart(pe.x, pe.y, 1.0f);
    CDrawComposite pieces;
    line->SplitAtPoints(&cuts, &pieces);
    std::unique_ptr<CDrawObj> middle;
    auto runs = [&](const CDrawObj* p) {
        const int n = p ? p->GetPointCount() : 0;
        return n >= 2 && RoundedDistance(PointOf(p, 0), ps) < 1.0f && RoundedDistance(PointOf(p, n - 1), pe) < 1.0f;
    };
    for (int i = 0; i < pieces.GetChildCount() && !middle; ++i)
        if (runs(pieces.GetChild(i))) {
            middle.reset(pieces.GetChild(i));
            pieces.SetChild(i, nullptr);
        }
    if (!middle && runs(stretch))
        middle.reset(CloneObject(stretch)); // no cut at either end
    auto* part = dynamic_cast<CDrawLineBase*>(middle.get());
    if (!part)
        return false;

    // Each stitch line from the part moved to its distance; the moves add up.
    std::vector<std::unique_ptr<CDrawCurve>> made;
    float at = 0.0f;
    for (int k = 0; k < m_nLineCount; ++k) {
        const float d = m_pfDistances[static_cast<size_t>(k)];
        if (!part->OffsetParallel(at - d, at - d, 0, 0))
            return false;
        at = d;
        std::unique_ptr<CDrawCurve> curve = StitchLineAlong(part);
        if (!curve)
            return false;
        made.push_back(std::move(curve));
    }
    for (auto& curve : made)
        lines.push_back(curve.release());
    return true;
}

bool CDrawTopstitch::Rebuild(CDrawObj* edge, CDrawPiece* piece)
{
    if (edge)
        m_pEdge = edge;
    DeleteChildren();
    if (!m_pEdge || m_nLineCount < 1 || m_pfDistances.size() < static_cast<size_t>(m_nLineCount))
        return false;

    // The stretches: the members of a chain edge that holds a dart, darts' legs and caps left out;
    // else the whole edge.
    std::vector<const CDrawObj*> stretches;
    // The grading and marker programs always stitch the edge whole, a dart's sides included.
    const Deliverable program = CurrentDeliverable();
    if (program == Deliverable::Gradora || program == Deliverable::Layora)
        piece = nullptr;
    const auto* chain = dynamic_cast<const CDrawComposite*>(m_pEdge);
    if (piece && chain && (m_pEdge->m_dwType & DOT_POLY) && piece->FindRelation(m_pEdge, PRT_DART_EDGE) >= 0)
        for (const CDrawObj* member : chain->GetChildren())
            if (member && piece->FindRelation(member, PRT_DART_SIDE) < 0 &&
                piece->FindRelation(member, PRT_DART_CAP) < 0)
                stretches.push_back(member);
    const bool memberRule = !stretches.empty();
    if (!memberRule)
        stretches.push_back(m_pEdge);

    std::vector<std::vector<CDrawObj*>> stitched;
    for (const CDrawObj* stretch : stretches) {
        std::vector<CDrawObj*> lines;
        if (StitchStretch(stretch, memberRule, lines))
            stitched.push_back(std::move(lines));
    }
    const int m = static_cast<int>(stitched.size());
    SetChildCount(m_nLineCount * m);
    for (int j = 0; j < m; ++j)
        for (int k = 0; k < m_nLineCount; ++k)
            SetChild(k * m + j, stitched[static_cast<size_t>(j)][static_cast<size_t>(k)]);
    return m > 0;
}
