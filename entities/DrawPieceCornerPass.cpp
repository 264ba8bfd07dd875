// The seam-corner pass of a pattern piece: after an edit every stored seam corner is shaped again
// between the fresh seam lines (the corners at the symmetry axis always extended), and when every
// corner has one, the corners are put in outline order and a seam line that runs past its
// neighbour is cut back to the crossing.
#include "DrawPiece.h"

#include "DrawBlock.h"
#include "DrawComposite.h"
#include "DrawFill.h"
#include "DrawPoly.h"
#include "EntityRelationTable.h"
#include "RelationInfo.h"
#include "SeamTools.h"

#include <algorithm>
#include <vector>

using namespace seam_tools;

std::unique_ptr<CRelationInfo> CDrawPiece::NewSeamCornerRecord(int kind, int side, float valueA, float valueB)
{
    auto info = std::make_unique<CRelationInfo>();
    info->m_nTag = PRT_SEAM_CORNER;
    info->m_values[0] = kind;
    info->m_values[1] = side;
    info->SetFloat(2, valueA);
    info->SetFloat(3, valueB);
    return info;
}

void CDrawPiece::RemoveSeamCorner(const CDrawObj* e)
{
    if (!m_pRelations)
        return;
    for (int row = m_pRelations->GetCount() - 1; row >= 0; --row) {
        CDrawObj *a = nullptr, *b = nullptr;
        int type = 0;
        m_pRelations->GetAt(row, &a, &b, &type, nullptr);
        if (type == PRT_SEAM_CORNER && (a == e || b == e))
            m_pRelations->RemoveAt(row);
    }
}

void CDrawPiece::ShapeStoredCorners(bool noTicks, int* corners)
{
    // The marks of the last shaping go first.
    if (m_pMarks)
        for (int i = static_cast<int>(m_pMarks->m_children.size()) - 1; i >= 0; --i) {
            if (i >= static_cast<int>(m_pMarks->m_children.size()))
                continue;
            CDrawObj* mark = m_pMarks->m_children[static_cast<size_t>(i)];
            if (mark && (mark->m_nRole == PER_CORNER_PIECE || mark->m_nRole == PER_ROUND_CORNER ||
                         mark->m_nRole == PER_BEVEL_CORNER))
                RemoveEntity(mark, true);
        }
    NumberParts();
    const int count = GetEntityCount(PART_OUTLINE);
    *corners = 0;
    for (int row = 0; row < m_pRelations->GetCount(); ++row) {
        CDrawObj *a = nullptr, *b = nullptr;
        int type = 0;
        CRelationInfo* info = nullptr;
        m_pRelations->GetAt(row, &a, &b, &type, &info);
        if (type != PRT_SEAM_CORNER)
            continue;
        ++*corners;
        CDrawObj* e = a ? a : b;
        const int index = e && m_pOutline ? m_pOutline->FindChild(e) : -1;
        if (!info || index < 0 || count < 1)
            continue;
        CDrawObj* n = GetOutlineElement((index + 1) % count);
        // A copy of the record: a shape may change the table.
        const CRelationInfo corner = *info;
        const int side = corner.m_values[1];
        switch (corner.m_values[0]) {
        case SCK_EXTENDED:
            MakeExtendedCorner(e, n, noTicks);
            break;
        case SCK_REVERSED:
            MakeReversedCorner(e, n, side, noTicks);
            break;
        case SCK_RIGHT_ANGLE:
            MakeAngleCorner(e, n, side, 3.1415927f * 0.5f, noTicks);
            break;
        case SCK_ANGLE:
            MakeAngleCorner(e, n, side, corner.GetFloat(3), noTicks);
            break;
        case SCK_ROUND:
            MakeRoundCorner(e, n, corner.GetFloat(2), noTicks);
            break;
        case SCK_BEVEL:
            MakeBevelCorner(e, n, corner.GetFloat(2), corner.GetFloat(3), noTicks);
            break;
        default: // the parallel-line kind and unknown kinds keep the seam lines as they are
            break;
        }
    }
}

