// The seam allowance of a pattern piece: each outline element's seam line is an offset copy of the
// element, tied to it by a seam-line row whose record holds the widths (or a seam step: two widths
// that change at a point of the element, joined by a square, vertical, horizontal or angled
// segment). The pass here makes every seam line afresh from its element and record.
#include "pieces/DrawPiece.h"

#include "Deliverable.h"
#include "base/BaseHelpers.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "pieces/SeamTools.h"

#include <cmath>
#include <vector>

using namespace seam_tools;

namespace {

// A copy of e, not selected, offset by the constant width w; null when it cannot be offset.
std::unique_ptr<CDrawObj> OffsetCopy(const CDrawObj* e, float w)
{
    auto copy = Clone(e);
    auto* line = dynamic_cast<CDrawLineBase*>(copy.get());
    if (!line)
        return nullptr;
    line->Select(false);
    line->OffsetParallel(w, w, 0, 0);
    return copy;
}

} // namespace

std::unique_ptr<CRelationInfo> CDrawPiece::NewSeamLineRecord(uint32_t kind, float startWidth, float endWidth)
{
    auto info = std::make_unique<CRelationInfo>();
    info->m_nTag = PRT_SEAM_LINE;
    info->m_values[0] = static_cast<int32_t>(kind);
    info->SetFloat(1, startWidth);
    info->SetFloat(2, endWidth);
    return info;
}

void CDrawPiece::PlaceSeamLine(CDrawObj* old, CDrawObj* nw, bool carryHidden)
{
    const ShapeEditScope edited{*this};
    if (!old || !nw || old == nw)
        return;
    nw->m_dwType |= DOT_PIECE | (old->m_dwType & DOT_MIRRORED);
    if (carryHidden)
        nw->m_dwState = (nw->m_dwState & ~static_cast<uint32_t>(DOS_HIDDEN)) | (old->m_dwState & DOS_HIDDEN);
    ReplaceEntity(old, nw, true);
    // A seam line that was in no part (a row naming a line the seam outline lost) still ends up
    // in the seam outline, so that the new line is never left without an owner.
    if (!m_pSeamOutline)
        m_pSeamOutline = new CDrawComposite;
    if (m_pSeamOutline->FindChild(nw) < 0 && !ContainsEntity(nw))
        m_pSeamOutline->AddChild(nw);
    delete old;
}

