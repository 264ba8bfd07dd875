// Line-base utilities that make new entities: copies of an entity cut or lengthened to end on
// another entity (the dart cap operations use them), and the test whether two entities coincide.
#include "lines/DrawLineBase.h"

#include "base/BaseHelpers.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/LineHelpers.h"

#include <cmath>
#include <memory>

CDrawObj* CDrawLineBase::CopyEndingAtPoint(const CPointList& crossings) const
{
    // The first piece of this entity cut at the crossings (the whole entity when the cut makes no
    // piece), its last point put exactly on the first crossing.
    CDrawComposite pieces;
    SplitAtPoints(&crossings, &pieces);
    const CDrawObj* kept = pieces.GetChildCount() > 0 ? pieces.GetChild(0) : this;
    CDrawObj* copy = CloneObject(kept);
    if (copy == nullptr)
        return nullptr;
    const int last = copy->GetPointCount() - 1;
    if (last >= 0) {
        const FloatPoint x = crossings[0];
        copy->MovePoint(last, x.x - copy->GetPointX(last), x.y - copy->GetPointY(last));
    }
    return copy;
}

CDrawObj* CDrawLineBase::CopyWithTangentTo(const CDrawLineBase& target, int mode) const
{
    // This entity followed by its end tangent, cut where it meets the target.
    const int last = GetPointCount() - 1;
    if (last < 0)
        return nullptr;
    CDrawLine tangent;
    if (!GetTangentLineAt(GetPointX(last), GetPointY(last), &tangent))
        return nullptr;
    CPointList crossings;
    if (!target.GetIntersections(&tangent, &crossings, mode) || crossings.IsEmpty())
        return nullptr; // even the extended tangent misses it (parallel)
    tangent.SetPoint(1, crossings[0].x, crossings[0].y);
    auto chain = std::make_unique<CDrawPoly>();
    chain->AppendEntity(this);
    chain->AddChildCopy(&tangent);
    return chain.release();
}

CDrawObj* CDrawLineBase::MakeCopyEndingAt(const CDrawObj* other) const
{
    const CDrawLineBase* target = AsLine(other);
    if (target == nullptr)
        return nullptr;
    CPointList crossings;
    if (target->GetIntersections(this, &crossings, 1) && !crossings.IsEmpty())
        return CopyEndingAtPoint(crossings);
    return CopyWithTangentTo(*target, 3);
}

CDrawObj* CDrawLineBase::MakeCopyEndingOn(const CDrawObj* other) const
{
    const CDrawLineBase* target = AsLine(other);
    if (target == nullptr)
        return nullptr;
    if (other->m_dwType & DOT_LINE)
        return MakeCopyEndingAt(other);

    // The other entity lengthened along its end tangent.
    CDrawPoly work;
    work.AddChildCopy(other);
    const int last = other->GetPointCount() - 1;
    CDrawLine tangent;
    if (last >= 0 && target->GetTangentLineAt(other->GetPointX(last), other->GetPointY(last), &tangent)) {
        tangent.SetLength(10000.0f);
        work.AddChildCopy(&tangent);
    }
    CPointList crossings;
    if (work.GetIntersections(this, &crossings, 0) && !crossings.IsEmpty()) {
        CPointList first;
        first.Add(crossings[0]);
        return CopyEndingAtPoint(first);
    }
    return CopyWithTangentTo(work, 3);
}

bool CDrawLineBase::CoincidesWith(const CDrawObj* other) const
{
    if (other == nullptr)
        return false;
    auto bothAre = [&](uint32_t bit) { return (m_dwType & bit) && (other->m_dwType & bit); };
    auto near = [&](int i, int j) {
        return Dist(GetPointX(i), GetPointY(i), other->GetPointX(j), other->GetPointY(j)) < 1.0f;
    };
    if (bothAre(DOT_LINE))
        return GetPointCount() == 2 && other->GetPointCount() == 2 && near(0, 0) && near(1, 1);
    if (bothAre(DOT_CURVE) || bothAre(DOT_ARC)) {
        if (GetPointCount() != other->GetPointCount())
            return false;
        for (int i = 0; i < GetPointCount(); ++i)
            if (!near(i, i))
                return false;
        return true;
    }
    if (bothAre(DOT_COMPOSITE)) {
        const auto* mine = dynamic_cast<const CDrawComposite*>(this);
        const auto* theirs = dynamic_cast<const CDrawComposite*>(other);
        if (mine == nullptr || theirs == nullptr || mine->GetChildCount() != theirs->GetChildCount())
            return false;
        for (int i = 0; i < mine->GetChildCount(); ++i) {
            const CDrawLineBase* child = AsLine(mine->GetChild(i));
            if (child == nullptr || !child->CoincidesWith(theirs->GetChild(i)))
                return false;
        }
        return true;
    }
    return false;
}
