// The seam-line rows of a piece's relation table, the rows that name an element's seam line.
#pragma once

#include "base/EntityRelationTable.h"
#include "cutpieces/CutPieceData.h"

namespace cut_pieces {

// Calls visit(a, b) for each seam-line row of the table, in the table's order.
template <typename Visit> void ForEachSeamLineRow(const CEntityRelationTable* relations, Visit visit)
{
    for (int row = 0; relations && row < relations->GetCount(); ++row) {
        CDrawObj* a = nullptr;
        CDrawObj* b = nullptr;
        int type = 0;
        relations->GetAt(row, &a, &b, &type, nullptr);
        if (type == CCutPieceData::kSeamLineRelation)
            visit(a, b);
    }
}

} // namespace cut_pieces
