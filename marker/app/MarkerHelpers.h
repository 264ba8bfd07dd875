// Small helpers that more than one source of the marker program uses.
#pragma once

#include "TextCodec.h"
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

// What a fabric of that name (GB bytes) is called where the user reads it (the fabric tree, the
// prompts), as UTF-8: its name, or for a piece without a material and the fabric 布料设置 makes
// of it, whose name is empty, kNoMaterialName. The record and the files keep the empty name.
inline constexpr const char* kNoMaterialName = "（无物料）";
inline std::string ShownFabricName(const std::string& name)
{
    return name.empty() ? std::string(kNoMaterialName) : GbToUtf8(name);
}
