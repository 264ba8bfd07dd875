// Setting the seam allowance and the seam corners of a pattern piece: the widths the user gives
// for some ends of some outline elements are carried along the outline into plain seam-line
// records, and one corner kind (or the extended corner at several corners) is stored at the
// corners the user picked. On a piece shown unfolded each setting is repeated on the mirrored
// half, which runs the other way. Each ends with the three post-edit passes, so the new seam
// lines and corners are shaped at once.
#include "pieces/DrawPiece.h"

#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLineBase.h"
#include "marks/DrawNotches.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// The value of a width not given.
constexpr float kUnsetWidth = -FLT_MAX;

bool IsSet(float w)
{
    return w > kUnsetWidth && std::isfinite(w);
}

// The position of e among the outline's elements, as NumberParts counts them (empty slots are not
// counted, so the position names the same element as GetOutlineElement); -1 when e is none.
int OutlinePosition(const CDrawComposite* outline, const CDrawObj* e)
{
    return outline && e ? ChildPlace(outline->GetChildren(), e) : -1;
}

} // namespace

void CDrawPiece::PutNewSeamLine(CDrawObj* e, std::unique_ptr<CRelationInfo> record)
{
    const ShapeEditScope edited{*this};
    if (!e)
        return;
    std::unique_ptr<CDrawObj> line(CloneObject(e));
    if (!line)
        return;
    if (const int row = FindRelation(e, PRT_SEAM_LINE); row >= 0) {
        CDrawObj *a = nullptr, *b = nullptr;
        m_pRelations->GetAt(row, &a, &b, nullptr, nullptr);
        CDrawObj* old = a == e ? b : a;
        // Only a line of the seam outline is deleted; a row naming anything else just goes.
        if (!(old && m_pSeamOutline && m_pSeamOutline->FindChild(old) >= 0 && RemoveEntity(old, true)))
            m_pRelations->RemoveAt(row);
    }
    line->m_dwType = (line->m_dwType & ~static_cast<uint32_t>(DOT_MIRRORED)) | (e->m_dwType & DOT_MIRRORED) | DOT_PIECE;
    if (!m_pSeamOutline)
        m_pSeamOutline = new CDrawComposite;
    CDrawObj* placed = line.release();
    m_pSeamOutline->AddChild(placed);
    AddEntityRelation(e, placed, PRT_SEAM_LINE, std::move(record));
}

