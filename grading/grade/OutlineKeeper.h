#pragma once

// What a grading step may change, kept so that a step that would open an outline is given back
// whole. Point grading (点推码), a piece rule imported and the pieces graded again after the size
// table changed all spread grading points along the pieces' parts; a record that leaves a part at
// a joint unlinked (a file from elsewhere may hold one) moves one end of the joint and not the
// other. Each step keeps every piece before it first moves it, checks the joints after, and gives
// back the step (and tells the grader) where a joint that was closed opened.

#include "GradingSpace.h"

#include <memory>
#include <string>
#include <vector>

class CDrawCutPiece;

class OutlineKeeper {
public:
    // With copiedOnly set, the grading points are kept only once a piece is copied: a step whose
    // pieces are all only checked is one that cannot open an outline (the caller has made sure),
    // and a list of thousands of records is then not copied at every step.
    explicit OutlineKeeper(GradingSpace* space, bool copiedOnly = false);
    ~OutlineKeeper();
    OutlineKeeper(const OutlineKeeper&) = delete;
    OutlineKeeper& operator=(const OutlineKeeper&) = delete;

    // Before the step first moves the piece: the gaps of its outline's joints and, unless the
    // caller keeps the piece whole itself (copy false), the piece as it is. The first piece kept
    // (copied, with copiedOnly) keeps every grading point as it is too (the step marks them and
    // resolves their links). A piece kept already is not kept again.
    void Keep(CDrawCutPiece* piece, bool copy = true);
    // Whether the piece is kept already.
    bool Holds(const CDrawCutPiece* piece) const;
    // The first piece kept whose outline the step opened at a joint that was closed (wider by more
    // than 0.01 mm, as the grading library tells it); null when none.
    const CDrawCutPiece* Opened() const;
    // Every piece copied and every grading point as it was; the pieces stay where they are in
    // memory.
    void GiveBack();

private:
    struct Kept {
        CDrawCutPiece* piece;
        std::unique_ptr<CDrawCutPiece> before; // null: not copied
        std::vector<float> gaps;
    };
    GradingSpace* m_space;
    bool m_copiedOnly;
    bool m_recordsKept = false;
    std::vector<GradePointRecord> m_records;
    std::vector<Kept> m_pieces;
};

// "放码会使裁片“…”号型“…”的轮廓断开，未放码。" for the piece.
std::string OutlineWouldOpenText(const CDrawCutPiece* piece);
// The grader told that a step was given back as it would have opened the piece's outline.
void TellOutlineWouldOpen(const CDrawCutPiece* piece);
