#include "lines/DrawMultiLine.h"

#include "base/PointList.h"
#include "factory/EntityFactory.h"

#include <cmath>
#include <memory>

namespace {

// Joins two offset copies at the crossing of their extensions: `before` ends and `after` starts
// there. Parallel copies have no crossing: their ends are left apart.
void Mitre(CDrawObj* before, CDrawObj* after)
{
    const auto* line = dynamic_cast<const CDrawLineBase*>(before);
    CPointList crossings;
    if (line == nullptr || !line->GetIntersections(after, &crossings, 3) || crossings.IsEmpty())
        return;
    const FloatPoint p = crossings[0];
    before->SetPoint(before->GetPointCount() - 1, p.x, p.y);
    after->SetPoint(0, p.x, p.y);
}

// Two points meet as the chain joins its elements: within 1.0 in x and in y.
bool Meet(FloatPoint a, FloatPoint b)
{
    return std::fabs(a.x - b.x) <= 1.0f && std::fabs(a.y - b.y) <= 1.0f;
}

} // namespace

CDrawMultiLine::CDrawMultiLine(int lineCount, float spacing) : m_fSpacing(spacing), m_nLineCount(lineCount)
{
    for (int i = 1; i < lineCount; ++i)
        m_pOffsetLines.push_back(std::make_unique<CDrawComposite>());
}

CDrawMultiLine::CDrawMultiLine(const CDrawMultiLine& src)
    : CDrawPoly(src), m_fSpacing(src.m_fSpacing), m_nLineCount(src.m_nLineCount)
{
    for (const auto& line : src.m_pOffsetLines) {
        auto copy = std::make_unique<CDrawComposite>();
        *copy = *line;
        m_pOffsetLines.push_back(std::move(copy));
    }
}

CDrawMultiLine::~CDrawMultiLine() = default;

int CDrawMultiLine::AddChild(CDrawObj* e)
{
    if (e == nullptr || !(e->m_dwState & DOS_VALID))
        return -1;
    const auto* line = dynamic_cast<const CDrawLineBase*>(e);
    if (line == nullptr || line->GetLength(nullptr, true) == 0.0f)
        return -1;
    const int index = CDrawPoly::AddChild(e);
    if (index < 0)
        return -1;

    const bool only = GetChildCount() == 1;
    // The tool continues the chain at its end; an element placed in front is joined to the
    // front of the offset lines instead.
    const bool front = !only && index == 0;
    for (size_t i = 0; i < m_pOffsetLines.size(); ++i) {
        CDrawComposite& offsetLine = *m_pOffsetLines[i];
        std::unique_ptr<CDrawObj> copy(CloneObject(e));
        auto* copyLine = dynamic_cast<CDrawLineBase*>(copy.get());
        if (copyLine == nullptr)
            continue;
        const float d = static_cast<float>(i + 1) * m_fSpacing;
        copyLine->OffsetParallel(d, d, 0, 0);
        if (!only && offsetLine.GetChildCount() > 0) {
            if (front)
                Mitre(copy.get(), offsetLine.GetChild(0));
            else
                Mitre(offsetLine.GetChild(offsetLine.GetChildCount() - 1), copy.get());
        }
        if (front)
            offsetLine.InsertChild(0, copy.release());
        else
            offsetLine.AddChild(copy.release());
    }

    if (IsClosed()) {
        for (const auto& offsetLine : m_pOffsetLines)
            if (offsetLine->GetChildCount() >= 2)
                Mitre(offsetLine->GetChild(offsetLine->GetChildCount() - 1), offsetLine->GetChild(0));
    }
    return index;
}

bool CDrawMultiLine::TransferElementsTo(CDrawComposite* target)
{
    if (target == nullptr)
        return false;
    m_bOwnsChildren = 0;
    for (const auto& offsetLine : m_pOffsetLines)
        offsetLine->SetOwnsChildren(false);
    target->ShareChildren(m_children);
    for (const auto& offsetLine : m_pOffsetLines)
        target->AppendChildrenOf(*offsetLine);
    return true;
}

bool CDrawMultiLine::CopyTailWith(const CDrawObj* e, CDrawComposite* out) const
{
    if (out == nullptr)
        return false;
    const int joints = GetPointCount();
    bool appended = false;
    if (e != nullptr && (e->m_dwState & DOS_VALID) && e->GetPointCount() >= 2 && !IsClosed()) {
        const auto* line = dynamic_cast<const CDrawLineBase*>(e);
        const FloatPoint s{e->GetPointX(0), e->GetPointY(0)};
        appended = line != nullptr && line->GetLength(nullptr, true) != 0.0f &&
                   (joints == 0 || Meet({GetPointX(joints - 1), GetPointY(joints - 1)}, s));
    }
    // Whether the chain with e appended would be closed: more than one element, and its start
    // meets e's end.
    const int e1 = appended ? e->GetPointCount() - 1 : 0;
    const bool closes =
        appended && GetChildCount() >= 1 && Meet({GetPointX(0), GetPointY(0)}, {e->GetPointX(e1), e->GetPointY(e1)});
    if (appended)
        out->AddChild(CloneObject(e));
    for (size_t i = 0; i < m_pOffsetLines.size(); ++i) {
        const CDrawComposite& offsetLine = *m_pOffsetLines[i];
        const int count = offsetLine.GetChildCount();
        CDrawObj* first = count >= 2 ? CloneObject(offsetLine.GetChild(0)) : nullptr;
        CDrawObj* last = count >= 1 ? CloneObject(offsetLine.GetChild(count - 1)) : nullptr;
        if (first)
            out->AddChild(first);
        if (last)
            out->AddChild(last);
        if (!appended)
            continue;
        std::unique_ptr<CDrawObj> copy(CloneObject(e));
        auto* copyLine = dynamic_cast<CDrawLineBase*>(copy.get());
        if (copyLine == nullptr)
            continue;
        const float d = static_cast<float>(i + 1) * m_fSpacing;
        copyLine->OffsetParallel(d, d, 0, 0);
        if (GetChildCount() >= 1 && last)
            Mitre(last, copy.get());
        CDrawObj* added = copy.release();
        out->AddChild(added);
        if (closes && count >= 1)
            Mitre(added, first ? first : last);
    }
    return appended;
}