void CDrawPiece::SetSeamAllowance(CDrawObj* const* elements, const int* atEnd, const float* widths, int count)
{
    const ShapeEditScope edited{*this};
    const int n = GetEntityCount(PART_OUTLINE);
    if (!elements || !atEnd || !widths || count < 1 || n < 1)
        return;
    NumberParts();

    // The given widths, each at its element's place in the outline (a later entry for the same
    // end wins); the spreading starts at the first entry that names an outline element.
    std::vector<float> S(static_cast<size_t>(n), kUnsetWidth), E(static_cast<size_t>(n), kUnsetWidth);
    int k = -1;
    for (int i = 0; i < count; ++i) {
        const int index = OutlinePosition(m_pOutline, elements[i]);
        if (index < 0)
            continue;
        if (k < 0)
            k = index;
        (atEnd[i] != 0 ? E : S)[static_cast<size_t>(index)] = widths[i];
    }
    if (k < 0)
        return;
    auto given = [&](int i) { return IsSet(S[static_cast<size_t>(i)]) || IsSet(E[static_cast<size_t>(i)]); };

    // The spreading ends after the last element, going round from k, that was given a width.
    int b = k;
    for (int step = 1; step < n; ++step) {
        const int j = (k + step) % n;
        bool later = false;
        for (int m = j; m != k && !later; m = (m + 1) % n)
            later = given(m);
        if (!later) {
            b = j;
            break;
        }
    }
    float carry = S[static_cast<size_t>(k)];
    int m = k;
    do {
        float& s = S[static_cast<size_t>(m)];
        float& e = E[static_cast<size_t>(m)];
        if (IsSet(s))
            carry = s;
        else
            s = carry;
        if (IsSet(e))
            carry = e;
        else
            e = carry;
        m = (m + 1) % n;
    } while (m != b);

    const bool unfolded = (m_dwFlags & 0x1) != 0;
    for (int i = 0; i < n; ++i) {
        CDrawObj* e = GetOutlineElement(i);
        const float s = S[static_cast<size_t>(i)], w = E[static_cast<size_t>(i)];
        if (!e || !IsSet(s) || !IsSet(w) || e->m_nRole == PER_SYMMETRY_AXIS)
            continue;
        PutNewSeamLine(e, NewSeamLineRecord(SLK_PLAIN, s, w));
        // The twin runs the other way: its start is this element's end.
        if (!unfolded)
            continue;
        CDrawObj* twin = GetMirrorTwin(e);
        if (twin && IsOutlineElement(twin) && twin->m_nRole != PER_SYMMETRY_AXIS)
            PutNewSeamLine(twin, NewSeamLineRecord(SLK_PLAIN, w, s));
    }

    // The notch groups are cut into the new seam lines (or, without one, at their element).
    if (m_pRelations)
        for (int i = 0; i < n; ++i) {
            CDrawObj* e = GetOutlineElement(i);
            auto* notches = dynamic_cast<CDrawNotches*>(e ? GetRelationPartner(e, PRT_NOTCH) : nullptr);
            if (!notches)
                continue;
            CDrawObj* seam = GetSeamLine(e);
            if (!seam)
                notches->m_pCutEdge = nullptr;
            notches->m_pPiece = this;
            notches->BuildMarks(e, seam);
        }

    RebuildSeamAllowance();
    RebuildSeamCorners(false);
    RefitMarks(true);
}

namespace {

// The corner of a pick: the element itself when the corner is at its end, else the element
// before it (the last for the first).
int CornerIndex(int picked, int side, int count)
{
    return side != 0 ? picked : (picked + count - 1) % count;
}

// Whether a round corner's radius or a bevel's two cuts can shape the corner between element
// and next: a radius above 0 within the reach of the construction, cuts above 0 and no longer
// than the element each runs along (cut1 on element, cut2 on next). A corner stored with other
// values would only take the plain join away and leave the seam open there.
bool CornerValuesFit(int kind, float radius, float cut1, float cut2, const CDrawObj* element, const CDrawObj* next)
{
    if (kind == SCK_ROUND)
        return std::isfinite(radius) && radius > 0.0f && radius <= CDrawPiece::kMaxCornerRadius;
    if (kind != SCK_BEVEL)
        return true;
    const auto* lineE = dynamic_cast<const CDrawLineBase*>(element);
    const auto* lineN = dynamic_cast<const CDrawLineBase*>(next);
    if (!lineE || !lineN || !std::isfinite(cut1) || !std::isfinite(cut2) || cut1 <= 0.0f || cut2 <= 0.0f)
        return false;
    return cut1 <= lineE->GetLength(nullptr, true) && cut2 <= lineN->GetLength(nullptr, true);
}

} // namespace

