// CDrawWavePleat: the wave-pleat mark of a pattern piece, a wavy curve laid along the stretch of a
// line-like element of the piece between two picked positions. The wave swings between the element
// and a copy of the stretch moved 10 mm off it, in 2n equal steps (n = half the element's length,
// at most 5): its ends and even nodes lie on the moved copy, its odd nodes on the element. The
// positions are kept as fractions of the element's length (the start from the element's start,
// the end back from its end), so that Update lays the wave at the same relative place after the
// element changes; an end that sat on an element point follows that point instead.
//
// The element is not owned and not saved: after loading or copying a wave pleat points at no
// element until the pattern piece re-links it (relation code 18) and calls Update. Drawing,
// plotting, hits and transforms other than the mirror about a line are the curve's.
//
// Record, after the curve's record: float start fraction, float end fraction, i32 start vertex,
// i32 end vertex. Fractions must be finite numbers and each vertex -1 or more.
#pragma once

#include "curves/DrawCurve.h"

#include <string>

class CDrawWavePleat : public CDrawCurve {
public:
    // The tool's constructor: the wave between lengths length1 and length2 (mm, either order)
    // along element. With a null element or a negative length nothing is laid.
    CDrawWavePleat(CDrawObj* element, float length1, float length2);
    // The curve and the own fields, except the element link (see CDrawDimension).
    CDrawWavePleat(const CDrawWavePleat& src);
    // Load constructor: the curve's record and the four saved fields. Throws CFileException.
    explicit CDrawWavePleat(CFile* file);
    CDrawWavePleat& operator=(const CDrawWavePleat& src) = delete;
    ~CDrawWavePleat() override;

    // Lays the wave again along element (null: the linked one) between length1 and length2 (-1.0:
    // from the stored fractions). Without an element, with a negative length, a stretch of 10 mm
    // or less, an element shorter than 4, or ends that cannot be found on the element, the wave
    // is emptied (no nodes) and the valid bit cleared. Never sets the valid bit.
    void Update(CDrawObj* element, float length1, float length2);

    // Exchanges the start and end data, then mirrors the curve.
    bool MirrorAboutLine(float x1, float y1, float x2, float y2) override;
    void Load(CFile* file) override;
    void Save(CFile* file, bool withType) override;

    CDrawObj* m_pElement = nullptr; // not owned, not saved
    float m_fStartFraction = 0.0f;  // of the element's length, from its start
    float m_fEndFraction = 0.0f;    // of the element's length, back from its end
    int32_t m_nStartVertex = -1;
    int32_t m_nEndVertex = -1; // counted back from the element's last point
    std::string m_strText;     // copied, never saved

private:
    void ReadOwnPart(CFile* file);
    // No nodes, not valid.
    void Empty();
};
