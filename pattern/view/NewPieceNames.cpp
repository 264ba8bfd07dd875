#include "view/NewPieceNames.h"

#include "base/DrawObj.h"
#include "pieces/DrawPiece.h"
#include "store/PatternData.h"

#include "TextCodec.h"

#include <algorithm>

#include <climits>
#include <string_view>

int g_nNewPieceNumber = 1;

namespace {

// N of "新建N" (GB bytes), or 0 when the name is not of that form (or N does not fit an int).
int NewPieceNumberOf(std::string_view name)
{
    static const std::string kPrefix = Utf8ToGb("新建");
    if (name.size() <= kPrefix.size() || name.substr(0, kPrefix.size()) != kPrefix)
        return 0;
    long long n = 0;
    for (char c : name.substr(kPrefix.size())) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
        if (n >= INT_MAX)
            return 0;
    }
    return static_cast<int>(n);
}

} // namespace

void RenumberNewPieces(const CPatternData& doc)
{
    int largest = 0;
    for (int i = 0; i < doc.GetObjectCount(); ++i) {
        const CDrawObj* obj = doc.GetObjectAt(i);
        if (!obj || !(obj->m_dwType & DOT_PIECE))
            continue;
        if (const auto* piece = dynamic_cast<const CDrawPiece*>(obj))
            largest = std::max(largest, NewPieceNumberOf(piece->m_strName));
    }
    g_nNewPieceNumber = largest + 1;
}

std::string TakeNewPieceName()
{
    if (g_nNewPieceNumber < 1 || g_nNewPieceNumber == INT_MAX)
        g_nNewPieceNumber = 1;
    static const std::string kPrefix = Utf8ToGb("新建");
    return kPrefix + std::to_string(g_nNewPieceNumber++);
}
