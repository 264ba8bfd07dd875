// Geometric helpers of the seam-allowance and seam-corner operations (see SeamTools.h).
#include "pieces/SeamTools.h"

#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"

#include <cmath>

namespace seam_tools {

FloatPoint FirstPoint(const CDrawObj* e)
{
    if (!e || e->GetPointCount() < 1)
        return {0.0f, 0.0f};
    return {e->GetPointX(0), e->GetPointY(0)};
}

FloatPoint LastPoint(const CDrawObj* e)
{
    if (!e || e->GetPointCount() < 1)
        return {0.0f, 0.0f};
    const int last = e->GetPointCount() - 1;
    return {e->GetPointX(last), e->GetPointY(last)};
}

FloatPoint EndPoint(const CDrawObj* e, bool atEnd)
{
    return atEnd ? LastPoint(e) : FirstPoint(e);
}

float Distance(FloatPoint a, FloatPoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

float Length(const CDrawObj* e)
{
    const CDrawLineBase* line = AsLine(e);
    return line ? line->GetLength(nullptr, true) : 0.0f;
}

const CDrawLineBase* EndLeaf(const CDrawObj* e, bool atEnd)
{
    for (int depth = 0; e && depth < 64; ++depth) {
        const auto* group = dynamic_cast<const CDrawComposite*>(e);
        if (!group)
            return AsLine(e);
        const CDrawObj* next = nullptr;
        const int n = group->GetChildCount();
        for (int k = 0; k < n && !next; ++k)
            next = group->GetChild(atEnd ? n - 1 - k : k);
        e = next;
    }
    return nullptr;
}

bool ForwardRay(const CDrawObj* e, bool atEnd, CDrawLine* out)
{
    const CDrawLineBase* leaf = EndLeaf(e, atEnd);
    if (!leaf || !out)
        return false;
    const FloatPoint p = EndPoint(leaf, atEnd);
    if (!leaf->GetTangentLineAt(p.x, p.y, out))
        return false;
    // The ray starts exactly at the end point and runs the full construction length.
    float angle = std::atan2(out->GetPointY(1) - out->GetPointY(0), out->GetPointX(1) - out->GetPointX(0));
    out->SetLine(p.x, p.y, p.x + kRayLength * std::cos(angle), p.y + kRayLength * std::sin(angle));
    return std::isfinite(angle);
}

bool BackwardRay(const CDrawObj* e, bool atEnd, CDrawLine* out)
{
    if (!ForwardRay(e, atEnd, out))
        return false;
    const float x = out->GetPointX(0), y = out->GetPointY(0);
    out->SetLine(x, y, 2.0f * x - out->GetPointX(1), 2.0f * y - out->GetPointY(1));
    return true;
}

bool Direction(const CDrawObj* e, bool atEnd, float* angle)
{
    CDrawLine ray;
    if (!ForwardRay(e, atEnd, &ray))
        return false;
    *angle = std::atan2(ray.GetPointY(1) - ray.GetPointY(0), ray.GetPointX(1) - ray.GetPointX(0));
    return true;
}

CPointList Crossings(const CDrawObj* a, const CDrawObj* b, int mode)
{
    CPointList out;
    const CDrawLineBase* line = AsLine(a);
    if (line && b)
        line->GetIntersections(b, &out, mode);
    return out;
}

bool Lies(const CDrawObj* e, FloatPoint p, float tol)
{
    if (!e)
        return false;
    float x = p.x, y = p.y;
    return const_cast<CDrawObj*>(e)->HitTest(&x, &y, tol, 0xFFFFFFFFu) != nullptr;
}

std::unique_ptr<CDrawObj> Clone(const CDrawObj* e)
{
    return std::unique_ptr<CDrawObj>(e ? CloneObject(e) : nullptr);
}

std::vector<std::unique_ptr<CDrawObj>> SplitInto(const CDrawObj* e, const CPointList& pts)
{
    std::vector<std::unique_ptr<CDrawObj>> pieces;
    const CDrawLineBase* line = AsLine(e);
    if (!line || pts.IsEmpty())
        return pieces;
    CDrawComposite out;
    if (!line->SplitAtPoints(&pts, &out))
        return pieces;
    out.SetOwnsChildren(false);
    for (CDrawObj* piece : out.GetChildren())
        if (piece)
            pieces.emplace_back(piece);
    out.SetChildCount(0);
    return pieces;
}

std::unique_ptr<CDrawObj> CutAt(const CDrawObj* e, FloatPoint p, bool keepFirst)
{
    CPointList pts;
    pts.Add(p);
    auto pieces = SplitInto(e, pts);
    if (pieces.size() != 2)
        return nullptr;
    return std::move(pieces[keepFirst ? 0 : 1]);
}

namespace {

// Moves the start or end of e to p, going down a composite to its end member.
bool MoveEnd(CDrawObj* e, bool atEnd, FloatPoint p)
{
    for (int depth = 0; e && depth < 64; ++depth) {
        if (auto* group = dynamic_cast<CDrawComposite*>(e)) {
            CDrawObj* next = nullptr;
            const int n = group->GetChildCount();
            for (int k = 0; k < n && !next; ++k)
                next = group->GetChild(atEnd ? n - 1 - k : k);
            e = next;
            continue;
        }
        if (auto* line = dynamic_cast<CDrawLine*>(e))
            return line->SetPoint(atEnd ? 1 : 0, p.x, p.y);
        if (auto* other = dynamic_cast<CDrawLineBase*>(e))
            return other->SetEndPoint(atEnd ? 1 : 0, p.x, p.y);
        return false;
    }
    return false;
}

} // namespace

std::unique_ptr<CDrawObj> ExtendTo(const CDrawObj* seam, bool atEnd, FloatPoint p, bool attachAtMin, bool lengthenLine)
{
    auto copy = Clone(seam);
    if (!copy)
        return nullptr;
    const FloatPoint end = EndPoint(seam, atEnd);
    const float length = Distance(end, p);
    const bool attach = attachAtMin ? length >= 1.0f : length > 1.0f;
    if (dynamic_cast<CDrawLine*>(copy.get())) {
        MoveEnd(copy.get(), atEnd, p);
        return copy;
    }
    if (auto* chain = dynamic_cast<CDrawComposite*>(copy.get())) {
        if (lengthenLine && dynamic_cast<const CDrawLine*>(EndLeaf(chain, atEnd))) {
            MoveEnd(chain, atEnd, p);
            return copy;
        }
        if (!attach) {
            MoveEnd(chain, atEnd, p);
            return copy;
        }
        if (atEnd)
            chain->CDrawComposite::AddChild(new CDrawLine(end.x, end.y, p.x, p.y));
        else
            chain->InsertChild(0, new CDrawLine(p.x, p.y, end.x, end.y));
        return copy;
    }
    if (!attach) {
        MoveEnd(copy.get(), atEnd, p);
        return copy;
    }
    auto chain = std::make_unique<CDrawPoly>();
    if (atEnd) {
        chain->CDrawComposite::AddChild(copy.release());
        chain->CDrawComposite::AddChild(new CDrawLine(end.x, end.y, p.x, p.y));
    } else {
        chain->CDrawComposite::AddChild(new CDrawLine(p.x, p.y, end.x, end.y));
        chain->CDrawComposite::AddChild(copy.release());
    }
    return chain;
}

std::unique_ptr<CDrawObj> MovedEnd(const CDrawObj* seam, bool atEnd, FloatPoint p)
{
    auto copy = Clone(seam);
    if (!copy || !MoveEnd(copy.get(), atEnd, p))
        return nullptr;
    return copy;
}

std::unique_ptr<CDrawObj> JoinCopies(const CDrawObj* a, const CDrawObj* b)
{
    auto chain = std::make_unique<CDrawPoly>();
    chain->CDrawComposite::AddChild(CloneObject(a));
    chain->CDrawComposite::AddChild(CloneObject(b));
    return chain;
}

std::unique_ptr<CDrawObj> AppendPiece(const CDrawObj* seam, const CDrawObj* piece)
{
    auto copy = Clone(seam);
    if (auto* group = dynamic_cast<CDrawComposite*>(copy.get())) {
        group->CDrawComposite::AddChild(CloneObject(piece));
        return copy;
    }
    return JoinCopies(seam, piece);
}

std::unique_ptr<CDrawLine> SeamCapTick(const CDrawLineBase* leg, float x, float y, const CDrawObj* seam)
{
    auto tick = std::make_unique<CDrawLine>();
    if (!leg->GetTangentLineAt(x, y, tick.get()))
        return nullptr;
    tick->SetLength(1000.0f);
    CPointList crossings;
    const auto* seamLine = dynamic_cast<const CDrawLineBase*>(seam);
    if (!seamLine)
        return nullptr;
    seamLine->GetIntersections(tick.get(), &crossings, 0);
    if (crossings.GetSize() == 0) {
        tick->ReversePoints();
        tick->SetLength(2000.0f);
        seamLine->GetIntersections(tick.get(), &crossings, 0);
    }
    if (crossings.GetSize() == 0)
        return nullptr;
    tick->SetPoint(1, crossings[0].x, crossings[0].y);
    tick->ReversePoints(); // it now starts on the seam line
    tick->SetLength(3.0f);
    return tick;
}

} // namespace seam_tools
