// The references a piece's record keeps for its members (see DrawPieceRecord.cpp), found for all
// of them in one walk of the piece's parts, so that writing the relation rows and feature entries
// of a record takes time linear in its parts. Made for one write or comparison: any change to the
// piece's parts leaves the codes stale.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>

class CDrawObj;
class CDrawPiece;

class PieceReferenceCodes {
public:
    explicit PieceReferenceCodes(const CDrawPiece& piece);

    // The two words naming e: (-1, -2) null; (c, k) member k of the outline chain at place c of
    // the outline; (-1, p) the member at position p of the entity order; (-2 - p, k) member k of
    // the inner chain at position p of the entity order; (-1, -1) none of these. Where e stands
    // in more than one place, the first of these forms that holds it, at its first place.
    void Encode(const CDrawObj* e, int32_t* first, int32_t* second) const;
    // Whether e is a member of an outline chain: then Encode gives its place there.
    bool InOutlineChain(const CDrawObj* e) const;

private:
    std::unordered_map<const CDrawObj*, std::pair<int32_t, int32_t>> m_codes;
};