CDrawObj* CDrawPiece::BuildSeamStep(const CDrawObj* e, const CRelationInfo& record) const
{
    const uint32_t kind = static_cast<uint32_t>(record.m_values[0]);
    const float w1 = record.GetFloat(1), w2 = record.GetFloat(2), t = record.GetFloat(3), a = record.GetFloat(4);
    const int fromEnd = record.m_values[5];
    if (!IsFinite(w1) || !IsFinite(w2) || !IsFinite(t) || !IsFinite(a))
        return nullptr;

    // 1. The step point, measured along the element without its dart and pleat members (the
    // library's and the grading program's builds take a chain as one entity and measure along
    // the whole of it).
    const bool library = CurrentDeliverable() == Deliverable::Gradlib;
    const bool wholeElement = library || CurrentDeliverable() == Deliverable::Gradora;
    CPointList at;
    const auto* steppedChain = wholeElement ? nullptr : dynamic_cast<const CDrawPoly*>(e);
    if (const auto* chain = steppedChain) {
        float before = 0.0f;
        bool found = false;
        for (const CDrawObj* member : chain->GetChildren()) {
            if (!member)
                continue;
            if (FindRelation(member, PRT_DART_CAP) >= 0 || FindRelation(member, PRT_DART_SIDE) >= 0 ||
                FindRelation(member, PRT_PLEAT_SEGMENT1) >= 0 || FindRelation(member, PRT_PLEAT_SEGMENT2) >= 0)
                continue;
            const float length = Length(member);
            if (before + length > t) {
                const CDrawLineBase* line = AsLine(member);
                found = line && line->PointsAtDistance(t - before, &at, nullptr) && !at.IsEmpty();
                break;
            }
            before += length;
        }
        if (!found)
            return nullptr;
    } else {
        const CDrawLineBase* line = AsLine(e);
        if (!line || !line->PointsAtDistance(t, &at, nullptr) || at.IsEmpty())
            return nullptr;
    }
    const FloatPoint P = at[0];

    // 2. The seam line by the step type.
    if (kind & SLK_STEP_PERPENDICULAR) {
        CPointList cut;
        cut.Add(P);
        auto halves = SplitInto(e, cut);
        if (halves.size() != 2)
            return nullptr;
        auto* first = dynamic_cast<CDrawLineBase*>(halves[0].get());
        auto* second = dynamic_cast<CDrawLineBase*>(halves[1].get());
        if (!first || !second)
            return nullptr;
        first->Select(false);
        second->Select(false);
        first->OffsetParallel(w1, w1, 0, 0);
        second->OffsetParallel(w2, w2, 0, 0);
        const FloatPoint q1 = LastPoint(first), q2 = FirstPoint(second);
        auto* seam = new CDrawPoly;
        seam->CDrawComposite::AddChild(halves[0].release());
        // With equal widths the halves already meet: no joining segment of no length.
        if (Distance(q1, q2) > 0.01f)
            seam->CDrawComposite::AddChild(new CDrawLine(q1.x, q1.y, q2.x, q2.y));
        seam->CDrawComposite::AddChild(halves[1].release());
        return seam;
    }
    if (kind & SLK_STEP_ANGLE) {
        CPointList cut;
        cut.Add(P);
        auto halves = SplitInto(e, cut);
        if (halves.size() != 2)
            return nullptr;
        const float theta = a * 3.1415927f * 0.0055555557f;
        const bool f = fromEnd != 0;
        // f = 0: the first half keeps its width and the rest is brought to it; f = 1: the other
        // way round.
        auto offsetHalf = OffsetCopy(halves[f ? 1 : 0].get(), f ? w2 : w1);
        auto other = OffsetCopy(e, f ? w1 : w2);
        if (!offsetHalf || !other)
            return nullptr;
        auto seam = std::make_unique<CDrawPoly>();
        CDrawObj* firstMember = offsetHalf.get();
        seam->AddChild(offsetHalf.release());
        const FloatPoint Q = f ? FirstPoint(firstMember) : LastPoint(firstMember);
        const float c = std::cos(theta), s = std::sin(theta);
        CDrawLine guide(Q.x - 1000.0f * c, Q.y - 1000.0f * s, Q.x + 1000.0f * c, Q.y + 1000.0f * s);
        const CPointList crossings = Crossings(&guide, other.get());
        bool found = false;
        FloatPoint X{};
        float best = 0.0f;
        for (int i = 0; i < crossings.GetSize(); ++i) {
            const FloatPoint p = crossings[i];
            if (!library && Lies(other.get(), p) && Lies(firstMember, p))
                continue;
            const float d = (p.x - Q.x) * (p.x - Q.x) + (p.y - Q.y) * (p.y - Q.y);
            if (!found || d < best) {
                found = true;
                best = d;
                X = p;
            }
        }
        if (!found)
            return nullptr;
        auto* join = f ? new CDrawLine(X.x, X.y, Q.x, Q.y) : new CDrawLine(Q.x, Q.y, X.x, X.y);
        if (join->m_dwState & DOS_VALID) {
            if (seam->AddChild(join) < 0)
                delete join;
        } else {
            delete join;
        }
        CPointList split;
        split.AddPointIfApart(X.x, X.y, 1.0f);
        auto pieces = SplitInto(other.get(), split);
        if (pieces.empty())
            return nullptr;
        CDrawObj* rest = (f ? pieces.front() : pieces.back()).release();
        if (seam->AddChild(rest) < 0)
            delete rest;
        return seam.release();
    }
    if (kind & (SLK_STEP_VERTICAL | SLK_STEP_HORIZONTAL)) {
        const bool vertical = (kind & SLK_STEP_VERTICAL) != 0;
        CDrawLine G = vertical ? CDrawLine(P.x, -1000000.0f, P.x, 1000000.0f)
                               : CDrawLine(-1000000.0f, P.y, 1000000.0f, P.y);
        auto O1 = OffsetCopy(e, w1);
        auto O2 = OffsetCopy(e, w2);
        if (!O1 || !O2)
            return nullptr;
        CPointList C1 = Crossings(O1.get(), &G);
        CPointList C2 = Crossings(O2.get(), &G);
        if (C1.IsEmpty() || C2.IsEmpty())
            return nullptr;
        // Crossings the two offsets share are where they coincide, not where the step is. The
        // library's build cuts each offset at its first crossing.
        for (int i = C1.GetSize() - 1; i >= 0 && !library; --i) {
            bool removed = false;
            for (int j = C2.GetSize() - 1; j >= 0; --j)
                if (Distance(C1[i], C2[j]) <= 1.0f) {
                    C2.RemoveAt(j);
                    removed = true;
                }
            if (removed)
                C1.RemoveAt(i);
        }
        if (C1.IsEmpty() || C2.IsEmpty())
            return nullptr;
        auto nearest = [&P](const CPointList& list, bool laterOnTie) {
            int bestIndex = 0;
            float best = 0.0f;
            for (int i = 0; i < list.GetSize(); ++i) {
                const float d = (list[i].x - P.x) * (list[i].x - P.x) + (list[i].y - P.y) * (list[i].y - P.y);
                if (i == 0 || d < best || (laterOnTie && d == best)) {
                    best = d;
                    bestIndex = i;
                }
            }
            return list[bestIndex];
        };
        const FloatPoint Q1 = library ? C1[0] : nearest(C1, true);
        const FloatPoint Q2 = library ? C2[0] : nearest(C2, false);
        CPointList s1, s2;
        s1.Add(Q1);
        s2.Add(Q2);
        auto pieces1 = SplitInto(O1.get(), s1);
        auto pieces2 = SplitInto(O2.get(), s2);
        if (pieces1.size() != 2 || pieces2.size() != 2)
            return nullptr;
        const FloatPoint a1 = LastPoint(pieces1[0].get()), b1 = FirstPoint(pieces2[1].get());
        auto* seam = new CDrawPoly;
        seam->CDrawComposite::AddChild(pieces1[0].release());
        seam->CDrawComposite::AddChild(new CDrawLine(a1.x, a1.y, b1.x, b1.y));
        seam->CDrawComposite::AddChild(pieces2[1].release());
        return seam;
    }
    return nullptr; // a step without a type cannot be built
}

