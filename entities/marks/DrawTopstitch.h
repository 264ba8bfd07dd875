// CDrawTopstitch: the topstitch mark of a pattern piece: one or more stitch lines running
// parallel to an outline element at given distances inside it, stopping short of the element's
// ends. The stitch lines are its children, smooth curves it owns; everything but the record
// (drawing, plotting, hits, transforms) is the composite's acting on them.
//
// Stretches. The edge is stitched member by member when a piece is given, the edge is a chain
// and the piece relates it to a dart record (code 0): then every member of the chain that is not
// a dart leg chain (code 3) or a dart cap (code 2) is a stretch of its own. Otherwise, or when no
// member is left, the whole edge is one stretch. With m stretches stitched, child k·m + j is
// stitch line k of stretch j.
//
// Trimming. A chain member is stitched between min(0.2·L, 25) and max(0.8·L, L − 25) of its
// length L; a whole edge between d0 and L − d0, d0 being the first distance. The constructor and
// Rebuild use the same rule, so a topstitch keeps its extent when it is built again after
// loading. A stretch that leaves no middle part under its rule (too short, or the two trim
// points closer than 1.0) gets no stitch lines.
//
// The edge is not owned and not saved: after loading or copying a topstitch points at no edge
// until the pattern piece re-links it (relation code 21) and calls Rebuild.
//
// Record, after the composite's record: i32 line count n, then n float distances (mm). The
// count may not be negative and the distances must be finite numbers; any other record is
// refused.
#pragma once

#include "lines/DrawComposite.h"

#include <vector>

class CDrawPiece;

class CDrawTopstitch : public CDrawComposite {
public:
    // The tools' constructor: lineCount stitch lines along edge at distances[0 … lineCount - 1]
    // (mm, copied) from it; the piece tells the dart members of the edge (null: none are known).
    // With no edge, no distances or a count below 1 no line is built.
    CDrawTopstitch(CDrawObj* edge, const float* distances, CDrawPiece* piece, int lineCount);
    // The stitch lines cloned, the count and the distances; the edge link is null.
    CDrawTopstitch(const CDrawTopstitch& src);
    // Load constructor: the composite's record, then the count and the distances. Throws
    // CFileException.
    explicit CDrawTopstitch(CFile* file);
    CDrawTopstitch& operator=(const CDrawTopstitch&) = delete;
    ~CDrawTopstitch() override;

    // Deletes every stitch line and builds them again along edge (null: the linked one, which a
    // given edge replaces). True when at least one stretch was stitched; without an edge or
    // distances, or when no stretch leaves a middle part, the topstitch is left without lines.
    bool Rebuild(CDrawObj* edge, CDrawPiece* piece);

    // Reads the whole record, then takes it over; the edge link becomes null. Throws
    // CFileException, leaving the topstitch unchanged.
    void Load(CFile* file) override;
    void Save(CFile* file, bool withType) override;

    // The trim lengths along a stretch of length len: from *start to *end. memberRule: the rule
    // of a chain member; else the rule of a whole edge with first distance d0.
    static void TrimLengths(float len, bool memberRule, float d0, float* start, float* end);

    CDrawObj* m_pEdge = nullptr; // not owned, not saved, not copied
    int32_t m_nLineCount = 0;
    std::vector<float> m_pfDistances; // m_nLineCount distances in mm, in the order typed

private:
    void ReadOwnPart(CFile* file);
    // The stitch lines of one stretch, line 0 first, appended to lines; false when the stretch
    // leaves no middle part.
    bool StitchStretch(const CDrawObj* stretch, bool memberRule, std::vector<CDrawObj*>& lines) const;
};
