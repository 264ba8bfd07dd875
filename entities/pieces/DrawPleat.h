// CDrawPleat: the record that a pattern piece keeps for each pleat made in it: the pleat's kind,
// its two amounts and whether it is closed. It has no geometry (no points), is never hit and
// draws nothing; it lives in the piece's feature block and is tied to the pleat's lines through
// the piece's relation table. The piece operations read and write its fields directly.
#pragma once

#include "base/DrawObj.h"

// The pleat kind word (CDrawPleat::m_nKind): kind + 8 × number of pleats laid side by side in the
// strip, plus the fold side. The pleat dialog writes a knife pleat of one (10) when a list has no
// choice. The strip between the pleat lines is divided into (kind) × (number) equal parts: two
// per knife pleat, four per box pleat.
enum PleatFlags : int32_t {
    PLEAT_FOLD_SIDE = 0x1, // a knife pleat lies towards side -1 of its pleat line
    PLEAT_KNIFE = 0x2,     // 倒褶
    PLEAT_BOX = 0x4,       // 对褶
};
constexpr int PLEAT_COUNT_SHIFT = 3; // 1 单褶, 2 双褶, 3 三褶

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
    // PleatFlags: bit 0 the side, bits 1-2 the pleat type (2 one-way, 4 box), bits 3 and up the
    // number of pleats: type + 8 × number, plus 1 for the negative side.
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
