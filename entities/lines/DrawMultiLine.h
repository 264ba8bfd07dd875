// CDrawMultiLine: the shape of the multi-line tool, a chain of straight segments (the centre
// line, as the tool adds them) together with parallel copies of it at a fixed spacing, mitred at
// their corners. It lives only while the tool runs: the tool hands every line's elements to the
// document (TransferElementsTo) and deletes the object without them. It has no type bit of its
// own, so a copy made by CloneObject or a record of it is a plain chain's.
#pragma once

#include "chains/DrawPoly.h"

#include <memory>
#include <vector>

class CDrawMultiLine : public CDrawPoly {
public:
    // An empty chain for lineCount lines (the chain itself included) spacing apart; with more
    // than one line, lineCount - 1 empty offset lines that own what they receive.
    CDrawMultiLine(int lineCount, float spacing);
    // The chain's copy, the spacing and count, and a copy of every offset line.
    CDrawMultiLine(const CDrawMultiLine& src);
    CDrawMultiLine& operator=(const CDrawMultiLine&) = delete;
    ~CDrawMultiLine() override;

    // Adds e to the chain and an offset copy of it to every offset line, joined to the copy
    // before it at their crossing; when the chain closes, every offset line is closed the same
    // way. -1 (nothing added, the caller keeps e) for an element without the valid bit, of length
    // exactly 0.0, or refused by the chain.
    int AddChild(CDrawObj* e) override;
    // Gives target the pointers of every line's elements: the chain's, then offset line 1's, and
    // so on. Nobody owns them afterwards: the caller hands them on. True.
    bool TransferElementsTo(CDrawComposite* target);
    // What AddChild(e) would change or bring, as copies into out (which owns them), so that a
    // preview can redraw only these: copies of every offset line's first and last element as they
    // stand, and, when AddChild would append e at the chain's end, a copy of e and its offset copy
    // on every offset line, each joined as AddChild joins them (the last element's end, and when e
    // closes the chain the first element's start, moved to the crossing). The chain's own
    // elements and the offset lines' inner elements never change when an element is appended.
    // e null: only the first and last elements. Answers whether e would be appended; an e that
    // AddChild would refuse or place in front brings nothing.
    bool CopyTailWith(const CDrawObj* e, CDrawComposite* out) const;

    float m_fSpacing = 0.0f; // distance between neighbouring lines, mm; line i lies i × spacing off
    int m_nLineCount = 0;    // number of lines, the chain included
    // Offset line i (1 … m_nLineCount - 1) is entry i - 1; empty with one line or fewer.
    std::vector<std::unique_ptr<CDrawComposite>> m_pOffsetLines;
};
