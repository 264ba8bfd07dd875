// The pen that new entities take: colour, line style and line weight from the pattern design
// program's settings key (all four programs read this key). Each value is a raw 4-byte value with
// its own fallback when it cannot be read.
//
// The values are read once and kept; they are read again only when the settings store has
// changed since (its generation moved on), so making an entity does not touch the store.
#pragma once

#include "Gdi.h"

#include <cstdint>

// Key and value names written by the display settings commands.
inline constexpr const char* kPenSettingsKey = "Software\\KEST Software\\Velmora\\Settings";

struct PenDefaults {
    COLORREF m_crColor = RGB(0, 255, 0);
    int m_nLineStyle = 0;
    int m_nLineWeight = 1;
};

// The pen defaults as the settings store holds them now.
const PenDefaults& GetPenDefaults();