void CDrawPiece::RebuildSeamAllowance()
{
    const ShapeEditScope edited{*this};
    if (!m_pRelations)
        return;

    // The symmetry axis: no seam line while the piece is unfolded, a zero-width one while folded.
    if (CDrawObj* axis = GetSymmetryAxis()) {
        if (m_dwFlags & 0x1) {
            if (CDrawObj* line = GetSeamLine(axis))
                RemoveEntity(line, true);
        } else if (IsOutlineElement(axis)) {
            const int row = FindRelation(axis, PRT_SEAM_LINE);
            if (row >= 0) {
                CRelationInfo* info = nullptr;
                m_pRelations->GetAt(row, nullptr, nullptr, nullptr, &info);
                if (info) {
                    info->m_values[0] = SLK_PLAIN;
                    info->SetFloat(1, 0.0f);
                    info->SetFloat(2, 0.0f);
                }
            } else if ((m_pSeamOutline || CurrentDeliverable() == Deliverable::Gradora) &&
                       axis->GetPointCount() >= 2) {
                // The grading program makes the seam composite the axis's line goes into.
                if (!m_pSeamOutline)
                    m_pSeamOutline = new CDrawComposite;
                const FloatPoint a = FirstPoint(axis), b = LastPoint(axis);
                auto* line = new CDrawLine(a.x, a.y, b.x, b.y);
                line->m_dwType |= DOT_PIECE | (axis->m_dwType & DOT_MIRRORED);
                m_pSeamOutline->AddChild(line);
                AddEntityRelation(axis, line, PRT_SEAM_LINE, NewSeamLineRecord(SLK_PLAIN, 0.0f, 0.0f));
            }
        }
    }

    for (int row = 0; row < m_pRelations->GetCount(); ++row) {
        CDrawObj *a = nullptr, *b = nullptr;
        int type = 0;
        CRelationInfo* info = nullptr;
        m_pRelations->GetAt(row, &a, &b, &type, &info);
        if (type != PRT_SEAM_LINE || !info)
            continue;
        CDrawObj* element = IsOutlineElement(a) ? a : IsOutlineElement(b) ? b : nullptr;
        CDrawObj* old = element == a ? b : a;
        // Only a row between an outline element and a line of the seam outline is rebuilt.
        if (!element || !old || IsOutlineElement(old) || !m_pSeamOutline || m_pSeamOutline->FindChild(old) < 0)
            continue;
        const uint32_t kind = static_cast<uint32_t>(info->m_values[0]);
        CDrawObj* built = nullptr;
        if (kind & SLK_PLAIN) {
            const float w1 = info->GetFloat(1), w2 = info->GetFloat(2);
            if (!IsFinite(w1) || !IsFinite(w2))
                continue;
            auto copy = Clone(element);
            auto* line = dynamic_cast<CDrawLineBase*>(copy.get());
            if (!line)
                continue;
            line->Select(false);
            line->OffsetParallel(w1, w2, 0, 0);
            built = copy.release();
        } else if (kind & SLK_STEP) {
            built = BuildSeamStep(element, *info);
        }
        // A seam line that cannot be built keeps its old shape; the rows after it go on.
        if (!built)
            continue;
        PlaceSeamLine(old, built, false);
    }
}
