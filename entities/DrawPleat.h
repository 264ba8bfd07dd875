// CDrawPleat: the record that a pattern piece keeps for each pleat made in it: the pleat's kind,
// its two amounts and whether it is closed. It has no geometry (no points), is never hit and
// draws nothing; it lives in the piece's feature block and is tied to the pleat's lines through
// the piece's relation table. The piece operations read and write its fields directly.
#pragma once

#include "DrawObj.h"

class CDrawPleat : public CDrawObj {
public:
    // The pen defaults, type bit DOT_PLEAT, every own field 0; not marked valid.
    CDrawPleat();
    CDrawPleat(const CDrawPleat& src);
    // Load constructor: the base part, then the record part.
    explicit CDrawPleat(CFile* file);
    CDrawPleat& operator=(const CDrawPleat& src) = default;
    ~CDrawPleat() override;

    void Load(CFile* file) override;
    void Save(CFile* file, bool withType) override;

    uint8_t m_byReserved = 0; // kept, copied and saved; nothing sets it
    // Bit 0 the side, bits 1-2 the pleat type (2 one-way, 4 box), bits 3 and up the number of
    // pleats: type + 8 × number, plus 1 for the negative side.
    int32_t m_nKind = 0;
    uint32_t m_dwReserved = 0; // kept, copied and saved; nothing sets it
    int32_t m_bClosed = 0;     // 1 while the pleat is closed (folded)
    float m_fUpperAmount = 0.0f; // mm
    float m_fLowerAmount = 0.0f; // mm

private:
    // The record part after the base part: u8 reserved, i32 kind, u32 reserved, i32 closed,
    // f32 upper amount, f32 lower amount (21 bytes).
    void LoadOwnPart(CFile* file);
};
