// Small helpers that more than one source of the marker program uses.
#pragma once

#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"

#include <string>

// The texts of a piece's information block (GB bytes, compared as byte strings).
inline std::string PieceName(const CDrawCutPiece& p)
{
    return p.m_info.GetText(CutPieceInfo::kName);
}
inline std::string PieceSize(const CDrawCutPiece& p)
{
    return p.m_info.GetText(CutPieceInfo::kSizeName);
}
inline std::string PieceMaterial(const CDrawCutPiece& p)
{
    return p.m_info.GetText(CutPieceInfo::kMaterial);
}
