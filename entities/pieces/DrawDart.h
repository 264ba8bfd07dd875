// CDrawDart: the record that a pattern piece keeps for each dart (省) in its feature block. The
// piece's relation table ties it to the outline chain that holds the dart (the dart edge), to the
// chain of its two legs, to its cap while it has one, to the cap on the seam allowance and to its
// punch-hole mark. The record has no geometry of its own (no points), is never hit and draws and
// plots nothing; it keeps the dart's state flags and builds the dart's cap (省山).
//
// Legs and cap: the legs chain holds leg 0 from the dart's first outline point p0 to the apex and
// leg 1 from the apex to the second outline point p1; while the dart is open it stands in the
// dart edge between the member ending at p0 and the member starting at p1. The cap is the peak
// that the edge makes over the dart once the dart is sewn and pressed to one side: a chain of two
// straight lines, p0 to the peak and the peak to p1, the peak lying on the dart's fold (the
// bisector of the legs at the apex). Pressed towards p0 (side 0), the intake lies under the edge
// before the dart, so the line from p0 is that edge's end direction mirrored about leg 0; pressed
// towards p1 (side 1), the line to p1 is the edge after the dart mirrored about leg 1.
//
// Record, after the base part (12 bytes): u8 capped, u8 reserved 1, u8 reserved 2, u32 reserved 1,
// u32 reserved 2, u8 curved legs.
#pragma once

#include "base/DrawObj.h"

class CDrawPoly;

class CDrawDart : public CDrawObj {
public:
    // The pen defaults, type bit DOT_DART, marked valid; every field 0 but m_bReserved2, 1.
    CDrawDart();
    CDrawDart(const CDrawDart& src);
    // Load constructor: the base part, then the record part.
    explicit CDrawDart(CFile* file);
    CDrawDart& operator=(const CDrawDart& src) = default;
    ~CDrawDart() override;

    void Load(CFile* file) override;
    void Save(CFile* file, bool withType) override;

    // Builds the cap of the dart whose edge and legs chain are given, pressed towards side 0 (p0)
    // or 1 (p1), and puts it into the edge in place of the member that spans the dart's mouth:
    // the legs chain while the dart has no cap (the legs chain is taken out of the edge, not
    // deleted), else the old cap, which is reshaped where it stands when it is a chain of two
    // straight lines and replaced (and deleted, when the edge owns its members) otherwise. The cap carries DOT_CHAINMEMBER and the pen of the member it
    // replaces; m_bCapped becomes 1 and *cap the cap. False, nothing changed, when the record is
    // not valid, an argument is missing or not of its kind, no member of the edge spans the mouth
    // or the mouth has no neighbour on the side pressed to, or the peak cannot be found (the
    // mirrored edge runs away from the fold).
    bool BuildCap(CDrawPoly* edge, CDrawPoly* legs, int side, CDrawObj** cap);
    // The same after the dart was reshaped, so that a capped dart keeps a cap fitting its legs.
    // The option word is accepted for the dart dialog's sake and changes nothing.
    bool RebuildCap(CDrawPoly* edge, CDrawPoly* legs, int side, CDrawObj** cap, int option);

    // 1 when a leg is a curve (set by the piece extraction and the dart-legs-to-curves tool).
    uint8_t m_bCurvedLegs = 0;
    // 1 while the dart has a cap; the dart-legs-to-curves tool refuses such a dart.
    uint8_t m_bCapped = 0;
    // Written 0 and 1 by the operations that make a dart; saved and copied, no other use.
    uint8_t m_bReserved1 = 0;
    uint8_t m_bReserved2 = 1;
    // Saved and copied. The symmetric unfold writes 1 into m_dwReserved1 on the record of a dart
    // whose edge is the fold axis; no dart operation reads it.
    uint32_t m_dwReserved1 = 0;
    uint32_t m_dwReserved2 = 0;

private:
    void LoadOwnPart(CFile* file);
};
