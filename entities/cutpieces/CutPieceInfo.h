// CutPieceInfo: the 236-byte information block of a cut piece (material, name and size name,
// counts, rotation and flipping rules, colour, plaid reference, extents and area). Piece files,
// the grading library's memory blocks and the marker program carry it byte for byte, so it is
// kept as its bytes; the accessors read and write the fields at their little-endian offsets.
// Bytes that no accessor names are carried unchanged.
#pragma once

#include "Gdi.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

struct CutPieceInfo {
    static constexpr size_t kSize = 236;

    // Offsets of the fields the cut piece reads or writes.
    enum Offset : size_t {
        kRotation = 0,      // float, radians added up by every rotation applied
        kSlaveCount = 4,    // int32, number of slave pieces
        kMainPiece = 8,     // int32, main piece index; negative: none
        kSpacingY = 20,     // int32, millimetres
        kSpacingX = 24,     // int32, millimetres
        kExtentY = 28,      // float, millimetres
        kExtentX = 32,      // float, millimetres
        kArea = 36,         // float, square centimetres
        kRotationLimit = 40, // int32 (旋转限制)
        kSplitCount = 44,   // int32, parts the piece may be divided into (可分割片数)
        kRotationRule = 48, // int32: -1 half turns only, 1 none, other: free (纱向限制)
        kPlaidMatch = 52,   // int32, 0 or 1: the piece is laid matching the plaid (排料对格)
        kId = 56,           // int32; below 0 while unassigned
        kToLay = 60,        // int32, pieces of the set still to lay in the marker (套中片数)
        kPieceCount = 64,   // int32, pieces per set as the piece settings dialog edits it (套内片数)
        kSymmetric = 68,    // int32, 1 for a folded symmetric piece
        kFlippedToLay = 72, // int32, flipped pieces still to lay in the marker (反转片数)
        kFlippedCount = 76, // int32 (翻转片数); the marker keeps it as the piece file gave it
        kOrientation = 80,  // int32, orientation bits: 0x1 turned, 0x2 mirrored
        kFlipAllowed = 84,  // int32, 1 when the piece may be flipped (mirrored)
        kRemark = 92,       // char[50] (备注)
        kMaterial = 162,    // char[20] (物料)
        kName = 182,        // char[20]
        kSizeName = 202,    // char[20] (号型)
        kColour = 224,      // COLORREF
        kPlaidX = 228,      // float, relative to the minimum corner of the bounds
        kPlaidY = 232,      // float
    };
    static constexpr size_t kTextSize = 20;
    static constexpr size_t kRemarkSize = 50;

    std::array<uint8_t, kSize> bytes{};

    int32_t GetInt(size_t offset) const
    {
        int32_t v;
        std::memcpy(&v, bytes.data() + offset, 4);
        return v;
    }
    void SetInt(size_t offset, int32_t v) { std::memcpy(bytes.data() + offset, &v, 4); }
    float GetFloat(size_t offset) const
    {
        float v;
        std::memcpy(&v, bytes.data() + offset, 4);
        return v;
    }
    void SetFloat(size_t offset, float v) { std::memcpy(bytes.data() + offset, &v, 4); }

    COLORREF GetColour() const { return static_cast<COLORREF>(GetInt(kColour)); }
    void SetColour(COLORREF c) { SetInt(kColour, static_cast<int32_t>(c)); }

    // The text of a 20-byte field up to its first zero (at most 20 bytes).
    std::string GetText(size_t offset) const;
    // Stores a text in a 20-byte field: at most 19 bytes, cut where no double-byte character is
    // split, then zeros to the end of the field.
    void SetText(size_t offset, const std::string& text);
    // The remark up to its first zero (at most 50 bytes), and the remark stored: at most 49 bytes,
    // cut where no double-byte character is split, then zeros to the end of the field.
    std::string GetRemark() const;
    void SetRemark(const std::string& text);
    // Puts a zero into the last byte of each of the three texts, so that none holds more than 19
    // bytes.
    void TerminateTexts();
    // A piece that has not been flipped may be: flip permission 1 when the flipped count is
    // below 1; otherwise the permission stays.
    void ApplyFlipRule();
    // The marker's counts of a piece taken from a piece file: to lay from the piece count, flipped
    // to lay from the flipped count (which stays as the file gave it).
    void StartLayCounts();

    bool operator==(const CutPieceInfo& other) const { return bytes == other.bytes; }
};

static_assert(sizeof(CutPieceInfo) == CutPieceInfo::kSize, "the block is saved as it lies in memory");