void CDrawPiece::RebuildSeamCorners(bool noTicks)
{
    if (!m_pRelations)
        return;
    const int count = GetEntityCount(PART_OUTLINE);

    // The corners at the symmetry axis: always extended, without ticks, and never stored.
    if (CDrawObj* axis = GetSymmetryAxis(); axis && count > 0) {
        if (!(m_dwFlags & 0x1)) {
            int i = m_pOutline ? m_pOutline->FindChild(axis) : -1;
            if (i < 0)
                i = count;
            CDrawObj* before = GetOutlineElement(i - 1 < 0 ? count - 1 : i - 1);
            RemoveSeamCorner(before);
            MakeExtendedCorner(before, axis, true);
            CDrawObj* after = GetOutlineElement(i + 1 >= count ? i + 1 - count : i + 1);
            RemoveSeamCorner(axis);
            MakeExtendedCorner(axis, after, true);
        } else {
            RemoveSeamCorner(axis);
            for (int i = 0; i < count; ++i) {
                CDrawObj* e = GetOutlineElement(i);
                CDrawObj* n = GetOutlineElement((i + 1) % count);
                if (e && n && ((e->m_dwType ^ n->m_dwType) & DOT_MIRRORED)) {
                    RemoveSeamCorner(e);
                    MakeExtendedCorner(e, n, true);
                }
            }
        }
    }

    int corners = 0;
    ShapeStoredCorners(noTicks, &corners);
    NumberParts();
    if (corners < count || count < 1)
        return;

    // Every corner has one: the corner rows in outline order, in the slots they held.
    struct Row {
        int slot, element;
        CDrawObj *a, *b;
        int type;
        CRelationInfo record;
    };
    std::vector<Row> rows;
    for (int row = 0; row < m_pRelations->GetCount(); ++row) {
        Row r{row, 0, nullptr, nullptr, 0, {}};
        CRelationInfo* info = nullptr;
        m_pRelations->GetAt(row, &r.a, &r.b, &r.type, &info);
        if (r.type != PRT_SEAM_CORNER)
            continue;
        CDrawObj* e = r.a ? r.a : r.b;
        r.element = e && m_pOutline ? m_pOutline->FindChild(e) : -1;
        if (r.element < 0)
            r.element = count;
        if (info)
            r.record = *info;
        rows.push_back(r);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        size_t smallest = i;
        for (size_t j = i + 1; j < rows.size(); ++j)
            if (rows[j].element < rows[smallest].element)
                smallest = j;
        if (smallest != i)
            std::swap(rows[i], rows[smallest]);
    }
    std::vector<int> slots;
    for (const Row& r : rows)
        slots.push_back(r.slot);
    std::sort(slots.begin(), slots.end());
    for (size_t j = 0; j < rows.size(); ++j)
        m_pRelations->SetAt(slots[j], rows[j].a, rows[j].b, rows[j].type,
                            std::make_unique<CRelationInfo>(rows[j].record));

    // A seam line that runs past its neighbour is cut back at the crossing.
    for (int row = 0; row < m_pRelations->GetCount(); ++row) {
        CDrawObj *a = nullptr, *b = nullptr;
        int type = 0;
        m_pRelations->GetAt(row, &a, &b, &type, nullptr);
        if (type != PRT_SEAM_CORNER)
            continue;
        CDrawObj* e = a ? a : b;
        const int index = e && m_pOutline ? m_pOutline->FindChild(e) : -1;
        if (index < 0)
            continue;
        CDrawObj* n = GetOutlineElement((index + 1) % count);
        CDrawObj* p = GetOutlineElement((count + index - 1) % count);
        CDrawObj* sE = GetSeamLine(e);
        CDrawObj* sN = GetSeamLine(n);
        CDrawObj* sP = GetSeamLine(p);
        if (!sE || !sN || !sP)
            continue;
        const CPointList crossings = Crossings(sN, sE);
        if (crossings.IsEmpty())
            continue;
        auto pieces = SplitInto(sE, crossings);
        if (!pieces.empty()) {
            CDrawObj* first = pieces.front().release();
            PlaceSeamLine(sE, first, true);
        }
    }
}