void CDrawPiece::SetSeamCorner(CDrawObj* element, int kind, int side, int /*unused*/, float angle, float radius,
                               float cut1, float cut2)
{
    const int n = GetEntityCount(PART_OUTLINE);
    if (!m_pRelations || !element || n < 1)
        return;
    NumberParts();
    const int picked = OutlinePosition(m_pOutline, element);
    if (picked < 0)
        return;
    side = side != 0 ? 1 : 0;
    const int c = CornerIndex(picked, side, n);
    CDrawObj* corner = GetOutlineElement(c);
    CDrawObj* next = GetOutlineElement((c + 1) % n);
    if (!corner || !next)
        return;

    const bool unfolded = (m_dwFlags & 0x1) != 0;
    if (const CDrawObj* axis = GetSymmetryAxis()) {
        if (element->m_nRole == PER_SYMMETRY_AXIS)
            return;
        if (unfolded) {
            if ((corner->m_dwType ^ next->m_dwType) & DOT_MIRRORED)
                return;
        } else {
            const int x = OutlinePosition(m_pOutline, axis);
            if (corner == axis || (x >= 0 && c == x - 1) || (c == n - 1 && x == 0))
                return;
        }
    }

    if (!CornerValuesFit(kind, radius, cut1, cut2, corner, next))
        return;

    const float valueA = kind == SCK_ROUND ? radius : kind == SCK_BEVEL ? cut1 : 0.0f;
    const float valueB = kind == SCK_BEVEL ? cut2 : angle;
    RemoveSeamCorner(corner);
    AddEntityRelation(corner, nullptr, PRT_SEAM_CORNER, NewSeamCornerRecord(kind, side, valueA, valueB));

    // The mirrored half runs the other way: the twin's corner lies at its start.
    if (unfolded) {
        CDrawObj* twin = GetMirrorTwin(element);
        const int t = OutlinePosition(m_pOutline, twin);
        if (t >= 0) {
            CDrawObj* twinCorner = GetOutlineElement(side != 0 ? (t + n - 1) % n : t);
            RemoveSeamCorner(twinCorner);
            // A bevel's cuts lie along the corner element and the next one, which are the other
            // way round on the mirrored half: they change places, so that the twin's bevel is the
            // mirror image.
            const bool bevel = kind == SCK_BEVEL;
            AddEntityRelation(
                twinCorner, nullptr, PRT_SEAM_CORNER,
                NewSeamCornerRecord(kind, side != 0 ? 0 : 1, bevel ? valueB : valueA, bevel ? valueA : valueB));
        }
    }

    RebuildSeamAllowance();
    RebuildSeamCorners(false);
    RefitMarks(true);
}

void CDrawPiece::SetExtendedCorners(CDrawObj* const* elements, const int* sides, int count)
{
    const ShapeEditScope edited{*this};
    const int n = GetEntityCount(PART_OUTLINE);
    if (!elements || !sides || count < 1 || n < 1)
        return;
    NumberParts();
    const CDrawObj* axis = GetSymmetryAxis();
    const bool unfolded = (m_dwFlags & 0x1) != 0;
    int added = 0;
    for (int i = 0; i < count; ++i) {
        const int picked = OutlinePosition(m_pOutline, elements[i]);
        if (picked < 0)
            continue;
        const int side = sides[i] != 0 ? 1 : 0;
        const int c = CornerIndex(picked, side, n);
        CDrawObj* corner = GetOutlineElement(c);
        CDrawObj* next = GetOutlineElement((c + 1) % n);
        if (!corner || !next)
            continue;
        RemoveSeamCorner(corner);
        if (axis && ((unfolded && ((corner->m_dwType ^ next->m_dwType) & DOT_MIRRORED)) ||
                     (!unfolded && (corner->m_nRole == PER_SYMMETRY_AXIS || next->m_nRole == PER_SYMMETRY_AXIS))))
            continue;
        AddEntityRelation(corner, nullptr, PRT_SEAM_CORNER, NewSeamCornerRecord(SCK_EXTENDED, 0, 0.0f, 0.0f));
        ++added;
        if (!unfolded)
            continue;
        CDrawObj* twin = GetMirrorTwin(elements[i]);
        const int t = OutlinePosition(m_pOutline, twin);
        if (t < 0)
            continue;
        CDrawObj* twinCorner = GetOutlineElement(side != 0 ? (t + n - 1) % n : t);
        RemoveSeamCorner(twinCorner);
        AddEntityRelation(twinCorner, nullptr, PRT_SEAM_CORNER, NewSeamCornerRecord(SCK_EXTENDED, 0, 0.0f, 0.0f));
        ++added;
    }
    if (added == 0)
        return;
    RebuildSeamAllowance();
    RebuildSeamCorners(false);
    RefitMarks(true);
}
